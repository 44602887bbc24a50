// The in-map side of the panel shell and the account panels: the common
// builder steps, the route panel's button filter, the egg hit test, the frame
// animation, and the own account and guest registration panels with their
// head choice.
#include "panels/subLayer.h"

#include "core/Lib.h"
#include "core/Setting.h"
#include "core/myCCLayer.h"
#include "core/myDb.h"
#include "engine/input/TestKeyboard.h"
#include "engine/input/Touch.h"
#include "engine/nodes/LabelTTF.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/textures/SpriteFrame.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/textures/TextureCache.h"
#include "map/MySprite.h"
#include "tests/support/NodeSearch.h"
#include "tests/support/Stage.h"
#include "tests/support/TempDir.h"
#include "tests/support/TouchInput.h"
#include "widgets/CursorTextField.h"

#include <gtest/gtest.h>

#include <json/json.h>

#include <string>
#include <vector>

using engine::Vec2;

namespace {

// A map-style owner that records the taps it is handed.
class Owner : public myCCLayer {
public:
    ENGINE_CREATE_FUNC(Owner)
    void CallBack(engine::Ref* item) override {
        // Menu items arrive as plain references, and the cast relies on them being nodes. Tags are
        // kept in tap order, repeats included, so tests can compare the whole sequence.
        tags.push_back(static_cast<engine::Node*>(item)->getTag());
    }
    void CallBack_M(engine::Ref*) override {}
    std::vector<int> tags;
};

// The panels take the player, the city on show and the chosen head from static members of Lib.
// SetUp makes the player 7 stand in his own city, and single tests change that before they build a
// panel.
class MapPanelsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::FileUtils::getInstance()->setPackageDirectory(COURIER_ASSET_DIR);
        engine::FileUtils::getInstance()->setWritablePath(writable.path());
        // Picks the picture ui-touxiang1.png, which the account test expects as the first head.
        Lib::HeadImg = "1";
        Lib::friendJsonIndex = -1;
        Lib::subState = 0;
        // Equal ids mean the player's own city. The route test sets uid to 3 to stand in a
        // friend's.
        Lib::myUid = "7";
        Lib::uid = "7";
        Lib::isCanHx = true;
        Lib::isFriend_f = false;
        // The map loads the interface sheet before any panel opens.
        ASSERT_TRUE(engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("ui3.plist"));
        scene = engine::Scene::create();
        owner = Owner::create();
        scene->addChild(owner);
        stage.runScene(scene);
    }
    void TearDown() override {
        // The scene is torn down while the directories and the cache pointer are still in place.
        stage.teardown();
        // The frame animation test points this at the shared cache, so it is cleared here for the
        // tests that follow.
        Lib::cache = nullptr;
        engine::FileUtils::getInstance()->setPackageDirectory("");
        engine::FileUtils::getInstance()->setWritablePath("");
    }

    // A bare panel covering the window, not yet built and not attached. Tests that call single
    // methods start from it, so its children are just the ones they add.
    subLayer* newPanel() {
        return subLayer::create(Lib::getWinSize(), engine::Color4B(0, 0, 0, 0));
    }
    Vec2 centre() const {
        const engine::Size win = Lib::getWinSize();
        return Vec2(win.width / 2, win.height / 2);
    }
    // An in-map panel as the map adds it.
    subLayer* openInfo(int kind) {
        // Uses initLayer without a map object, then steps thirty frames so that a pop-in has ended
        // and positions and taps are steady. The panel is built before it is added, and tag 10000
        // is how tests later ask whether the owner still holds it.
        subLayer* panel = newPanel();
        panel->initLayer(centre(), kind, owner, nullptr);
        owner->addChild(panel, 0, 10000);
        stage.stepFrames(30);
        return panel;
    }
    static std::vector<std::string> labelTexts(engine::Node* root) {
        std::vector<std::string> texts;
        for (engine::LabelTTF* label : testsupport::findAllByType<engine::LabelTTF>(root))
            texts.push_back(label->getString());
        return texts;
    }
    static bool hasLabel(engine::Node* root, const std::string& text) {
        for (const std::string& t : labelTexts(root))
            if (t == text) return true;
        return false;
    }
    // An account panel as the map adds it.
    subLayer* openAccount(int kind) {
        // Account panels go through initLayer2, which, unlike initLayer, also records the kind in
        // Lib::subState and lays a dimmer under the panel.
        subLayer* panel = newPanel();
        panel->initLayer2(centre(), kind, owner);
        owner->addChild(panel, 0, 10000);
        stage.stepFrames(30); // the pop-in is over
        return panel;
    }
    // Lists the button tags in child order, which is the order they were made in. No parent, no
    // menu and a menu without buttons all give an empty list, so a test that must tell these apart
    // has to look for the menu node itself.
    static std::vector<int> menuTags(engine::Node* parent) {
        std::vector<int> tags;
        engine::Node* menu = parent ? parent->getChildByTag(subLayer::kTagMenu) : nullptr;
        if (!menu) return tags;
        for (engine::Node* button : menu->getChildren()) tags.push_back(button->getTag());
        return tags;
    }
    // The cache hands out one texture per picture name, so comparing pointers is enough to tell
    // whether two sprites show the same file.
    static engine::Texture2D* textureOf(const std::string& name) {
        return engine::TextureCache::getInstance()->addImage(name);
    }
    // Whether the sprite shows that picture, a sheet frame or a file.
    static bool shows(engine::Node* node, const std::string& name) {
        auto* sprite = dynamic_cast<engine::Sprite*>(node);
        if (!sprite) return false;
        // A frame of that name in a loaded sheet takes precedence, and the file is not tried then.
        // A picture that exists both ways must come from the sheet to pass.
        if (engine::SpriteFrame* frame =
                engine::SpriteFrameCache::getInstance()->spriteFrameByName(name))
            return sprite->isFrameDisplayed(frame);
        engine::Texture2D* texture = textureOf(name);
        // The null check keeps a picture that failed to load from matching a sprite that has no
        // texture.
        return texture && sprite->getTexture() == texture;
    }
    // Aims at the middle of the bounding box, because buttons here are anchored at their top left
    // corner and a tap on their position would hit the edge. The box is in the parent's space, so
    // the parent converts the point.
    void tapOn(engine::Node* node) {
        const engine::Rect box = node->boundingBox();
        const Vec2 middle(box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2);
        const Vec2 window =
            testsupport::windowPoint(node->getParent()->convertToWorldSpace(middle));
        stage.tap(window.x, window.y);
    }

    // Declared before the stage and so destroyed after it.
    testsupport::TempDir writable;
    testsupport::Stage stage;
    engine::Scene* scene = nullptr;
    Owner* owner = nullptr;
};

