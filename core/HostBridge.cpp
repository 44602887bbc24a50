// The native methods the host calls and the calls into the host, over the
// engine's JNI support. Everything here runs on the engine's GL thread.
#include "core/HostBridge.h"

#include "core/CourierApplication.h"
#include "core/TestController.h"
#include "engine/base/Log.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/input/TestKeyboard.h"
#include "engine/nodes/LabelAtlas.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/TagPath.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/GLView.h"
#include "engine/platform/JniHelper.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/PictureLog.h"
#include "map/MyMap.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

// Passes calls both ways between the Java host and the engine. The renderer start must come first:
// it makes the view and the application, and frames, touches, typed text, the back key and
// background changes are dropped until then. In the other direction, host methods are looked up by
// name and signature on every call. A text-message payment spans both: its gold waits in this
// queue until the host reports a result, and the two are matched by order alone.
std::deque<int> HostBridge::smsGold;

namespace {

// Made by the first renderer start and kept for the life of the process.
std::unique_ptr<CourierApplication>& application() {
    // Null until startRenderer assigns through the returned reference. The exports that need the
    // application test it first, so a call that arrives too early does nothing.
    static std::unique_ptr<CourierApplication> app;
    return app;
}

// A Java exception left pending would make the next JNI call on this thread
// undefined; the game goes on as if the call had returned.
void clearJavaException(JNIEnv* env) {
    // Describe comes before clear because it prints the pending exception, and both are among the
    // few JNI calls allowed while one is pending.
    if (env->ExceptionCheck()) {
        env->ExceptionDescribe();
        env->ExceptionClear();
    }
}

enum class TouchPhase { Down, Move, Up };

void touch(TouchPhase phase, jint id, jfloat x, jfloat y) {
    engine::GLView* view = engine::Director::getInstance()->getOpenGLView();
    if (!application() || !view) return;
    // The view takes parallel arrays of touches, while the host reports one finger per call: id 2
    // at (100, 50) becomes ids {2}, xs {100}, ys {50} with a count of 1.
    const int ids[] = {static_cast<int>(id)};
    const float xs[] = {x}, ys[] = {y};
    switch (phase) {
    case TouchPhase::Down: view->handleTouchesBegin(1, ids, xs, ys); break;
    case TouchPhase::Move: view->handleTouchesMove(1, ids, xs, ys); break;
    case TouchPhase::Up: view->handleTouchesEnd(1, ids, xs, ys); break;
    }
}

} // namespace

// True means the method was found and called; an exception it threw is printed and cleared, and
// does not change the result.
bool HostBridge::callStatic(const char* method) {
    engine::JniMethodInfo info;
    if (!engine::JniHelper::getStaticMethodInfo(info, kHostClass, method, "()V")) {
        engine::log("jni :not");
        return false;
    }
    engine::log("jni: yes");
    info.env->CallStaticVoidMethod(info.classID, info.methodID);
    clearJavaException(info.env);
    // Local references are otherwise freed only when the running native method returns to Java, so
    // many host calls in one frame would pile them up.
    info.env->DeleteLocalRef(info.classID);
    return true;
}

// Works in two steps, since the payment method belongs to an object: the static rtnActivity yields
// the activity, and nostaticFun is then called on it. True says the call was made; how the payment
// ended arrives through logSms.
bool HostBridge::startSmsPayment(int row, int gold) {
    engine::JniMethodInfo activityInfo;
    if (!engine::JniHelper::getStaticMethodInfo(activityInfo, kHostClass, "rtnActivity",
                                                "()Ljava/lang/Object;")) {
        engine::log("jni :not");
        return false;
    }
    JNIEnv* env = activityInfo.env;
    jobject activity = env->CallStaticObjectMethod(activityInfo.classID, activityInfo.methodID);
    // Cleared before the next lookup, which must not run with an exception pending.
    clearJavaException(env);
    env->DeleteLocalRef(activityInfo.classID);

    engine::JniMethodInfo payInfo;
    bool found = engine::JniHelper::getMethodInfo(payInfo, kHostClass, "nostaticFun", "(I)V");
    if (!found) engine::log("jni :not");
    // Either half can fail alone: the activity may be null although the method exists, and the
    // other way round. Gold is queued only when both are there, so a payment that never began
    // leaves no entry to shift later results.
    bool started = activity && found;
    if (started) {
        engine::log("jni: yes");
        // Kept before the call: a host may report the result from inside it.
        smsGold.push_back(gold);
        env->CallVoidMethod(activity, payInfo.methodID, static_cast<jint>(row));
        clearJavaException(env);
    }
    if (found) env->DeleteLocalRef(payInfo.classID);
    if (activity) env->DeleteLocalRef(activity);
    return started;
}

