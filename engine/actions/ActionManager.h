// Runs the actions of every node once per frame, after the scheduler.
// An action started during the action step of a frame first steps in the
// next frame; the target is retained while it has actions.
#pragma once

#include <vector>

namespace engine {

class Action;
class Node;

class ActionManager {
public:
    ActionManager() = default;
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;
    ~ActionManager();

    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeAllActionsFromTarget(Node* target);
    void removeActionByTag(int tag, Node* target);
    void removeAllActions();
    Action* getActionByTag(int tag, const Node* target) const;
    unsigned numberOfRunningActionsInTarget(const Node* target) const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);

    void update(float dt);

private:
    struct Element {
        Node* target = nullptr;
        std::vector<Action*> actions; // null slots are removed ones
        bool paused = false;
    };
    Element* find(const Node* target) const;
    void clearSlot(Element& e, std::size_t index);
    void collect();

    struct Pending {
        Action* action;
        Node* target;
        bool paused;
    };
    void attach(Action* action, Node* target, bool paused);

    std::vector<Element*> elements_;
    std::vector<Pending> pending_; // added during update(): attached after it
    bool updating_ = false;
};

} // namespace engine
