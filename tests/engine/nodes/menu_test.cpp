// Menus and their buttons on a running scene, driven by fingers on the view;
// colour layers alongside, as the other window-sized layer kind.
#include "engine/base/AutoreleasePool.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/nodes/LayerColor.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/MenuItemImage.h"
#include "engine/nodes/MenuItemSprite.h"
#include "engine/nodes/Scene.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/textures/TextureCache.h"
#include "tests/support/PngBytes.h"
#include "tests/support/TempDir.h"
#include "tests/support/TouchInput.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using engine::Vec2;
using testsupport::sendTouches;
using testsupport::TouchPhase;

namespace {

engine::Director* director() { return engine::Director::getInstance(); }

// The object whose method a button calls.
class Target : public engine::Node {
public:
    // Counts live targets, so a test can tell when the last reference is gone without touching the
    // object itself.
    static int alive;
    Target() { ++alive; }
    ~Target() override { --alive; }
    void onTap(engine::Ref* sender) {
        // The sender is the item that fired, so the list holds item tags in call order.
        fired.push_back(static_cast<engine::Node*>(sender)->getTag());
        if (during) during();
        after = true; // written after the call's own clean-up: ASan sees a freed target
    }
    std::vector<int> fired;
    // Runs in the middle of the call when set, which lets a test remove the menu or the target
    // while the item is still activating.
    std::function<void()> during;
    bool after = false;
};
int Target::alive = 0;

// A targeted registration asked after the menu: it sees what the menu lets through.
class Behind : public engine::Ref, public engine::TouchDelegate {
public:
    // Returning false never claims the touch, so the counter simply tells how many touches got
    // past whatever was asked earlier.
    bool touchBegan(engine::Touch*, engine::TouchEvent*) override {
        ++seen;
        return false;
    }
    int seen = 0;
};

// A bare node with a size is enough for a button image here, as the tests look at its size,
// visibility and parent and not at pixels.
engine::Node* image(float w, float h) {
    auto* n = engine::Node::create();
    n->setContentSize(engine::Size(w, h));
    return n;
}

// With the item's centre anchor, a button at (200, 300) covers x 150 to 250 and y 275 to 325; the
// touch points in the tables are chosen against that box.
engine::MenuItemSprite* button(Target* target, int tag, Vec2 at) {
    auto* item = engine::MenuItemSprite::create(image(100, 50), image(100, 50), target,
                                                menu_selector(Target::onTap));
    item->setTag(tag);
    item->setPosition(at);
    return item;
}

// Finger actions at GL points (origin bottom-left), as the game reads them.
void touchAt(TouchPhase phase, Vec2 gl, int id = 0) {
    Vec2 w = testsupport::windowPoint(gl);
    sendTouches(phase, {{id, w.x, w.y}});
}

// scene > layer > menu at (0, 0) > buttons 1 at (200, 300) and 2 at (400, 300),
// each 100 x 50 about its centre; "behind" at priority 0.
class MenuTest : public ::testing::Test {
public: // the case tables reach into the fixture
    void SetUp() override { build(); }
    // The fixture's own reference goes first, then the director's reset has to let go of the rest.
    // A count above zero means that something still holds a target.
    void TearDown() override {
        holder.reset();
        director()->reset();
        EXPECT_EQ(Target::alive, 0);
    }

    void build() {
        scene = engine::Scene::create();
        layer = engine::Layer::create();
        scene->addChild(layer);
        target = new Target();
        target->autorelease();
        // The pool's reference ends at a drain, so the holder is what keeps the target alive for
        // the length of the test.
        holder.reset(target);
        a = button(target, 1, {200, 300});
        b = button(target, 2, {400, 300});
        menu = engine::Menu::create(a, b);
        menu->setPosition(Vec2(0, 0));
        layer->addChild(menu, 0, 1001);
        behind = new Behind();
        // Registered before the menu is on stage, yet asked after it, because the menu's priority
        // of -128 comes before 0. The last argument makes it a registration that does not swallow.
        director()->getTouchDispatcher()->addTargetedDelegate(behind, 0, false);
        behind->release(); // the registration keeps it
        director()->runWithScene(scene);
        director()->mainLoop(0);
    }
    // Table tests call this for each case, since a case may disable, move or scale nodes. It
    // clears up in the same order as TearDown and replaces all the pointers below, so none may be
    // kept across the call.
    void rebuild() {
        holder.reset();
        director()->reset();
        build();
    }
    // Joins the tags of the selected items, a before b: "" means none, and "12" would mean that
    // both are selected at once.
    std::string selection() const {
        std::string s;
        for (auto* item : {a, b})
            if (item->isSelected()) s += std::to_string(item->getTag());
        return s;
    }

