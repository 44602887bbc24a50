// Frame animation under the director's frames at a fixed dt.
#include "engine/actions/Animate.h"
#include "engine/actions/RepeatForever.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/textures/Animation.h"
#include "engine/textures/AnimationCache.h"
#include "engine/textures/SpriteFrame.h"
#include "engine/textures/Texture2D.h"
#include "tests/support/Stage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::Animate;
using engine::Animation;
using engine::Rect;
using engine::SpriteFrame;

namespace {

// Writes down every frame put on it: "0".."n" for animation frames, "own"
// for its own picture.
class RecordingSprite : public engine::Sprite {
public:
    // The base class has to take the frame first, because name() reads the texture rectangle that
    // this call sets.
    void setDisplayFrame(SpriteFrame* frame) override {
        Sprite::setDisplayFrame(frame);
        shown.push_back(name());
    }
    std::string name() const {
        const Rect& r = getTextureRect();
        // The rows tell the pictures apart: animation frames lie at y = 0 and the sprite's own
        // picture at y = 16. Along the top row, x = 32 gives 32 / 16 = frame 2.
        if (r.origin.y != 0) return "own";
        return std::to_string(static_cast<int>(r.origin.x) / 16);
    }
    std::vector<std::string> shown;
};

class AnimateTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Three bytes per pixel for 64 by 32 pixels, as the RGB888 format below expects.
        std::vector<unsigned char> rgb(64 * 32 * 3, 90);
        texture_ = engine::Texture2D::createWithData(
            rgb.data(), rgb.size(), engine::Texture2D::PixelFormat::RGB888, 64, 32);
        sprite_ = new RecordingSprite();
        sprite_->initWithTexture(texture_, Rect(0, 16, 64, 16)); // its own picture
        sprite_->autorelease();
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(sprite_);
        stage_.runScene(scene);
        // Drops whatever was recorded while the sprite was set up, so a test sees only what its
        // action shows.
        sprite_->shown.clear();
    }

    // n frames, 16 wide each, along the texture's top; frame i starts at x = 16 i.
    Animation* animation(int n, float delay, bool restore) {
        Animation* a = Animation::create();
        for (int i = 0; i < n; ++i)
            a->addSpriteFrame(SpriteFrame::createWithTexture(texture_, Rect(16.0f * i, 0, 16, 16)));
        a->setDelayPerUnit(delay);
        a->setRestoreOriginalFrame(restore);
        return a;
    }

    // What each frame of the director showed: the frames put on the sprite during it.
    std::vector<std::string> run(engine::Action* action, int frames, float dt) {
        // The result has one entry more than the number of frames: entry 0 is what runAction put
        // up at once, before any time passed.
        std::vector<std::string> seen;
        sprite_->runAction(action);
        seen.push_back(join());
        for (int i = 0; i < frames; ++i) {
            stage_.stepFrames(1, dt);
            seen.push_back(join());
        }
        return seen;
    }
    // Reading also empties the record, so each call reports only what came since the last one.
    // Several pictures in one frame are joined in order, as in "own,0", and "-" stands for none.
    std::string join() {
        std::string text;
        for (const std::string& s : sprite_->shown) text += (text.empty() ? "" : ",") + s;
        sprite_->shown.clear();
        return text.empty() ? "-" : text;
    }

    testsupport::Stage stage_;
    engine::Texture2D* texture_ = nullptr;
    RecordingSprite* sprite_ = nullptr;
};

} // namespace

