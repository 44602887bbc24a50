// Runs an interval action again and again until it is stopped; each run gets
// the time the one before left over. It never ends, so it is no finite action
// and cannot be a part of a sequence.
#pragma once

#include "engine/actions/Action.h"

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
    float runElapsed_ = 0; // time into the current run
};

} // namespace engine
