// The picture folder of a run: names kept inside the folder, numbering, one
// picture of each scene once it has settled, and nothing without a folder.
#include "engine/nodes/Layer.h"
#include "engine/nodes/Scene.h"
#include "engine/render/PictureLog.h"
#include "tests/support/Stage.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using engine::render::PictureLog;

namespace {

// Has a type name of its own and no children, so the picture in the numbering test has to take its
// name from typeName(). The plain scene there is named after its Layer child instead.
class CitySceneStandIn : public engine::Scene {
public:
    ENGINE_CREATE_FUNC(CitySceneStandIn)
    const char* typeName() const override { return "CitySceneStandIn"; }
};

// Directory iteration has no fixed order, so the names are sorted before they are compared. With
// numbers padded to three digits, name order is also the order the pictures were taken in. A
// missing folder throws.
std::vector<std::string> filesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class PictureLogTest : public ::testing::Test {
protected:
    // The folder is set through static calls and outlives the fixture, so it is emptied here to
    // keep one test's folder from reaching the next.
    void TearDown() override { PictureLog::setFolder(""); }
    // Reports each frame to the log only after the stage has stepped it, so n counts whole frames.
    void frames(unsigned n) {
        for (unsigned i = 0; i < n; ++i) {
            stage.stepFrames(1);
            PictureLog::frameDrawn();
        }
    }

    testsupport::Stage stage;
    testsupport::TempDir dir;
};

TEST(PictureLogNames, KeepOnlyFileNameCharacters) {
    struct Case {
        const char* name;
        std::string given, kept;
    };
    // Each character outside the kept set becomes one underscore, with no merging: "../../" is six
    // characters and gives six underscores. An empty name still needs a file, hence "picture".
    const Case cases[] = {
        {"plain", "main-menu_2", "main-menu_2"},
        {"no way out of the folder", "../../etc/x", "______etc_x"},
        {"spaces and dots", "a b.png", "a_b_png"},
        {"UTF-8 bytes each replaced", "主", "___"},
        {"empty", "", "picture"},
    };
    for (const Case& c : cases) EXPECT_EQ(PictureLog::safeName(c.given), c.kept) << c.name;
}

TEST_F(PictureLogTest, NothingIsWrittenWithoutAFolder) {
    stage.runScene(engine::Scene::create());
    EXPECT_EQ(PictureLog::take("title"), "");
    frames(PictureLog::kSceneSettleFrames);
    EXPECT_TRUE(filesIn(dir.path()).empty());
}

TEST_F(PictureLogTest, EachSceneOnceSettledAndEveryRequestAreNumbered) {
    ASSERT_TRUE(PictureLog::setFolder(dir.file("run")));
    engine::Scene* title = engine::Scene::create();
    title->addChild(engine::Layer::create());
    stage.director()->runWithScene(title);
    // Stops one frame short of settling; the single frame after the check completes the count and
    // takes picture 001, which leaves 002 for the request.
    frames(PictureLog::kSceneSettleFrames - 1);
    EXPECT_TRUE(filesIn(dir.file("run")).empty()) << "not before the scene has settled";
    frames(1);
    EXPECT_EQ(PictureLog::take("main menu"), dir.file("run/002-main_menu.png"));
    stage.director()->replaceScene(CitySceneStandIn::create());
    // Runs twice the settling time, so a scene pictured a second time would leave a fourth file.
    frames(PictureLog::kSceneSettleFrames * 2);

    const std::vector<std::string> expected = {"001-scene-Layer.png", "002-main_menu.png",
                                               "003-scene-CitySceneStandIn.png"};
    EXPECT_EQ(filesIn(dir.file("run")), expected);

    // An empty folder is a valid setting that turns the log off, so the call returns true and
    // take() gives back an empty path.
    ASSERT_TRUE(PictureLog::setFolder(""));
    EXPECT_EQ(PictureLog::take("after"), "");
    EXPECT_FALSE(PictureLog::setFolder(dir.write("a-file", "x"))) << "a file is no folder";
}

} // namespace
