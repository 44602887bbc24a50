// Tag paths: parsed from text, followed through shown descendants, and the
// found node's middle turned into frame pixels.
#include "engine/nodes/TagPath.h"

#include "engine/nodes/Node.h"
#include "engine/platform/Director.h"
#include "engine/platform/GLView.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace engine {

bool TagPath::parse(const std::string& text, std::vector<int>& tags) {
    tags.clear();
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find('/', start);
        const std::string part = text.substr(start, end == std::string::npos ? end : end - start);
        if (part.empty()) return false;
        const std::size_t digits = part[0] == '-' ? 1 : 0;
        if (part.size() <= digits ||
            part.find_first_not_of("0123456789", digits) != std::string::npos)
            return false;
        errno = 0;
        const long tag = std::strtol(part.c_str(), nullptr, 10);
        if (errno == ERANGE || tag < INT_MIN || tag > INT_MAX) return false;
        tags.push_back(static_cast<int>(tag));
        if (end == std::string::npos) return true;
        start = end + 1;
    }
}

namespace {

// The topmost shown node that ends the path from step on below node: depth
// first in child order, which is drawing order, so the last chain found is
// the one on top; hidden subtrees are skipped whole. A tag that matches a
// node without the rest of the path below it does not end the search.
Node* lastChain(Node* node, const std::vector<int>& tags, std::size_t step) {
    Node* found = nullptr;
    for (Node* child : node->getChildren()) {
        if (!child->isVisible()) continue;
        if (child->getTag() == tags[step])
            if (Node* end = step + 1 == tags.size() ? child : lastChain(child, tags, step + 1))
                found = end;
        if (Node* deeper = lastChain(child, tags, step)) found = deeper;
    }
    return found;
}

} // namespace

Node* TagPath::find(Node* root, const std::vector<int>& tags) {
    if (!root || !root->isVisible() || tags.empty()) return nullptr;
    return lastChain(root, tags, 0);
}

bool TagPath::screenCentre(const Node* node, Vec2& point) {
    Director* director = Director::getInstance();
    const GLView* view = director->getOpenGLView();
    if (!node || !view) return false;
    const Size size = node->getContentSize();
    const Vec2 ui =
        director->convertToUI(node->convertToWorldSpace(Vec2(size.width / 2, size.height / 2)));
    point = Vec2(ui.x * view->getScaleX(), ui.y * view->getScaleY());
    const Size frame = view->getFrameSize();
    return point.x >= 0 && point.y >= 0 && point.x < frame.width && point.y < frame.height;
}

} // namespace engine
