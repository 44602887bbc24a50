// The game's one modal message dialog: a picture with a text, buttons and the
// extras of its kind, over an owner whose CallBack_M receives the tapped button.
#pragma once

#include "engine/nodes/LayerColor.h"

#include <string>
#include <vector>

namespace engine {
class Sprite;
}
class CursorTextField;
class myCCLayer;

// An invisible full-window layer that swallows every touch while it is on
// stage; its own button menu registers after it at the same priority and is
// therefore asked first. Opened through Lib::addMessage.
class Message : public engine::LayerColor {
public:
    // The dialog kind of the dialog built last; a closed dialog leaves it as
    // it was, and the owners decide their answers by it.
    static int state;

    static constexpr int kTagDialog = 9888;
    static constexpr int kTagMenu = 1001;
    static constexpr int kTagMailArea = 82;
    static constexpr int kKindNetworkNotice = 87;
    static constexpr int kKindLevelUp = 97;
    static constexpr int kKindWriteMail = 79;
    static constexpr int kKindWriteMailTo = 80;
    static constexpr int kTouchPriority = -128;
    // The mail reader's text is capped at this many bytes.
    static constexpr std::size_t kMailTextMax = 399;

    ENGINE_CREATE_FUNC(Message)
    ~Message() override;
    bool init() override;

    // Builds the content of the kind over the owner; the owner receives the
    // answers, except for the network notice, which keeps none.
    void initLayer(int kind, engine::Node* owner, const std::string& text);

    // The button menu: button i shows images[i] with its top-left corner at
    // positions[i] (already doubled, from the parent's top-left corner) and
    // carries tags[i]. At most n entries, and no more than every list holds.
    void addMenu(const std::vector<std::string>& images, const std::vector<engine::Vec2>& positions,
                 int n, const std::vector<int>& tags, engine::Node* parent, float parentHeight,
                 int menuTag);
    // A label centred at position: mode 0 a TTF text in the box (font size
    // doubled here), mode 2 the text in the digit atlas.
    void addLable(const std::string& text, const engine::Size& box, float fontSize,
                  const engine::Color3B& color, const engine::Vec2& position, int mode,
                  engine::Node* parent);
    // Every dialog button calls this with itself.
    void nextCallback(engine::Ref* button);

    // The panel that receives the answers; null for the network notice.
    myCCLayer* getOwner() const { return owner_; }
    int getKind() const { return kind_; }

    void registerWithTouchDispatcher() override;
    bool touchBegan(engine::Touch* touch, engine::TouchEvent* event) override;
    void touchEnded(engine::Touch* touch, engine::TouchEvent* event) override;

    const char* typeName() const override { return "Message"; }

private:
    // Content of the kinds (widgets/Message_kinds.cpp).
    void buildKind(engine::Sprite* background, const std::string& text);
    void buildLevelUp(engine::Sprite* background, const std::string& level);
    void addUnlockRow(engine::Sprite* background, const char* arrayName, const char* prefix,
                      const char* suffix, const engine::Vec2& firstCorner);
    void addMailArea(engine::Node* button);

    myCCLayer* owner_ = nullptr;           // the parent while the dialog is shown; not retained
    CursorTextField* mailField_ = nullptr; // a descendant, in the write-mail kinds
    int kind_ = 0;
};