// First in, first out: with payments of 100 and then 500 under way, the calls return 100, 500 and
// then 0. Take exactly one entry per reported result, or later results credit the wrong payment's
// gold.
int HostBridge::takeSmsGold() {
    if (smsGold.empty()) return 0;
    const int gold = smsGold.front();
    smsGold.pop_front();
    return gold;
}

void HostBridge::endProcess() {
    // _Exit runs no atexit handlers and need not flush C streams, so pending values and buffered
    // output are written out first.
    engine::UserDefault::commitPending();
    std::fflush(nullptr);
    std::_Exit(0);
}

extern "C" {

// The VM calls this while loading the library, before the other native methods can be reached. The
// returned version is the JNI level the library asks for.
JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    engine::JniHelper::setJavaVM(vm);
    return JNI_VERSION_1_4;
}

JNIEXPORT void JNICALL Java_courier_host_CourierHost_startRenderer(JNIEnv*, jclass, jint width,
                                                                   jint height) {
    engine::Director* director = engine::Director::getInstance();
    // The host recreates its surface and starts the renderer again: the view,
    // the application and the title screen stay as they are.
    if (director->getOpenGLView()) return;
    auto* view = new engine::GLView(); // the director owns it from here on
    view->setFrameSize(static_cast<float>(width), static_cast<float>(height));
    view->setDesignResolutionSize(960, 640);
    // The director must have the view before run, because the launch code sets the projection and
    // runs the first scene on it.
    director->setOpenGLView(view);
    application() = std::make_unique<CourierApplication>();
    application()->run();
}

// The three title-screen methods do nothing at all, not even their log line,
// while no title screen exists.
JNIEXPORT void JNICALL Java_courier_host_CourierHost_setLogin(JNIEnv* env, jclass, jstring name) {
    if (!TestController::instance) return;
    engine::log("jinru---setLogin----------");
    const std::string text = engine::JniHelper::jstringToString(env, name);
    TestController::instance->setLogin(text.c_str());
}

JNIEXPORT void JNICALL Java_courier_host_CourierHost_setMusic(JNIEnv*, jclass, jint choice) {
    if (!TestController::instance) return;
    engine::log("jinru---music----------");
    TestController::instance->addMusic(choice);
}

JNIEXPORT void JNICALL Java_courier_host_CourierHost_setShop(JNIEnv*, jclass, jint choice) {
    if (!TestController::instance) return;
    engine::log("jinru---music----------");
    TestController::instance->addMusic(choice);
}

JNIEXPORT void JNICALL Java_courier_host_CourierHost_logSms(JNIEnv*, jclass, jint result) {
    engine::log("jinru-------------");
    // With a map the result is handed over, and this function leaves the payment queue alone.
    if (MyMap::instance) {
        MyMap::instance->logSms(result);
        return;
    }
    if (result == 100) HostBridge::endProcess();
    // Ignored without a map, the payment it reports included.
    HostBridge::takeSmsGold();
}

JNIEXPORT void JNICALL Java_courier_host_CourierHost_setPackageDirectory(JNIEnv* env, jclass,
                                                                         jstring dir) {
    engine::FileUtils::getInstance()->setPackageDirectory(
        engine::JniHelper::jstringToString(env, dir));
}

