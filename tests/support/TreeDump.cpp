// Writes the scene tree as indented text.
#include "tests/support/TreeDump.h"

#include "engine/nodes/Node.h"

#include <sstream>

namespace testsupport {

namespace {
// -0 and 0 print alike so that a dump does not change with the sign of a zero.
float tidy(float v) { return v == 0 ? 0.0f : v; }

void dumpNode(std::ostringstream& out, const engine::Node* node, int depth) {
    out << std::string(static_cast<std::size_t>(depth) * 2, ' ') << node->typeName()
        << " tag=" << node->getTag() << " z=" << node->getZOrder() << " pos=("
        << tidy(node->getPositionX()) << ',' << tidy(node->getPositionY()) << ")"
        << " visible=" << (node->isVisible() ? 1 : 0) << '\n';
    for (const engine::Node* child : node->getChildren()) dumpNode(out, child, depth + 1);
}
} // namespace

std::string dumpTree(const engine::Node* root) {
    if (!root) return "";
    std::ostringstream out;
    dumpNode(out, root, 0);
    return out.str();
}

} // namespace testsupport