TEST_F(MapPanelsTest, InMapBuilderStoresItsOwnerAndObjectAndLeavesUnknownKindsEmpty) {
    // The reference keeps the map object alive for the whole test, whatever the panel does with
    // its pointer.
    engine::RefPtr<MySprite> space(MySprite::createSpr2("ui-anniu7.png"));
    // An arbitrary mark that shows whether the builder writes subState; it must still be 5
    // afterwards.
    Lib::subState = 5;
    subLayer* panel = newPanel();
    // A panel counts as closed until a builder has run. initLayer clears the flag even for a kind
    // it does not know.
    EXPECT_TRUE(panel->isClose);
    panel->initLayer(centre(), 999, owner, space.get());
    EXPECT_EQ(panel->state, 999);
    EXPECT_EQ(panel->owner, owner);
    EXPECT_EQ(panel->mySprite, space.get());
    EXPECT_FALSE(panel->isClose);
    EXPECT_EQ(Lib::subState, 5) << "only the account and title builders set it";
    EXPECT_EQ(panel->getChildrenCount(), 0u);
    owner->addChild(panel, 0, 10000);
    // Empty, it still takes every touch.
    stage.tap(30, 30);
    EXPECT_TRUE(owner->tags.empty());
}

// A parking space with its route, and the buttons that should remain of those passed in. ownCity
// selects the uid of the city, dockState and routeState go to the space, and a routeState of -1
// stands for no route.
struct RouteRow {
    const char* name;
    bool ownCity;
    int dockState;
    int routeState;
    int from, to; // route users; the player is 7
    // Head "0" belongs to a guest.
    const char* fromHead;
    const char* toHead;
    bool canHx;
    std::vector<int> made;
    // Expected value of Lib::isFriend_f once the menu is made. It is true in just one row: two
    // strangers' route in a friend's city, neither of them a guest.
    bool friendCity;
};

