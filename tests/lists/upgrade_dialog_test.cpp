// The courier upgrade dialog reached by touches from the map: its content,
// the upgrade button's cases at their gold boundaries, the top-up buttons
// with a second tap while the first waits, the auto-fill choice per
// account, and its close.
#include "lists/myShip.h"

#include "core/Setting.h"
#include "core/TextTables.h"
#include "core/myDb.h"
#include "tests/lists/CourierListStage.h"
#include "tests/support/TouchRegistrations.h"

#include <climits>
#include <string>
#include <vector>

namespace {

// The tests reach the dialog by taps, as a player does. openDialog puts the courier and the purse
// into the static Lib state and taps from the list to the dialog, and tapUpgradeButton presses
// what the dialog shows. Effects are read back from the request queue, from myShip's static
// amounts and from the node tree.
class UpgradeDialogTest : public testsupport::CourierListTest {
protected:
    // The first test leaves the experience item running in myDb's static state. It is switched off
    // here so that it can't raise the bonuses in another test.
    void TearDown() override {
        myDb::setIsexp(0, false);
        CourierListTest::TearDown();
    }

    // The dialog for courier 502 (entry 1), opened from its row's upgrade
    // button with these values.
    myShip* openDialog(int lv, int expShip, int stones, int gold) {
        // The values go in before the panel opens, since the dialog shows them. Index 1 is the
        // second record, the same row that is tapped below.
        Lib::jsonIship[1]["lv"] = lv;
        Lib::jsonIship[1]["exp_ship"] = expShip;
        Lib::ustone = stones;
        Lib::setGoldAmount(gold);
        myShip* panel = openFromBar();
        if (!panel) return nullptr;
        tapRow(panel, 1);
        tapDialogButton(panel, 98);
        EXPECT_NE(dialogOf(panel), nullptr);
        return panel;
    }
    static engine::Node* dialogOf(myShip* panel) {
        return panel->getChildByTag(myShip::kTagUpgradeDialog);
    }
    void tapUpgradeButton(myShip* panel, int tag) {
        stage.stepFrames(30);
        engine::Node* dialog = dialogOf(panel);
        ASSERT_NE(dialog, nullptr);
        engine::MenuItem* button = itemWithTag(dialog, tag);
        ASSERT_NE(button, nullptr) << tag;
        stage.tapNode(button);
    }
    static std::vector<std::string> labelTexts(engine::Node* root) {
        std::vector<std::string> texts;
        for (engine::LabelTTF* label : testsupport::findAllByType<engine::LabelTTF>(root))
            texts.push_back(label->getString());
        return texts;
    }
    static engine::LabelTTF* labelWith(engine::Node* root, const std::string& text) {
        for (engine::LabelTTF* label : testsupport::findAllByType<engine::LabelTTF>(root))
            if (label->getString() == text) return label;
        return nullptr;
    }
    // Takes away what a tap may have left (queued requests, the map's untouch state, a message
    // dialog) and only then presses the dialog's own close button. Tag 138 gone from the map means
    // the courier list went too, so a loop can open it afresh.
    void closeAll(myShip* panel) {
        MyMap::clearUrls();
        map->removeUntouch();
        panel->removeChildByTag(Message::kTagDialog);
        tapUpgradeButton(panel, myShip::kUpgradeClose);
        ASSERT_EQ(map->getChildByTag(138), nullptr);
    }
    // The key is the uid followed by a fixed word, so account 7 gives 7isGouXuan. Call this before
    // openDialog, because the choice is taken up when the dialog opens.
    static void storeAutoFill(const std::string& uid, int value) {
        engine::UserDefault::getInstance()->setIntegerForKey(uid + "isGouXuan", value);
        engine::UserDefault::getInstance()->flush();
    }
};

TEST_F(UpgradeDialogTest, ShowsTheCourierItsBonusesAndItsCountsRedWhileShort) {
    myDb::setIsexp(static_cast<int>(Lib::diffTime()), true); // the experience item runs
    myShip* panel = openDialog(2, 165, 16, 50);
    ASSERT_NE(panel, nullptr);
    engine::Node* dialog = dialogOf(panel);
    EXPECT_TRUE(Lib::isToshengji);
    EXPECT_EQ(panel->autoFillKey, "7isGouXuan");
    // Level 2, painted, the experience item on: +50% and 10 + 10 + 20.
    const std::vector<std::string> expected{
        "60",        "+50%",   "20", "+40%", "道具不足自动补满", "1钞票＝10经验值  1钞票＝1升级石",
        "165 / 200", "16 / 16"};
    EXPECT_EQ(labelTexts(dialog), expected);
    // Level 2 needs 200 points and 16 stones. 165 points are short and turn red, while 16 of 16
    // stones are enough and keep the normal colour.
    EXPECT_EQ(labelWith(dialog, "165 / 200")->getColor(), engine::Color3B(255, 0, 0));
    EXPECT_EQ(labelWith(dialog, "16 / 16")->getColor(), Lib::colorzong);
    EXPECT_EQ(dialog->getChildByTag(myShip::kTagTick), nullptr);
    std::vector<int> tags;
    for (engine::MenuItem* item : testsupport::findAllByType<engine::MenuItem>(dialog))
        tags.push_back(item->getTag());
    EXPECT_EQ(tags, (std::vector<int>{1, 2, 3, 0, 4}));
    // The list under the dialog takes no taps.
    tapRow(panel, 0);
    EXPECT_EQ(panel->getChildByTag(Message::kTagDialog), nullptr);
    picture("courier-upgrade-dialog");
    closeAll(panel);
}

TEST_F(UpgradeDialogTest, UpgradeButtonByWhatIsMissingAtTheGoldBoundary) {
    // One gold buys 10 points, rounded down, or one stone. From 165 of 200 points 35 are missing,
    // which cost 35 / 10 = 3 gold, while 9 missing points cost nothing. 11 of 16 stones leave 5 to
    // pay, so both together cost 8 and 7 gold is refused. Kind 205 is the upgrade with nothing
    // missing, 260 the one that fills the shortage. Message 105 answers a shortage with auto-fill
    // off, message 2 too little gold.
    const struct {
        const char* name;
        bool autoFill;
        int expShip, stones, gold;
        int kind;      // queued, 0: none
        int text;      // the message shown, -1: none
        int e, s;      // tempbuman1 and 2 after the tap, -1: as before
        bool onTheMap; // a parking space carries the courier
    } cases[] = {
        {"nothing missing, auto-fill off", false, 200, 16, 0, 205, -1, -1, -1, false},
        {"experience missing, auto-fill off", false, 199, 16, 100, 0, 105, -1, -1, false},
        {"only stones missing, auto-fill off", false, 200, 15, 100, 0, 105, -1, -1, false},
        {"35 experience for 3 gold", true, 165, 16, 3, 260, -1, 35, 0, true},
        {"35 experience, 2 gold", true, 165, 16, 2, 0, 2, 35, 0, true},
        {"9 experience for nothing", true, 191, 16, 0, 260, -1, 9, 0, true},
        {"experience for a courier on no parking space", true, 165, 16, 3, 260, -1, 35, 0, false},
        {"5 stones for 5 gold", true, 200, 11, 5, 260, -1, 0, 5, false},
        {"5 stones, 4 gold", true, 200, 11, 4, 0, 2, 0, 5, false},
        {"both for 3 + 5 gold", true, 165, 11, 8, 260, -1, 35, 5, false},
        {"both, 7 gold", true, 165, 11, 7, 0, 2, 35, 5, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        storeAutoFill("7", c.autoFill ? 1 : 0);
        // The RefPtr keeps the sprite alive for the whole pass, and its entry is popped from
        // mapObjects before the pass ends. The two counters start apart, at 40 and 20, so a change
        // to either one shows.
        engine::RefPtr<MySprite> space(MySprite::create());
        space->sid = c.onTheMap ? 502 : 999;
        space->shipExp = 40;
        space->shipExpSent = 20;
        map->mapObjects.push_back(space.get());
        // -1 tells an untouched amount from a recorded 0, such as the experience amount when only
        // stones are missing.
        myShip::tempbuman1 = myShip::tempbuman2 = -1;
        // Opened with a point short; the values the tap finds are set after.
        myShip* panel = openDialog(2, 199, 16, c.gold);
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(Setting::isGouXuan, c.autoFill);
        Lib::jsonIship[1]["exp_ship"] = c.expShip;
        Lib::ustone = c.stones;
        Message::state = 0;

        tapUpgradeButton(panel, myShip::kUpgrade);
        EXPECT_EQ(queuedKind(), c.kind);
        if (c.kind) {
            EXPECT_EQ(queued(), "/upgradeship/");
            EXPECT_EQ(Lib::v_urlType.back(), c.kind == 205 ? 1 : 0);
        }
        EXPECT_EQ(c.text >= 0 ? dialogText(panel) : "", c.text >= 0 ? msgText[c.text][0] : "");
        if (c.text >= 0) EXPECT_EQ(Message::state, myShip::kDialogNotice);
        // With auto-fill on, the shortage is recorded even when the gold is too little: with 2
        // gold the upgrade is refused, yet the amounts are 35 and 0.
        EXPECT_EQ(myShip::tempbuman1, c.e);
        EXPECT_EQ(myShip::tempbuman2, c.s);
        // The parked courier's experience moves as soon as the filling request is queued. 35
        // bought points take both counters to 40 + 35 = 75; a refused tap, or a space with another
        // courier, leaves 40 and 20.
        const bool reported = c.onTheMap && c.kind == 260;
        EXPECT_EQ(space->shipExp, reported ? 40 + c.e : 40);
        EXPECT_EQ(space->shipExpSent, reported ? 40 + c.e : 20);
        map->mapObjects.pop_back();
        closeAll(panel);
    }
}

TEST_F(UpgradeDialogTest, PricesOfAHighLevelAreHeldToTheIntRange) {
    Lib::Lv = 20;
    storeAutoFill("7", 1);
    // Level 16 needs 4^16 stones, more than an int holds.
    for (const int gold : {INT_MAX - 1, INT_MAX}) {
        SCOPED_TRACE(gold);
        myShip* panel = openDialog(16, 1590, 0, gold);
        ASSERT_NE(panel, nullptr);
        // 4^16 is 4294967296, so the need shown is cut to 2147483647 instead of wrapping.
        EXPECT_NE(labelWith(dialogOf(panel), "0 / 2147483647"), nullptr);
        tapUpgradeButton(panel, myShip::kUpgrade);
        EXPECT_EQ(myShip::tempbuman2, INT_MAX);
        // With no stones in hand the stones alone cost INT_MAX gold. Whatever the experience adds
        // must not overflow the sum, so the total is held at INT_MAX too: that much gold is
        // accepted and one less is refused.
        EXPECT_EQ(queuedKind(), gold == INT_MAX ? 260 : 0);
        closeAll(panel);
    }
}

TEST_F(UpgradeDialogTest, TopUpButtonsTakeNoSecondTapWhileTheirRequestWaits) {
    // The price of points rounds down here as well: 9 missing points are free, while 10 cost 1
    // gold and are refused without it. A refusal for gold still records the shortage, whereas a
    // full count queues nothing and leaves the amount at -1.
    const struct {
        const char* name;
        int tag;
        int expShip, stones, gold;
        int kind; // 0: nothing queued
        int text; // -1: none
        int amount;
    } cases[] = {
        {"9 experience for nothing", 1, 191, 0, 0, 258, -1, 9},
        {"10 experience, no gold", 1, 190, 0, 0, 0, 2, 10},
        {"experience full", 1, 200, 0, 100, 0, -1, -1},
        {"5 stones for 5 gold", 2, 200, 11, 5, 259, -1, 5},
        {"5 stones, 4 gold", 2, 200, 11, 4, 0, 2, 5},
        {"stones enough", 2, 199, 16, 100, 0, -1, -1},
        {"auto-fill upgrade", 3, 165, 11, 100, 260, -1, 35},
    };
    storeAutoFill("7", 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        myShip::tempbuman1 = myShip::tempbuman2 = -1;
        myShip* panel = openDialog(2, c.expShip, c.stones, c.gold);
        ASSERT_NE(panel, nullptr);
        tapUpgradeButton(panel, c.tag);
        EXPECT_EQ(queuedKind(), c.kind);
        if (c.kind) EXPECT_EQ(Lib::v_urlType.back(), 0);
        if (c.text >= 0) EXPECT_EQ(dialogText(panel), msgText[c.text][0]);
        EXPECT_EQ(c.tag == 2 ? myShip::tempbuman2 : myShip::tempbuman1, c.amount);
        if (c.kind) {
            tapUpgradeButton(panel, c.tag);
            EXPECT_EQ(Lib::v_url.size(), 1u) << "the second tap waits for the first";
        }
        closeAll(panel);
    }
}

TEST_F(UpgradeDialogTest, AutoFillChoiceIsStoredPerAccountAndFoundAgainAfterARestart) {
    myShip* panel = openDialog(2, 100, 16, 0);
    ASSERT_NE(panel, nullptr);
    engine::UserDefault* store = engine::UserDefault::getInstance();
    // The taps end switched on, so the restart below has a choice to find that differs from the
    // default.
    const struct { bool on; } taps[] = {{true}, {false}, {true}};
    for (const auto& t : taps) {
        tapUpgradeButton(panel, myShip::kAutoFill);
        EXPECT_EQ(Setting::isGouXuan, t.on);
        // The fallback -1 tells a missing key from a stored 0.
        EXPECT_EQ(store->getIntegerForKey("7isGouXuan", -1), t.on ? 1 : 0);
        EXPECT_EQ(dialogOf(panel)->getChildByTag(myShip::kTagTick) != nullptr, t.on);
    }
    closeAll(panel);

    engine::UserDefault::purge(); // the game starts again
    const struct {
        int uid;
        bool on;
    } accounts[] = {{7, true}, {8, false}};
    // Account 7's pass leaves Setting::isGouXuan true. Account 8 has nothing stored, so its pass
    // succeeds only if opening the dialog overwrites that shared flag.
    for (const auto& a : accounts) {
        SCOPED_TRACE(a.uid);
        Lib::jsonUser["uid"] = a.uid;
        panel = openDialog(2, 100, 16, 0);
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(Setting::isGouXuan, a.on);
        EXPECT_EQ(dialogOf(panel)->getChildByTag(myShip::kTagTick) != nullptr, a.on);
        closeAll(panel);
    }
}

TEST_F(UpgradeDialogTest, CloseButtonClosesTheListWithItAndGivesTheMapItsTouchesBack) {
    // Taken before the list opens and compared after the close, so a registration left behind, or
    // one of the map's not given back, shows as a difference.
    const std::vector<std::string> bare = testsupport::touchRegistrationLines();
    myShip* panel = openDialog(2, 100, 16, 0);
    ASSERT_NE(panel, nullptr);
    tapUpgradeButton(panel, myShip::kUpgradeClose);
    EXPECT_EQ(map->getChildByTag(138), nullptr);
    EXPECT_EQ(myShip::instance, nullptr) << "late answers find no panel";
    // Left set, this flag would make the list rows refuse their touches.
    EXPECT_FALSE(Lib::isToshengji);
    EXPECT_EQ(testsupport::touchRegistrationLines(), bare);
}

} // namespace
