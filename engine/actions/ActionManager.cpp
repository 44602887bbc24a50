/*
 * Keeps one element per target with its list of actions, and steps them in update. While update
 * runs, the lists keep their shape: additions go to pending_, and removals only null a slot. After
 * the loop, update drops the empty slots and elements, then attaches the pending actions. An
 * action holds one reference for its slot or pending entry; a target holds one for its element and
 * one for each pending entry.
 */
#include "engine/actions/ActionManager.h"

#include "engine/actions/Action.h"
#include "engine/nodes/Node.h"

#include <algorithm>

namespace engine {

ActionManager::~ActionManager() {
    removeAllActions();
    collect();
}

ActionManager::Element* ActionManager::find(const Node* target) const {
    for (Element* e : elements_)
        if (e->target == target) return e;
    return nullptr;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    action->retain();
    target->retain();
    // Growing the lists now would let the running loop reach the new action in this same frame.
    if (updating_) {
        pending_.push_back({action, target, paused});
        return;
    }
    attach(action, target, paused);
}

// Takes over the references addAction took.
void ActionManager::attach(Action* action, Node* target, bool paused) {
    Element* e = find(target);
    if (!e) {
        // The pause state belongs to the target: the flag sets it for a new element, while an
        // existing element keeps its own.
        e = new Element{target, {}, paused};
        elements_.push_back(e);
    } else {
        target->release(); // the element already holds one
    }
    e->actions.push_back(action);
    action->startWithTarget(target);
}

// Nulls the slot instead of erasing it, so the indices of a running update stay valid. The release
// comes last because it may destroy the action.
void ActionManager::clearSlot(Element& e, std::size_t index) {
    Action* action = e.actions[index];
    if (!action) return;
    e.actions[index] = nullptr;
    action->release();
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    for (Element* e : elements_)
        for (std::size_t i = 0; i < e->actions.size(); ++i)
            if (e->actions[i] == action) clearSlot(*e, i);
    for (auto it = pending_.begin(); it != pending_.end(); ++it)
        if (it->action == action) {
            // Copied out because erase invalidates the iterator; the references are dropped once
            // the entry is gone, as a release may destroy its object.
            Pending p = *it;
            pending_.erase(it);
            p.action->release();
            p.target->release();
            break;
        }
    if (!updating_) collect();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    if (Element* e = find(target))
        for (std::size_t i = 0; i < e->actions.size(); ++i) clearSlot(*e, i);
    std::vector<Pending> dropped;
    auto split = std::stable_partition(pending_.begin(), pending_.end(),
                                       [target](const Pending& p) { return p.target != target; });
    dropped.assign(split, pending_.end());
    pending_.erase(split, pending_.end());
    for (const Pending& p : dropped) {
        p.action->release();
        p.target->release();
    }
    if (!updating_) collect();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    if (Element* e = find(target))
        for (std::size_t i = 0; i < e->actions.size(); ++i)
            if (e->actions[i] && e->actions[i]->getTag() == tag) {
                clearSlot(*e, i);
                break;
            }
    if (!updating_) collect();
}

void ActionManager::removeAllActions() {
    // Collected first, since each removal below changes both lists. A target found in both appears
    // twice, and its second pass finds nothing left.
    std::vector<Node*> targets;
    for (Element* e : elements_) targets.push_back(e->target);
    for (const Pending& p : pending_) targets.push_back(p.target);
    for (Node* t : targets) removeAllActionsFromTarget(t);
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    if (Element* e = find(target))
        for (Action* a : e->actions)
            if (a && a->getTag() == tag) return a;
    for (const Pending& p : pending_)
        if (p.target == target && p.action->getTag() == tag) return p.action;
    return nullptr;
}

unsigned ActionManager::numberOfRunningActionsInTarget(const Node* target) const {
    unsigned n = 0;
    if (Element* e = find(target))
        for (Action* a : e->actions) n += a ? 1 : 0;
    for (const Pending& p : pending_) n += p.target == target ? 1 : 0;
    return n;
}

void ActionManager::pauseTarget(Node* target) {
    if (Element* e = find(target)) e->paused = true;
    // Pending entries carry the flag too: collect may delete the target's element before they
    // attach, and the new element then takes its state from them.
    for (Pending& p : pending_)
        if (p.target == target) p.paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Element* e = find(target)) e->paused = false;
    for (Pending& p : pending_)
        if (p.target == target) p.paused = false;
}

// Must not run inside the update loop, whose indices it would shift. Slots {A, null, B} become {A,
// B}; an element left with no actions is deleted and its target released.
void ActionManager::collect() {
    std::vector<Node*> released;
    for (Element* e : elements_)
        e->actions.erase(std::remove(e->actions.begin(), e->actions.end(), nullptr),
                         e->actions.end());
    auto split = std::stable_partition(elements_.begin(), elements_.end(),
                                       [](const Element* e) { return !e->actions.empty(); });
    for (auto it = split; it != elements_.end(); ++it) {
        released.push_back((*it)->target);
        delete *it;
    }
    elements_.erase(split, elements_.end());
    // Last: a released target may be destroyed and call back into us.
    for (Node* t : released) t->release();
}

void ActionManager::update(float dt) {
    updating_ = true;
    for (std::size_t i = 0; i < elements_.size(); ++i) {
        Element* e = elements_[i];
        if (e->paused) continue;
        for (std::size_t j = 0; j < e->actions.size(); ++j) {
            Action* action = e->actions[j];
            if (!action) continue;
            // Keeps the action alive through its own step, which may clear its slot and drop the
            // manager's reference.
            action->retain();
            action->step(dt);
            // The step may have removed it (a call-back that stops actions).
            if (j < e->actions.size() && e->actions[j] == action && action->isDone()) {
                action->stop();
                clearSlot(*e, j);
            }
            action->release();
            if (e->paused) break;
        }
    }
    updating_ = false;
    // Runs before the attaching, so a target whose actions all ended gets a new element; the
    // pending entry's reference keeps that target alive in between.
    collect();
    std::vector<Pending> pending;
    pending.swap(pending_);
    for (const Pending& p : pending) {
        attach(p.action, p.target, p.paused || (find(p.target) && find(p.target)->paused));
    }
}

} // namespace engine
