// The title screen on the stage with the placeholder art: the main menu after
// the sound question, what each panel button opens, the form checks in their
// order with byte lengths of Chinese text, the sound box, enter game with its
// random name, the title popup and the head chooser; the account requests
// they start, and the registration reaching the scripted server.
#include "core/TestController.h"

#include "core/Lib.h"
#include "core/Setting.h"
#include "core/TextTables.h"
#include "engine/base/Random.h"
#include "engine/input/TestKeyboard.h"
#include "engine/nodes/LabelTTF.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "lists/myFriend.h"
#include "lists/wexItem.h"
#include "net/HttpWorker.h"
#include "net/Loading.h"
#include "panels/subLayer.h"
#include "tests/server/ScriptedServer.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NodeSearch.h"
#include "tests/support/Stage.h"
#include "tests/support/TempDir.h"
#include "tests/support/TouchInput.h"
#include "widgets/CursorTextField.h"
#include "widgets/Message.h"
#include "widgets/QvCxList.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

using engine::TestKeyboard;
using engine::Vec2;

namespace {

// Builds the title screen afresh for each test on a stage stepped by hand, with a local scripted
// server behind the account requests. Lib, Loading, Setting and the engine keep their state in
// statics, so SetUp resets what an earlier test may have left. Tests go through the helpers: reach
// opens a panel, type and tapButton act on it, and takeRequests reports and clears what was
// started.
class TitleScreen : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes the test body be skipped; TearDown still runs.
        ASSERT_TRUE(server.running());
        // Set before the screen exists, so that no request can be built from the default address.
        setenv("COURIER_SERVER_URL", server.baseUrl().c_str(), 1);
        Loading::isConn = false;
        Lib::connState = 0;
        Lib::isF = true;
        Lib::myUid.clear();
        Lib::uid.clear();
        Lib::isFriend = false;
        Lib::isLoadMap = false;
        Lib::scenceId = 0;
        Lib::from_sns = "0";
        engine::FileUtils::getInstance()->setWritablePath(writable.path());
        engine::FileUtils::getInstance()->setPackageDirectory(COURIER_ASSET_DIR);
        engine::AudioEngine::getInstance()->reset();
        Lib::txt_Name.clear();
        Lib::txt_Password.clear();
        Lib::txt_rePassword.clear();
        Lib::isGuest = "0";
        Lib::HeadImg = "1";
        Lib::friendJsonIndex = -1;
        Lib::state = 0;
        TestController::isUerCentre = false;
        scene = engine::Scene::create();
        title = TestController::create();
        scene->addChild(title);
        stage.runScene(scene); // no host to ask: sound on, main menu
        settle();
    }
    void TearDown() override {
        stage.teardown();
        // Removes the source a test installed. The one in RandomNameFromTheDraw refers to a loop
        // variable that no longer exists at this point.
        engine::Random::setSource({});
        engine::FileUtils::getInstance()->setWritablePath("");
        engine::FileUtils::getInstance()->setPackageDirectory("");
        engine::AudioEngine::getInstance()->reset();
    }

    // Thirty frames let the closing animations end; tests that check a closed panel has lost its
    // parent rely on this.
    void settle() { stage.stepFrames(30); }
    // The kinds of the requests the last taps started (142 login, 143 guest
    // start, 146 registration); their loading layers are taken off before
    // an answer can act.
    std::vector<int> takeRequests() {
        std::vector<int> kinds;
        for (Loading* loading : testsupport::findAllByType<Loading>(title)) {
            // The layer's own kind comes first; when it is 0, the kind is read from the static
            // Lib::connState.
            kinds.push_back(loading->sceneKind != 0 ? loading->sceneKind : Lib::connState);
            // The abandoned request's thread ends before the next one starts:
            // two workers would write the one shared answer at once.
            if (loading->worker) loading->worker->join();
            loading->removeFromParentAndCleanup(true);
        }
        Loading::isConn = false;
        return kinds;
    }
    // Null once a form has been sent or enter game was tapped, so panelKind answers 0 then. A
    // panel that is closing is no longer the one returned here, although panelsOnScreen still
    // counts it.
    subLayer* panel() const { return title->sub.get(); }
    int panelKind() const { return panel() ? panel()->state : 0; }
    // Panels still on the screen, open or closing.
    int panelsOnScreen() const {
        return static_cast<int>(testsupport::findAllByType<subLayer>(title).size());
    }
    // Looks on the current panel only, through its background and that background's menu. There
    // must be a panel; an absent menu or button gives null, which tapOn reports as a failure.
    engine::Node* buttonOf(int tag) const {
        engine::Node* menu = panel()->spr_back->getChildByTag(subLayer::kTagMenu);
        return menu ? menu->getChildByTag(tag) : nullptr;
    }
    // The ASSERT leaves only this helper, so the test goes on after the failure without the tap.
    void tapOn(engine::Node* node) {
        ASSERT_NE(node, nullptr);
        stage.tapNode(node);
    }
    void tapButton(int tag) { tapOn(buttonOf(tag)); }
    // Takes every panel off the screen and opens the main menu again.
    void restart() {
        for (subLayer* old : testsupport::findAllByType<subLayer>(title))
            old->removeFromParentAndCleanup(true);
        title->addSubLayer(269);
    }
    // Opens the panel of that kind the way a player gets there, from the
    // main menu (the user centre only appears after a failed first load).
    void reach(int kind) {
        // Forms deeper in are reached by recursion: 223 first calls reach(224), which settles and
        // checks that panel, and then taps its button 55. In the default branch 256 is opened by
        // button 251, 268 by 267, and the sound panel by 250. The start must be the main menu, so
        // restart comes first when another panel is open.
        switch (kind) {
        case 269: break;
        case 224:
            panel()->removeFromParentAndCleanup(true);
            title->addSubLayer(224);
            break;
        case 223: reach(224), tapButton(55); break;
        case 146: reach(224), tapButton(52); break;
        default: tapButton(kind == 256 ? 251 : kind == 268 ? 267 : 250); break;
        }
        settle();
        ASSERT_EQ(panelKind(), kind);
    }
    // Taps a box and types into it; "" leaves it untouched.
    void type(int tag, const std::string& text) {
        if (text.empty()) return;
        // The keyboard is not told which box to use; the tap selects it and so has to come first.
        tapButton(tag);
        TestKeyboard::type(text);
    }
    // The text of the notice over the open form, "" when there is none.
    std::string notice() const {
        // After a form was sent there is no panel left to hold a notice.
        if (!panel()) return "";
        engine::Node* dialog = panel()->getChildByTag(Message::kTagDialog);
        if (!dialog) return "";
        auto* label = testsupport::findByType<engine::LabelTTF>(dialog);
        return label ? label->getString() : "";
    }
    int effectsPlayed(const std::string& file) const {
        int n = 0;
        // Matches part of the path, because the recorded file can include the package directory.
        // The calls add up over a test, so callers compare the count before and after a tap.
        for (const auto& call : engine::AudioEngine::getInstance()->calls())
            if (call.op == "playEffect" && call.file.find(file) != std::string::npos) ++n;
        return n;
    }

    // Members are destroyed in reverse order, so the stage goes before the log, the writable
    // directory and the server.
    testserver::ScriptedServer server;
    testsupport::TempDir writable;
    testsupport::LogCapture log;
    testsupport::Stage stage;
    engine::Scene* scene = nullptr;
    TestController* title = nullptr;
};

