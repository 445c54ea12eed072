#include <gtest/gtest.h>

#include "engine/object.h"
#include "support/engine_test.h"

namespace {

using eng::Node;

class Probe : public Node {
public:
    static Probe* create(bool ok, int* destroyed) { return eng::make<Probe>(ok, destroyed); }
    bool init(bool ok, int* destroyed) {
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
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(eng::AutoreleasePool::pendingCount(), 0u);
}

TEST_F(ObjectTest, UnparentedNodesAreFreedAtTheDrainAndParentedOnesSurvive) {
    Node* parent = runEmptyScene();
    Probe* loose = Probe::create(true, &destroyed);
    Probe* kept = Probe::create(true, &destroyed);
    ASSERT_NE(loose, nullptr);
    parent->addChild(kept);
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
    runScene(eng::Scene::create());
    EXPECT_EQ(destroyed, 2);
}

TEST_F(ObjectTest, AddingANodeThatHasAParentFailsLoudlyAndReaddAfterRemovalWorks) {
    Node* parent = runEmptyScene();
    Node* other = Node::create();
    parent->addChild(other);
    Node* child = Node::create();
    parent->addChild(child);
    other->addChild(child);
    EXPECT_EQ(child->getParent(), parent);
    EXPECT_TRUE(eng::Log::containsSubstring("already has a parent"));

    // The pool's way: keep it retained, take it out, put it back elsewhere.
    child->retain();
    child->removeFromParent();
    other->addChild(child);
    child->release();
    stepFrames(1);
    EXPECT_EQ(child->getParent(), other);
    EXPECT_TRUE(child->isRunning());
}

TEST_F(ObjectTest, RefPtrKeepsAnObjectPastTheDrain) {
    eng::RefPtr<Probe> held = Probe::create(true, &destroyed);
    stepFrames(1);
    EXPECT_EQ(destroyed, 0);
    held.reset();
    EXPECT_EQ(destroyed, 1);
}

}  // namespace
