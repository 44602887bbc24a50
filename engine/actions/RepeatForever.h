// Runs an interval action again and again until it is stopped; each run gets
// the time the one before left over. It never ends, so it is no finite action
// and cannot be a part of a sequence.
#pragma once

#include "engine/actions/Action.h"

#include <cstdint>

namespace engine {

class RepeatForever : public Action {
public:
    // Null when there is no action.
    static RepeatForever* create(ActionInterval* action);
    ~RepeatForever() override;

    void startWithTarget(Node* target) override;
    void stop() override;
    bool isDone() const override { return false; }
    void step(float dt) override;
    // Repeats the reversed action; null when it has no reverse.
    RepeatForever* reverse() const;
    RepeatForever* clone() const;
    ActionInterval* getInnerAction() const { return inner_; }

private:
    explicit RepeatForever(ActionInterval* action);

    ActionInterval* inner_;
    // Time since the start and runs finished; the current run's time is
    // worked out from both, so no rounding piles up run after run.
    double elapsed_ = 0;
    uint64_t finishedRuns_ = 0;
};

} // namespace engine
