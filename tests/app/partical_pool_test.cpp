/*
 * Checks the pool that lends out particle systems for bursts and takes them back. A system moves
 * from the free list to the used list when taken and returns when given back; the count covers
 * both lists. The lists hold references, so a system survives being taken off its layer, in
 * whichever order that and the return happen. The tests also cover growth, double returns, a
 * missing effect file, and the difference between destroy and a director reset.
 */
#include "app/ParticalPool.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/file_utils.h"
#include "support/engine_test.h"

namespace {

class ParticalPoolTest : public test::EngineTest {
protected:
    // The pool is one shared object, so the exact counts below hold only if a test begins with it
    // empty; a director reset brings it to that state.
    ParticalPool& pool() { return *ParticalPool::getInstance(); }
};

TEST_F(ParticalPoolTest, InitPoolFillsTenBurstsFromThePack) {
    pool().initPool();
    stepFrames(1);  // the creation references are drained; the list ones keep the systems
    EXPECT_EQ(pool().count, 10);
    ASSERT_EQ(pool().freeList.size(), 10u);
    EXPECT_TRUE(pool().usedList.empty());
    for (auto* system : pool().freeList) {
        EXPECT_EQ(system->getSourceFile(), "lizi/jichuxiao.plist");
        EXPECT_EQ(system->referenceCount(), 1);
    }
}

TEST_F(ParticalPoolTest, AnEleventhBurstGrowsThePoolForGood) {
    pool().initPool();
    std::vector<eng::ParticleSystem*> taken;
    // Ten come from the free list and the eleventh is created on demand. Giving all back leaves
    // eleven free, as the pool does not shrink to its first size.
    for (int i = 0; i < 11; ++i) taken.push_back(pool().getPartical());
    EXPECT_EQ(pool().count, 11);
    EXPECT_TRUE(pool().freeList.empty());
    EXPECT_EQ(pool().usedList.size(), 11u);
    for (auto* system : taken) pool().recoverPartical(system);
    EXPECT_EQ(pool().freeList.size(), 11u);
    EXPECT_TRUE(pool().usedList.empty());
    EXPECT_EQ(pool().count, 11);
}

TEST_F(ParticalPoolTest, TheLastGivenBackIsTheNextTaken) {
    pool().initPool();
    eng::ParticleSystem* a = pool().getPartical();
    eng::ParticleSystem* b = pool().getPartical();
    pool().recoverPartical(a);
    EXPECT_EQ(pool().getPartical(), a);
    // Given back in the order b, a, and so taken in the order a, b: the free list works as a
    // stack.
    pool().recoverPartical(b);
    pool().recoverPartical(a);
    EXPECT_EQ(pool().getPartical(), a);
    EXPECT_EQ(pool().getPartical(), b);
}

TEST_F(ParticalPoolTest, ABurstSurvivesItsLayerAndIsAddedAgain) {
    eng::Layer* layer = runEmptyScene();
    // The pool was not filled beforehand, so this call creates its single system, and the next
    // take can return no other once it is back.
    eng::ParticleSystem* burst = pool().getPartical();
    ASSERT_NE(burst, nullptr);
    layer->addChild(burst, 19);
    burst->resetSystem();
    stepFrames(30);
    // The board gives it back when its timed sequence ends, then takes it off the board.
    pool().recoverPartical(burst);
    burst->removeFromParent();
    stepFrames(1);
    EXPECT_EQ(burst->referenceCount(), 1) << "the free list keeps it";

    eng::ParticleSystem* again = pool().getPartical();
    ASSERT_EQ(again, burst);
    layer->addChild(again, 19);
    // A reused system still carries the time of its last run, so it has to be reset after being
    // added again; the elapsed time of 0 confirms the restart.
    again->resetSystem();
    EXPECT_EQ(again->getParent(), layer);
    EXPECT_DOUBLE_EQ(again->getElapsed(), 0.0);
    stepFrames(1);
    EXPECT_GT(again->getElapsed(), 0.0);
}

TEST_F(ParticalPoolTest, GivenBackAfterItsLayerLetItGo) {
    eng::Layer* layer = runEmptyScene();
    eng::ParticleSystem* burst = pool().getPartical();
    layer->addChild(burst);
    // The reverse order of the test above: off the layer first, returned to the pool later.
    burst->removeFromParent();
    stepFrames(1);
    pool().recoverPartical(burst);  // the used list kept it alive until here
    EXPECT_EQ(burst->referenceCount(), 1);
    EXPECT_EQ(pool().getPartical(), burst);
}

TEST_F(ParticalPoolTest, GivingBackTwiceOrNullChangesNothing) {
    eng::ParticleSystem* burst = pool().getPartical();
    pool().recoverPartical(burst);
    // The second return is logged and ignored. A duplicate entry in the free list would hand the
    // same system to two takers.
    pool().recoverPartical(burst);
    pool().recoverPartical(nullptr);
    EXPECT_EQ(pool().freeList.size(), 1u);
    EXPECT_TRUE(eng::Log::contains("ParticalPool: a system was given back twice"));
    EXPECT_EQ(pool().getPartical(), burst);
    // The free list is empty again, so this take has to create a new system.
    EXPECT_NE(pool().getPartical(), burst) << "never handed to two bursts";
}

TEST_F(ParticalPoolTest, DestroyReleasesTheFreeOnesAndLeavesThePoolUsable) {
    pool().initPool();
    eng::ParticleSystem* inUse = pool().getPartical();
    pool().destroy();
    EXPECT_TRUE(pool().freeList.empty());
    // Of ten systems nine were free and are released; the one lent out stays counted, and can
    // still be given back and reused.
    EXPECT_EQ(pool().count, 1) << "only the system in use is left";
    EXPECT_EQ(pool().usedList.size(), 1u);
    EXPECT_EQ(ParticalPool::getInstance(), &pool());

    pool().recoverPartical(inUse);
    EXPECT_EQ(pool().getPartical(), inUse);
    eng::ParticleSystem* fresh = pool().getPartical();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(pool().count, 2);
    pool().initPool();
    // initPool adds ten to whatever is there, 2 + 10 = 12, and does not merely fill up to ten.
    EXPECT_EQ(pool().count, 12);
}

TEST_F(ParticalPoolTest, AMissingBurstFileGivesNull) {
    // Points the assets at a folder without the effect file, so each creation fails and neither
    // the count nor the lists may change.
    eng::FileUtils::setAssetRoot(writableDir().string());
    pool().initPool();
    EXPECT_EQ(pool().getPartical(), nullptr);
    EXPECT_EQ(pool().count, 0);
    EXPECT_TRUE(pool().usedList.empty());
    EXPECT_TRUE(eng::Log::contains("ParticleSystem: cannot read lizi/jichuxiao.plist"));
}

TEST_F(ParticalPoolTest, ADirectorResetEmptiesThePool) {
    pool().initPool();
    // One system is left lent out on purpose: the reset clears the used list as well, which
    // destroy does not.
    pool().getPartical();
    director().reset();
    EXPECT_TRUE(pool().freeList.empty());
    EXPECT_TRUE(pool().usedList.empty());
    EXPECT_EQ(pool().count, 0);
}

}  // namespace
