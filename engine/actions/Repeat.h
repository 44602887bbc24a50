// Runs an action a number of times in a row. Time left over at the end of a
// run goes to the next run, and one step may finish several runs.
#pragma once

#include "engine/actions/Action.h"

namespace engine {

class Repeat : public ActionInterval {
public:
    // Null when there is no action.
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    ~Repeat() override;

    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    void update(float t) override;
    Repeat* reverse() const override;
    Repeat* clone() const override;
    FiniteTimeAction* getInnerAction() const { return inner_; }

private:
    Repeat(FiniteTimeAction* action, unsigned times);
    // Brings the runs up to the given time since the start (infinity: the end).
    void advance(double time);

    FiniteTimeAction* inner_;
    unsigned times_;
    unsigned finishedRuns_ = 0;
    bool innerStarted_ = false;
};

} // namespace engine
