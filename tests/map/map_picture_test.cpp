// Pictures of the map as a window shows them, frame after frame: the built
// city with its HUD, dragged (a frame painted after each move), the courier list opened from the
// button bar with its pop-in and a tab, and closed again by its close button. Each frame the
// window's painter makes the pixels the plain painter makes.
#include "engine/render/FramePainter.h"
#include "engine/render/Renderer.h"
#include "tests/map/MapPlayStage.h"
#include "tests/support/PictureProbe.h"
#include "tests/support/TouchInput.h"

#include <string>

namespace {

using testsupport::MapPlayTest;

class MapPictureTest : public MapPlayTest {
protected:
    // This frame from the window's painter and from the plain one.
    void expectSamePictures(const std::string& what) {
        SCOPED_TRACE(what);
        const engine::render::Canvas plain = engine::render::Renderer::drawFramePlain();
        EXPECT_EQ(
            testsupport::pictureDifference(engine::render::Renderer::drawFrame(painter), plain),
            "");
    }
    // Frames one at a time, each painted.
    void stepPainted(int frames, const std::string& what) {
        for (int i = 0; i < frames; ++i) {
            stage.stepFrames(1);
            expectSamePictures(what + ", frame " + std::to_string(i + 1));
        }
    }

    engine::render::FramePainter painter;
};

TEST_F(MapPictureTest, WindowPainterMakesThePlainPaintersPixelsFrameAfterFrame) {
    buildCity(Lib::myUid);
    expectSamePictures("the built map");
    expectSamePictures("the same frame again");
    stage.drag({480, 320}, {430, 290}, 3);
    stepPainted(2, "after a drag");
    // A drag a window sees: the finger moves whole pixels, a frame painted
    // after each move (the map's kept pixels are shown shifted).
    using testsupport::TouchPhase;
    testsupport::sendTouches(TouchPhase::Begin, {{0, 430, 290}});
    for (int i = 1; i <= 4; ++i) {
        testsupport::sendTouches(TouchPhase::Move, {{0, 430.0f - 7 * i, 290.0f + 5 * i}});
        stepPainted(1, "dragged by whole pixels, move " + std::to_string(i));
    }
    testsupport::sendTouches(TouchPhase::End, {{0, 402, 310}});

    ASSERT_TRUE(tapButton(map->getChildByTag(MyMap::kTagButtonBar), 28));
    ASSERT_NE(map->getChildByTag(138), nullptr) << "the courier list";
    stepPainted(12, "the courier list comes in");
    engine::Node* panel = map->getChildByTag(138);
    ASSERT_TRUE(tapButton(panel, 38));
    stepPainted(2, "its free couriers");

    ASSERT_TRUE(tapButton(panel, 127));
    EXPECT_EQ(map->getChildByTag(138), nullptr);
    stepPainted(2, "closed");
    EXPECT_EQ(testsupport::touchRegistrationLines(), bare);
}

} // namespace
