// The panel shell: construction and touch handling with the ripple, the
// button menu with the account forms' text boxes, labels, the button protocol,
// closing, and the head picture of the registration form.
#include "panels/subLayer.h"

#include "core/Lib.h"
#include "core/Setting.h"
#include "core/TestController.h"
#include "engine/actions/Animate.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/CallFuncN.h"
#include "engine/actions/EaseOut.h"
#include "engine/actions/FadeOut.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/nodes/LabelTTF.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/MenuItemSprite.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/Director.h"
#include "engine/textures/Animation.h"
#include "engine/textures/SpriteFrameCache.h"
#include "map/MySprite.h"
#include "widgets/CursorTextField.h"

#include <algorithm>
#include <cstdio>

using engine::Vec2;

bool subLayer::goubool = false;
bool subLayer::changebool = false;

namespace {

constexpr int kKindRoute = 128;
constexpr int kKindLogin = 223;
constexpr int kKindLottery = 226;
constexpr int kTagName = 57;
// A button carrying one of these tags opens the matching text box in nextCallback. The login form
// reuses the first two for its own pair of fields.
constexpr int kTagPassword = 58;
constexpr int kTagRepeat = 59;

// The text boxes of the account forms: which menu entry of which kind gets
// which box.
struct TextBoxRecipe {
    int kind;
    std::size_t index;
    // A pointer to member lets one table fill different fields: addTextBox writes the new box
    // through it into the panel.
    CursorTextField* subLayer::*field;
    const char* placeholder;
    bool password;
};

// The index is the entry's position in the lists given to addMenu, counted from 0, so reordering a
// form's buttons moves its text boxes. Kinds 141 and 146 share the same three fields, while 223
// has its own two.
const TextBoxRecipe kTextBoxes[] = {
    {141, 4, &subLayer::txt_name, "输入名字(3-12位)", false},
    {141, 5, &subLayer::txt_password, "输入密码（6-12位）", true},
    {141, 6, &subLayer::txt_rePassword, "重复密码（6-12位）", true},
    {146, 4, &subLayer::txt_name, "输入名字(3-12位)", false},
    {146, 5, &subLayer::txt_password, "输入密码（6-12位）", true},
    {146, 6, &subLayer::txt_rePassword, "重复密码（6-12位）", true},
    {223, 1, &subLayer::txt_loginName, "输入名字(3-12位)", false},
    {223, 2, &subLayer::txt_loginPassword, "输入密码（6-12位）", true},
};

constexpr int kTextBoxMaxBytes = 12;

} // namespace

subLayer::subLayer(const engine::Size&, const engine::Color4B&) {
    init();
    engine::Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority,
                                                                               true);
    // Records that a registration exists, so that deletTouch withdraws it once.
    registered_ = true;
    Lib::isAntouch = false;
}

subLayer* subLayer::create(const engine::Size& size, const engine::Color4B& color) {
    auto* panel = new subLayer(size, color);
    // The constructor has already registered the panel for touches, and that registration may keep
    // it alive. A panel that is never put on the stage therefore has to be withdrawn with
    // deletTouch.
    panel->autorelease();
    return panel;
}

subLayer::~subLayer() = default;

// Converts between y counted down from the top and y counted up from the bottom; applying it twice
// gives the point back. With height 100, (10, 30) becomes (10, 70).
Vec2 subLayer::ccpNode(float height, const Vec2& p) { return Vec2(p.x, height - p.y); }

// --- In-map builder ---

void subLayer::initLayer(const Vec2& centre, int kind, myCCLayer* mapOwner, MySprite* object) {
    // These fields must be set before a builder runs, because addMenu and its helpers read state
    // and mySprite while they decide which buttons and text boxes to make.
    mySprite = object;
    state = kind;
    owner = mapOwner;
    isClose = false;
    switch (kind) {
    case kKindRoute:
        if (object) buildRoute(centre);
        break;
    case 134: buildMapSound(centre); break;
    case kKindLottery: buildLottery(centre); break;
    case 253: buildVipCard(); break;
    case 254: buildCityConstruction(); break;
    case 256: buildMapText(kMapHelpText, Vec2(410, -10)); break;
    case 265: buildMapText(kMapAboutText, Vec2(410, 17)); break;
    // Nothing is drawn, but isClose is already false, so the empty panel still takes touches until
    // it is closed.
    default: break;
    }
}

// --- Touch ---

bool subLayer::touchBegan(engine::Touch* touch, engine::TouchEvent*) {
    // Declining lets the touch go on to whatever lies below, so a panel that is shrinking away no
    // longer blocks it.
    if (isClose) return false;
    const Vec2 point = convertToNodeSpace(touch->getLocation());
    touchEfect(point);
    if (state == kKindLottery) eggTap(point, touch);
    return true;
}

