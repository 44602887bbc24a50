// The scene tree as indented text, one node a line, for test failure messages
// and for checks of a layout's shape.
#pragma once

#include <string>

namespace engine {
class Node;
}

namespace testsupport {

// "Layer tag=3 z=1 pos=(12.5,40) visible=1", children indented two spaces
// deeper, in child order; "" for a null node.
std::string dumpTree(const engine::Node* root);

} // namespace testsupport
