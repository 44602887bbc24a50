// The host bridge against a real JVM. Each case runs in a child process of its
// own that creates its JVM with one of two host classes on the class path (one
// with every host method, one with none), so every case starts from a fresh
// process, and a purchase result that ends the process can be watched from
// outside.
#include "core/HostBridge.h"
#include "core/Lib.h"
#include "core/Setting.h"
#include "core/TestController.h"
#include "core/TextTables.h"
#include "engine/base/Ref.h"
#include "engine/input/TextFieldTTF.h"
#include "engine/platform/Application.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/GLView.h"
#include "engine/platform/JniHelper.h"
#include "engine/platform/UserDefault.h"
#include "map/MyMap.h"
#include "panels/subLayer.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestJvm.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

// A child whose case ran to its end exits with this; 0 is kept for the
// process ended by the purchase result.
const int kCaseReturned = 3;

JNIEnv* env = nullptr;
jclass hostClass = nullptr;

bool createVM(const char* jar) {
    JavaVM* vm = testsupport::createTestJvm(jar, &env);
    if (!vm) return false;
    // As the VM does when it loads the library.
    EXPECT_EQ(JNI_OnLoad(vm, nullptr), 0x00010004);
    EXPECT_EQ(engine::JniHelper::getJavaVM(), vm);
    hostClass = static_cast<jclass>(env->NewGlobalRef(env->FindClass(HostBridge::kHostClass)));
    return hostClass != nullptr;
}

int failuresSoFar() {
    const testing::TestResult* result =
        testing::UnitTest::GetInstance()->current_test_info()->result();
    int failed = 0;
    for (int i = 0; i < result->total_part_count(); ++i)
        failed += result->GetTestPartResult(i).failed();
    return failed;
}

