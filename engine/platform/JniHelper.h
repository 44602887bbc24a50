// The engine's JNI support: keeps the Java VM handed over at library load,
// attaches the calling thread when needed, and looks up host classes by path
// and methods by name and signature.
#pragma once

#include <jni.h>

#include <string>

namespace engine {

struct JniMethodInfo {
    JNIEnv* env = nullptr;
    jclass classID = nullptr; // a local reference: the caller deletes it
    jmethodID methodID = nullptr;
};

class JniHelper {
public:
    static void setJavaVM(JavaVM* vm);
    static JavaVM* getJavaVM();
    // The calling thread's environment, attaching the thread when needed;
    // null when no VM is kept.
    static JNIEnv* getEnv();

    // False when the VM, the class or the method is missing (any pending
    // Java exception from the failed lookup is cleared).
    static bool getStaticMethodInfo(JniMethodInfo& info, const char* classPath,
                                    const char* methodName, const char* signature);
    static bool getMethodInfo(JniMethodInfo& info, const char* classPath, const char* methodName,
                              const char* signature);

    static std::string jstringToString(JNIEnv* env, jstring text);
};

} // namespace engine