void subLayer::touchEfect(const Vec2& point) {
    engine::Sprite* ripple = engine::Sprite::create("shuibo.png");
    if (!ripple) return;
    ripple->setPosition(point);
    spr_touch = ripple;
    addChild(ripple, 0);
    // The growth and the fade run side by side for 0.6 s. Removal is chained to the growth, so the
    // ripple leaves just as it becomes invisible.
    ripple->runAction(engine::Spawn::create(
        engine::Sequence::create(engine::ScaleTo::create(0.6f, 2.0f),
                                 engine::CallFuncN::create(this, &subLayer::removeTouchEffect)),
        engine::FadeOut::create(0.6f)));
}

void subLayer::removeTouchEffect(engine::Node* ripple) {
    // Ripples can overlap. If a second touch comes within 0.6 s, spr_touch already points to the
    // newer ripple and must survive the end of the older one.
    if (ripple == spr_touch) spr_touch = nullptr;
    if (ripple) ripple->removeFromParentAndCleanup(true);
}

// Searches the panel's direct children from the last one down. With three children the loop visits
// indexes 2 and 1 and stops before 0. A panel without children leaves isHit as it was, while an
// ordinary miss clears it.
bool subLayer::itemForTouch(engine::Touch* touch) {
    const auto& children = getChildren();
    if (children.empty()) return false;
    const Vec2 point = convertToNodeSpace(touch->getLocation());
    // The first child is the back picture and never counts.
    for (std::size_t i = children.size(); i-- > 1;) {
        engine::Node* child = children[i];
        if (child->getTag() == kTagMenu && child->boundingBox().containsPoint(point)) {
            isHit = true;
            return true;
        }
    }
    isHit = false;
    return false;
}

void subLayer::deletTouch() {
    // Both onExit and callFunBack come here, so a second call must do nothing.
    if (!registered_) return;
    registered_ = false;
    // The registration may hold the last reference.
    engine::RefPtr<subLayer> self(this);
    engine::Director::getInstance()->getTouchDispatcher()->removeDelegate(this);
}

void subLayer::onExit() {
    deletTouch();
    // This runs however the panel leaves the stage, not just after close, so the map owner hears
    // of each departure. Title panels have no owner.
    if (owner) owner->panelGone(this);
    myCCLayer::onExit();
}

// --- Menu and labels ---

void subLayer::addMenu(const std::vector<std::string>& images, const std::vector<Vec2>& points,
                       int n, const std::vector<int>& tags, engine::Node* parent,
                       float parentHeight, int menuTag, const std::vector<int>& anchors) {
    engine::Menu* menu = engine::Menu::create();
    menu->setPosition(Vec2(0, 0));
    // The shortest list sets the limit: n of 5 with four images gives at most four buttons. A
    // negative n is raised to 0 before the cast, which would otherwise turn it into a huge count.
    const std::size_t count = std::min({static_cast<std::size_t>(std::max(n, 0)), images.size(),
                                        points.size(), tags.size(), anchors.size()});
    for (std::size_t i = 0; i < count; ++i) {
        // A skipped entry does not shift the rest: i stays the position in the caller's lists,
        // which both routeButtonWanted and addTextBox rely on.
        if (state == kKindRoute && !routeButtonWanted(i, tags[i])) continue;
        engine::Sprite* normal = MySprite::createSpr(images[i]);
        engine::Sprite* pressed = MySprite::createSpr(images[i]);
        if (pressed) {
            // The enlarged copy is shifted back so that it grows around the
            // button's centre.
            const engine::Size size = pressed->getContentSize();
            pressed->setScale(1.2f);
            // A 100 by 50 picture grows to 120 by 60, so a shift of (-10, -5) leaves the same
            // margin on opposite sides.
            pressed->setPosition(Vec2(-0.1f * size.width, -0.1f * size.height));
        }
        engine::MenuItemSprite* button = engine::MenuItemSprite::create(
            normal, pressed, this, menu_selector(subLayer::nextCallback));
        if (anchors[i] == 0) button->setAnchorPoint(Vec2(0, 1));
        button->setPosition(
            Lib::ccpNode2(parentHeight, Vec2(Lib::padXy(points[i].x), Lib::padXy(points[i].y))));
        menu->addChild(button, 0, tags[i]);
        addTextBox(button, i);
    }
    parent->addChild(menu, 0, menuTag);
}

