// Finding nodes in a scene tree for tests: by a path of tags from a root, or
// by class. Searches go depth first in child order and include the root.
#pragma once

#include "engine/nodes/Node.h"

#include <functional>
#include <vector>

namespace testsupport {

// The node reached from root by taking, at each level, the child with the
// next tag; null when any step is missing.
engine::Node* findByTagPath(engine::Node* root, const std::vector<int>& tags);

// Visits root and its descendants until visit answers false.
void forEachNode(engine::Node* root, const std::function<bool(engine::Node*)>& visit);

template <class T> T* findByType(engine::Node* root) {
    T* found = nullptr;
    forEachNode(root, [&](engine::Node* node) {
        found = dynamic_cast<T*>(node);
        return found == nullptr;
    });
    return found;
}

template <class T> std::vector<T*> findAllByType(engine::Node* root) {
    std::vector<T*> found;
    forEachNode(root, [&](engine::Node* node) {
        if (T* match = dynamic_cast<T*>(node)) found.push_back(match);
        return true;
    });
    return found;
}

} // namespace testsupport
