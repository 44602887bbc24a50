// The stage of the list panel tests that play from the map: the answer
// tests' live map with its scripted server, and what a player does there
// (a tap on a bar button, a panel's button, a dialog's button or a row's
// picture), the requests that reached the server and pictures of the screen.
#pragma once

#include "engine/nodes/Menu.h"
#include "engine/render/Canvas.h"
#include "lists/wexItem.h"
#include "tests/net/AnswerFixture.h"
#include "tests/support/NodeSearch.h"
#include "tests/support/TouchRegistrations.h"
#include "widgets/Message.h"
#include "widgets/QvCxList.h"

#include <filesystem>
#include <string>
#include <vector>

namespace listpanels {

class ListPanelTest : public answertest::AnswerTest {
public:
    void SetUp() override {
        AnswerTest::SetUp();
        bareMap = testsupport::touchRegistrationLines();
    }

    // The button with that tag in any menu under root; null when none.
    static engine::Node* button(engine::Node* root, int tag) {
        if (!root) return nullptr;
        for (engine::Menu* menu : testsupport::findAllByType<engine::Menu>(root))
            if (engine::Node* item = menu->getChildByTag(tag)) return item;
        return nullptr;
    }
    // A tap where the player sees the node; false when there is none.
    bool tapOn(engine::Node* node) {
        if (!node) return false;
        stage.tapNode(node);
        return true;
    }
    bool tapBar(int tag) { return tapOn(button(map->getChildByTag(MyMap::kTagButtonBar), tag)); }
    // The dialog opened last over owner.
    static Message* dialogOver(engine::Node* owner) {
        Message* dialog = nullptr;
        if (owner)
            for (engine::Node* child : owner->getChildren())
                if (auto* message = dynamic_cast<Message*>(child)) dialog = message;
        return dialog;
    }
    static std::string dialogText(engine::Node* owner) {
        Message* dialog = dialogOver(owner);
        auto* label = dialog ? testsupport::findByType<engine::LabelTTF>(dialog) : nullptr;
        return label ? label->getString() : "";
    }
    bool tapDialog(engine::Node* owner, int tag) { return tapOn(button(dialogOver(owner), tag)); }

    // The rows of the first list under root.
    static std::vector<wexItem*> rows(engine::Node* root) {
        std::vector<wexItem*> found;
        auto* list = root ? testsupport::findByType<QvCxControl::QvCxList>(root) : nullptr;
        if (!list) return found;
        for (engine::Node* child : list->getContentLayer()->getChildren())
            if (auto* row = dynamic_cast<wexItem*>(child)) found.push_back(row);
        return found;
    }
    // A tap on the row's picture of that tag.
    bool tapRowPart(wexItem* row, int tag) {
        return tapOn(row ? row->getChildByTag(tag) : nullptr);
    }

    // Frames until every queued request has been answered.
    bool settle() {
        return stage.stepUntil([] { return Lib::v_url.empty() && !Loading::isConn; });
    }
    // The scripted answer of every request whose path starts with prefix.
    void answerAlways(const std::string& prefix, const std::string& body) {
        testserver::Script script;
        script.body = body;
        server.script(prefix, script);
    }
    void failOnce(const std::string& prefix) {
        testserver::Script script;
        script.drop = true;
        script.once = true;
        server.script(prefix, script);
    }
    std::string lastTarget() const {
        const std::vector<std::string> targets = server.targets();
        return targets.empty() ? "" : targets.back();
    }
    bool asked(const std::string& target) const {
        for (const std::string& sent : server.targets())
            if (sent == target) return true;
        return false;
    }
    std::size_t requestCount() const { return server.targets().size(); }

    // The screen as it is now, as build/pictures/<name>.png.
    void picture(const std::string& name) {
        stage.stepFrames(30);
        const std::filesystem::path folder =
            std::filesystem::path(COURIER_ASSET_DIR).parent_path() / "pictures";
        std::filesystem::create_directories(folder);
        EXPECT_TRUE(stage.picture().writePng((folder / (name + ".png")).string(), false));
    }

    std::vector<std::string> bareMap; // the map's touch registrations alone
};

} // namespace listpanels
