// Runs actions one after another. Time is handed over exactly: a step that
// crosses the end of one part finishes that part with update(1) and starts
// the next with what is left of the step; a step may cross several parts.
#pragma once

#include "engine/actions/Action.h"

#include <initializer_list>
#include <vector>

namespace engine {

class Sequence : public ActionInterval {
public:
    static Sequence* createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second);
    // Null entries are left out, so an optional call-back can close the list;
    // null when no action is left.
    static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    template <class... More> static Sequence* create(FiniteTimeAction* first, More... more) {
        return create({first, more...});
    }
    ~Sequence() override;

    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    void update(float t) override;
    // The parts reversed, in reverse order; null when a part has no reverse.
    Sequence* reverse() const override;
    Sequence* clone() const override;

private:
    explicit Sequence(const std::vector<FiniteTimeAction*>& actions);
    // Brings the parts up to the given time since the start (infinity: the end).
    void advance(double time);

    std::vector<FiniteTimeAction*> actions_;
    std::vector<double> starts_; // start time of each part
    std::size_t current_ = 0;
    bool currentStarted_ = false;
};

} // namespace engine
