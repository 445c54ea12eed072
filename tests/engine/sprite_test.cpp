/*
 * Checks that a sprite's path, size and flags follow the picture it is given, and that a frame
 * animation swaps those pictures at the right moment. Both fixtures read pictures from the same
 * test folder, set as the asset root after the base set-up. The animation tests put a sprite in an
 * empty scene, start the action and then advance time with stepFrames, so the picture path after a
 * counted number of frames tells which picture is showing.
 */
#include "engine/sprite.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animate.h"
#include "engine/file_utils.h"
#include "support/engine_test.h"

namespace {

class SpriteTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        eng::FileUtils::setAssetRoot(fixturePath("pictures"));
    }
};

TEST_F(SpriteTest, MissingPictureGivesNullAndOneLogLine) {
    EXPECT_EQ(eng::Sprite::create("missing/x (1).png"), nullptr);
    // The whole log is compared, so a second line for the same path, such as the texture cache's
    // own "picture not found", would fail here too.
    EXPECT_EQ(eng::Log::lines(), std::vector<std::string>{"Sprite: picture not found: missing/x (1).png"});
}

TEST_F(SpriteTest, TakesThePictureSizeAndPathAndIsCentred) {
    eng::Sprite* sprite = eng::Sprite::create("a folder/pic (2).png");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getPicturePath(), "a folder/pic (2).png");
    EXPECT_EQ(sprite->getContentSize(), eng::Size(10, 20));
    EXPECT_EQ(sprite->getAnchorPoint(), eng::Vec2(0.5f, 0.5f));
}

TEST_F(SpriteTest, ContentSizeFollowsAPictureChange) {
    eng::Sprite* sprite = eng::Sprite::create("shapes/square.png");
    ASSERT_NE(sprite, nullptr);
    EXPECT_TRUE(sprite->setTexture("shapes/wide.png"));
    EXPECT_EQ(sprite->getContentSize(), eng::Size(120, 30));
    EXPECT_EQ(sprite->getPicturePath(), "shapes/wide.png");

    // A refused change must leave the sprite as it was: path and size still belong to the wide
    // picture, not to the missing one.
    EXPECT_FALSE(sprite->setTexture("missing/y.png"));
    EXPECT_EQ(sprite->getPicturePath(), "shapes/wide.png");
    EXPECT_EQ(sprite->getContentSize(), eng::Size(120, 30));
    EXPECT_TRUE(eng::Log::contains("Sprite: picture not found: missing/y.png"));
}

TEST_F(SpriteTest, EmptySpriteHasNoPictureUntilGivenOne) {
    eng::Sprite* sprite = eng::Sprite::create();
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getPicturePath(), "");
    EXPECT_EQ(sprite->getContentSize(), eng::Size());
    EXPECT_TRUE(sprite->setTexture("listed/only.png"));
    EXPECT_EQ(sprite->getContentSize(), eng::Size(100, 50));
}

TEST_F(SpriteTest, DumpShowsPictureAndFlags) {
    eng::Sprite* sprite = eng::Sprite::create("shapes/square.png");
    ASSERT_NE(sprite, nullptr);
    sprite->setGreyscale(true);
    sprite->setAdditiveBlend(true);
    std::string dump = eng::dumpTree(sprite);
    EXPECT_NE(dump.find("Sprite "), std::string::npos) << dump;
    // Searching for one string fixes the order and spacing as well: picture first, then greyscale,
    // then additive.
    EXPECT_NE(dump.find(" picture=\"shapes/square.png\" greyscale additive"), std::string::npos) << dump;
}

// Derives from SpriteTest to get its asset root, under which the frame pictures lie.
class AnimateTest : public SpriteTest {
protected:
    const std::vector<std::string> frames_{"frames/f1.png", "frames/f2.png", "frames/f3.png"};
    static constexpr int kFramesPerPicture = 6;  // 0.1 s at 60 frames per second
};