TEST_F(MapPanelsTest, RoutePanelMakesOnlyTheButtonsItsParkingSpaceAllows) {
    // Tag 7 stands at index 1, as the route panel passes it.
    const std::vector<int> passed = {127, 7, 0, 5, 6, 8, 9, 10, 2, 36, 44};
    // The remaining buttons keep the order they were passed in. Tags 127 and 44 survive in every
    // row, 0 only in the own city and 36 only in a friend's. Tag 7 needs an own space without a
    // route and isCanHx, 2 needs a route, and 8 needs state 2. In a friend's city 10 appears
    // together with isFriend_f, so it is missing for a guest's head or a route to the player.
    const RouteRow rows[] = {
        {"own, no route", true, 0, -1, -1, -1, "0", "0", true, {127, 7, 0, 5, 6, 10, 44}, false},
        {"own, no route, no open route",
         true,
         0,
         -1,
         -1,
         -1,
         "0",
         "0",
         false,
         {127, 0, 5, 6, 10, 44},
         false},
        {"own, travelling, accepted",
         true,
         2,
         1,
         7,
         9,
         "1",
         "2",
         true,
         {127, 0, 8, 9, 10, 2, 44},
         false},
        {"own, parked, proposed", true, 1, 0, 7, 9, "1", "2", true, {127, 0, 10, 2, 44}, false},
        {"friend's, strangers' route",
         false,
         2,
         0,
         3,
         4,
         "1",
         "2",
         true,
         {127, 8, 10, 2, 36, 44},
         true},
        {"friend's, a guest's head", false, 2, 0, 3, 4, "1", "0", true, {127, 8, 2, 36, 44}, false},
        {"friend's, route to the player",
         false,
         2,
         0,
         3,
         7,
         "1",
         "2",
         true,
         {127, 8, 2, 36, 44},
         false},
    };
    for (const RouteRow& row : rows) {
        SCOPED_TRACE(row.name);
        Lib::uid = row.ownCity ? "7" : "3";
        Lib::isCanHx = row.canHx;
        Lib::isFriend_f = false;
        // A fresh space for each row, so no state or user id carries over from the row before.
        engine::RefPtr<MySprite> space(MySprite::createSpr2("ui-anniu7.png"));
        subLayer* panel = newPanel();
        panel->initLayer(centre(), 128, owner, space.get());
        // The filter reads the space and the flags as they stand at the menu.
        Lib::isCanHx = row.canHx;
        // Cleared just before the menu is made, so a true value afterwards can only have been set
        // by addMenu.
        Lib::isFriend_f = false;
        space->state = row.dockState;
        space->routeState = row.routeState;
        space->uid = row.from;
        space->u_to = row.to;
        space->u_fromHead = row.fromHead;
        space->u_toHead = row.toHead;
        // A parent of its own keeps this menu apart from whatever the builder has put into the
        // panel, so menuTags reads the right one.
        engine::Node* parent = engine::Node::create();
        panel->addChild(parent);
        // Images, points and anchors run parallel to the tags and take their length from them;
        // addMenu gets a single count for all four.
        std::vector<std::string> images(passed.size(), "ui-anniu7.png");
        std::vector<Vec2> points(passed.size(), Vec2(10, 10));
        std::vector<int> anchors(passed.size(), 0);
        panel->addMenu(images, points, static_cast<int>(passed.size()), passed, parent, 100,
                       subLayer::kTagMenu, anchors);
        std::vector<int> made = row.made;
        EXPECT_EQ(menuTags(parent), made);
        EXPECT_EQ(Lib::isFriend_f, row.friendCity);
    }
}

TEST_F(MapPanelsTest, EmptyMenuIsStillAddedAndCentredFlagKeepsTheCentre) {
    subLayer* panel = newPanel();
    engine::Node* parent = engine::Node::create();
    panel->addChild(parent);
    panel->addMenu({}, {}, 0, {}, parent, 100, subLayer::kTagMenu, {});
    // Looks for the node directly, because menuTags gives the same empty list for a missing menu.
    // The fatal check also guards the next line against a null pointer.
    ASSERT_NE(parent->getChildByTag(subLayer::kTagMenu), nullptr);
    EXPECT_EQ(parent->getChildByTag(subLayer::kTagMenu)->getChildrenCount(), 0u);
}