TEST_F(TitleScreen, StartsAtTheMainMenuOverTheTitlePicture) {
    EXPECT_TRUE(Lib::touchUrl);
    EXPECT_TRUE(log.contains("jinru----java"));
    EXPECT_EQ(panelKind(), 269);
    // The pointer in title->sub and the child found by tag must be the same node; buttons are
    // looked up through the first.
    EXPECT_EQ(title->getChildByTag(TestController::kTagPanel), panel());
    EXPECT_EQ(panelsOnScreen(), 1);
    // The title picture lies under the menu from the origin.
    engine::Node* picture = title->getChildren().front();
    EXPECT_NE(picture, panel());
    EXPECT_EQ(picture->getAnchorPoint(), Vec2(0, 0));
}

// One tap on one panel. When opens equals from, the tap must leave the very same panel in place.
struct ButtonCase {
    const char* name;
    int from;
    int tag;
    int opens;         // the panel kind shown afterwards
    bool fromCloses;   // the old panel stays for its close animation
    const char* trace; // a log line the tap writes, or ""
};

// Each case starts from a fresh main menu, so the rows do not depend on their order. Right after
// the tap it checks what has to happen at once, and after settle that a single panel remains.
TEST_F(TitleScreen, EachButtonOpensItsPanel) {
    const ButtonCase cases[] = {
        {"help", 269, 251, 256, false, ""},
        {"about", 269, 267, 268, false, ""},
        {"sound", 269, 250, 250, false, ""},
        {"exit calls the host, menu stays", 269, 263, 269, false, "jni :not"},
        {"more games calls the host, menu stays", 269, 252, 269, false, "jni :not"},
        {"register form", 224, 52, 146, false, "223u"},
        {"login form", 224, 55, 223, true, ""},
        {"user centre closed", 224, 127, 269, false, ""},
        {"login form closed", 223, 127, 224, true, ""},
        {"register form closed", 146, 127, 224, true, ""},
        {"transparent button", 146, 257, 146, false, ""},
        {"sound closed", 250, 127, 269, false, ""},
        {"help closed", 256, 119, 269, false, ""},
        {"about closed", 268, 119, 269, false, ""},
    };
    for (const ButtonCase& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        reach(c.from);
        subLayer* before = panel();
        // Keeps the old panel alive after the screen lets go of it; its parent and isClose are
        // still read below.
        engine::RefPtr<subLayer> keep(before);
        log.clear();
        const int clicks = effectsPlayed("click.caf");
        tapButton(c.tag);
        EXPECT_EQ(effectsPlayed("click.caf"), clicks + 1);
        if (*c.trace) {
            EXPECT_TRUE(log.contains(c.trace));
        }
        EXPECT_EQ(panelKind(), c.opens);
        // The kind alone would also match a new panel of the same kind, so the object is compared.
        // The closing checks do not apply to a panel that stays.
        if (c.opens == c.from) {
            EXPECT_EQ(panel(), before);
            continue;
        }
        // Replaced at once, or closing with its animation beside the new one.
        EXPECT_EQ(before->getParent() == title, c.fromCloses);
        EXPECT_TRUE(before->isClose);
        settle();
        EXPECT_EQ(before->getParent(), nullptr);
        EXPECT_EQ(panelsOnScreen(), 1);
    }
}

