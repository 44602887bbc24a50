// The UI helpers every screen draws with: layout scaling, picture menus whose
// taps reach their panel through a Lib node, the dimmer and loading overlays,
// the pop-in, floating text, flying icon and looping frame animations.
#include "core/Lib.h"

#include "core/myCCLayer.h"
#include "engine/actions/Animate.h"
#include "engine/actions/CallFuncN.h"
#include "engine/actions/EaseIn.h"
#include "engine/actions/FadeIn.h"
#include "engine/actions/FadeOut.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/RotateBy.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"
#include "engine/base/Log.h"
#include "engine/nodes/LabelTTF.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/MenuItemSprite.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/Director.h"
#include "engine/textures/Animation.h"
#include "engine/textures/SpriteFrame.h"
#include "engine/textures/Texture2D.h"
#include "widgets/CursorTextField.h"

#include <algorithm>

using engine::Vec2;

// Builds the screens' menus, overlays and animations out of engine nodes and actions. A menu tap
// goes from the button to nextCallback on the Lib object that built it, and from there to the
// panel given to addMenu, so that object has to exist as long as its menus do. Menu positions
// arrive measured from the top-left and are turned over into the engine's bottom-left system on
// the way. No list is kept of what is added; the dimmer, for one, is found again by its tag.
bool Lib::touchMsg = false;
bool Lib::touchKey = false;
CursorTextField* Lib::txtFiel_friend = nullptr;

namespace {

// The package file of that name, else the cached frame of that name.
engine::Sprite* buttonPicture(const std::string& name) {
    if (engine::Sprite* sprite = engine::Sprite::create(name)) return sprite;
    return engine::Sprite::createWithSpriteFrameName(name);
}

// Decides which point of the button lands on the position given to addMenu. That position is
// measured from the top-left, so with 0 or 2 the button hangs down and to the right of it.
void anchorButton(engine::Node* button, int anchorType) {
    switch (anchorType) {
    case 0: button->setAnchorPoint(Vec2(0, 1)); break;
    case 1: button->setAnchorPoint(Vec2(0, 0)); break;
    case 2: button->setAnchorPoint(Vec2(0, 1)); break;
    case 3: button->setAnchorPoint(Vec2(0.5f, 0.5f)); break;
    default: break;
    }
}

// The friend search box on the first button of an anchor-type-2 menu.
void addNameField(engine::MenuItemSprite* button) {
    CursorTextField* field =
        CursorTextField::textFieldWithPlaceHolder("输入名字", "Arial", 20, button);
    // Without a field txtFiel_friend keeps its former value.
    if (!field) return;
    field->setColor(Lib::colorHei);
    field->setAnchorPoint(Vec2(0, 0));
    field->setPosition(Vec2(static_cast<float>(Lib::padXy(2)), 0));
    field->maxLength = 12;
    field->isPassword = false;
    // The static is a plain pointer to the newest field and holds no reference; the button owns
    // the field as its child, so the pointer is good only while that button exists.
    Lib::txtFiel_friend = field;
    button->addChild(field);
}

} // namespace

// --- Layout ---

int Lib::padXy(int n) { return 2 * n; }

float Lib::padXy(float x) { return x + x; }

// Doubles after adding the offset: 10 gives 52 here and 84 in the vertical counterpart.
int Lib::padXy_jx_x(int n) { return 2 * (n + 16); }

int Lib::padXy_jx_y(int n) { return 2 * (n + 32); }

// Turns only the vertical axis over: with height 640, a point 100 below the top becomes y 540.
// Applying it twice gives the first point back.
Vec2 Lib::ccpNode2(float height, const Vec2& p) { return Vec2(p.x, height - p.y); }

engine::Size Lib::getWinSize() { return engine::Director::getInstance()->getWinSize(); }

Vec2 Lib::ccpGl(const Vec2& p) { return engine::Director::getInstance()->convertToGL(p); }

