/*
 * Checks how holds owned by nodes keep LevelScene::rewarding up and what ends them: a release
 * call, the owner leaving its parent, a replaced scene, or a release of everything. A hold can
 * also move to another node and then no longer depends on its first owner. The fixture drops
 * leftover holds before each test, because they are not kept in the fixture itself.
 */
#include <gtest/gtest.h>

#include "engine/director.h"
#include "hub/LevelScene.h"
#include "hub/RewardingGuard.h"
#include "support/engine_test.h"

namespace {

class RewardingGuardTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        guard::releaseAll();
    }
};

TEST_F(RewardingGuardTest, TheGuardIsUpWhileAnyHoldIsHeldAndAHoldLetsGoWhenItsOwnerLeaves) {
    eng::Layer* layer = runEmptyScene();
    eng::Node* popup = eng::Node::create();
    eng::Node* other = eng::Node::create();
    layer->addChild(popup);
    layer->addChild(other);

    guard::raise(popup);
    guard::raise(popup);  // the same hold
    guard::raise(other);
    EXPECT_EQ(guard::heldCount(), 2);
    // Takes the count from 2 to 1, and popup's remaining hold must keep the flag up.
    guard::release(other);
    EXPECT_TRUE(LevelScene::rewarding);

    popup->removeFromParent();  // cut short: no release call ever comes
    EXPECT_FALSE(LevelScene::rewarding);
    EXPECT_EQ(guard::heldCount(), 0);
    guard::release(popup);  // a late end-of-show callback changes nothing
    EXPECT_FALSE(LevelScene::rewarding);
}

TEST_F(RewardingGuardTest, AReplacedSceneLetsGoOfItsPopupsHolds) {
    eng::Layer* layer = runEmptyScene();
    eng::Node* popup = eng::Node::create();
    layer->addChild(popup);
    guard::raise(popup);
    runScene(eng::Scene::create());
    EXPECT_FALSE(LevelScene::rewarding);
}

TEST_F(RewardingGuardTest, AHandedOnHoldStaysUpAfterItsFirstOwnerLeavesUntilTheHeirReleasesIt) {
    eng::Layer* hub = runEmptyScene();
    eng::Node* popup = eng::Node::create();
    hub->addChild(popup);
    guard::raise(popup);
    // Must come before the removal below, which would otherwise end popup's hold and lower the
    // flag.
    guard::handOn(popup, hub);
    popup->removeFromParent();
    EXPECT_TRUE(LevelScene::rewarding);
    EXPECT_TRUE(guard::holds(hub));
    guard::release(hub);
    EXPECT_FALSE(LevelScene::rewarding);
}

TEST_F(RewardingGuardTest, ReleasingAllLeavesNoHookBehind) {
    eng::Layer* layer = runEmptyScene();
    eng::Node* popup = eng::Node::create();
    layer->addChild(popup);
    guard::raise(popup);
    guard::releaseAll();
    EXPECT_FALSE(LevelScene::rewarding);
    eng::Node* next = eng::Node::create();
    layer->addChild(next);
    // After releaseAll() this is the one hold left, so the flag falling at popup's removal would
    // mean a leftover hook acted.
    guard::raise(next);
    popup->removeFromParent();  // the dropped hold's hook is gone: it cannot lower next's hold
    EXPECT_TRUE(LevelScene::rewarding);
    guard::release(next);
}

}  // namespace