// The exit status of the child that ran the case with its JVM on jar, its
// writable directory in writablePath (a fresh one when empty).
int inChild(const char* jar, const std::function<void()>& body,
            const std::string& writablePath = "") {
    testsupport::TempDir fresh;
    const std::string writable = writablePath.empty() ? fresh.path() : writablePath;
    std::fflush(nullptr);
    const int failedBefore = failuresSoFar();
    pid_t pid = fork();
    if (pid == 0) {
        engine::FileUtils::getInstance()->setWritablePath(writable);
        engine::FileUtils::getInstance()->setPackageDirectory(COURIER_ASSET_DIR);
        if (createVM(jar))
            body();
        else
            ADD_FAILURE() << "the JVM could not be created";
        // Failures were printed as they happened; the exit status says whether
        // the case added any.
        std::fflush(nullptr);
        _exit(failuresSoFar() > failedBefore ? 1 : kCaseReturned);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

void expectReturned(int status) {
    ASSERT_TRUE(WIFEXITED(status)) << "the child ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), kCaseReturned) << "the child's failures are printed above";
}

int hostInt(const char* field) {
    return env->GetStaticIntField(hostClass, env->GetStaticFieldID(hostClass, field, "I"));
}

void setHostBool(const char* field, bool value) {
    env->SetStaticBooleanField(hostClass, env->GetStaticFieldID(hostClass, field, "Z"), value);
}

void startRenderer(int width, int height) {
    Java_courier_host_CourierHost_startRenderer(env, hostClass, width, height);
}

void frame() { Java_courier_host_CourierHost_frame(env, hostClass); }

} // namespace

TEST(HostBridge, AHostLackingAddmusicStillReachesSoundOn) {
    expectReturned(inChild(COURIER_HOST_NOMUSIC_JAR, [] {
        testsupport::LogCapture log;
        Setting::isSoundbg = Setting::isSoundEffect = false;
        startRenderer(960, 640);
        frame();
        ASSERT_NE(TestController::instance, nullptr);
        EXPECT_TRUE(Lib::touchUrl);
        EXPECT_TRUE(log.contains("jni :not"));
        EXPECT_FALSE(log.contains("jni: yes"));
        EXPECT_TRUE(log.contains("jinru----java"));
        EXPECT_TRUE(Setting::isSoundbg);
        EXPECT_TRUE(Setting::isSoundEffect);
        // The main menu is up: the screen went on past the sound question.
        ASSERT_TRUE(TestController::instance->sub);
        EXPECT_EQ(TestController::instance->sub->state, 269);
        // Other host methods it lacks are skipped the same way.
        log.clear();
        EXPECT_FALSE(HostBridge::callStatic("tuichu"));
        EXPECT_TRUE(log.contains("jni :not"));
    }));
}

struct SoundAnswer {
    const char* name;
    void (*native)(JNIEnv*, jclass, jint);
    int choice;
    bool soundOn;
};

TEST(HostBridge, TheHostsSoundAnswerSetsBothSwitches) {
    const SoundAnswer cases[] = {
        {"setMusic 1", Java_courier_host_CourierHost_setMusic, 1, false},
        {"setShop 1", Java_courier_host_CourierHost_setShop, 1, false},
        {"setMusic 0", Java_courier_host_CourierHost_setMusic, 0, true},
        {"setShop 2", Java_courier_host_CourierHost_setShop, 2, true},
    };
    for (const SoundAnswer& c : cases) {
        SCOPED_TRACE(c.name);
        expectReturned(inChild(COURIER_HOST_FULL_JAR, [&c] {
            testsupport::LogCapture log;
            Setting::isSoundbg = Setting::isSoundEffect = !c.soundOn;
            startRenderer(960, 640);
            frame();
            ASSERT_NE(TestController::instance, nullptr);
            EXPECT_EQ(hostInt("addmusicCalls"), 1);
            EXPECT_TRUE(log.contains("jni: yes"));
            // The screen waits for the answer.
            EXPECT_FALSE(log.contains("jinru----java"));
            EXPECT_EQ(TestController::instance->getChildrenCount(), 0u);

            c.native(env, hostClass, c.choice);
            EXPECT_TRUE(log.contains("jinru---music----------"));
            EXPECT_TRUE(log.contains("jinru----java"));
            EXPECT_EQ(Setting::isSoundbg, c.soundOn);
            EXPECT_EQ(Setting::isSoundEffect, c.soundOn);
            ASSERT_TRUE(TestController::instance->sub);
            EXPECT_EQ(TestController::instance->sub->state, 269);
        }));
    }
}

TEST(HostBridge, ASecondRendererStartDoesNothing) {
    expectReturned(inChild(COURIER_HOST_FULL_JAR, [] {
        startRenderer(1280, 800);
        frame();
        engine::Director* director = engine::Director::getInstance();
        engine::GLView* view = director->getOpenGLView();
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->getFrameSize().width, 1280);
        EXPECT_EQ(view->getDesignResolutionSize().width, 960);
        EXPECT_EQ(view->getDesignResolutionSize().height, 640);
        engine::Application* app = engine::Application::getInstance();
        TestController* title = TestController::instance;
        engine::Scene* scene = director->getRunningScene();
        ASSERT_NE(app, nullptr);
        ASSERT_NE(title, nullptr);

        startRenderer(800, 480);
        frame();
        EXPECT_EQ(director->getOpenGLView(), view);
        EXPECT_EQ(view->getFrameSize().width, 1280);
        EXPECT_EQ(engine::Application::getInstance(), app);
        EXPECT_EQ(TestController::instance, title);
        EXPECT_EQ(director->getRunningScene(), scene);
        EXPECT_EQ(hostInt("addmusicCalls"), 1);
    }));
}

TEST(HostBridge, SetLoginHandsTheNameToTheTitleScreen) {
    expectReturned(inChild(COURIER_HOST_FULL_JAR, [] {
        testsupport::LogCapture log;
        jstring name = env->NewStringUTF("\xE7\x8E\xA9\xE5\xAE\xB6"); // 玩家
        // No title screen yet: nothing happens, not even a log line.
        Java_courier_host_CourierHost_setLogin(env, hostClass, name);
        Java_courier_host_CourierHost_setMusic(env, hostClass, 1);
        Java_courier_host_CourierHost_setShop(env, hostClass, 1);
        EXPECT_EQ(Lib::txt_Name, "");
        EXPECT_TRUE(Setting::isSoundbg);
        EXPECT_TRUE(log.lines().empty()) << log.lines().front();

        startRenderer(960, 640);
        frame();
        Java_courier_host_CourierHost_setLogin(env, hostClass, name);
        EXPECT_TRUE(log.contains("jinru---setLogin----------"));
        EXPECT_EQ(Lib::txt_Name, "\xE7\x8E\xA9\xE5\xAE\xB6");
        EXPECT_EQ(Lib::txt_Password, platformLoginPassword());
        for (const std::string& line : log.lines())
            EXPECT_EQ(line.find(Lib::txt_Password), std::string::npos) << line;
        // It starts nothing: the screen still waits for the sound answer.
        EXPECT_FALSE(log.contains("jinru----java"));
    }));
}

