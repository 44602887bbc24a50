// Scissor state and its bounded record of calls.
#include "engine/platform/Scissor.h"

namespace engine {

namespace {

struct State {
    bool enabled = false;
    Scissor::Box box;
    std::deque<Scissor::Call> record;
};

// Built on the first call and shared by all the functions below.
State& state() {
    static State s;
    return s;
}

// Makes room before appending, so the size never passes the limit: call 4097 pushes out call 1.
void add(const Scissor::Call& call) {
    State& s = state();
    if (s.record.size() == Scissor::kRecordLimit) s.record.pop_front();
    s.record.push_back(call);
}

} // namespace

void Scissor::enable() {
    state().enabled = true;
    add({Call::Enable, {}});
}

void Scissor::box(int x, int y, int width, int height) {
    Box b{x, y, width, height};
    state().box = b;
    add({Call::SetBox, b});
}

// The box is left as it was, so enabling again without a new box brings the old one back into
// force.
void Scissor::disable() {
    state().enabled = false;
    add({Call::Disable, {}});
}

bool Scissor::isEnabled() { return state().enabled; }
Scissor::Box Scissor::currentBox() { return state().box; }
// This is the live record, not a copy: later calls change what the reference shows, and reset()
// empties it.
const std::deque<Scissor::Call>& Scissor::record() { return state().record; }
void Scissor::reset() { state() = State(); }

} // namespace engine