TEST_F(AnimateTest, ShowsEachPictureForItsDelayThenRestoresTheOriginal) {
    eng::Layer* layer = runEmptyScene();
    eng::Sprite* sprite = eng::Sprite::create("shapes/square.png");
    ASSERT_NE(sprite, nullptr);
    layer->addChild(sprite);
    eng::Animate* animate = eng::Animate::create(frames_, 0.1);
    ASSERT_NE(animate, nullptr);
    EXPECT_DOUBLE_EQ(animate->getDuration(), 0.3);
    sprite->runAction(animate);

    std::vector<std::string> shown;
    for (int frame = 1; frame <= 3 * kFramesPerPicture; ++frame) {
        stepFrames(1);
        // Samples on frames 5, 11 and 17, the last frame of each picture's turn. On frame 6 the
        // second picture is already up, and on frame 18 the original is back, so sampling on the
        // multiples of six would miss the first picture.
        if (frame % kFramesPerPicture == kFramesPerPicture - 1) shown.push_back(sprite->getPicturePath());
    }
    EXPECT_EQ(shown, frames_);
    EXPECT_EQ(sprite->getPicturePath(), "shapes/square.png");
    EXPECT_EQ(sprite->getContentSize(), eng::Size(64, 64));
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);
}

TEST_F(AnimateTest, SwitchesExactlyAtTheFrameBoundary) {
    eng::Layer* layer = runEmptyScene();
    eng::Sprite* sprite = eng::Sprite::create(frames_[0]);
    layer->addChild(sprite);
    sprite->runAction(eng::Animate::create(frames_, 0.1));
    // Five frames make 5/60 s, just under the 0.1 s delay, and the sixth reaches it exactly.
    // Rounding in the summed step times must not put the switch off by a frame.
    stepFrames(kFramesPerPicture - 1);
    EXPECT_EQ(sprite->getPicturePath(), frames_[0]);
    stepFrames(1);
    EXPECT_EQ(sprite->getPicturePath(), frames_[1]);
    EXPECT_EQ(sprite->getContentSize(), eng::Size(18, 18));
}

TEST_F(AnimateTest, WithoutRestoreKeepsTheLastPicture) {
    eng::Layer* layer = runEmptyScene();
    eng::Sprite* sprite = eng::Sprite::create(frames_[0]);
    layer->addChild(sprite);
    sprite->runAction(eng::Animate::create(frames_, 0.1, false));
    // One frame past the 18 the animation lasts, so its end has been handled. The start picture
    // differs from the last frame, so an unwanted restore would show.
    stepFrames(3 * kFramesPerPicture + 1);
    EXPECT_EQ(sprite->getPicturePath(), frames_[2]);
}

TEST_F(AnimateTest, StoppedEarlyRestoresTheOriginal) {
    eng::Layer* layer = runEmptyScene();
    eng::Sprite* sprite = eng::Sprite::create("shapes/wide.png");
    layer->addChild(sprite);
    sprite->runAction(eng::Animate::create(frames_, 0.1));
    // Seven frames are about 0.117 s, inside the second picture's turn. The restore is then
    // expected from stopAllActions itself, as no frame is stepped in between.
    stepFrames(kFramesPerPicture + 1);
    EXPECT_EQ(sprite->getPicturePath(), frames_[1]);
    sprite->stopAllActions();
    EXPECT_EQ(sprite->getPicturePath(), "shapes/wide.png");
}

TEST_F(AnimateTest, SpriteFreedMidAnimationIsSafe) {
    eng::Layer* layer = runEmptyScene();
    eng::Sprite* sprite = eng::Sprite::create(frames_[0]);
    layer->addChild(sprite);
    sprite->runAction(eng::Animate::create(frames_, 0.1));
    stepFrames(kFramesPerPicture + 1);
    // From here the sprite pointer must not be used, so the test asks the action manager instead.
    // The extra frame gives a leftover action the chance to touch the freed sprite.
    sprite->removeFromParent(false);  // no cleanup: the action goes with the destructor
    stepFrames(1);
    EXPECT_EQ(director().getActionManager().totalActions(), 0u);
}

TEST_F(AnimateTest, RefusesMissingFramesAndBadDelays) {
    // One missing picture refuses the whole animation at creation, even though the first frame
    // exists. A zero delay and an empty frame list give null as well.
    EXPECT_EQ(eng::Animate::create({"frames/f1.png", "frames/none.png"}, 0.1), nullptr);
    EXPECT_TRUE(eng::Log::contains("Animate: picture not found: frames/none.png"));
    EXPECT_EQ(eng::Animate::create(frames_, 0.0), nullptr);
    EXPECT_EQ(eng::Animate::create({}, 0.1), nullptr);
}

}  // namespace
