// Runs actions at the same time; it lasts as long as the longest of them,
// and each one ends (update(1)) when its own time is up.
#pragma once

#include "engine/actions/Action.h"

#include <initializer_list>
#include <vector>

namespace engine {

class Spawn : public ActionInterval {
public:
    static Spawn* createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second);
    // Null entries are left out; null when no action is left.
    static Spawn* create(std::initializer_list<FiniteTimeAction*> actions);
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    template <class... More> static Spawn* create(FiniteTimeAction* first, More... more) {
        return create({first, more...});
    }
    ~Spawn() override;

    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    void update(float t) override;
    // Every action reversed; a shorter one waits first, so that each still
    // ends where its forward run began. Null when one has no reverse.
    Spawn* reverse() const override;
    Spawn* clone() const override;

private:
    explicit Spawn(const std::vector<FiniteTimeAction*>& actions);
    // Brings every action up to the given time since the start (infinity: the end).
    void advance(double time);

    std::vector<FiniteTimeAction*> actions_;
    std::vector<bool> finished_;
};

} // namespace engine
