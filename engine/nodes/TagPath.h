// Finding a shown node by a path of tags and where it lies on the screen, so
// that a host can aim a touch at what a scene shows instead of at a point
// that moves with every picture size.
#pragma once

#include "engine/base/Geometry.h"

#include <string>
#include <vector>

namespace engine {

class Node;

class TagPath {
public:
    // "269/270": whole numbers joined by '/'; false for anything else.
    static bool parse(const std::string& text, std::vector<int>& tags);
    // The node at the end of a chain of shown descendants of root (visible
    // with all their ancestors) whose tags follow the path, each a
    // descendant of the one before, not only a child; where several chains
    // fit, the one drawn last (the topmost). Null when none does.
    static Node* find(Node* root, const std::vector<int>& tags);
    // The middle of the node's box in the view's frame pixels with the
    // origin top-left, where the platform reports touches; false when that
    // point lies off the frame.
    static bool screenCentre(const Node* node, Vec2& point);
};

} // namespace engine