// What is typed into one form and what must follow. An empty string leaves that box untouched, and
// login cases leave repeat empty.
struct FormCase {
    const char* name;
    int form;
    std::string name_, password, repeat;
    int message; // msgText entry shown, or -1 when the form is sent
};

// The cases with two faults fix the order: "ab" with "12345" gives 111 for the password, not 119
// for the name. Lengths are in UTF-8 bytes, so "王" counts 3 and passes where "ab" fails. A repeat
// of "123" gives 15 and not 111, as it is only compared with the password.
TEST_F(TitleScreen, FormChecksInTheirOrder) {
    const FormCase cases[] = {
        {"login untouched", 223, "", "", "", 14},
        {"login name only", 223, "abc", "", "", 14},
        {"login 5-byte password before a short name", 223, "ab", "12345", "", 111},
        {"login 2-byte name", 223, "ab", "123456", "", 119},
        {"login one Chinese character is 3 bytes", 223, "王", "123456", "", -1},
        {"login sent", 223, "courier", "secret1", "", -1},
        {"register untouched repeat", 146, "abc", "123456", "", 14},
        {"register short password", 146, "abc", "12345", "12345", 111},
        {"register two ASCII letters", 146, "ab", "123456", "123456", 119},
        {"register two Chinese characters", 146, "王五", "123456", "123456", -1},
        {"register repeat of another length", 146, "abc", "123456", "1234567", 15},
        {"register repeat differs in its last byte", 146, "abc", "123456", "123457", 15},
        {"register short repeat fails on the match", 146, "abc", "123456", "123", 15},
        {"register sent", 146, "courier", "secret1", "secret1", -1},
    };
    for (const FormCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared so that a name found afterwards can only come from this case.
        Lib::txt_Name.clear();
        Lib::isGuest = "0";
        restart();
        reach(c.form);
        subLayer* form = panel();
        engine::RefPtr<subLayer> keep(form);
        type(57, c.name_);
        type(58, c.password);
        type(59, c.repeat);
        tapButton(50);
        // Taken before the checks so that a request is stopped in each case, also when one was
        // sent against expectation.
        const std::vector<int> sent = takeRequests();
        if (c.message >= 0) {
            EXPECT_TRUE(sent.empty());
            EXPECT_EQ(notice(), msgText[c.message][0]);
            EXPECT_EQ(Message::state, 86);
            EXPECT_EQ(panel(), form) << "the form stays open";
            EXPECT_EQ(Lib::isGuest, "0");
            // The match is checked after the name has been stored, so Lib::txt_Name changes
            // although nothing is sent. isGuest still holds "0" then.
            if (c.message == 15) {
                EXPECT_EQ(Lib::txt_Name, c.name_);
            }
        } else {
            EXPECT_EQ(panel(), nullptr);
            EXPECT_EQ(form->getParent(), nullptr) << "removed at once";
            EXPECT_EQ(Lib::txt_Name, c.name_);
            EXPECT_EQ(Lib::txt_Password, c.password);
            EXPECT_EQ(Lib::isGuest, "2");
            // Exactly one request, a login from form 223 or a registration from form 146.
            EXPECT_EQ(sent, std::vector<int>{c.form == 223 ? 142 : 146});
        }
    }
}

