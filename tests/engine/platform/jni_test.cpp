// The engine's JNI support against a real JVM created in this process, with
// the test class Probe (tests/engine/java) on its class path. A process can
// create only one JVM, so every case that needs one lives in this file.
#include "engine/platform/JniHelper.h"
#include "tests/support/TestJvm.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

const char* const kProbe = "courier/jnitest/Probe";

// The static's initializer runs once, at the first call, so every test shares this JVM and a
// failed creation is not tried again. The env it yields is dropped, as the fixture asks JniHelper
// for one.
JavaVM* testVM() {
    static JavaVM* vm = [] {
        JNIEnv* env = nullptr;
        return testsupport::createTestJvm(COURIER_JNI_TEST_JAR, &env);
    }();
    return vm;
}

class Jni : public testing::Test {
protected:
    // The VM has to be set before getEnv can answer. A fatal failure here keeps the test body from
    // running with a null env.
    void SetUp() override {
        ASSERT_NE(testVM(), nullptr) << "the JVM could not be created";
        engine::JniHelper::setJavaVM(testVM());
        env = engine::JniHelper::getEnv();
        ASSERT_NE(env, nullptr);
    }

    // Reads a static int of Probe directly through JNI, so the check does not lean on the helper
    // under test. The field must exist.
    int staticInt(const char* field) {
        jclass probe = env->FindClass(kProbe);
        int value = env->GetStaticIntField(probe, env->GetStaticFieldID(probe, field, "I"));
        env->DeleteLocalRef(probe);
        return value;
    }

    // False stands both for a failed look-up and for a Java result of false. It calls through
    // info.env, not the fixture's env, so the worker thread can use it as well.
    bool callStaticBool(const char* method) {
        engine::JniMethodInfo info;
        if (!engine::JniHelper::getStaticMethodInfo(info, kProbe, method, "()Z")) return false;
        bool result = info.env->CallStaticBooleanMethod(info.classID, info.methodID);
        // A successful look-up hands its caller a local reference to the class, to be deleted once
        // the calls are done.
        info.env->DeleteLocalRef(info.classID);
        return result;
    }

    // Valid on the thread that ran SetUp; JNI gives each thread its own.
    JNIEnv* env = nullptr;
};

} // namespace

// A plain TEST, without the fixture, so no JVM is needed. The VM set before is put back at the
// end, so the order of the tests does not matter.
TEST(JniWithoutVM, EveryCallFails) {
    JavaVM* kept = engine::JniHelper::getJavaVM();
    engine::JniHelper::setJavaVM(nullptr);
    engine::JniMethodInfo info;
    EXPECT_EQ(engine::JniHelper::getEnv(), nullptr);
    EXPECT_FALSE(engine::JniHelper::getStaticMethodInfo(info, kProbe, "ping", "()V"));
    EXPECT_FALSE(engine::JniHelper::getMethodInfo(info, kProbe, "bump", "(I)V"));
    // The failed look-ups left the structure as it was built, with no env that a caller could take
    // for a usable one.
    EXPECT_EQ(info.env, nullptr);
    EXPECT_EQ(engine::JniHelper::jstringToString(nullptr, nullptr), "");
    engine::JniHelper::setJavaVM(kept);
}

TEST_F(Jni, KeepsTheVMAndGivesTheCallingThreadItsEnv) {
    EXPECT_EQ(engine::JniHelper::getJavaVM(), testVM());
    JNIEnv* own = nullptr;
    // Asks the VM itself for this thread's env, to compare with the one the helper gave.
    ASSERT_EQ(testVM()->GetEnv(reinterpret_cast<void**>(&own), JNI_VERSION_1_6), JNI_OK);
    EXPECT_EQ(env, own);
}

struct Lookup {
    const char* name;
    const char* classPath;
    const char* method;
    const char* signature;
    // Chooses between getStaticMethodInfo and getMethodInfo; a method of the other kind must not
    // be found.
    bool isStatic;
    bool found;
};

TEST_F(Jni, LooksUpClassesByPathAndMethodsByNameAndSignature) {
    const Lookup cases[] = {
        {"static void", kProbe, "ping", "()V", true, true},
        {"static with arguments", kProbe, "add", "(II)I", true, true},
        {"instance method", kProbe, "bump", "(I)V", false, true},
        {"constructor", kProbe, "<init>", "()V", false, true},
        {"platform class", "java/lang/String", "valueOf", "(I)Ljava/lang/String;", true, true},
        {"missing class", "courier/jnitest/Absent", "ping", "()V", true, false},
        {"missing class, instance", "courier/jnitest/Absent", "bump", "(I)V", false, false},
        {"class path with dots", "courier.jnitest.Probe", "ping", "()V", true, false},
        {"missing static method", kProbe, "pong", "()V", true, false},
        {"missing instance method", kProbe, "pong", "()V", false, false},
        {"wrong signature", kProbe, "add", "(I)I", true, false},
        {"static asked as instance", kProbe, "ping", "()V", false, false},
        {"instance asked as static", kProbe, "bump", "(I)V", true, false},
        {"malformed signature", kProbe, "ping", "(V", true, false},
        {"empty class path", "", "ping", "()V", true, false},
        {"null method name", kProbe, nullptr, "()V", true, false},
    };
    for (const Lookup& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each case, so nothing from an earlier success can pass for a result of
        // this one.
        engine::JniMethodInfo info;
        bool found =
            c.isStatic
                ? engine::JniHelper::getStaticMethodInfo(info, c.classPath, c.method, c.signature)
                : engine::JniHelper::getMethodInfo(info, c.classPath, c.method, c.signature);
        EXPECT_EQ(found, c.found);
        // A failed look-up must not leave an exception behind: the next JNI
        // call on this thread would otherwise abort the VM.
        EXPECT_FALSE(env->ExceptionCheck());
        if (found) {
            EXPECT_EQ(info.env, env);
            EXPECT_NE(info.classID, nullptr);
            EXPECT_NE(info.methodID, nullptr);
            env->DeleteLocalRef(info.classID);
        }
    }
}