// Decides from whose city is shown and from the object's route and state. In the player's own
// city, a routed object in state 2 gets tags 0, 2, 8 and 10 but not 5 to 7 or 36. Asking about tag
// 10 can also set a Lib flag, so this is not a pure query despite being const.
bool subLayer::routeButtonWanted(std::size_t index, int tag) const {
    // This test goes by position, not by tag, and comes before the rules below.
    if (index == 1 && !Lib::isCanHx) return false;
    const bool ownCity = Lib::myUid == Lib::uid;
    if (!mySprite) return tag == kTagClose || (tag == 0 && ownCity);
    const int player = Lib::leadingInt(Lib::myUid);
    const bool routed = mySprite->routeState != MySprite::ROUTE_NONE;
    const bool travelling = mySprite->state == 2;
    switch (tag) {
    case 0: return ownCity;
    case 5:
    case 6:
    case 7: return ownCity && !routed;
    case 8: return travelling && routed;
    case 9: return travelling && mySprite->routeState == 1;
    case 10: {
        // In the own city a route is enough. Otherwise neither uid nor u_to may be the player, and
        // in another city both head strings must also differ from "0". For player 7 in another
        // city, uid 3, u_to 5 and heads "2" and "4" give the button.
        const bool wanted =
            (ownCity && routed) ||
            (mySprite->uid != player && mySprite->u_to != player &&
             (ownCity || (mySprite->u_fromHead != "0" && mySprite->u_toHead != "0")));
        // The map reads this to know the visit goes to a friend's city.
        if (wanted && !ownCity) Lib::isFriend_f = true;
        return wanted;
    }
    case 2: return (mySprite->state == 1 || travelling) && routed;
    case 36: return !ownCity;
    default: return true;
    }
}

// Splits the table into the parallel lists addMenu takes. The builder must have set spr_back
// first, since it is the parent and supplies the height.
void subLayer::addButtonTable(const PanelButton* buttons, std::size_t n) {
    std::vector<std::string> images;
    std::vector<Vec2> points;
    std::vector<int> tags, anchors;
    for (std::size_t i = 0; i < n; ++i) {
        images.push_back(buttons[i].picture);
        points.push_back(buttons[i].point);
        tags.push_back(buttons[i].tag);
        anchors.push_back(buttons[i].anchor);
    }
    addMenu(images, points, static_cast<int>(n), tags, spr_back, spr_back->getContentSize().height,
            kTagMenu, anchors);
}

// A button that matches no recipe stays a plain button. The field belongs to the button as its
// child, so the pointer kept in the panel is good only as long as that button lives.
void subLayer::addTextBox(engine::Node* button, std::size_t index) {
    for (const TextBoxRecipe& box : kTextBoxes) {
        if (box.kind != state || box.index != index) continue;
        CursorTextField* field =
            CursorTextField::textFieldWithPlaceHolder(box.placeholder, "Arial", 20, button);
        if (!field) return;
        field->setColor(Lib::colorHei);
        field->setAnchorPoint(Vec2(0, 0));
        field->setPosition(Vec2(static_cast<float>(Lib::padXy(2)), 0));
        field->maxLength = kTextBoxMaxBytes;
        field->isPassword = box.password;
        button->addChild(field);
        this->*box.field = field;
        return;
    }
}

void subLayer::addLable(const std::string& text, const engine::Size& box, float fontSize,
                        const engine::Color3B& color, const Vec2& position, int alignment,
                        engine::Node* parent, bool withSub, const std::string& subText) {
    struct Alignment {
        engine::TextHAlignment text;
        Vec2 anchor;
    };
    // The order is the meaning of the alignment argument, which indexes this table directly after
    // the range check.
    static const Alignment kAlignments[] = {
        {engine::TextHAlignment::Center, Vec2(0.5f, 0.5f)},
        {engine::TextHAlignment::Left, Vec2(0, 1)},
        {engine::TextHAlignment::Right, Vec2(0, 1)},
        {engine::TextHAlignment::Left, Vec2(0, 0.5f)},
    };
    if (alignment < 0 || alignment > 3 || !parent) return;
    const Alignment& align = kAlignments[alignment];
    engine::LabelTTF* label =
        engine::LabelTTF::create(text, "Arial", Lib::padXy(fontSize), box, align.text);
    if (!label) return;
    label->setAnchorPoint(align.anchor);
    label->setColor(color);
    label->setPosition(position);
    parent->addChild(label);
    if (!withSub) return;
    engine::LabelTTF* sub = engine::LabelTTF::create(subText, "Arial", Lib::padXy(8.0f), box,
                                                     engine::TextHAlignment::Left);
    if (!sub) return;
    sub->setAnchorPoint(Vec2(0, 1));
    // Child positions count from the label's bottom-left corner. With its top-left anchor the
    // small text starts 2 pixels above that edge and hangs down from there.
    sub->setPosition(Vec2(-2, 2));
    sub->setColor(Lib::colorzong);
    label->addChild(sub);
}

// --- Frame animation ---

