/*
 * Checks the guided tour of the pet page: where its spots fall on windows of different sizes, and
 * how taps move it on. The tour lays a clipping node over the page whose stencil sits on the
 * current spot, and each tap goes to the tour instead of the button beneath. After the last step
 * the node is gone and the page's buttons work again.
 */
#include "rewards/PetGuide.h"

#include "engine/clipping_node.h"
#include "hub_rewards_test.h"

namespace {

using PetGuideTest = rewardstest::HubRewardsTest;

// Narrower than 720, the expected spot is the design scaled about the window's middle: at 540 by
// 960 the scale is 0.75, so x is 100 * 0.75 = 75 and y is 400 * 0.75 + 960 * 0.125 = 420. Wider,
// it only shifts by half the extra width: at 1080, 100 + 180 = 280.
TEST_F(PetGuideTest, SpotsMapFromTheDesignWidthToTheWindow) {
    struct Case {
        eng::Size window;
        eng::Vec2 design, shown;
    } cases[] = {
        {{540, 960}, {100, 400}, {75, 420}},
        {{720, 1280}, {100, 400}, {100, 400}},
        {{1080, 1920}, {100, 400}, {280, 400}},
        {{640, 1280}, {360, 640}, {320, 640}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window.width);
        const eng::Vec2 got = petguide::mapSpot(c.design, c.window);
        EXPECT_NEAR(got.x, c.shown.x, 1e-3);
        EXPECT_NEAR(got.y, c.shown.y, 1e-3);
    }
}

TEST_F(PetGuideTest, EachTapShowsTheNextStepAndTheThirdEndsTheTour) {
    struct Case {
        float width, height;
    } windows[] = {{540, 1280}, {720, 1280}, {1080, 1280}};  // the height is the fixed design height
    for (const Case& w : windows) {
        SCOPED_TRACE(w.width);
        director().setFrameSize({w.width, w.height});
        // The first step stores this setting as true, so it is cleared to make the tour open again
        // for each window.
        settings::set(settings::kPetGuide, false);
        openHubAt(30);  // the idle chain opens the pet guide
        showPage(hub::kPetPage);
        PetLayer* page = petPage();
        EXPECT_TRUE(settings::get(settings::kPetGuide)) << "stored by the first step";
        const eng::Size win = director().getVisibleSize();
        const eng::Vec2 pet = page->getPet()->getPosition();
        const eng::Vec2 panel = page->getRoom()->getChildByName("haogandu")->getPosition();
        const eng::Vec2 hat = page->getRoom()->getChildByName("Button_hat")->getPosition();
        // One entry per step, in tour order; kSteps must not exceed these three or the loop reads
        // past the array.
        const eng::Vec2 spots[] = {petguide::mapSpot({pet.x, pet.y + 150}, win),
                                   petguide::mapSpot({panel.x, panel.y - 120}, win),
                                   petguide::mapSpot({hat.x, hat.y - 120}, win)};
        for (int step = 0; step < petguide::kSteps; ++step) {
            SCOPED_TRACE(step);
            // Looked up afresh on each step, so the test does not depend on the tour keeping one
            // node.
            auto* guide = dynamic_cast<eng::ClippingNode*>(page->getChildByName(petguide::kGuideName));
            ASSERT_NE(guide, nullptr);
            EXPECT_EQ(page->getGuideStep(), step);
            EXPECT_NEAR(guide->getStencil()->getPositionX(), spots[step].x, 1e-3);
            EXPECT_NEAR(guide->getStencil()->getPositionY(), spots[step].y, 1e-3);
            const int coins = PropSystem::getInstance()->coin;
            // Under the tour the costume button (the last step's spot) and the carrot button do nothing.
            tapNode(page->getRoom()->getChildByName(step % 2 == 0 ? "Button_hat" : "Button_luobo"));
            stepFrames(1);
            EXPECT_EQ(PropSystem::getInstance()->coin, coins);
            EXPECT_EQ(LevelScene::myLevelScene->getChildByTag(hub::kWardrobeTag), nullptr) << "a tap only advances the tour";
        }
        EXPECT_EQ(page->getChildByName(petguide::kGuideName), nullptr);
        EXPECT_EQ(page->getGuideStep(), 3);
        // The same button that did nothing during steps 0 and 2 now opens the wardrobe.
        tapButton(page->getRoom(), "Button_hat");
        stepFrames(1);
        EXPECT_NE(LevelScene::myLevelScene->getChildByTag(hub::kWardrobeTag), nullptr) << "the page is free again";
    }
}

}  // namespace
