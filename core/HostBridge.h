// The border with the Java host: the host methods the game calls, the gold of
// the text-message purchases under way, and the native methods the host calls
// (declared here so that tests can call them as the VM would).
#pragma once

#include <jni.h>

#include <deque>

class HostBridge {
public:
    HostBridge() = delete;

    // The host activity's class; the export names below carry the same path.
    static constexpr const char* kHostClass = "courier/host/CourierHost";

    // Calls a static "()V" method of the host; false when the host lacks it.
    static bool callStatic(const char* method);
    // Starts the operator's text-message payment for a purchase row through
    // the activity object. gold is what a paid result credits; each payment
    // keeps its own, apart from the selection values, which change while it
    // runs. False (and nothing kept) when the host cannot start it.
    static bool startSmsPayment(int row, int gold);
    // Settles the oldest payment under way (each result the host reports
    // settles one): its gold, or 0 when none is pending.
    static int takeSmsGold();
    // Ends the process with status 0 at once, without running static
    // destructors under the host's threads; the store's pending values are
    // committed first.
    [[noreturn]] static void endProcess();

private:
    static std::deque<int> smsGold;
};

extern "C" {
JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* reserved);

// Renderer start with the surface size; a second call does nothing.
JNIEXPORT void JNICALL Java_courier_host_CourierHost_startRenderer(JNIEnv* env, jclass cls,
                                                                   jint width, jint height);
JNIEXPORT void JNICALL Java_courier_host_CourierHost_setLogin(JNIEnv* env, jclass cls,
                                                              jstring name);
JNIEXPORT void JNICALL Java_courier_host_CourierHost_setMusic(JNIEnv* env, jclass cls, jint choice);
JNIEXPORT void JNICALL Java_courier_host_CourierHost_setShop(JNIEnv* env, jclass cls, jint choice);
JNIEXPORT void JNICALL Java_courier_host_CourierHost_logSms(JNIEnv* env, jclass cls, jint result);

// What the desktop host needs beyond the phone's methods: where the package
// lies, one engine frame, touches in surface pixels, text from the keyboard
// (to the box that has it), the back key, and the activity going to the
// background and coming back.
JNIEXPORT void JNICALL Java_courier_host_CourierHost_setPackageDirectory(JNIEnv* env, jclass cls,
                                                                         jstring dir);
JNIEXPORT void JNICALL Java_courier_host_CourierHost_frame(JNIEnv* env, jclass cls);
JNIEXPORT void JNICALL Java_courier_host_CourierHost_typeText(JNIEnv* env, jclass cls,
                                                              jstring text);
JNIEXPORT void JNICALL Java_courier_host_CourierHost_touchDown(JNIEnv* env, jclass cls, jint id,
                                                               jfloat x, jfloat y);
JNIEXPORT void JNICALL Java_courier_host_CourierHost_touchMove(JNIEnv* env, jclass cls, jint id,
                                                               jfloat x, jfloat y);
JNIEXPORT void JNICALL Java_courier_host_CourierHost_touchUp(JNIEnv* env, jclass cls, jint id,
                                                             jfloat x, jfloat y);
JNIEXPORT void JNICALL Java_courier_host_CourierHost_backKey(JNIEnv* env, jclass cls);
JNIEXPORT void JNICALL Java_courier_host_CourierHost_toBackground(JNIEnv* env, jclass cls);
JNIEXPORT void JNICALL Java_courier_host_CourierHost_toForeground(JNIEnv* env, jclass cls);

// Pictures of the run: the folder they go into (every scene is taken from
// then on, once it has run half a second; an empty name stops them), and one
// picture of the current frame under a name from the host's script.
JNIEXPORT void JNICALL Java_courier_host_CourierHost_setPictureFolder(JNIEnv* env, jclass cls,
                                                                      jstring dir);
JNIEXPORT void JNICALL Java_courier_host_CourierHost_picture(JNIEnv* env, jclass cls, jstring name);

// Where a script's tap on a node lands: the middle, in surface pixels, of the
// node of the running scene named by a tag path ("269/270", each tag a
// shown descendant of the one before); null when there is no such node on
// the surface.
JNIEXPORT jfloatArray JNICALL Java_courier_host_CourierHost_nodeCentre(JNIEnv* env, jclass cls,
                                                                       jstring path);
}