void subLayer::drawAction_Frame(engine::Sprite* sprite, const std::string& name, int count,
                                bool loop) {
    if (!sprite) return;
    std::vector<engine::SpriteFrame*> frames;
    // Running to count inclusive adds the closing frame: a count of 3 plays pictures 0, 1, 2, 0.
    for (int i = 0; i <= count; ++i) {
        // The last frame goes back to the first picture.
        const std::string frameName = name + std::to_string(i == count ? 0 : i) + ".png";
        if (Lib::cache) frames.push_back(Lib::cache->spriteFrameByName(frameName));
    }
    engine::Animation* animation = engine::Animation::createWithSpriteFrames(frames, 0.18f);
    if (loop) {
        sprite->runAction(engine::RepeatForever::create(engine::Animate::create(animation)));
        return;
    }
    sprite->runAction(engine::Sequence::create(engine::Animate::create(0.18f, animation),
                                               engine::CallFunc::create(this, &subLayer::call0)));
}

// --- Buttons ---

void subLayer::nextCallback(engine::Ref* item) {
    // A closing panel's buttons stay on the screen for its animation; they
    // must not act for the panel that replaces it.
    if (isClose) return;
    // The owner may take the panel off the screen; it still finishes here.
    engine::RefPtr<subLayer> self(this);
    // The tag is read after the owner's CallBack, which may have destroyed the menu, so the button
    // is kept alive as well.
    engine::RefPtr<engine::Ref> tapped(item);
    Setting::playEffect("click.caf", false);
    if (owner)
        owner->CallBack(item);
    else if (controller)
        controller->CallBack(item);

    const int tag = static_cast<engine::Node*>(item)->getTag();
    if (tag == kTagClose) {
        TestController::isUerCentre = false;
        Lib::removeBantou(this);
        // close does nothing more if the owner's CallBack has already closed the panel. A route
        // panel is not closed by this handler.
        if (state != kKindRoute) close();
        return;
    }
    CursorTextField* field = nullptr;
    if (state == kKindLogin) {
        if (tag == kTagName) field = txt_loginName;
        if (tag == kTagPassword) field = txt_loginPassword;
    } else {
        if (tag == kTagName) field = txt_name;
        if (tag == kTagPassword) field = txt_password;
        if (tag == kTagRepeat) field = txt_rePassword;
    }
    // The field is null when the tag is no text box's or the panel has no such form, and the tap
    // then ends here.
    if (field) field->openIME();
}

// --- Closing ---

void subLayer::close() {
    // Set ahead of the repeat check, so even a repeated call leaves the panel declining touches.
    isClose = true;
    if (closing_) return;
    closing_ = true;
    // Off the stage no animation would ever run, so the panel ends at once.
    if (state == kKindRoute || !spr_back || !isRunning()) {
        callFunBack();
        return;
    }
    spr_back->runAction(engine::Spawn::create(
        engine::Sequence::create(engine::EaseOut::create(engine::ScaleTo::create(0.2f, 0.1f), 0.2f),
                                 engine::CallFunc::create(this, &subLayer::callFunBack)),
        engine::FadeTo::create(0.2f, 0)));
    // The children get fades of their own. These would last 0.3 s, but callFunBack takes the panel
    // away after the 0.2 s shrink, so they are cut off while still partly visible.
    for (engine::Node* child : spr_back->getChildren())
        child->runAction(engine::FadeTo::create(0.3f, 0));
}

void subLayer::callFunBack() {
    // Removing the panel runs onExit, which calls out to the owner; the flag keeps a call coming
    // back from there from removing it twice.
    if (removed_) return;
    removed_ = true;
    engine::RefPtr<subLayer> self(this);
    // The popped-in back picture is the child with tag 0.
    if (engine::Node* popIn = getChildByTag(0)) {
        if (popIn == spr_back) spr_back = nullptr;
        removeChild(popIn, true);
    }
    removeFromParentAndCleanup(true);
    // On the stage, onExit has already done this. A panel that was not running gets no onExit and
    // is withdrawn here.
    deletTouch();
}

// --- Head picture ---

void subLayer::reHead() {
    // Each call lowers the index again, so call this once per choice: a stored 5 becomes 4 and
    // shows "ui-touxiang4.png". It comes before the null check, so the stored value is corrected
    // even without a back picture.
    Lib::friendJsonIndex -= 1;
    if (!spr_back) return;
    // The old head goes first, so that one child at most carries this tag and the next choice can
    // find it.
    spr_back->removeChildByTag(kTagHead, true);
    const Vec2 point = Lib::subState == 148 ? Vec2(71, 38) : Vec2(71, 93);
    addTitlePicture("ui-touxiang" + Lib::getStr(Lib::friendJsonIndex) + ".png", point, 3, kTagHead);
}
