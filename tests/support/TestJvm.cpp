/*
 * Starts a JVM through the JNI invocation interface with the caller's class path and a heap limit
 * of 64 MB.
 */
#include "tests/support/TestJvm.h"

namespace testsupport {

JavaVM* createTestJvm(const std::string& classPath, JNIEnv** env) {
    std::string option = "-Djava.class.path=" + classPath;
    // options points into option's own buffer, so the string must live until JNI_CreateJavaVM
    // returns.
    JavaVMOption options[] = {{const_cast<char*>(option.c_str()), nullptr},
                              {const_cast<char*>("-Xmx64m"), nullptr}};
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_6;
    args.nOptions = sizeof options / sizeof options[0];
    args.options = options;
    args.ignoreUnrecognized = JNI_FALSE;
    JavaVM* vm = nullptr;
    if (JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(env), &args) != JNI_OK) return nullptr;
    return vm;
}

} // namespace testsupport
