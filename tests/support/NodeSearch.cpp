// Tree walks behind the node searches.
#include "tests/support/NodeSearch.h"

namespace testsupport {

engine::Node* findByTagPath(engine::Node* root, const std::vector<int>& tags) {
    engine::Node* node = root;
    for (int tag : tags) {
        // The check runs before every step, so a null root or a missing child ends the loop at
        // once with null. An empty path gives root itself.
        if (!node)
            break;
        node = node->getChildByTag(tag);
    }
    return node;
}

namespace {
// A false from visit is passed up through each level, so no later sibling is visited.
bool walk(engine::Node* node, const std::function<bool(engine::Node*)>& visit) {
    if (!visit(node))
        return false;
    for (engine::Node* child : node->getChildren())
        if (!walk(child, visit))
            return false;
    return true;
}
} // namespace

void forEachNode(engine::Node* root, const std::function<bool(engine::Node*)>& visit) {
    if (root)
        walk(root, visit);
}

} // namespace testsupport