// After six backspaces the box holds an empty text, not a null pointer, so the form has to look at
// the content to find it empty.
TEST_F(TitleScreen, ABoxTypedIntoAndEmptiedAgainCountsAsEmpty) {
    reach(223);
    type(57, "abc");
    type(58, "123456");
    TestKeyboard::backspace(6);
    ASSERT_NE(panel()->txt_loginPassword->getEnteredText(), nullptr);
    tapButton(50);
    EXPECT_EQ(notice(), msgText[14][0]);
}

// Four of these characters take 4 * 3 = 12 bytes, and a fifth would make 15. Characters are typed
// singly, so that the box can refuse a space or the fifth one and keep the rest. The repeat loses
// its space and so equals the password, which lets the form be sent.
TEST_F(TitleScreen, BoxesKeepTwelveBytesAndNoSpaces) {
    reach(146);
    tapButton(57);
    TestKeyboard::typeEachCharacter("王 五六七八");
    type(58, "123456");
    tapButton(59);
    TestKeyboard::typeEachCharacter("123 456");
    tapButton(50);
    EXPECT_EQ(takeRequests(), std::vector<int>{146});
    EXPECT_EQ(Lib::txt_Name, "王五六七") << "the fifth character would pass 12 bytes";
    EXPECT_EQ(Lib::txt_rePassword, "123456");
}

// Two taps must bring the effects switch and the check mark back to where they began, from either
// start, while the music switch stays on.
TEST_F(TitleScreen, SoundBoxTogglesTheEffectsOnly) {
    for (bool effectsOn : {true, false}) {
        SCOPED_TRACE(effectsOn ? "effects on" : "effects off");
        Setting::isSoundbg = true;
        Setting::isSoundEffect = effectsOn;
        restart();
        reach(250);
        // Looks the mark up again at each use, because taps add and remove it.
        auto mark = [&] { return buttonOf(64)->getChildByTag(subLayer::kTagCheckMark); };
        EXPECT_EQ(mark() != nullptr, effectsOn);
        tapButton(64);
        EXPECT_EQ(Setting::isSoundEffect, !effectsOn);
        EXPECT_EQ(mark() != nullptr, !effectsOn);
        tapButton(64);
        EXPECT_EQ(Setting::isSoundEffect, effectsOn);
        EXPECT_EQ(mark() != nullptr, effectsOn);
        EXPECT_TRUE(Setting::isSoundbg);
    }
    // At the whole-number centre of the 55 x 37 box.
    Setting::isSoundEffect = false;
    tapButton(64);
    ASSERT_NE(buttonOf(64)->getChildByTag(subLayer::kTagCheckMark), nullptr);
    // Halves are cut to whole numbers: 55 / 2 gives 27 and 37 / 2 gives 18, not 27.5 and 18.5.
    EXPECT_EQ(buttonOf(64)->getChildByTag(subLayer::kTagCheckMark)->getPosition(), Vec2(27, 18));
}

// An answer of 1 means no sound and turns off both switches, unlike the start in SetUp. reach(250)
// works only if the main menu follows that answer.
TEST_F(TitleScreen, HostAnswerOfOneShowsTheSoundBoxUnchecked) {
    title->addMusic(1);
    EXPECT_FALSE(Setting::isSoundbg);
    EXPECT_FALSE(Setting::isSoundEffect);
    settle();
    reach(250);
    EXPECT_EQ(buttonOf(64)->getChildByTag(subLayer::kTagCheckMark), nullptr);
}

struct RandomCase {
    const char* name;
    long draw;
    const char* registered;
};