TEST(HostBridge, ANodeNamedByItsTagsIsTappedAtItsCentreOnTheSurface) {
    expectReturned(inChild(COURIER_HOST_NOMUSIC_JAR, [] {
        testsupport::LogCapture log;
        startRenderer(1280, 800);
        frame();
        ASSERT_TRUE(TestController::instance && TestController::instance->sub);
        const auto centreOf = [](const char* path) {
            jstring text = env->NewStringUTF(path);
            jfloatArray point = Java_courier_host_CourierHost_nodeCentre(env, hostClass, text);
            std::vector<float> xy;
            if (point) {
                xy.resize(static_cast<std::size_t>(env->GetArrayLength(point)));
                env->GetFloatArrayRegion(point, 0, static_cast<jsize>(xy.size()), xy.data());
            }
            return xy;
        };
        for (const char* none : {"10000/99999", "270/", ""}) {
            SCOPED_TRACE(none);
            EXPECT_TRUE(centreOf(none).empty());
        }
        // The main menu's enter-game button, on a surface larger than the design.
        const std::vector<float> at = centreOf("10000/270");
        ASSERT_EQ(at.size(), 2u);
        Java_courier_host_CourierHost_touchDown(env, hostClass, 0, at[0], at[1]);
        Java_courier_host_CourierHost_touchUp(env, hostClass, 0, at[0], at[1]);
        EXPECT_TRUE(log.contains("enter game name=")) << at[0] << "," << at[1];
    }));
}

TEST(HostBridge, TypedTextGoesToTheBoxThatHasTheKeyboard) {
    expectReturned(inChild(COURIER_HOST_FULL_JAR, [] {
        engine::RefPtr<engine::TextFieldTTF> box(engine::TextFieldTTF::create("name", "Arial", 20));
        ASSERT_TRUE(box->attachWithIME());
        jstring text = env->NewStringUTF("\xE7\x8E\xA9\xE5\xAE\xB6 7"); // 玩家 7
        // Before the renderer starts there is no game to type into.
        Java_courier_host_CourierHost_typeText(env, hostClass, text);
        EXPECT_EQ(box->getString(), "");
        startRenderer(960, 640);
        Java_courier_host_CourierHost_typeText(env, hostClass, text);
        EXPECT_EQ(box->getString(), "\xE7\x8E\xA9\xE5\xAE\xB6 7");
        box->detachWithIME();
    }));
}

struct PurchaseResult {
    const char* name;
    bool fullHost; // else the host class without any host method
    bool map;
    bool activity; // the host hands out its activity object
    int result;
    bool ends; // the process ends with status 0
    int gold;  // the gold after the result (35 before; the payment is for 120)
};

TEST(HostBridge, PicturesOfTheRunGoIntoTheHostsFolder) {
    testsupport::TempDir pictures;
    const std::string folder = pictures.file("run");
    expectReturned(inChild(COURIER_HOST_FULL_JAR, [&] {
        jstring dir = env->NewStringUTF(folder.c_str());
        Java_courier_host_CourierHost_setPictureFolder(env, hostClass, dir);
        startRenderer(960, 640);
        for (int i = 0; i < 30; ++i) frame(); // the scene's picture waits half a second
        jstring name = env->NewStringUTF("main-menu");
        Java_courier_host_CourierHost_picture(env, hostClass, name);
    }));
    EXPECT_TRUE(std::filesystem::exists(folder + "/001-scene-TestController.png"));
    EXPECT_TRUE(std::filesystem::exists(folder + "/002-main-menu.png"));
}