TEST_F(Jni, CallsStaticMethods) {
    // Probe's static fields live as long as the JVM, which other tests share, so the calls are
    // counted from here and not from zero.
    int before = staticInt("pings");
    engine::JniMethodInfo info;
    ASSERT_TRUE(engine::JniHelper::getStaticMethodInfo(info, kProbe, "ping", "()V"));
    info.env->CallStaticVoidMethod(info.classID, info.methodID);
    info.env->CallStaticVoidMethod(info.classID, info.methodID);
    info.env->DeleteLocalRef(info.classID);
    EXPECT_EQ(staticInt("pings"), before + 2);

    ASSERT_TRUE(engine::JniHelper::getStaticMethodInfo(info, kProbe, "add", "(II)I"));
    EXPECT_EQ(info.env->CallStaticIntMethod(info.classID, info.methodID, 2, 40), 42);
    info.env->DeleteLocalRef(info.classID);
}

TEST_F(Jni, CallsInstanceMethods) {
    engine::JniMethodInfo init, bump;
    ASSERT_TRUE(engine::JniHelper::getMethodInfo(init, kProbe, "<init>", "()V"));
    ASSERT_TRUE(engine::JniHelper::getMethodInfo(bump, kProbe, "bump", "(I)V"));
    // The constructor is looked up like an instance method under the name <init>, then run by
    // NewObject.
    jobject probe = env->NewObject(init.classID, init.methodID);
    ASSERT_NE(probe, nullptr);
    env->CallVoidMethod(probe, bump.methodID, 5);
    env->CallVoidMethod(probe, bump.methodID, 7);
    // 5 + 7 = 12 shows that both calls reached the same object.
    EXPECT_EQ(env->GetIntField(probe, env->GetFieldID(init.classID, "total", "I")), 12);
    env->DeleteLocalRef(probe);
    // Each look-up returned its own reference to the same class, so both are deleted.
    env->DeleteLocalRef(init.classID);
    env->DeleteLocalRef(bump.classID);
}

TEST_F(Jni, AttachesAnotherThreadAndDetachesItWhenItEnds) {
    int before = staticInt("pings");
    JNIEnv* mainEnv = env;
    JNIEnv* threadEnv = nullptr;
    bool sameEnvTwice = false, called = false, aliveWhileAttached = false;
    // The worker stores what it saw and the checks wait until after join: a fatal assertion in
    // here would leave the lambda but not the test.
    std::thread worker([&] {
        threadEnv = engine::JniHelper::getEnv();
        if (!threadEnv) return;
        // The second call must find the thread already attached and give the same env.
        sameEnvTwice = engine::JniHelper::getEnv() == threadEnv;
        engine::JniMethodInfo info;
        // The class is found from this thread too, not only from the VM's own.
        if (engine::JniHelper::getStaticMethodInfo(info, kProbe, "ping", "()V")) {
            info.env->CallStaticVoidMethod(info.classID, info.methodID);
            info.env->DeleteLocalRef(info.classID);
            called = true;
        }
        aliveWhileAttached = callStaticBool("lastCallerAlive");
    });
    // The worker detaches as it ends, so after join its Java thread must be gone.
    worker.join();
    ASSERT_NE(threadEnv, nullptr);
    EXPECT_NE(threadEnv, mainEnv);
    EXPECT_TRUE(sameEnvTwice);
    EXPECT_TRUE(called);
    EXPECT_EQ(staticInt("pings"), before + 1);
    EXPECT_TRUE(aliveWhileAttached);
    // The Java thread that stood for the worker ended with it.
    EXPECT_FALSE(callStaticBool("lastCallerAlive"));
}

struct Text {
    const char* name;
    // UTF-16 code units, not characters: one outside the BMP takes two.
    std::vector<jchar> utf16;
    std::string utf8;
};

TEST_F(Jni, ConvertsJavaStringsToUtf8) {
    // D83D DE80 is one character: 0x10000 + (0x3D << 10) + 0x280 = 0x1F680, four bytes in UTF-8. A
    // surrogate without its partner becomes U+FFFD, EF BF BD. JNI's own modified UTF-8 would
    // encode the pair as two halves and the zero as two bytes, so it would not match here.
    const Text cases[] = {
        {"empty", {}, ""},
        {"ascii", {'o', 'k'}, "ok"},
        {"chinese", {0x4F60, 0x597D}, "\xE4\xBD\xA0\xE5\xA5\xBD"},
        {"two-byte", {0x00E9}, "\xC3\xA9"},
        {"outside the BMP", {0xD83D, 0xDE80}, "\xF0\x9F\x9A\x80"},
        {"embedded zero", {'a', 0, 'b'}, std::string("a\0b", 3)},
        {"lone high surrogate", {'x', 0xD83D}, "x\xEF\xBF\xBD"},
        {"lone low surrogate", {0xDE80, 'y'}, "\xEF\xBF\xBDy"},
    };
    for (const Text& c : cases) {
        SCOPED_TRACE(c.name);
        // The length is passed separately, so the zero inside a text does not end it.
        jstring text = env->NewString(c.utf16.data(), static_cast<jsize>(c.utf16.size()));
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(engine::JniHelper::jstringToString(env, text), c.utf8);
        env->DeleteLocalRef(text);
    }
    EXPECT_EQ(engine::JniHelper::jstringToString(env, nullptr), "");
}
