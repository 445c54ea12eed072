/*
 * Checks how long engine objects live: a failed init, the autorelease pool, ownership by parents,
 * scenes and RefPtr, and the pooled memory blocks. The tests count destructor runs through a probe
 * node and step a frame wherever the pool has to drain. An object dies when its last owner lets
 * go, so each case differs in who still holds a reference at that point. The final test needs no
 * engine fixture and works on raw blocks.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include "engine/object.h"
#include "support/engine_test.h"

namespace {

using eng::Node;

// A node that adds one to the caller's counter when it is destroyed. The arguments of create() go
// through eng::make to init(), and a false result from init() comes back as null.
class Probe : public Node {
public:
    static Probe* create(bool ok, int* destroyed) { return eng::make<Probe>(ok, destroyed); }
    bool init(bool ok, int* destroyed) {
        // Stored before anything can fail, so the destructor of an object whose init was refused
        // is counted too.
        destroyed_ = destroyed;
        return ok && Node::init();
    }
    ~Probe() override {
        if (destroyed_) ++*destroyed_;
    }

private:
    int* destroyed_ = nullptr;
};

// Counters live in the fixture: nodes still in the tree are destroyed at TearDown.
class ObjectTest : public test::EngineTest {
protected:
    int destroyed = 0;
};

TEST_F(ObjectTest, FailedInitReturnsNullAndFreesTheObject) {
    EXPECT_EQ(Probe::create(false, &destroyed), nullptr);
    // The failed object is freed at once rather than at the next drain, and nothing of it is left
    // waiting in the pool.
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(eng::AutoreleasePool::pendingCount(), 0u);
}

TEST_F(ObjectTest, UnparentedNodesAreFreedAtTheDrainAndParentedOnesSurvive) {
    Node* parent = runEmptyScene();
    Probe* loose = Probe::create(true, &destroyed);
    Probe* kept = Probe::create(true, &destroyed);
    ASSERT_NE(loose, nullptr);
    parent->addChild(kept);
    // The drain drops the pool's reference. It was the only one loose had, while kept still has
    // its parent's.
    stepFrames(1);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(kept->getParent(), parent);
}

TEST_F(ObjectTest, ReplacingASceneRunsEveryDestructorInItsTree) {
    eng::Scene* first = eng::Scene::create();
    Probe* a = Probe::create(true, &destroyed);
    Probe* b = Probe::create(true, &destroyed);
    first->addChild(a);
    a->addChild(b);
    runScene(first);
    EXPECT_EQ(destroyed, 0);
    // Replacing the scene releases the first one, which lets go of a, which lets go of b. Both are
    // gone when the call returns.
    runScene(eng::Scene::create());
    EXPECT_EQ(destroyed, 2);
}

TEST_F(ObjectTest, AddingANodeThatHasAParentFailsLoudlyAndReaddAfterRemovalWorks) {
    Node* parent = runEmptyScene();
    Node* other = Node::create();
    parent->addChild(other);
    Node* child = Node::create();
    parent->addChild(child);
    // The second add is refused and logged, and the child stays where it was; it is not moved.
    other->addChild(child);
    EXPECT_EQ(child->getParent(), parent);
    EXPECT_TRUE(eng::Log::containsSubstring("already has a parent"));

    // The pool's way: keep it retained, take it out, put it back elsewhere.
    child->retain();
    child->removeFromParent();
    other->addChild(child);
    child->release();
    // After the test's own reference is given up and the pool drained, only the new parent can be
    // keeping the child alive.
    stepFrames(1);
    EXPECT_EQ(child->getParent(), other);
    EXPECT_TRUE(child->isRunning());
}

TEST_F(ObjectTest, RefPtrKeepsAnObjectPastTheDrain) {
    eng::RefPtr<Probe> held = Probe::create(true, &destroyed);
    stepFrames(1);
    EXPECT_EQ(destroyed, 0);
    // The pool let go at the drain, so this drops the last reference and the destructor runs right
    // here.
    held.reset();
    EXPECT_EQ(destroyed, 1);
}

// Blocks of every pooled size, taken and given back on two threads (one giving back what the
// other took), are aligned for any object and never share a byte while both are held.
TEST(ObjectPools, BlocksAreAlignedAndNeverOverlapAcrossSizesAndThreads) {
    struct Block {
        unsigned char* memory;
        std::size_t size;
        unsigned char mark;
    };
    auto take = [](std::vector<Block>& held, int round) {
        // Sizes run 1, 8, 15 and on by sevens, so odd and even ones are both tried.
        for (std::size_t size = 1; size <= eng::kPooledObjectBytes; size += 7) {
            auto* memory = static_cast<unsigned char*>(eng::takePooledMemory(size));
            // The mark wraps at 256, so a sum of 260 is stored as 4. It varies with size and round
            // so that an overlapping write is likely to leave a different byte.
            const auto mark = static_cast<unsigned char>(size + round);
            std::memset(memory, mark, size);
            held.push_back({memory, size, mark});
        }
    };
    auto intact = [](const std::vector<Block>& held) {
        for (const Block& b : held) {
            if (reinterpret_cast<std::uintptr_t>(b.memory) % alignof(std::max_align_t) != 0) return false;
            for (std::size_t i = 0; i < b.size; ++i)
                if (b.memory[i] != b.mark) return false;
        }
        return true;
    };
    std::vector<Block> mine, theirs;
    for (int round = 0; round < 40; ++round) take(mine, round);
    std::thread([&] {
        // Rounds are shifted by one, so blocks of the same size and round carry different marks in
        // the two threads.
        for (int round = 0; round < 40; ++round) take(theirs, round + 1);
    }).join();
    EXPECT_TRUE(intact(mine));
    EXPECT_TRUE(intact(theirs));
    // Half of each thread's blocks go back here, the rest stay held while new ones are taken.
    for (std::size_t i = 0; i < theirs.size(); i += 2) eng::givePooledMemory(theirs[i].memory, theirs[i].size);
    // Even entries of theirs and odd entries of mine go back; held collects exactly the others, so
    // no block is both returned and checked.
    for (std::size_t i = 1; i < mine.size(); i += 2) eng::givePooledMemory(mine[i].memory, mine[i].size);
    std::vector<Block> held;
    for (std::size_t i = 1; i < theirs.size(); i += 2) held.push_back(theirs[i]);
    for (std::size_t i = 0; i < mine.size(); i += 2) held.push_back(mine[i]);
    // These blocks may reuse the returned memory, and their writes must not touch a block that is
    // still held.
    for (int round = 0; round < 60; ++round) take(held, round + 2);
    EXPECT_TRUE(intact(held));
    for (const Block& b : held) eng::givePooledMemory(b.memory, b.size);
}

}  // namespace
