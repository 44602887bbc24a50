// Touch registrations read from the director's dispatcher.
#include "tests/support/TouchRegistrations.h"

#include "engine/input/TouchDispatcher.h"
#include "engine/nodes/Node.h"
#include "engine/platform/Director.h"

namespace testsupport {

namespace {
// Returned by value: the loops below walk a temporary copy that lives until the loop ends.
std::vector<engine::TouchDispatcher::RegisteredDelegate> listing() {
    return engine::Director::getInstance()->getTouchDispatcher()->registeredDelegates();
}
} // namespace

std::vector<std::string> touchRegistrationLines() {
    std::vector<std::string> lines;
    for (const auto& r : listing()) {
        // The delegate is cast across to Node; null means it has no type name to print.
        const auto* node = dynamic_cast<const engine::Node*>(r.delegate);
        std::string line = std::string(node ? node->typeName() : "?") + " " +
                           std::to_string(r.priority) + (r.targeted ? " targeted" : " standard");
        if (r.swallows) line += " swallows";
        lines.push_back(line);
    }
    return lines;
}

// Delegates that are no Node are left out, so the result can be shorter than the number of
// registrations at that priority; touchRegistrationLines still shows them.
std::vector<engine::Node*> nodesRegisteredAt(int priority) {
    std::vector<engine::Node*> nodes;
    for (const auto& r : listing())
        if (r.priority == priority)
            if (auto* node = dynamic_cast<engine::Node*>(r.delegate)) nodes.push_back(node);
    return nodes;
}

} // namespace testsupport
