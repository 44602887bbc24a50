// The message dialog's machinery: opening over an owner, the button menu, the
// level-up labels, the catch-all touch and the answer to the owner.
#include "widgets/Message.h"

#include "core/Lib.h"
#include "core/myCCLayer.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/nodes/LabelAtlas.h"
#include "engine/nodes/LabelTTF.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/MenuItemSprite.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/Director.h"
#include "engine/textures/SpriteFrameCache.h"
#include "map/MySprite.h"
#include "widgets/CursorTextField.h"

#include <algorithm>

using engine::Vec2;

int Message::state = 0;
CursorTextField* Lib::txtFiel_Xin = nullptr;

void Lib::addMessage(const std::string& text, engine::Node* owner, int kind) {
    if (!owner) return;
    Message* dialog = Message::create();
    dialog->setPosition(Vec2(0, 0));
    dialog->setAnchorPoint(Vec2(0, 0));
    // Built whole before it enters the stage: the layer registers for touches
    // as it enters, and its menu, a child, right after it.
    dialog->initLayer(kind, owner, text);
    owner->addChild(dialog, 0, Message::kTagDialog);
}

Message::~Message() {
    // The field goes with the dialog; a later reader finds none instead of a
    // freed one.
    if (mailField_ && Lib::txtFiel_Xin == mailField_) Lib::txtFiel_Xin = nullptr;
}

bool Message::init() {
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    if (!initWithColor(engine::Color4B(232, 232, 232, 0), win.width, win.height)) return false;
    setTouchEnabled(true);
    return true;
}

void Message::registerWithTouchDispatcher() {
    engine::Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority,
                                                                               true);
}

// Every touch that gets past the buttons stops here, wherever it lies.
bool Message::touchBegan(engine::Touch*, engine::TouchEvent*) { return true; }

void Message::touchEnded(engine::Touch*, engine::TouchEvent*) {}

void Message::initLayer(int kind, engine::Node* owner, const std::string& text) {
    state = kind;
    kind_ = kind;
    owner_ = kind == kKindNetworkNotice ? nullptr : dynamic_cast<myCCLayer*>(owner);

    const engine::Size win = engine::Director::getInstance()->getWinSize();
    engine::Sprite* background = kind == kKindLevelUp
                                     ? engine::Sprite::createWithSpriteFrameName("back0.png")
                                     : engine::Sprite::create("ui_tanchu0.png");
    if (!background) background = engine::Sprite::create(); // no picture: the buttons still answer
    background->setPosition(Vec2(win.width / 2, win.height / 2));
    addChild(background);
    buildKind(background, text);
}

void Message::addMenu(const std::vector<std::string>& images, const std::vector<Vec2>& positions,
                      int n, const std::vector<int>& tags, engine::Node* parent, float parentHeight,
                      int menuTag) {
    engine::Menu* menu = engine::Menu::create();
    menu->setPosition(Vec2(0, 0));
    const std::size_t count = std::min(
        {static_cast<std::size_t>(std::max(n, 0)), images.size(), positions.size(), tags.size()});
    const bool writeMail = state == kKindWriteMail || state == kKindWriteMailTo;
    for (std::size_t i = 0; i < count; ++i) {
        const bool mailArea = writeMail && i == 3;
        engine::Sprite* normal = MySprite::createSpr(images[i]);
        engine::Sprite* pressed = MySprite::createSpr(images[i]);
        if (mailArea && state == kKindWriteMail) {
            for (engine::Sprite* picture : {normal, pressed}) {
                if (!picture) continue;
                picture->setScaleX(2);
                picture->setScaleY(5);
            }
        } else if (pressed) {
            pressed->setScale(1.2f);
        }
        if (pressed) {
            // Shifted by a tenth of its unscaled size to stay over the normal one.
            const engine::Size size = pressed->getContentSize();
            pressed->setPosition(Vec2(-0.1f * size.width, -0.1f * size.height));
        }
        engine::MenuItemSprite* button = engine::MenuItemSprite::create(
            normal, pressed, this, menu_selector(Message::nextCallback));
        if (mailArea) addMailArea(button);
        button->setAnchorPoint(Vec2(0, 1));
        button->setPosition(Lib::ccpNode2(parentHeight, positions[i]));
        menu->addChild(button, 0, tags[i]);
    }
    parent->addChild(menu, 0, menuTag);
}

// The mail editor: a tap on this area opens the keyboard of its field.
void Message::addMailArea(engine::Node* button) {
    // Sizes here are in screen units, not doubled.
    button->setContentSize(engine::Size(224, 155));
    CursorTextField* field = CursorTextField::textFieldWithPlaceHolder(
        "点击输入内容", "Arial", static_cast<float>(Lib::padXy(10)), button);
    if (!field) return;
    Lib::txtFiel_Xin = field;
    mailField_ = field;
    field->setColor(Lib::colorzong);
    field->setAnchorPoint(Vec2(0, 1));
    field->setPosition(Vec2(2, 155));
    field->maxLength = 100;
    field->isPassword = false;
    field->isSpace = true;
    button->addChild(field);
}

void Message::addLable(const std::string& text, const engine::Size& box, float fontSize,
                       const engine::Color3B& color, const Vec2& position, int mode,
                       engine::Node* parent) {
    engine::Node* label = nullptr;
    if (mode == 2) {
        label =
            engine::LabelAtlas::create(text, "number4.png", Lib::padXy(25), Lib::padXy(28), '0');
    } else {
        engine::LabelTTF* ttf = engine::LabelTTF::create(text, "Arial", Lib::padXy(fontSize), box,
                                                         engine::TextHAlignment::Center,
                                                         engine::TextVAlignment::Center);
        if (ttf) ttf->setColor(color);
        label = ttf;
    }
    if (!label) return;
    label->setAnchorPoint(Vec2(0.5f, 0.5f));
    label->setPosition(position);
    parent->addChild(label);
}

void Message::nextCallback(engine::Ref* button) {
    // While a blocking request holds the screen only a tap that was let
    // through on purpose counts.
    if (Lib::touchMsg && !Lib::touchKey) return;
    Lib::touchKey = false;

    // The owner reads the button, and the mail owner the typed text, during
    // its call: all of them outlive this call even after the dialog has left
    // its owner.
    engine::RefPtr<Message> self(this);
    engine::RefPtr<engine::Ref> tapped(button);
    engine::RefPtr<myCCLayer> owner(owner_);

    const int tag = static_cast<engine::Node*>(button)->getTag();
    // Only the write-mail kinds have the mail area; it keeps the dialog open.
    const bool mailArea =
        tag == kTagMailArea && (kind_ == kKindWriteMail || kind_ == kKindWriteMailTo);
    if (mailArea) {
        if (mailField_) mailField_->openIME();
    } else {
        // Leaving the stage also ends the touch registration.
        removeFromParentAndCleanup(true);
        owner_ = nullptr;
    }
    if (owner) owner->CallBack_M(button);
}