TEST(HostBridge, PurchaseResults) {
    const PurchaseResult cases[] = {
        {"paid on the map", true, true, true, 0, false, 155},
        {"paid without a map", true, false, true, 0, false, 35},
        {"refused on the map", true, true, true, 5, false, 35},
        {"refused without a map", true, false, true, 5, false, 35},
        {"100 on the map", true, true, true, 100, true, 0},
        {"100 without a map", true, false, true, 100, true, 0},
        {"no activity object", true, true, false, 0, false, 35},
        {"host without the methods", false, true, true, 0, false, 35},
    };
    for (const PurchaseResult& c : cases) {
        SCOPED_TRACE(c.name);
        int status = inChild(c.fullHost ? COURIER_HOST_FULL_JAR : COURIER_HOST_NOMUSIC_JAR, [&c] {
            testsupport::LogCapture log;
            MyMap* map = nullptr;
            if (c.map) {
                map = MyMap::create();
                map->retain();
            }
            if (c.fullHost) setHostBool("noActivity", !c.activity);
            Lib::setGoldAmount(35);
            const bool started = HostBridge::startSmsPayment(4, 120);
            const bool canStart = c.fullHost && c.activity;
            EXPECT_EQ(started, canStart);
            if (canStart) {
                EXPECT_EQ(hostInt("paymentRow"), 4);
            }
            EXPECT_EQ(log.contains("jni :not"), !c.fullHost);
            // The shop's selection value moves on while the payment runs.
            Lib::select0 = 999;

            Java_courier_host_CourierHost_logSms(env, hostClass, c.result);
            EXPECT_TRUE(log.contains("jinru-------------"));
            EXPECT_EQ(log.contains("logs2ms===" + std::to_string(c.result)), c.map);
            EXPECT_EQ(Lib::goldAmount(), c.gold);
            // A result is credited once.
            Java_courier_host_CourierHost_logSms(env, hostClass, c.result);
            EXPECT_EQ(Lib::goldAmount(), c.gold);
            if (map) map->release();
        });
        if (c.ends) {
            ASSERT_TRUE(WIFEXITED(status));
            EXPECT_EQ(WEXITSTATUS(status), 0);
        } else {
            expectReturned(status);
        }
    }
}

namespace {

// One step of a purchase sequence: a payment started for its gold, a result
// reported by the host, or the map coming up; then the gold held.
struct PurchaseStep {
    enum Kind { Start, Result, MapUp } kind;
    int value;
    int goldAfter;
};

struct PurchaseSequence {
    const char* name;
    bool mapFirst;
    std::vector<PurchaseStep> steps;
};

} // namespace

// Gold is 35 before each sequence.
TEST(HostBridge, EachResultSettlesTheOldestPendingPayment) {
    using S = PurchaseStep;
    const PurchaseSequence cases[] = {
        {"two starts then 0, 0",
         true,
         {{S::Start, 120, 35}, {S::Start, 30, 35}, {S::Result, 0, 155}, {S::Result, 0, 185}}},
        {"a refusal then 0", true, {{S::Start, 120, 35}, {S::Result, 5, 35}, {S::Result, 0, 35}}},
        {"a refusal drops the oldest only",
         true,
         {{S::Start, 120, 35}, {S::Start, 30, 35}, {S::Result, 5, 35}, {S::Result, 0, 65}}},
        {"a 0 with nothing pending", true, {{S::Result, 0, 35}}},
        {"a result while no map exists drops its payment",
         false,
         {{S::Start, 120, 35}, {S::Result, 0, 35}, {S::MapUp, 0, 35}, {S::Result, 0, 35}}},
    };
    for (const PurchaseSequence& c : cases) {
        SCOPED_TRACE(c.name);
        expectReturned(inChild(COURIER_HOST_FULL_JAR, [&c] {
            testsupport::LogCapture log;
            MyMap* map = nullptr;
            auto mapUp = [&map] {
                map = MyMap::create();
                map->retain();
            };
            if (c.mapFirst) mapUp();
            Lib::setGoldAmount(35);
            int row = 0;
            for (const PurchaseStep& step : c.steps) {
                SCOPED_TRACE(std::to_string(&step - c.steps.data()) + ". step");
                switch (step.kind) {
                case PurchaseStep::Start:
                    EXPECT_TRUE(HostBridge::startSmsPayment(row++, step.value));
                    break;
                case PurchaseStep::Result:
                    Java_courier_host_CourierHost_logSms(env, hostClass, step.value);
                    break;
                case PurchaseStep::MapUp: mapUp(); break;
                }
                EXPECT_EQ(Lib::goldAmount(), step.goldAfter);
            }
            if (map) map->release();
        }));
    }
}

// The result 100 ends the process at once, and the store's values set since
// the last frame are on file.
TEST(HostBridge, EndingThePurchaseCommitsTheStore) {
    for (const bool withMap : {true, false}) {
        SCOPED_TRACE(withMap ? "on the map" : "without a map");
        testsupport::TempDir writable;
        const int status = inChild(
            COURIER_HOST_FULL_JAR,
            [withMap] {
                if (withMap) MyMap::create()->retain();
                engine::UserDefault::getInstance()->setStringForKey("k", "set before the end");
                Java_courier_host_CourierHost_logSms(env, hostClass, 100);
            },
            writable.path());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
        engine::FileUtils::getInstance()->setWritablePath(writable.path());
        EXPECT_EQ(engine::UserDefault::getInstance()->getStringForKey("k"), "set before the end");
        engine::UserDefault::purge();
        engine::FileUtils::getInstance()->setWritablePath("");
    }
}