TEST_F(AnimateTest, ShowsEachFrameForItsDelay) {
    struct Case {
        const char* name;
        bool restore;
        std::vector<std::string> perFrame; // the start, then each frame of 0.25 s
        std::string last;
    };
    const Case cases[] = {
        {"keeps the last frame", false, {"0", "1", "2", "3", "-", "-"}, "3"},
        {"restores its own frame", true, {"0", "1", "2", "3", "own", "-"}, "own"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case before may have left frame 3 on the sprite. Its own picture must be back before
        // the animation starts, since that is what a restoring animation returns to.
        sprite_->setDisplayFrame(SpriteFrame::createWithTexture(texture_, Rect(0, 16, 64, 16)));
        sprite_->shown.clear();
        Animate* animate = Animate::create(animation(4, 0.25f, c.restore));
        ASSERT_NE(animate, nullptr);
        EXPECT_FLOAT_EQ(animate->getDuration(), 1.0f);
        // Four frames of 0.25 end at step 4. There the restoring case puts its own picture back,
        // while the other shows nothing new because frame 3 is already up.
        EXPECT_EQ(run(animate, 5, 0.25f), c.perFrame);
        EXPECT_EQ(sprite_->name(), c.last);
        EXPECT_EQ(sprite_->numberOfRunningActions(), 0u);
    }
}

TEST_F(AnimateTest, GivenDurationSpreadsTheFrames) {
    // Five frames of 0.1 s played once over 1.0 s: each shows for 0.2 s.
    Animate* animate = Animate::create(1.0f, animation(5, 0.1f, false));
    EXPECT_EQ(run(animate, 6, 0.1f), (std::vector<std::string>{"0", "-", "1", "-", "2", "-", "3"}));
    // Only 0.6 of the 1.0 seconds have run, so the first animation is stopped before a second one
    // takes over the same sprite.
    sprite_->stopAllActions();
    EXPECT_EQ(run(Animate::create(1.0f, animation(5, 0.1f, false)), 5, 0.2f),
              (std::vector<std::string>{"0", "1", "2", "3", "4", "-"}));
}

TEST_F(AnimateTest, EachFrameComesOnTheStepThatReachesItsStart) {
    struct Case {
        const char* name;
        int frames;
        float delay, dt;
        int steps;
        std::vector<std::string> changes; // "step:frame" for each frame put on the sprite
    };
    // The expected step is the frame's start divided by dt, rounded up: 0.18 * 60 = 10.8 gives
    // step 11 and 0.36 * 60 = 21.6 gives 22. Where the division is even, as with 0.25 * 60 = 15,
    // small float errors in the summed steps must not delay the change to step 16.
    const Case cases[] = {
        {"quarter seconds at 1/60", 4, 0.25f, 1.0f / 60, 61, {"15:1", "30:2", "45:3", "60:own"}},
        {"0.18 s frames at 1/60", 3, 0.18f, 1.0f / 60, 34, {"11:1", "22:2", "33:own"}},
        {"0.1 s frames at 0.1 s", 3, 0.1f, 0.1f, 4, {"1:1", "2:2", "3:own"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> seen =
            run(Animate::create(animation(c.frames, c.delay, true)), c.steps, c.dt);
        std::vector<std::string> changes;
        // Entry 0 is the picture shown at the start, not a change reached by a step, so counting
        // begins at 1.
        for (std::size_t step = 1; step < seen.size(); ++step)
            if (seen[step] != "-") changes.push_back(std::to_string(step) + ":" + seen[step]);
        EXPECT_EQ(changes, c.changes);
    }
}

TEST_F(AnimateTest, RepeatsForeverRestoringAtEachCycleEnd) {
    auto* repeat = engine::RepeatForever::create(Animate::create(animation(3, 0.5f, true)));
    // A cycle lasts 1.5 seconds, so step 3 both ends one and begins the next: the own picture goes
    // back and frame 0 follows within the same frame.
    EXPECT_EQ(run(repeat, 7, 0.5f),
              (std::vector<std::string>{"0", "1", "2", "own,0", "1", "2", "own,0", "1"}));
    EXPECT_EQ(sprite_->numberOfRunningActions(), 1u);

    // Without restoring, the cycle starts again from its first frame.
    sprite_->stopAllActions();
    auto* plain = engine::RepeatForever::create(Animate::create(animation(2, 0.5f, false)));
    EXPECT_EQ(run(plain, 4, 0.5f), (std::vector<std::string>{"0", "1", "0", "1", "0"}));
}

TEST_F(AnimateTest, NothingToShowIsHarmless) {
    // The game leaves out frames the cache lacks, so an animation may be empty.
    auto* empty = engine::RepeatForever::create(Animate::create(animation(0, 0.18f, true)));
    // With no frames a cycle has nothing to wait for, yet each step must return and leave the
    // sprite untouched.
    EXPECT_EQ(run(empty, 3, 0.25f), (std::vector<std::string>{"-", "-", "-", "-"}));
    EXPECT_EQ(Animate::create(nullptr), nullptr);
    EXPECT_EQ(Animate::create(1.0f, nullptr), nullptr);

    // A node that is no sprite is left alone.
    engine::Node* node = engine::Node::create();
    stage_.runningScene()->addChild(node);
    node->runAction(Animate::create(animation(2, 0.25f, true)));
    stage_.stepFrames(3, 0.25f);
    // The action still runs out its 0.5 seconds on a plain node and is then removed like any
    // other.
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(AnimateTest, CloneAndCache) {
    Animation* a = animation(2, 0.25f, false);
    // Given 0.8 seconds where the frames alone would make 0.5, so a clone that worked out its
    // duration afresh would be noticed.
    Animate* original = Animate::create(0.8f, a);
    auto* copy = dynamic_cast<Animate*>(original->clone());
    ASSERT_NE(copy, nullptr);
    // The copy refers to the very same Animation object instead of duplicating its frames.
    EXPECT_EQ(copy->getAnimation(), a);
    EXPECT_FLOAT_EQ(copy->getDuration(), 0.8f);

    engine::AnimationCache* cache = engine::AnimationCache::getInstance();
    cache->addAnimation(a, "walk");
    EXPECT_EQ(cache->animationByName("walk"), a);
    EXPECT_EQ(cache->animationByName("run"), nullptr);
    cache->removeAnimationByName("walk");
    EXPECT_EQ(cache->animationByName("walk"), nullptr);
    // The cache is reached through getInstance() and so outlasts this test; emptying it keeps
    // entries from leaking into others.
    cache->removeAllAnimations();
}