// --- Menus ---

void Lib::addMenu(const std::vector<std::string>& images, const std::vector<Vec2>& positions, int n,
                  const std::vector<int>& tags, engine::Node* parent, myCCLayer* target,
                  float parentHeight, int menuTag, int anchorType) {
    // One Lib object has one target. A further addMenu call with another target also redirects the
    // taps of the menus this object built before.
    callbackTarget_ = target;
    engine::Menu* menu = engine::Menu::create();
    menu->setPosition(Vec2(0, 0));
    // A count beyond the lists would read past them; the lists decide.
    const std::size_t count = std::min(
        {static_cast<std::size_t>(std::max(n, 0)), images.size(), positions.size(), tags.size()});
    for (std::size_t i = 0; i < count; ++i) {
        const std::string& name = images[i];
        engine::log("img[i].c_str()==%s", name.c_str());
        // Skipping keeps the index, so later buttons still get their own position and tag. If
        // entry 0 is skipped, an anchor-type-2 menu has no name field.
        if (name.size() <= 2) continue;
        engine::Sprite* normal = buttonPicture(name);
        engine::Sprite* pressed = buttonPicture(name);
        if (pressed) {
            // The enlarged copy is shifted back so that it stays centred.
            const engine::Size size = pressed->getContentSize();
            pressed->setScale(1.2f);
            // A picture 100 wide grows to 120, and moving it 10 to the left spreads the extra 20
            // evenly over both sides.
            pressed->setPosition(Vec2(-0.1f * size.width, -0.1f * size.height));
        }
        engine::MenuItemSprite* button =
            engine::MenuItemSprite::create(normal, pressed, this, menu_selector(Lib::nextCallback));
        anchorButton(button, anchorType);
        if (anchorType == 2 && i == 0) addNameField(button);
        button->setPosition(ccpNode2(parentHeight, positions[i]));
        menu->addChild(button, 0, tags[i]);
    }
    parent->addChild(menu, 0, menuTag);
}

void Lib::nextCallback(engine::Ref* item) {
    // Cleared before the hand-over, so the target's CallBack already sees the upgrade state ended,
    // whichever button was tapped.
    if (isToshengji) isToshengji = false;
    if (callbackTarget_) callbackTarget_->CallBack(item);
}

// --- Overlays ---

void Lib::addBantou(myCCLayer* layer) {
    engine::Sprite* dimmer = engine::Sprite::create("bantou.png");
    if (!dimmer) return;
    // One factor serves both directions and makes the dimmer twice as wide as the window: a
    // picture 480 wide in a window of 960 is scaled by 4, to 1920.
    dimmer->setScale(2 * getWinSize().width / dimmer->getContentSize().width);
    dimmer->setAnchorPoint(Vec2(0, 0));
    dimmer->setPosition(Vec2(0, 0));
    layer->addChild(dimmer, 0, kTagBantou);
}

// Takes away a single dimmer per call, so two addBantou calls on a layer need two of these.
void Lib::removeBantou(myCCLayer* layer) { layer->removeChildByTag(kTagBantou, true); }

void Lib::addLoading(engine::Node* node) {
    engine::Sprite* spinner = engine::Sprite::create("loading.png");
    if (!spinner) return;
    const engine::Size win = getWinSize();
    // The window centre is used as a position inside node, so it is the screen's centre only when
    // node sits unscaled at the window's origin.
    spinner->setPosition(Vec2(win.width / 2, win.height / 2));
    node->addChild(spinner, 0, kTagLoading);
    spinner->runAction(engine::RepeatForever::create(engine::RotateBy::create(2.0f, 360)));
}

// --- Animations ---

