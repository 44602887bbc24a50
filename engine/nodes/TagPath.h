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
    // Each tag in turn names a descendant of the node found so far, starting
    // from root: the one drawn last (the topmost) among those shown, that is
    // visible with all their ancestors up to root. Null when a step finds none.
    static Node* find(Node* root, const std::vector<int>& tags);
    // The middle of the node's box in the view's frame pixels with the
    // origin top-left, where the platform reports touches; false when that
    // point lies off the frame.
    static bool screenCentre(const Node* node, Vec2& point);
};

} // namespace engine
