// The main job as ./run plays it: the desktop Java host with its default
// script against a scripted game server of its own, twice on one settings
// store. Each run is a child process with its own JVM (the host ends the
// process when its script is done) and a fresh server, as each ./run has.
#include "core/Lib.h"
#include "core/myDb.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/ProtectedStorage.h"
#include "engine/platform/UserDefault.h"
#include "tests/server/ScriptedServer.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestJvm.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct HostRun {
    int status = -1;
    std::string output; // the host's lines and the game's log
    std::vector<std::string> targets;
};

void writeAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

// The child: waits for the server's URL, then runs the host's main, which
// ends the process itself.
[[noreturn]] void hostChild(int urlPipe, int outputPipe, const std::string& writable) {
    dup2(outputPipe, STDOUT_FILENO);
    dup2(outputPipe, STDERR_FILENO);
    std::string url;
    char c;
    while (read(urlPipe, &c, 1) == 1 && c != '\n') url += c;
    setenv("COURIER_SERVER_URL", url.c_str(), 1);
    setenv("COURIER_WRITABLE_DIR", writable.c_str(), 1);
    JNIEnv* env = nullptr;
    if (!testsupport::createTestJvm(COURIER_HOST_JAR, &env)) _exit(90);
    jclass host = env->FindClass("courier/host/CourierHost");
    jmethodID main =
        host ? env->GetStaticMethodID(host, "main", "([Ljava/lang/String;)V") : nullptr;
    if (!main) _exit(91);
    const std::vector<std::string> words = {
        "--library",       COURIER_LIBRARY,    "--assets",
        COURIER_ASSET_DIR, "--default-script", COURIER_SOURCE_DIR "/host/scripts/default.txt"};
    jobjectArray args = env->NewObjectArray(static_cast<jsize>(words.size()),
                                            env->FindClass("java/lang/String"), nullptr);
    for (std::size_t i = 0; i < words.size(); ++i)
        env->SetObjectArrayElement(args, static_cast<jsize>(i),
                                   env->NewStringUTF(words[i].c_str()));
    env->CallStaticVoidMethod(host, main, args);
    if (env->ExceptionCheck()) env->ExceptionDescribe();
    std::fflush(nullptr);
    _exit(92); // main returned without ending the process
}

HostRun runMainJob(const std::string& writable) {
    int urlPipe[2], outputPipe[2];
    if (pipe(urlPipe) != 0 || pipe(outputPipe) != 0) return {};
    std::fflush(nullptr);
    // The fork comes before the server starts, so the child is forked from a
    // process with one thread.
    const pid_t pid = fork();
    if (pid == 0) {
        close(urlPipe[1]);
        close(outputPipe[0]);
        hostChild(urlPipe[0], outputPipe[1], writable);
    }
    close(urlPipe[0]);
    close(outputPipe[1]);
    HostRun run;
    {
        testserver::ScriptedServer server;
        writeAll(urlPipe[1], (server.running() ? server.baseUrl() : std::string()) + "\n");
        close(urlPipe[1]);
        char buffer[4096];
        ssize_t n;
        while ((n = read(outputPipe[0], buffer, sizeof buffer)) > 0)
            run.output.append(buffer, static_cast<std::size_t>(n));
        close(outputPipe[0]);
        waitpid(pid, &run.status, 0);
        run.targets = server.targets();
    }
    return run;
}

bool has(const HostRun& run, const std::string& text) {
    return run.output.find(text) != std::string::npos;
}

// The name the run registered, from its log line of the registration path.
std::string registeredName(const HostRun& run) {
    const std::string mark = "dddu==/register/";
    const std::size_t at = run.output.find(mark);
    if (at == std::string::npos) return "";
    const std::size_t start = at + mark.size();
    return run.output.substr(start, run.output.find('\n', start) - start);
}

TEST(MainJob, TwoRunsOnOneStoreReachTheMapAndKeepTheAccount) {
    testsupport::TempDir writable;
    const std::string newId = std::to_string(testserver::SampleCity::kFirstNewId);
    const char* const everyRun[] = {
        "dddu==/register/",
        "first load: step 1 sends /ifriend/" /* id follows */,
        "first load: step 2 sends /ishop",
        "first load: step 3 answered",
        "first load: map scene starts",
        "[host] quit after",
    };

    const HostRun first = runMainJob(writable.path());
    ASSERT_TRUE(WIFEXITED(first.status)) << first.output;
    EXPECT_EQ(WEXITSTATUS(first.status), 0) << first.output;
    for (const char* line : everyRun) EXPECT_TRUE(has(first, line)) << line << "\n" << first.output;
    EXPECT_TRUE(has(first, "first load: no stored account, the guide will run"));
    ASSERT_GE(first.targets.size(), 4u);
    EXPECT_EQ(first.targets[0], "/register/" + registeredName(first));
    EXPECT_EQ(first.targets[3], "/getBigAward/" + newId);

    const HostRun second = runMainJob(writable.path());
    ASSERT_TRUE(WIFEXITED(second.status)) << second.output;
    EXPECT_EQ(WEXITSTATUS(second.status), 0) << second.output;
    for (const char* line : everyRun) EXPECT_TRUE(has(second, line)) << line;
    EXPECT_TRUE(has(second, "first load: stored account " + newId + ", guide done"))
        << second.output;
    // Back from the background a finished guide reloads the city in place.
    EXPECT_TRUE(has(second, "first load: city rebuilt in place"));

    // The store holds the account the second run registered.
    engine::FileUtils::getInstance()->setWritablePath(writable.path());
    engine::UserDefault::purge();
    engine::ProtectedStorage::purge();
    myDb::getDb();
    EXPECT_EQ(Lib::uid, newId);
    EXPECT_EQ(Lib::uName, registeredName(second));
    engine::UserDefault::purge();
    engine::ProtectedStorage::purge();
    engine::FileUtils::getInstance()->setWritablePath("");
}

} // namespace
