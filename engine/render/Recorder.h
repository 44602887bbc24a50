// The engine's hooks into drawing: while a picture of the frame is taken or
// a render texture is drawn into, every node's draw() adds what the node
// shows to that pass's draw list. At any other time the hooks only test a
// flag, so headless frames cost what they cost before.
#pragma once

#include <vector>

namespace engine {

class Node;
class RenderTexture;

namespace render {

class DrawList;

class Recorder {
public:
    // Held by Node::visit for the length of a node's visit. The first node
    // visited in a pass is that pass's root: nodes drawn in it are placed by
    // their transforms up to and including the root's, as GL's matrix stack
    // places them when the root is visited on its own.
    class VisitScope {
    public:
        explicit VisitScope(const Node* node) {
            if (recording_) enter(node);
        }
        ~VisitScope() {
            if (passId_) leave();
        }
        VisitScope(const VisitScope&) = delete;
        VisitScope& operator=(const VisitScope&) = delete;

    private:
        void enter(const Node* node);
        void leave();
        unsigned passId_ = 0;
    };

    static bool isRecording() { return recording_; }

    // What the node shows, into the pass begun last (Node::draw calls it).
    static void draw(const Node& node);

    // A render texture's begin() and end(): draws go into its contents.
    static void beginTarget(RenderTexture* texture);
    static void endTarget(const RenderTexture* texture);
    // A picture of the frame: draws go into `list` until endFrame.
    static void beginFrame(DrawList* list);
    static void endFrame(DrawList* list);

private:
    struct Pass {
        unsigned id;
        RenderTexture* target; // null for the frame
        DrawList* frame;
        const Node* root;
        int depth;
    };
    static void end(const void* key);
    static std::vector<Pass>& passes();

    static inline bool recording_ = false;
};

} // namespace render
} // namespace engine
