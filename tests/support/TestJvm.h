// Creates the one JVM a test process may have, with a class path of test
// classes. Only test programs that link libjvm call it.
#pragma once

#include <jni.h>

#include <string>

namespace testsupport {

// Null when the VM cannot be created; env receives the creating thread's
// environment.
JavaVM* createTestJvm(const std::string& classPath, JNIEnv** env);

} // namespace testsupport