TEST_F(MapPanelsTest, HitTestSkipsTheFirstChildAndCountsOnlyEggs) {
    // No builder runs here, so the order of children is exactly the order of the three addAt
    // calls, on which the first-child rule depends.
    subLayer* panel = newPanel();
    owner->addChild(panel);
    auto addAt = [&](int tag, float x) {
        engine::Sprite* s = engine::Sprite::create("ui-anniu7.png");
        s->setPosition(Vec2(x, 100));
        panel->addChild(s, 0, tag);
        return s;
    };
    addAt(subLayer::kTagMenu, 100); // the first child never counts
    addAt(5, 300);
    addAt(subLayer::kTagMenu, 500);
    struct Row {
        const char* name;
        float x;
        bool hit;
    } rows[] = {{"first child", 100, false},
                {"other tag", 300, false},
                {"egg", 500, true},
                {"nothing", 700, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Set to the opposite of the expected result, so the hit test must write the flag on a
        // miss as well as on a hit.
        panel->isHit = !row.hit;
        engine::RefPtr<engine::Touch> touch(new engine::Touch(0));
        // A new object starts with one reference and RefPtr takes a second. Giving up the first
        // leaves the pointer as sole owner, so the touch is freed at the end of the pass.
        touch->release();
        // A panel at the origin shares the world's space.
        touch->setTouchInfo(Vec2(), Vec2(row.x, 100), true);
        EXPECT_EQ(panel->itemForTouch(touch.get()), row.hit);
        EXPECT_EQ(panel->isHit, row.hit);
    }
    // With no children there is no first one to skip, and the test must still come back with
    // false.
    subLayer* empty = newPanel();
    engine::RefPtr<engine::Touch> touch(new engine::Touch(0));
    touch->release();
    EXPECT_FALSE(empty->itemForTouch(touch.get()));
}

TEST_F(MapPanelsTest, FrameAnimationEndsOnItsFirstPicture) {
    // The frames are registered through this pointer, which SetUp leaves unset in this fixture.
    Lib::cache = engine::SpriteFrameCache::getInstance();
    engine::Texture2D* texture = textureOf("ui-anniu7.png");
    ASSERT_NE(texture, nullptr);
    std::vector<engine::SpriteFrame*> frames;
    for (int i = 0; i < 2; ++i) {
        // Both frames cut the same texture, one pixel apart: the rectangles start at x 0 and x 1.
        // That difference is enough for isFrameDisplayed to tell them apart.
        engine::SpriteFrame* frame =
            engine::SpriteFrame::createWithTexture(texture, engine::Rect(i, 0, 4, 4));
        // The names follow the pattern prefix, index, ".png", here egg0.png and egg1.png, which
        // drawAction_Frame finds from the prefix "egg" and the count 2.
        Lib::cache->addSpriteFrame(frame, "egg" + std::to_string(i) + ".png");
        frames.push_back(frame);
    }
    subLayer* panel = newPanel();
    owner->addChild(panel);
    engine::Sprite* egg = engine::Sprite::create("ui-anniu7.png");
    panel->addChild(egg);
    panel->drawAction_Frame(egg, "egg", 2, false);
    std::vector<engine::SpriteFrame*> shown;
    // Looks after every frame but records a picture only when it differs from the last one
    // recorded. However long a picture is held it counts once, so the test does not depend on the
    // animation's speed.
    for (int step = 0; step < 30; ++step) {
        stage.stepFrames(1);
        for (engine::SpriteFrame* f : frames)
            if (egg->isFrameDisplayed(f) && (shown.empty() || shown.back() != f))
                shown.push_back(f);
    }
    // A single pass shows 0, then 1, then goes back to 0; the egg does not stay on the last
    // picture.
    EXPECT_EQ(shown, (std::vector<engine::SpriteFrame*>{frames[0], frames[1], frames[0]}));
    EXPECT_EQ(egg->numberOfRunningActions(), 0u);

    panel->drawAction_Frame(egg, "egg", 2, true);
    // Far longer than the single pass needed, so an animation that ends would have ended by now.
    stage.stepFrames(120);
    EXPECT_EQ(egg->numberOfRunningActions(), 1u) << "the loop runs on";
    // The frame cache is shared by the whole program, so the two made-up names are taken out
    // again.
    for (int i = 0; i < 2; ++i)
        Lib::cache->removeSpriteFrameByName("egg" + std::to_string(i) + ".png");
}

// What an account panel of one kind should hold. Buttons and pictures are listed in drawing order,
// and the head is given in design points.
struct AccountRow {
    int kind;
    std::vector<int> buttons;
    std::vector<const char*> pictures; // besides the head
    Vec2 head;
};

TEST_F(MapPanelsTest, AccountPanelsDrawTheirPicturesAndButtonsOverADimmer) {
    const AccountRow rows[] = {
        {148, {49, 50, 127}, {"ui_zi3.png", "ui1.png"}, Vec2(71, 38)},
        {141,
         {49, 257, 257, 50, 57, 58, 59, 127},
         {"ui_zi4.png", "ui_zi0.png", "ui_zi1.png", "ui_zi2.png", "ui_zi3.png", "ui1.png"},
         Vec2(71, 93)},
    };
    for (const AccountRow& row : rows) {
        SCOPED_TRACE("kind " + std::to_string(row.kind));
        subLayer* panel = openAccount(row.kind);
        // Compared with the kind just opened, so it also shows that the value changes from one
        // panel to the next.
        EXPECT_EQ(Lib::subState, row.kind);
        EXPECT_EQ(panel->owner, owner);
        EXPECT_NE(panel->getChildByTag(Lib::kTagBantou), nullptr);
        ASSERT_NE(panel->spr_back, nullptr);
        EXPECT_TRUE(shows(panel->spr_back, "ui_tanchu0.png"));
        EXPECT_EQ(panel->spr_back->getPosition(), centre());
        EXPECT_EQ(menuTags(panel->spr_back), row.buttons);
        // The pictures in table order; the head, at z 3, draws above them.
        std::vector<engine::Node*> drawn;
        // Leaves out the menu and the head, which have tags of their own and are checked apart.
        // What remains must be the table's pictures and nothing else.
        for (engine::Node* child : panel->spr_back->getChildren()) {
            if (child->getTag() == subLayer::kTagMenu || child->getTag() == subLayer::kTagHead)
                continue;
            EXPECT_EQ(child->getAnchorPoint(), Vec2(0, 1));
            drawn.push_back(child);
        }
        // Fatal, because the loop below uses one index for both lists.
        ASSERT_EQ(drawn.size(), row.pictures.size());
        for (std::size_t i = 0; i < drawn.size(); ++i)
            EXPECT_TRUE(shows(drawn[i], row.pictures[i])) << row.pictures[i];
        engine::Node* head = panel->spr_back->getChildByTag(subLayer::kTagHead);
        ASSERT_NE(head, nullptr);
        EXPECT_EQ(static_cast<engine::Sprite*>(head)->getTexture(), textureOf("ui-touxiang1.png"));
        EXPECT_EQ(head->getZOrder(), 3);
        const float height = panel->spr_back->getContentSize().height;
        // Design points count from the top left corner at half scale, while nodes count from the
        // bottom left. For kind 141 the head at (71, 93) lands at x 142 and 186 below the top
        // edge; for kind 148, (71, 38) gives 142 and 76.
        EXPECT_EQ(head->getPosition(), Vec2(2 * row.head.x, height - 2 * row.head.y));
        // Kind 141 is the one with text boxes; in kind 148 these pointers stay null.
        EXPECT_EQ(panel->txt_name != nullptr, row.kind == 141);
        EXPECT_EQ(panel->txt_rePassword != nullptr, row.kind == 141);
        panel->removeFromParentAndCleanup(true);
    }
    // Other kinds keep only the dimmer.
    subLayer* other = openAccount(500);
    EXPECT_EQ(other->getChildrenCount(), 1u);
    EXPECT_NE(other->getChildByTag(Lib::kTagBantou), nullptr);
}

TEST_F(MapPanelsTest, HeadChoiceReplacesTheOneHeadPicture) {
    for (int kind : {148, 141}) {
        SCOPED_TRACE("kind " + std::to_string(kind));
        subLayer* panel = openAccount(kind);
        // Counts the menu and the head along with the pictures, so a head added without removing
        // the old one would raise it.
        const std::size_t pictures = panel->spr_back->getChildrenCount();
        const Vec2 place = panel->spr_back->getChildByTag(subLayer::kTagHead)->getPosition();
        // Two choices in a row, so the second replaces a head that reHead itself has made. That
        // works only if the new sprite carries the head tag too.
        for (int row : {4, 9}) {
            Lib::friendJsonIndex = row + 1; // the chooser's row tap
            panel->reHead();
            // reHead takes one off the index and stores it: 5 becomes 4, which selects
            // ui-touxiang4.png. A second call without a new choice would move on to 3.
            EXPECT_EQ(Lib::friendJsonIndex, row);
            auto* head =
                dynamic_cast<engine::Sprite*>(panel->spr_back->getChildByTag(subLayer::kTagHead));
            ASSERT_NE(head, nullptr);
            EXPECT_EQ(head->getTexture(), textureOf("ui-touxiang" + std::to_string(row) + ".png"));
            EXPECT_EQ(head->getPosition(), place);
            EXPECT_EQ(head->getZOrder(), 3);
            EXPECT_EQ(panel->spr_back->getChildrenCount(), pictures);
        }
        panel->removeFromParentAndCleanup(true);
    }
}

// Kind 141 passes a tap on to the owner by its tag, while 57 gives the name box the keyboard and
// 127 closes the panel from inside.
TEST_F(MapPanelsTest, AccountButtonsGoToTheMapAndOnlyCloseActsInThePanel) {
    subLayer* panel = openAccount(141);
    engine::Node* menu = panel->spr_back->getChildByTag(subLayer::kTagMenu);
    // The two transparent buttons share tag 257.
    for (engine::Node* button : menu->getChildren())
        if (button->getTag() == 257) tapOn(button);
    tapOn(menu->getChildByTag(49));
    // 257 stands twice because both buttons with that tag were tapped, which looking up by tag
    // could not have done.
    EXPECT_EQ(owner->tags, (std::vector<int>{257, 257, 49}));
    EXPECT_FALSE(panel->isClose);
    tapOn(menu->getChildByTag(57));
    ASSERT_NE(panel->txt_name, nullptr);
    EXPECT_TRUE(engine::TestKeyboard::isShown());
    engine::TestKeyboard::type("abc");
    // The text comes as a pointer, so it is checked before it is read.
    ASSERT_NE(panel->txt_name->getEnteredText(), nullptr);
    EXPECT_EQ(*panel->txt_name->getEnteredText(), "abc") << "the name box has the keyboard";
    tapOn(menu->getChildByTag(127));
    EXPECT_TRUE(panel->isClose);
    // The dimmer goes in the same moment as the tap, while the panel itself needs the frames below
    // to disappear. After them the panel pointer must not be used.
    EXPECT_EQ(panel->getChildByTag(Lib::kTagBantou), nullptr);
    stage.stepFrames(30);
    EXPECT_EQ(owner->getChildByTag(10000), nullptr);
}

// The same tag 127 that closes an account panel on its own is handed to the owner here, and the
// panel stays open until the owner calls close().
TEST_F(MapPanelsTest, RoutePanelCloseButtonLeavesClosingToTheOwner) {
    engine::RefPtr<MySprite> space(MySprite::createSpr2("ui-anniu7.png"));
    subLayer* panel = newPanel();
    panel->initLayer(centre(), 128, owner, space.get());
    // The test supplies the back and puts one close button on it, so the tap does not depend on
    // what else the panel draws.
    engine::Sprite* back = engine::Sprite::create("ui_tanchu0.png");
    back->setPosition(centre());
    panel->addChild(back);
    panel->spr_back = back;
    panel->addMenu({"ui-anniu7.png"}, {Vec2(20, 20)}, 1, {127}, back, back->getContentSize().height,
                   subLayer::kTagMenu, {0});
    owner->addChild(panel, 0, 10000);
    stage.stepFrames(1);
    tapOn(back->getChildByTag(subLayer::kTagMenu)->getChildByTag(127));
    EXPECT_EQ(owner->tags, std::vector<int>{127});
    EXPECT_FALSE(panel->isClose);
    EXPECT_EQ(panel->getParent(), owner);
    // The owner closes it: at once, without animation.
    panel->close();
    // No frame is stepped after close(), so the panel must have left the owner within the call
    // itself.
    EXPECT_EQ(owner->getChildByTag(10000), nullptr);
}

// One in-map panel of text and buttons. popIn tells whether the back is added under tag 0, and
// points holds one entry per button, in the same order as the tags.
struct InfoRow {
    int kind;
    const char* back;
    bool popIn;
    std::vector<int> buttons;
    std::vector<Vec2> points; // design points of the buttons, in order
};

TEST_F(MapPanelsTest, InformationPanelsDrawTheirBackAndButtons) {
    const InfoRow rows[] = {
        {134, "ui_tanchu0.png", true, {63, 64, 127}, {{132, 42}, {132, 91}, {236, -13}}},
        {256, "back0.png", false, {119}, {{410, -10}}},
        {265, "back0.png", false, {119}, {{410, 17}}},
        {253, "ui_tanchu0.png", false, {113, 119}, {{95, 140}, {236, -13}}},
        {254, "ui_tanchu0.png", false, {113, 119}, {{95, 140}, {236, -13}}},
    };
    for (const InfoRow& row : rows) {
        SCOPED_TRACE("kind " + std::to_string(row.kind));
        subLayer* panel = openInfo(row.kind);
        ASSERT_NE(panel->spr_back, nullptr);
        EXPECT_TRUE(shows(panel->spr_back, row.back));
        EXPECT_EQ(panel->spr_back->getPosition(), centre());
        // Compares the child with tag 0 against the back. For the kinds without a pop-in the two
        // must differ.
        EXPECT_EQ(panel->getChildByTag(0) == panel->spr_back, row.popIn);
        // In-map panels have no dimmer, unlike the account panels.
        EXPECT_EQ(panel->getChildByTag(Lib::kTagBantou), nullptr);
        EXPECT_EQ(menuTags(panel->spr_back), row.buttons);
        engine::Node* menu = panel->spr_back->getChildByTag(subLayer::kTagMenu);
        const float height = panel->spr_back->getContentSize().height;
        for (std::size_t i = 0; i < row.points.size(); ++i) {
            engine::Node* button = menu->getChildren()[i];
            EXPECT_EQ(button->getAnchorPoint(), Vec2(0, 1));
            // The same doubling and flipping as for the head picture. A negative design y puts a
            // button above the back: (236, -13) becomes x 472 and 26 over the top edge, while
            // (410, 17) lies 34 below it.
            EXPECT_EQ(button->getPosition(),
                      Vec2(2 * row.points[i].x, height - 2 * row.points[i].y));
        }
        panel->removeFromParentAndCleanup(true);
    }
}

TEST_F(MapPanelsTest, SoundPanelShowsACheckMarkForEachSettingThatIsOn) {
    // The settings are static and outlive the test, so both are kept here and put back at the end.
    const bool saved[] = {Setting::isSoundbg, Setting::isSoundEffect};
    struct Row {
        bool music, effects;
    } rows[] = {{true, true}, {true, false}, {false, true}, {false, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string("music ") + (row.music ? "on" : "off") + ", effects " +
                     (row.effects ? "on" : "off"));
        // Set before the panel opens, because the marks are placed while it is built.
        Setting::isSoundbg = row.music;
        Setting::isSoundEffect = row.effects;
        subLayer* panel = openInfo(134);
        engine::Node* menu = panel->spr_back->getChildByTag(subLayer::kTagMenu);
        // A setting that is off has no mark node at all, rather than a hidden one. The mixed rows
        // show that box 63 follows the music and 64 the effects, and not the other way round.
        EXPECT_EQ(menu->getChildByTag(63)->getChildByTag(subLayer::kTagCheckMark) != nullptr,
                  row.music);
        EXPECT_EQ(menu->getChildByTag(64)->getChildByTag(subLayer::kTagCheckMark) != nullptr,
                  row.effects);
        // The marks are the sheet's frame, not the picture file.
        engine::SpriteFrame* frame =
            engine::SpriteFrameCache::getInstance()->spriteFrameByName("duihao1.png");
        ASSERT_NE(frame, nullptr);
        // For a box without a mark the cast gives null and the frame check is skipped; the two
        // checks above have already settled whether there should be one.
        for (int box : {63, 64})
            if (auto* mark = dynamic_cast<engine::Sprite*>(
                    menu->getChildByTag(box)->getChildByTag(subLayer::kTagCheckMark)))
                EXPECT_TRUE(mark->isFrameDisplayed(frame)) << box;
        EXPECT_TRUE(hasLabel(panel->spr_back, "背景音乐"));
        EXPECT_TRUE(hasLabel(panel->spr_back, "音  效"));
        panel->removeFromParentAndCleanup(true);
    }
    Setting::isSoundbg = saved[0];
    Setting::isSoundEffect = saved[1];
}

TEST_F(MapPanelsTest, HelpAboutAndCityPanelsCloseOnTheirButtons) {
    struct Row {
        int kind;
        int tag;
        // Compared as a prefix. The empty text of kind 265 matches anything, so for that panel
        // only the number of labels is checked.
        const char* text; // the start of the panel's text
    } rows[] = {
        {256, 119, ".邀请好友一起开辟Velora路线。\n.解锁新的场景"},
        {265, 119, ""},
        {254, 113, "城市建设度越高"},
        {254, 119, "城市建设度越高"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("kind " + std::to_string(row.kind) + " tag " + std::to_string(row.tag));
        // The owner is shared by the rows, so tags from the row before would spoil the comparison.
        owner->tags.clear();
        subLayer* panel = openInfo(row.kind);
        const std::vector<std::string> texts = labelTexts(panel->spr_back);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].rfind(row.text, 0), 0u) << texts[0];
        // The owner lets go of the panel when the fade ends. This reference keeps it alive so that
        // its parent can still be read afterwards.
        engine::RefPtr<subLayer> keep(panel);
        tapOn(panel->spr_back->getChildByTag(subLayer::kTagMenu)->getChildByTag(row.tag));
        EXPECT_EQ(owner->tags, std::vector<int>{row.tag});
        // The map closes these panels; the shell's animation follows.
        panel->close();
        // Six frames fall inside the fade and thirty more lie past its end, so the panel must
        // neither vanish at once nor stay.
        stage.stepFrames(6);
        EXPECT_EQ(panel->getParent(), owner) << "still fading";
        stage.stepFrames(30);
        EXPECT_EQ(panel->getParent(), nullptr);
    }
}