// Fixes the ends of the range. Draw 0 gives 1, so no player is named 0; 2^31 - 129 still gives
// 999999, while the largest draw, 2^31 - 1, gives 1000000.
TEST_F(TitleScreen, RandomNameFromTheDraw) {
    const RandomCase cases[] = {
        {"lowest draw", 0, "1"},
        {"middle draw", 1L << 30, "500000"},
        {"highest exact draw", (1L << 31) - 129, "999999"},
        {"top draws round up", (1L << 31) - 1, "1000000"},
    };
    for (const RandomCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Captures the case by reference, which holds because the name is drawn within the same
        // pass of the loop.
        engine::Random::setSource([&c] { return c.draw; });
        EXPECT_EQ(TestController::randomName(), c.registered);
    }
}

// Enter game sends a registration, kind 146, under a random name. The source is fixed at 2^30,
// which gives 500000.
TEST_F(TitleScreen, EnterGameNamesThePlayerAndLeavesTheMainMenu) {
    engine::Random::setSource([] { return 1L << 30; });
    subLayer* menu = panel();
    engine::RefPtr<subLayer> keep(menu);
    tapButton(270);
    EXPECT_EQ(menu->getParent(), nullptr);
    EXPECT_EQ(Lib::txt_Name, "500000");
    EXPECT_EQ(Lib::isGuest, "2");
    // A blocking request: its overlay is up over the title screen.
    auto* loading = testsupport::findByType<Loading>(title);
    ASSERT_NE(loading, nullptr);
    EXPECT_EQ(loading->connType, 1);
    EXPECT_NE(loading->getChildByTag(Lib::kTagLoading), nullptr);
    EXPECT_EQ(takeRequests(), std::vector<int>{146});

    // A name handed over by the platform login is kept, with its password.
    restart();
    // The random source is still in place, so keeping this name shows that a name already set wins
    // over the draw.
    title->setLogin("平台用户");
    tapButton(270);
    EXPECT_EQ(takeRequests(), std::vector<int>{146});
    EXPECT_EQ(Lib::txt_Name, "平台用户");
    EXPECT_EQ(Lib::txt_Password, platformLoginPassword());
    for (const std::string& line : log.lines())
        EXPECT_EQ(line.find(platformLoginPassword()), std::string::npos) << line;
}

// Unlike the main menu on enter game, the user centre closes with its animation: isClose is set at
// once, but the parent is gone only after settle.
TEST_F(TitleScreen, GuestStartClosesTheUserCentre) {
    reach(224);
    subLayer* centre = panel();
    engine::RefPtr<subLayer> keep(centre);
    tapButton(51);
    EXPECT_EQ(takeRequests(), std::vector<int>{143});
    EXPECT_TRUE(log.contains("ggggm"));
    EXPECT_EQ(Lib::isGuest, "2");
    EXPECT_TRUE(centre->isClose);
    settle();
    EXPECT_EQ(centre->getParent(), nullptr);
}

TEST_F(TitleScreen, TitlePopupLeadsToTheUserCentre) {
    title->addYongHuZongXin();
    settle();
    // Read after addYongHuZongXin, which puts the popup into this static pointer.
    engine::Sprite* popup = TestController::tanchu0;
    ASSERT_NE(popup, nullptr);
    auto* menu = testsupport::findByType<engine::Menu>(popup);
    ASSERT_NE(menu, nullptr);
    const engine::Size size = popup->getContentSize();
    // The buttons stand 18 percent of the height above and below the middle: at a height of 100,
    // at 68 and 32. The sum is computed in double and narrowed to float once.
    const float h = size.height;
    EXPECT_EQ(menu->getChildByTag(1000)->getPosition(),
              Vec2(size.width / 2, static_cast<float>(h * 0.5 + h * 0.18)));
    EXPECT_EQ(menu->getChildByTag(1001)->getPosition(),
              Vec2(size.width / 2, static_cast<float>(h * 0.5 - h * 0.18)));

    // This button sends nothing. It hides the popup without taking the dimmer away and opens the
    // user centre, and isUerCentre stays true until that panel is closed.
    tapOn(menu->getChildByTag(1001));
    EXPECT_TRUE(takeRequests().empty());
    EXPECT_FALSE(popup->isVisible());
    EXPECT_NE(title->getChildByTag(TestController::kTagDimmer), nullptr);
    EXPECT_EQ(panelKind(), 224);
    EXPECT_TRUE(TestController::isUerCentre);
    settle();
    tapButton(127);
    EXPECT_FALSE(TestController::isUerCentre);
    EXPECT_EQ(panelKind(), 269);

    // Its enter-game button logs in again with what is already typed.
    title->addYongHuZongXin();
    settle();
    // tanchu0 is read again, since popup is the one hidden in the first round.
    tapOn(testsupport::findByType<engine::Menu>(TestController::tanchu0)->getChildByTag(1000));
    EXPECT_EQ(takeRequests(), std::vector<int>{142});
}