    // The plain pointers own nothing: the scene tree keeps the nodes and the dispatcher keeps
    // "behind". They are valid only until their node is removed or the director is reset.
    engine::Scene* scene = nullptr;
    engine::Layer* layer = nullptr;
    engine::Menu* menu = nullptr;
    engine::MenuItemSprite *a = nullptr, *b = nullptr;
    Target* target = nullptr;
    engine::RefPtr<Target> holder; // the target's owner, as a panel holds its Lib node
    Behind* behind = nullptr;
};

TEST_F(MenuTest, ClaimsOnlyOnAnEnabledVisibleItemOfAVisibleMenu) {
    struct Case {
        const char* name;
        std::function<void(MenuTest&)> setup;
        Vec2 at;
        const char* selected; // the item claimed and selected, or "" for none
    };
    // The corner case is 200 + 50, 300 + 25, so the edge of the box counts as inside. An item
    // scaled by 2 covers x 100 to 300 and y 250 to 350, which takes in (290, 340), a point outside
    // the unscaled box.
    const Case cases[] = {
        {"on an item", [](MenuTest&) {}, {200, 300}, "1"},
        {"on the item's corner", [](MenuTest&) {}, {250, 325}, "1"},
        {"between the items", [](MenuTest&) {}, {300, 300}, ""},
        {"disabled item", [](MenuTest& t) { t.a->setEnabled(false); }, {200, 300}, ""},
        {"enabled item beside a disabled one",
         [](MenuTest& t) { t.a->setEnabled(false); },
         {400, 300},
         "2"},
        {"invisible item", [](MenuTest& t) { t.a->setVisible(false); }, {200, 300}, ""},
        {"invisible menu", [](MenuTest& t) { t.menu->setVisible(false); }, {200, 300}, ""},
        {"invisible parent layer", [](MenuTest& t) { t.layer->setVisible(false); }, {200, 300}, ""},
        {"invisible scene", [](MenuTest& t) { t.scene->setVisible(false); }, {200, 300}, ""},
        {"menu disabled", [](MenuTest& t) { t.menu->setEnabled(false); }, {200, 300}, ""},
        {"item anchored at its bottom-left: inside",
         [](MenuTest& t) {
             // The box now starts at the item's position and covers x 200 to 300 and y 300 to 350.
             t.a->setAnchorPoint({0, 0});
         },
         {290, 340},
         "1"},
        {"item anchored at its bottom-left: where its centred box was",
         [](MenuTest& t) {
             t.a->setAnchorPoint({0, 0});
         },
         {160, 290},
         ""},
        {"scaled item", [](MenuTest& t) { t.a->setScale(2); }, {290, 340}, "1"},
        {"menu moved",
         [](MenuTest& t) {
             // The item moves with its menu to (300, 300) and covers x 250 to 350, so its old
             // point at x 160 misses it.
             t.menu->setPosition({100, 0});
         },
         {300, 300},
         "1"},
        {"menu moved: its old place",
         [](MenuTest& t) {
             t.menu->setPosition({100, 0});
         },
         {160, 300},
         ""},
        // The layer shrinks about its centre: item 1 lands on (340, 310).
        {"layer scaled", [](MenuTest& t) { t.layer->setScale(0.5f); }, {340, 310}, "1"},
        {"layer scaled: the item's unscaled place",
         [](MenuTest& t) { t.layer->setScale(0.5f); },
         {200, 300},
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rebuild();
        // The changes are made after the scene is running, so the menu has to look at the state of
        // the tree when the touch begins, not when it entered.
        c.setup(*this);
        touchAt(TouchPhase::Begin, c.at);
        bool claimed = *c.selected != 0;
        // A claimed touch is swallowed, so "behind" counts it exactly when the menu did not take
        // it.
        EXPECT_EQ(behind->seen, claimed ? 0 : 1);
        EXPECT_EQ(selection(), c.selected);
        // Cancelling ends the touch without firing, so the case leaves no selection and no call.
        touchAt(TouchPhase::Cancel, c.at);
        EXPECT_EQ(selection(), "");
        EXPECT_TRUE(target->fired.empty());
    }
}

TEST_F(MenuTest, FiresTheItemTheTouchEndsInside) {
    const Vec2 onA{200, 300}, onB{400, 300}, away{600, 100};
    struct Case {
        const char* name;
        Vec2 began;
        std::vector<Vec2> moves;
        TouchPhase last;
        Vec2 ended;
        std::vector<std::string> selections; // after began and after each move
        std::vector<int> fired;
    };
    // What fires depends on where the touch ends: sliding from item 1 to item 2 fires 2, and
    // ending away fires nothing even though item 1 was still selected after the last move. A touch
    // that began off the items was never claimed, so moving onto one later neither selects nor
    // fires it.
    const Case cases[] = {
        {"tap", onA, {}, TouchPhase::End, onA, {"1"}, {1}},
        {"moved within the item", onA, {{220, 310}}, TouchPhase::End, {220, 310}, {"1", "1"}, {1}},
        {"dragged off", onA, {away}, TouchPhase::End, away, {"1", ""}, {}},
        {"dragged off and back", onA, {away, onA}, TouchPhase::End, onA, {"1", "", "1"}, {1}},
        {"slid to the other item", onA, {onB}, TouchPhase::End, onB, {"1", "2"}, {2}},
        {"ended away without a move", onA, {}, TouchPhase::End, away, {"1"}, {}},
        {"cancelled on the item", onA, {}, TouchPhase::Cancel, onA, {"1"}, {}},
        {"began away, ended on an item", away, {onA}, TouchPhase::End, onA, {"", ""}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rebuild();
        std::vector<std::string> seen;
        touchAt(TouchPhase::Begin, c.began);
        // One entry for the beginning and one for each move, so every expected list is one longer
        // than its moves.
        seen.push_back(selection());
        for (Vec2 m : c.moves) {
            touchAt(TouchPhase::Move, m);
            seen.push_back(selection());
        }
        touchAt(c.last, c.ended);
        EXPECT_EQ(seen, c.selections);
        EXPECT_EQ(selection(), "");
        EXPECT_EQ(target->fired, c.fired);
    }
}

// The menu follows one finger at a time. The first is swallowed, so the single touch that "behind"
// sees is the second, and lifting that one over item 2 fires nothing. The first finger still fires
// its own item afterwards.
TEST_F(MenuTest, SecondFingerFallsThroughWhileOneIsTracked) {
    touchAt(TouchPhase::Begin, {200, 300}, 1);
    touchAt(TouchPhase::Begin, {400, 300}, 2);
    EXPECT_EQ(behind->seen, 1);
    EXPECT_EQ(selection(), "1");
    touchAt(TouchPhase::End, {400, 300}, 2);
    touchAt(TouchPhase::End, {200, 300}, 1);
    EXPECT_EQ(target->fired, (std::vector<int>{1}));
}

TEST_F(MenuTest, RegistersAtMinus128WhileOnStage) {
    auto* dispatcher = director()->getTouchDispatcher();
    EXPECT_TRUE(dispatcher->isRegistered(menu));
    // A dialog layer at -128 registered before its menu entered: the menu,
    // registered later, is asked first and swallows; -129 is asked before both.
    auto* dialog = new Behind();
    auto* first = new Behind();
    dispatcher->addTargetedDelegate(first, -129, false);
    // The extra reference keeps the menu alive between leaving the layer and being added back,
    // when no parent holds it.
    menu->retain();
    layer->removeChild(menu, false);
    EXPECT_FALSE(dispatcher->isRegistered(menu));
    dispatcher->addTargetedDelegate(dialog, -128, true);
    // Adding the menu to a layer on stage registers it again, now later than the dialog. Among
    // equal priorities the later one is asked first.
    layer->addChild(menu);
    menu->release();
    touchAt(TouchPhase::Begin, {200, 300});
    // "first" is asked but does not claim, so the touch goes on to the menu, which swallows it
    // before the dialog or "behind" is reached.
    EXPECT_EQ(first->seen, 1);
    EXPECT_EQ(dialog->seen, 0);
    EXPECT_EQ(behind->seen, 0);
    touchAt(TouchPhase::End, {200, 300});
    EXPECT_EQ(target->fired, (std::vector<int>{1}));
    // These drop the references that came from new; the dispatcher's registrations hold their own.
    dialog->release();
    first->release();
}

TEST_F(MenuTest, LeavingTheStageWhileTrackedUnselects) {
    touchAt(TouchPhase::Begin, {200, 300});
    EXPECT_EQ(selection(), "1");
    // Without this reference the removal could free the menu and its items, and selection() below
    // reads those items.
    menu->retain();
    menu->removeFromParent();
    EXPECT_EQ(selection(), "");
    // The end of the touch must reach no item, since the menu is no longer on stage to follow it.
    touchAt(TouchPhase::End, {200, 300});
    EXPECT_TRUE(target->fired.empty());
    menu->release();
}

// The call may take the menu off the stage (its last holder) and drop the
// target's last holder; both live until the call returns (checked by ASan).
TEST_F(MenuTest, CallbackMayRemoveTheMenuAndDropItsTarget) {
    // Drops the layer's reference to the menu, the fixture's to the target and whatever the pool
    // has gathered, so during the call only references taken for the call itself can keep the two
    // alive.
    target->during = [this] {
        layer->removeChild(menu, true);
        holder.reset();
        engine::AutoreleasePool::instance().drain();
    };
    // Empties the pool before the tap; otherwise its references would outlast the callback's
    // removals and the test would prove nothing.
    engine::AutoreleasePool::instance().drain();
    touchAt(TouchPhase::Begin, {200, 300});
    touchAt(TouchPhase::End, {200, 300});
    EXPECT_EQ(Target::alive, 0);
    EXPECT_EQ(layer->getChildByTag(1001), nullptr);
    EXPECT_EQ(director()->getTouchDispatcher()->registrationCount(), 1u); // behind alone
    // The menu and its buttons are gone by now, so a, b and selection() must not be used here. The
    // first tap was swallowed, which makes this the only touch that "behind" counts.
    touchAt(TouchPhase::Begin, {200, 300});
    EXPECT_EQ(behind->seen, 1);
}

TEST_F(MenuTest, CreatedWindowSizedAtTheWindowCentre) {
    auto* fresh = engine::Menu::create();
    // Half of the 960 × 640 window. As the anchor is ignored for position, the box has its
    // bottom-left corner at this point instead of being centred on it.
    EXPECT_EQ(fresh->getPosition(), Vec2(480, 320));
    EXPECT_EQ(fresh->getContentSize(), director()->getWinSize());
    EXPECT_TRUE(fresh->isIgnoreAnchorPointForPosition());
    EXPECT_EQ(fresh->boundingBox(), engine::Rect(480, 320, 960, 640));
    EXPECT_EQ(a->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_FALSE(a->isIgnoreAnchorPointForPosition());

    auto* c = button(target, 3, {0, 0});
    auto* d = button(target, 4, {0, 0});
    // A null in the middle of the list is skipped and does not end it, so d still becomes the
    // second child.
    auto* listed = engine::Menu::create(c, nullptr, d);
    ASSERT_EQ(listed->getChildrenCount(), 2u);
    EXPECT_EQ(listed->getChildren()[0], c);
    EXPECT_EQ(listed->getChildren()[1], d);
    auto* fromArray = engine::Menu::createWithArray({button(target, 5, {0, 0})});
    ASSERT_EQ(fromArray->getChildrenCount(), 1u);
    EXPECT_EQ(fromArray->getChildren()[0]->getTag(), 5);
    auto* e = button(target, 0, {0, 0});
    // The tag passed here replaces the item's 0, and z -1 sorts it ahead of the child already
    // there.
    fromArray->addChild(e, -1, 77);
    EXPECT_EQ(fromArray->getChildByTag(77), e);
    EXPECT_EQ(fromArray->getChildren()[0], e);
}

// An item's activation without a menu: disabled items and items without a
// selector do nothing.
TEST_F(MenuTest, ActivateCallsTheSelectorOnlyWhenEnabled) {
    a->activate();
    a->setEnabled(false);
    a->activate();
    auto* bare = engine::MenuItem::create();
    // Nothing is recorded yet, since no selector is set; with the disabled call above also silent,
    // only tags 1 and 9 are left.
    bare->activate();
    bare->setTarget(target, menu_selector(Target::onTap));
    bare->setTag(9);
    bare->activate();
    EXPECT_EQ(target->fired, (std::vector<int>{1, 9}));
}

TEST(MenuItemSprite, ShowsTheImageOfItsState) {
    struct Case {
        const char* name;
        bool withSelected, withDisabled, enabled, selected;
        const char* shown; // n(ormal), s(elected), d(isabled)
    };
    // Disabled wins over selected, and a state without an image of its own falls back to the
    // normal one.
    const Case cases[] = {
        {"idle", true, true, true, false, "n"},
        {"selected", true, true, true, true, "s"},
        {"selected without a selected image", false, true, true, true, "n"},
        {"disabled", true, true, false, false, "d"},
        {"disabled and selected", true, true, false, true, "d"},
        {"disabled without a disabled image", true, false, false, false, "n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The three sizes differ, so the content size check shows that the normal image sets the
        // item's size whichever image is visible.
        engine::Node* n = image(120, 60);
        engine::Node* s = c.withSelected ? image(144, 72) : nullptr;
        engine::Node* d = c.withDisabled ? image(10, 10) : nullptr;
        auto* item = engine::MenuItemSprite::create(n, s, d);
        item->setEnabled(c.enabled);
        if (c.selected) item->selected();
        std::string shown;
        if (n->isVisible()) shown += "n";
        if (s && s->isVisible()) shown += "s";
        if (d && d->isVisible()) shown += "d";
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(item->getContentSize(), engine::Size(120, 60));
        EXPECT_EQ(n->getAnchorPoint(), Vec2(0, 0));
        EXPECT_EQ(n->getParent(), item);
        // Going back to idle must bring the normal image back from any of the states in the table.
        item->unselected();
        item->setEnabled(true);
        EXPECT_TRUE(n->isVisible());
    }
    // There is no fixture here to drain the pool, so the test does it itself.
    engine::AutoreleasePool::instance().drain();
}

TEST(MenuItemSprite, ReplacingAnImageDetachesTheOldOne) {
    engine::Node* first = image(10, 10);
    engine::Node* second = image(30, 20);
    // One node serves as both normal and selected image, so it may leave the item only when
    // neither role uses it any more.
    auto* item = engine::MenuItemSprite::create(first, first);
    // Keeps the node readable after the item has let go of it, for the getParent() check below.
    first->retain();
    item->setNormalImage(second);
    EXPECT_EQ(first->getParent(), item); // still the selected image
    item->setSelectedImage(nullptr);
    EXPECT_EQ(first->getParent(), nullptr);
    EXPECT_EQ(item->getContentSize(), engine::Size(30, 20));
    EXPECT_EQ(item->getChildrenCount(), 1u);
    first->release();
    // A button without a picture keeps a zero size and still works.
    EXPECT_EQ(engine::MenuItemSprite::create(nullptr, nullptr)->getContentSize(), engine::Size());
    engine::AutoreleasePool::instance().drain();
}

TEST(MenuItemImage, TakesItsImagesFromTheLoader) {
    std::vector<std::string> asked;
    // The loader is static and captures a local by reference, so it has to be taken out again
    // before this test returns.
    engine::MenuItemImage::setImageLoader([&](const std::string& file) {
        asked.push_back(file);
        return image(80, 40);
    });
    auto* item = engine::MenuItemImage::create("ok.png", "ok_on.png");
    EXPECT_EQ(asked, (std::vector<std::string>{"ok.png", "ok_on.png"}));
    EXPECT_EQ(item->getContentSize(), engine::Size(80, 40));
    ASSERT_NE(item->getSelectedImage(), nullptr);
    EXPECT_EQ(item->getDisabledImage(), nullptr);

    engine::MenuItemImage::setImageLoader(nullptr); // back to sprites of package files
    EXPECT_EQ(asked.size(), 2u);
    auto* files = engine::FileUtils::getInstance();
    // FileUtils is shared by the whole process, so the directory is saved here and put back below
    // for later tests.
    std::string package = files->getPackageDirectory();
    testsupport::TempDir dir;
    // The picture needs 20 × 10 pixels × 3 channels = 600 bytes.
    dir.write("ok.png", testsupport::pngBytes(20, 10, 3, std::vector<unsigned char>(600, 90)));
    files->setPackageDirectory(dir.path());
    auto* real = engine::MenuItemImage::create("ok.png", "missing.png");
    ASSERT_NE(real->getNormalImage(), nullptr);
    EXPECT_STREQ(real->getNormalImage()->typeName(), "Sprite");
    EXPECT_EQ(real->getContentSize(), engine::Size(20, 10));
    EXPECT_EQ(real->getSelectedImage(), nullptr); // a missing picture gives no image
    files->setPackageDirectory(package);
    engine::AutoreleasePool::instance().drain();
    engine::TextureCache::getInstance()->removeAllTextures();
}

TEST(LayerColor, ColourOpacitySizeAndBlend) {
    struct Case {
        const char* name;
        std::function<engine::LayerColor*()> make;
        engine::Color3B color;
        uint8_t opacity;
        engine::Size size;
    };
    // A layer made without a colour is black with opacity 0, and one without a size takes the
    // window's 960 × 640. The alpha of the colour passed in becomes the opacity, and changing one
    // side leaves the other alone.
    const Case cases[] = {
        {"plain", [] { return engine::LayerColor::create(); }, {0, 0, 0}, 0, {960, 640}},
        {"colour only",
         [] {
             return engine::LayerColor::create({232, 232, 232, 0});
         },
         {232, 232, 232},
         0,
         {960, 640}},
        {"colour and size",
         [] {
             return engine::LayerColor::create({100, 100, 250, 128}, 300, 200);
         },
         {100, 100, 250},
         128,
         {300, 200}},
        {"width changed",
         [] {
             auto* l = engine::LayerColor::create({0, 0, 0, 255}, 300, 200);
             l->changeWidth(50);
             return l;
         },
         {0, 0, 0},
         255,
         {50, 200}},
        {"height changed",
         [] {
             auto* l = engine::LayerColor::create({0, 0, 0, 255}, 300, 200);
             l->changeHeight(70);
             return l;
         },
         {0, 0, 0},
         255,
         {300, 70}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::LayerColor* l = c.make();
        EXPECT_EQ(l->getColor(), c.color);
        EXPECT_EQ(l->getOpacity(), c.opacity);
        EXPECT_EQ(l->getColor4B(), engine::Color4B(c.color.r, c.color.g, c.color.b, c.opacity));
        EXPECT_EQ(l->getContentSize(), c.size);
        EXPECT_TRUE(l->isIgnoreAnchorPointForPosition());
        EXPECT_EQ(l->getBlendFunc(), (engine::BlendFunc{engine::blend::SRC_ALPHA,
                                                        engine::blend::ONE_MINUS_SRC_ALPHA}));
    }
    auto* hole = engine::LayerColor::create({0, 0, 0, 255}, 40, 30);
    // With these factors the source adds nothing and the destination is scaled by 1 - alpha, so at
    // alpha 255 whatever lies under the layer is wiped to zero.
    hole->setBlendFunc({engine::blend::ZERO, engine::blend::ONE_MINUS_SRC_ALPHA});
    EXPECT_EQ(hole->getBlendFunc().src, engine::blend::ZERO);
    hole->setPosition(Vec2(100, 50));
    // The position is the bottom-left corner, because layers ignore their anchor for position.
    EXPECT_EQ(hole->boundingBox(), engine::Rect(100, 50, 40, 30));
    engine::AutoreleasePool::instance().drain();
}

} // namespace