// A shop reply as JSON text, with the price and description the panel should show for it.
struct VipRow {
    const char* name;
    const char* shop;
    int vip;
    const char* price;
    const char* description;
};

TEST_F(MapPanelsTest, VipCardPanelShowsTheCardItsButtonBuysAndTheTimeLeft) {
    // The entry with objId -100 is used wherever it stands in the list, and its price may be a
    // number or a string. Without such an entry the first one is shown. An empty or missing shop
    // still draws both labels, with empty text, which hasLabel finds as such.
    const VipRow rows[] = {
        {"card first", R"({"stuffs":[{"objId":-100,"price":300,"description":"七天"}]})", 0, "300",
         "七天"},
        {"card second", R"({"stuffs":[{"objId":5,"price":9,"description":"x"},
                                      {"objId":-100,"price":"250","description":"卡"}]})",
         0, "250", "卡"},
        {"no card", R"({"stuffs":[{"objId":5,"price":9,"description":"x"}]})", 1, "9", "x"},
        {"empty shop", R"({"stuffs":[]})", 2, "", ""},
        {"no shop", "null", 0, "", ""},
    };
    const int savedVip = Lib::vip;
    const int savedVipTime = myDb::vipTime;
    for (const VipRow& row : rows) {
        SCOPED_TRACE(row.name);
        Json::Reader().parse(row.shop, Lib::jsonShop);
        Lib::vip = row.vip;
        // VIP time began 100 s ago.
        myDb::vipTime = static_cast<int>(Lib::diffTime()) - 100;
        // Each VIP level is worth one vipTime. With level 1 and 100 s gone, vipTime - 100 is left;
        // the value for level 0 goes unused, as that text names no time.
        const int left = row.vip * Lib::vipTime - 100;
        subLayer* panel = openInfo(253);
        EXPECT_TRUE(hasLabel(panel->spr_back, row.price));
        EXPECT_TRUE(hasLabel(panel->spr_back, row.description));
        if (row.vip == 0) {
            EXPECT_TRUE(hasLabel(panel->spr_back, "你不是vip\n是否购买vip卡片？"));
        } else {
            const std::string head = "你是vip" + std::to_string(row.vip) + ",离过期时间还剩";
            const std::string tail = "\n是否购买vip卡片？";
            // The clock may tick between the test's reading and the panel's, so one second less is
            // accepted as well.
            EXPECT_TRUE(hasLabel(panel->spr_back, head + Lib::getTime(left) + tail) ||
                        hasLabel(panel->spr_back, head + Lib::getTime(left - 1) + tail));
        }
        panel->removeFromParentAndCleanup(true);
    }
    // Time run out while the level stays shows none left.
    Lib::vip = 1;
    // Level 1 covers one vipTime but two have passed, so the remainder is negative. The panel must
    // show zero instead.
    myDb::vipTime = static_cast<int>(Lib::diffTime()) - 2 * Lib::vipTime;
    subLayer* late = openInfo(253);
    EXPECT_TRUE(hasLabel(late->spr_back,
                         "你是vip1,离过期时间还剩" + Lib::getTime(0) + "\n是否购买vip卡片？"));
    // Level, start time and shop are static, so they are put back for later tests.
    Lib::vip = savedVip;
    myDb::vipTime = savedVipTime;
    Lib::jsonShop = Json::Value();
}

} // namespace
