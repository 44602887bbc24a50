// The random source: lrand48 seeded once, an explicit seed, and test sources.
#include "engine/base/Random.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Set by the tests that seed, which the children of the first test would inherit.
bool seededInThisProcess = false;

// Each child seeds once, draws, seeds once more and draws again, and sends the draws back.
std::vector<long> drawInChild() {
    int fds[2];
    if (pipe(fds) != 0) return {};
    const pid_t child = fork();
    if (child == 0) {
        engine::Random::seedOnce();
        long draws[2];
        draws[0] = engine::Random::next();
        engine::Random::seedOnce();
        draws[1] = engine::Random::next();
        _exit(write(fds[1], draws, sizeof draws) == sizeof draws ? 0 : 1);
    }
    close(fds[1]);
    long draws[2] = {-1, -1};
    const bool ok = read(fds[0], draws, sizeof draws) == sizeof draws;
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!ok || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
    return {draws[0], draws[1]};
}

// Needs a process where nothing was seeded yet: ctest starts each test in one of its own.
TEST(Random, SeedOnceSeedsFromTimeAndProcessOnlyOnItsFirstCall) {
    if (seededInThisProcess) GTEST_SKIP() << "this process has seeded already";
    const auto first = drawInChild(), second = drawInChild();
    ASSERT_EQ(first.size(), 2u);
    ASSERT_EQ(second.size(), 2u);
    // A second seedOnce() in the same second would repeat the first draw.
    EXPECT_NE(first[0], first[1]);
    // Two processes started together differ by their ids.
    EXPECT_NE(first, second);
}

TEST(Random, SeedGivesTheSequenceOfLrand48AndSeedOnceKeepsIt) {
    srand48(77);
    std::vector<long> expected;
    for (int i = 0; i < 5; ++i) expected.push_back(lrand48());
    seededInThisProcess = true;
    engine::Random::seed(77);
    std::vector<long> got;
    for (int i = 0; i < 5; ++i) {
        got.push_back(engine::Random::next());
        engine::Random::seedOnce();
    }
    EXPECT_EQ(got, expected);
    for (long v : got) EXPECT_TRUE(v >= 0 && v < (1L << 31)) << v;
}

TEST(Random, SourceStandsInUntilCleared) {
    long n = 0;
    engine::Random::setSource([&n] { return n++; });
    EXPECT_EQ(engine::Random::next(), 0);
    EXPECT_EQ(engine::Random::next(), 1);
    engine::Random::setSource({});
    seededInThisProcess = true;
    engine::Random::seed(5);
    const long drawn = engine::Random::next();
    srand48(5);
    EXPECT_EQ(drawn, lrand48());
}

} // namespace
