// The touch registrations as a test states them: one line per registration,
// in the order a touch asks them, such as "Menu -128 targeted swallows".
#pragma once

#include <string>
#include <vector>

namespace engine {
class Node;
} // namespace engine

namespace testsupport {

// "<class> <priority> targeted[ swallows]" or "<class> <priority> standard";
// the class is the node's short name, or "?" for a delegate that is no node.
std::vector<std::string> touchRegistrationLines();

// The nodes registered at one priority, in dispatch order.
std::vector<engine::Node*> nodesRegisteredAt(int priority);

} // namespace testsupport