// Here the request is left to run: frames are stepped until the server has seen a target, and the
// path must end in the drawn name.
TEST_F(TitleScreen, EnterGameRegistersWithTheServer) {
    engine::Random::setSource([] { return 1L << 30; });
    tapButton(270);
    ASSERT_TRUE(stage.stepUntil([&] { return !server.targets().empty(); }));
    EXPECT_EQ(server.targets(), std::vector<std::string>{"/register/500000"});
    // Joins the worker thread and removes its layer before the fixture is torn down.
    takeRequests();
}

// Follows one choice from the head button to the form: the chosen row's index goes to
// Lib::friendJsonIndex, and the form's head picture changes to match.
TEST_F(TitleScreen, HeadChooserOverTheRegistrationForm) {
    reach(146);
    tapButton(49);
    EXPECT_TRUE(log.contains("----head1------"));
    EXPECT_EQ(Lib::state, 155);
    // The cast gives null both for no child and for a child of another type, so the next check
    // covers both.
    auto* chooser = dynamic_cast<myFriend*>(title->getChildByTag(TestController::kTagChooser));
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(myFriend::instance, chooser);
    settle();
    auto* list = testsupport::findByType<QvCxControl::QvCxList>(chooser);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->rowCount(), Lib::HeadNum);
    // Rows in columns of two: the fourth is under the third.
    auto* third = dynamic_cast<wexItem*>(list->getContentLayer()->getChildren()[2]);
    auto* fourth = dynamic_cast<wexItem*>(list->getContentLayer()->getChildren()[3]);
    EXPECT_EQ(third->getPositionX(), fourth->getPositionX());
    EXPECT_GT(third->getPositionY(), fourth->getPositionY());

    // The chooser sees taps before the form below it.
    tapOn(fourth);
    EXPECT_EQ(title->getChildByTag(TestController::kTagChooser), nullptr);
    EXPECT_EQ(myFriend::instance, nullptr);
    EXPECT_EQ(Lib::friendJsonIndex, 3);
    auto* head =
        dynamic_cast<engine::Sprite*>(panel()->spr_back->getChildByTag(subLayer::kTagHead));
    ASSERT_NE(head, nullptr);
    // Compares texture objects, not pixels, so it relies on both sprites sharing the one loaded
    // for that file.
    EXPECT_EQ(head->getTexture(), engine::Sprite::create("ui-touxiang3.png")->getTexture());
    EXPECT_EQ(panelKind(), 146) << "the form stays";

    // Its close button only closes it.
    tapButton(49);
    settle();
    chooser = dynamic_cast<myFriend*>(title->getChildByTag(TestController::kTagChooser));
    ASSERT_NE(chooser, nullptr);
    // The background is the last child added to the chooser, and the close button sits in its
    // menu.
    engine::Node* back = chooser->getChildren().back();
    tapOn(back->getChildByTag(myFriend::kTagMenu)->getChildByTag(127));
    EXPECT_EQ(title->getChildByTag(TestController::kTagChooser), nullptr);
    // Closing without a choice keeps the index of the earlier one.
    EXPECT_EQ(Lib::friendJsonIndex, 3);
}

// Lets a login reach the server and compares its whole path. The name is URL-encoded there and the
// password is part of the path, yet no log line may contain it.
TEST_F(TitleScreen, LoginFormLogsInByNameWithoutLoggingThePassword) {
    reach(223);
    type(57, "王五");
    type(58, "secret1");
    tapButton(50);
    ASSERT_TRUE(stage.stepUntil([&] { return !server.targets().empty(); }));
    EXPECT_EQ(server.targets(), std::vector<std::string>{
                                    "/login/2/0/0/" + Loading::URLEncode("王五") + "/secret1/0"});
    // Joins the worker first, so that it can add no more lines while the log is searched.
    takeRequests();
    for (const std::string& line : log.lines())
        EXPECT_EQ(line.find("secret1"), std::string::npos) << line;
}

} // namespace