JNIEXPORT void JNICALL Java_courier_host_CourierHost_frame(JNIEnv*, jclass) {
    if (application()) application()->frame();
}

JNIEXPORT void JNICALL Java_courier_host_CourierHost_typeText(JNIEnv* env, jclass, jstring text) {
    if (application()) engine::TestKeyboard::type(engine::JniHelper::jstringToString(env, text));
}

JNIEXPORT void JNICALL Java_courier_host_CourierHost_touchDown(JNIEnv*, jclass, jint id, jfloat x,
                                                               jfloat y) {
    touch(TouchPhase::Down, id, x, y);
}

JNIEXPORT void JNICALL Java_courier_host_CourierHost_touchMove(JNIEnv*, jclass, jint id, jfloat x,
                                                               jfloat y) {
    touch(TouchPhase::Move, id, x, y);
}

JNIEXPORT void JNICALL Java_courier_host_CourierHost_touchUp(JNIEnv*, jclass, jint id, jfloat x,
                                                             jfloat y) {
    touch(TouchPhase::Up, id, x, y);
}

JNIEXPORT void JNICALL Java_courier_host_CourierHost_backKey(JNIEnv*, jclass) {
    if (application()) engine::Director::getInstance()->getKeypadDispatcher()->dispatchBack();
}

JNIEXPORT void JNICALL Java_courier_host_CourierHost_toBackground(JNIEnv*, jclass) {
    if (application()) application()->enterBackground();
}

JNIEXPORT void JNICALL Java_courier_host_CourierHost_toForeground(JNIEnv*, jclass) {
    if (application()) application()->enterForeground();
}

JNIEXPORT void JNICALL Java_courier_host_CourierHost_setPictureFolder(JNIEnv* env, jclass,
                                                                      jstring dir) {
    const std::string folder = engine::JniHelper::jstringToString(env, dir);
    if (!engine::render::PictureLog::setFolder(folder))
        engine::log("pictures: no folder %s", folder.c_str());
}

JNIEXPORT void JNICALL Java_courier_host_CourierHost_picture(JNIEnv* env, jclass, jstring name) {
    const std::string path =
        engine::render::PictureLog::take(engine::JniHelper::jstringToString(env, name));
    if (path.empty())
        engine::log("pictures: none taken");
    else
        engine::log("pictures: %s", path.c_str());
}

// Null covers three cases: a path that does not parse, no usable node for it, and a failed array
// allocation. Otherwise index 0 holds x and index 1 holds y.
JNIEXPORT jfloatArray JNICALL Java_courier_host_CourierHost_nodeCentre(JNIEnv* env, jclass,
                                                                       jstring path) {
    std::vector<int> tags;
    if (!engine::TagPath::parse(engine::JniHelper::jstringToString(env, path), tags))
        return nullptr;
    engine::Node* node =
        engine::TagPath::find(engine::Director::getInstance()->getRunningScene(), tags);
    engine::Vec2 centre;
    if (!engine::TagPath::screenCentre(node, centre)) return nullptr;
    jfloatArray point = env->NewFloatArray(2);
    if (!point) return nullptr;
    const jfloat xy[] = {centre.x, centre.y};
    env->SetFloatArrayRegion(point, 0, 2, xy);
    return point;
}

// What the map's HUD shows of gold, silver and food, as the player reads
// it; empty without a map.
JNIEXPORT jstring JNICALL Java_courier_host_CourierHost_hud(JNIEnv* env, jclass) {
    // Joins the three label texts into one line; a label the map lacks shows as a dash, as in
    // "gold=1200 silver=350 food=-".
    std::string shown;
    if (MyMap* map = MyMap::instance) {
        const auto text = [](engine::LabelAtlas* label) {
            return label ? label->getString() : std::string("-");
        };
        shown = "gold=" + text(map->goldLabel) + " silver=" + text(map->silverLabel) +
                " food=" + text(map->foodLabel);
    }
    return env->NewStringUTF(shown.c_str());
}

} // extern "C"
