// The game's random source: the C library's 48-bit generator unless a test
// installed a source of its own.
#include "engine/base/Random.h"

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <unistd.h>
#include <utility>

namespace engine {

namespace {

bool seeded = false;

std::function<long()>& testSource() {
    static std::function<long()> source;
    return source;
}

} // namespace

void Random::seedOnce() {
    if (seeded) return;
    // Time alone would give two games started in the same second one sequence;
    // srand48 keeps only 32 bits, so the process id is spread over all of them.
    const uint32_t pid = static_cast<uint32_t>(getpid());
    seed(static_cast<long>(static_cast<uint32_t>(std::time(nullptr)) ^ (pid * 2654435761u)));
}

// An explicit seed counts as the first one, so a later seedOnce() keeps its sequence.
void Random::seed(long value) {
    srand48(value);
    seeded = true;
}

long Random::next() {
    if (testSource()) return testSource()();
    return lrand48();
}

void Random::setSource(std::function<long()> source) { testSource() = std::move(source); }

} // namespace engine