void Lib::actionFade(engine::Node* layer, engine::Node* picture, const Vec2& position) {
    layer->addChild(picture, 0, 0);
    picture->setPosition(position);
    picture->setScale(0.6f);
    // Both actions start together; the fade ends at 0.1 s, halfway through the growth to full
    // size.
    picture->runAction(
        engine::Spawn::create(engine::EaseIn::create(engine::ScaleTo::create(0.2f, 1.0f), 0.2f),
                              engine::FadeIn::create(0.1f)));
}

void Lib::action2(engine::Node* sprite, engine::FiniteTimeAction* callback,
                  const std::string& text) {
    engine::LabelTTF* label = engine::LabelTTF::create(text, "Arial", 24);
    label->setAnchorPoint(Vec2(0, 0.5f));
    const engine::Size size = sprite->getContentSize();
    // With its anchor at the middle of the left edge, the text begins at the sprite's right edge,
    // centred on its height. As a child it rises with the sprite.
    label->setPosition(Vec2(size.width, size.height / 2));
    sprite->addChild(label, 0, kTagFloatingText);
    // Sequence leaves a null call-back out.
    sprite->runAction(engine::Spawn::create(
        engine::Sequence::create(engine::MoveBy::create(2.0f, Vec2(0, 60)), callback),
        engine::FadeOut::create(2.0f)));
}

void Lib::action4(engine::Node* parent, const Vec2& to, const std::string& name, const Vec2& from) {
    // Looks for a cached frame first and a file second, the reverse of buttonPicture. When neither
    // exists nothing is added and no action runs.
    engine::Sprite* icon = engine::Sprite::createWithSpriteFrameName(name);
    if (!icon) icon = engine::Sprite::create(name);
    if (!icon) return;
    parent->addChild(icon, 0, 0);
    // Unlike the destination, this point is not turned over.
    icon->setPosition(from);
    // The call-back action holds this node until it has run, so the caller
    // may release its reference right after this call.
    icon->runAction(engine::Spawn::create(
        engine::Sequence::create(engine::ScaleTo::create(0.6f, 1.5f),
                                 engine::ScaleTo::create(0.6f, 1.0f),
                                 engine::CallFuncN::create(this, &Lib::callremoveExp)),
        engine::MoveTo::create(0.8f, Vec2(to.x, getWinSize().height - to.y))));
}

// Serves as the last step of action4's sequence, where the node passed in is the icon itself. The
// icon reaches its goal after 0.8 s but is removed after 1.2 s, when both scalings are done.
void Lib::callremoveExp(engine::Node* node) {
    if (node) node->removeFromParentAndCleanup(true);
}

void Lib::drawAction_Frame2(engine::Sprite* sprite, const std::string& prefix, int count,
                            float delay) {
    std::vector<engine::SpriteFrame*> frames;
    for (int i = 0; i < count; ++i) {
        const std::string file = prefix + std::to_string(i) + ".png";
        engine::log("str===%s", file.c_str());
        // This sprite is never added to a parent; it only supplies the texture and size for the
        // frame. A count of 3 asks for the prefix followed by 0.png, 1.png and 2.png.
        engine::Sprite* picture = engine::Sprite::create(file);
        if (!picture) continue; // a missing frame file is left out of the loop
        const engine::Size size = picture->getContentSize();
        // The frames are cut with a margin; the building frames lose a strip
        // at the top instead.
        const engine::Rect cut =
            prefix == "b_donghua"
                ? engine::Rect(0, -1, size.width, size.height - padXy(2))
                : engine::Rect(padXy(-6), padXy(-2), size.width + padXy(5), size.height + padXy(5));
        frames.push_back(engine::SpriteFrame::createWithTexture(picture->getTexture(), cut));
    }
    engine::Animation* animation = engine::Animation::createWithSpriteFrames(frames, delay);
    animation->setRestoreOriginalFrame(true);
    sprite->runAction(engine::RepeatForever::create(engine::Animate::create(animation)));
}

// --- Picture names ---

bool Lib::isSafePictureName(const std::string& name) {
    return name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
           name.find("..") == std::string::npos;
}
