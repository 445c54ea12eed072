/*
 * Checks scene-graph nodes through their public calls: child order, lookup, boxes, coordinate
 * conversion, opacity, visibility, the text dump and leave hooks. Most cases build a small tree
 * outside any scene and read the result straight back; the last two run a scene, because they are
 * about nodes leaving it. A node from create() belongs to the autorelease pool until a parent or a
 * retain holds it, so a raw pointer with no other owner is good only until the next stepped frame.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/director.h"
#include "support/engine_test.h"

namespace {

using eng::Node;
using eng::Vec2;

class NodeTest : public test::EngineTest {};

TEST_F(NodeTest, EqualZKeepsInsertionOrderAndReorderGoesLastAmongItsNewZ) {
    Node* parent = Node::create();
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    parent->addChild(a, 1);
    parent->addChild(b, 0);
    parent->addChild(c, 1);
    // Children sort by z first and by arrival second: b has z 0 and moves ahead, while a and c
    // share z 1 and stay in the order they were added.
    EXPECT_EQ(parent->getChildren(), (std::vector<Node*>{b, a, c}));
    // The value is already 1, yet the call still counts as a reorder and moves a behind c.
    a->setLocalZOrder(1);
    EXPECT_EQ(parent->getChildren(), (std::vector<Node*>{b, c, a}));
    b->setLocalZOrder(6);
    EXPECT_EQ(b->getLocalZOrder(), 6);
    EXPECT_EQ(parent->getChildren().back(), b);
}

TEST_F(NodeTest, LookupsByNameAndTagSeeDirectChildrenOnlyAndTheFirstMatchWins) {
    Node* root = Node::create();
    Node* bg = Node::create();
    Node* deep = Node::create();
    root->addChild(bg, 0, "bg");
    bg->addChild(deep, 0, "Text_1");
    Node* twin = Node::create();
    // A duplicate name is accepted; the lookup below must still return bg, which was added
    // earlier.
    root->addChild(twin, 0, "bg");
    EXPECT_EQ(root->getChildByName("bg"), bg);
    // Text_1 is a grandchild of root, and the search does not descend, so callers have to go down
    // one level at a time as in the next check.
    EXPECT_EQ(root->getChildByName("Text_1"), nullptr);
    EXPECT_EQ(root->getChildByName("bg")->getChildByName("Text_1"), deep);
    root->addChild(Node::create(), 0, 10086);
    ASSERT_NE(root->getChildByTag(10086), nullptr);
    root->removeChildByTag(10086);
    EXPECT_EQ(root->getChildByTag(10086), nullptr);
}

TEST_F(NodeTest, LayersIgnoreTheAnchorForPositionOtherNodesPlaceIt) {
    // A colour-rectangle-like layer anchored at its centre still spans from its position.
    eng::Layer* layer = eng::Layer::create();
    layer->setContentSize({720, 1060});
    layer->setAnchorPoint({0.5f, 0.5f});
    layer->setPosition(0, 120);
    eng::Rect box = layer->getBoundingBox();
    EXPECT_FLOAT_EQ(box.minX(), 0);
    EXPECT_FLOAT_EQ(box.minY(), 120);
    // The top is 120 + 1060 = 1180. Had the centre anchor counted, the box would have started at
    // 120 - 530 = -410.
    EXPECT_FLOAT_EQ(box.maxY(), 1180);

    Node* n = Node::create();
    n->setContentSize({78, 78});
    n->setAnchorPoint({0.5f, 0.5f});
    n->setPosition(100, 100);
    // The anchor takes half the size off the position: 100 - 0.5 * 78 = 61 on both axes.
    EXPECT_EQ(n->getBoundingBox(), eng::Rect(61, 61, 78, 78));
}

TEST_F(NodeTest, BoundingBoxIsAxisAlignedAfterScaleAndRotation) {
    Node* n = Node::create();
    n->setContentSize({100, 50});
    n->setAnchorPoint({0.5f, 0.5f});
    n->setPosition(200, 200);
    n->setScale(2);
    n->setRotation(90);
    eng::Rect box = n->getBoundingBox();
    // Scaling turns 100 x 50 into 200 x 100, and the quarter turn swaps the sides to 100 x 200.
    // The centre stays at (200, 200) because the anchor is the centre.
    EXPECT_NEAR(box.size.width, 100, 1e-3);
    EXPECT_NEAR(box.size.height, 200, 1e-3);
    EXPECT_NEAR(box.midX(), 200, 1e-3);
    EXPECT_NEAR(box.midY(), 200, 1e-3);
}

TEST_F(NodeTest, WorldAndNodeSpaceConversionsAreInverse) {
    Node* board = Node::create();
    board->setScale(0.8f);
    board->setPosition(40, 300);
    Node* cell = Node::create();
    cell->setPosition(78, 156);
    board->addChild(cell);
    // The point is in the board's own space, so it is scaled and then shifted: 78 * 0.8 + 40 =
    // 102.4 and 156 * 0.8 + 300 = 424.8.
    Vec2 world = board->convertToWorldSpace({78, 156});
    EXPECT_NEAR(world.x, 40 + 78 * 0.8f, 1e-3);
    EXPECT_NEAR(world.y, 300 + 156 * 0.8f, 1e-3);
    Vec2 back = board->convertToNodeSpace(world);
    EXPECT_NEAR(back.x, 78, 1e-3);
    EXPECT_NEAR(back.y, 156, 1e-3);
}

TEST_F(NodeTest, SkewYOf180MirrorsHorizontally) {
    Node* n = Node::create();
    n->setContentSize({10, 10});
    // The point tested lies on the x axis, so this shows what the skew does to that axis: x = 10
    // lands on -10 and y stays 0.
    n->setRotationSkewY(180);
    Vec2 p = n->convertToWorldSpace({10, 0});
    EXPECT_NEAR(p.x, -10, 1e-4);
    EXPECT_NEAR(p.y, 0, 1e-4);
}

TEST_F(NodeTest, OpacityCascadesOnlyThroughParentsThatCascade) {
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    parent->setOpacity(128);
    child->setOpacity(255);
    EXPECT_FALSE(parent->isCascadeOpacityEnabled());  // plain nodes do not cascade by default
    EXPECT_EQ(child->getDisplayedOpacity(), 255);
    // Turning the flag on changes the child's displayed opacity at once, with no new setOpacity
    // call: 255 * 128 / 255 = 128.
    parent->setCascadeOpacityEnabled(true);
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
}

TEST_F(NodeTest, HiddenAncestorHidesTheSubtree) {
    Node* a = Node::create();
    Node* b = Node::create();
    a->addChild(b);
    a->setVisible(false);
    // isVisible() reports the node's own flag, which nobody changed; isVisibleInTree() also takes
    // the ancestors into account.
    EXPECT_TRUE(b->isVisible());
    EXPECT_FALSE(b->isVisibleInTree());
}

TEST_F(NodeTest, DumpShowsKindNameTagZPositionAndNestedChildren) {
    Node* root = Node::create();
    Node* child = Node::create();
    child->setPosition(10, 20.5f);
    child->setOpacity(100);
    child->setVisible(false);
    root->addChild(child, -1, "topPanel");
    child->setTag(7);
    std::string dump = eng::dumpTree(root);
    // Fields left at their defaults are omitted, as the root line shows for name, tag and opacity,
    // but z and pos are printed even when zero. Whole coordinates have no decimals, others have
    // two, and a child is indented by two spaces.
    EXPECT_EQ(dump,
              "Node z=0 pos=(0,0)\n"
              "  Node name=\"topPanel\" tag=7 z=-1 pos=(10,20.50) opacity=100 hidden\n");
}

TEST_F(NodeTest, DrawOrderPutsNegativeZBeforeTheParent) {
    Node* root = Node::create();
    Node* under = Node::create();
    Node* over = Node::create();
    // over is added first, so the expected order can come only from z: below zero is drawn before
    // the parent, zero after it.
    root->addChild(over, 0);
    root->addChild(under, -1);
    std::vector<Node*> order;
    root->visitInDrawOrder([&](Node* n) { order.push_back(n); });
    EXPECT_EQ(order, (std::vector<Node*>{under, root, over}));
}

// A child whose leaving removes a sibling drawn before it still leaves alone, and the sibling goes.
TEST_F(NodeTest, RemovingAChildWhoseLeavingRemovesAnEarlierSibling) {
    eng::Layer* layer = runEmptyScene();
    Node* first = Node::create();
    Node* earlier = Node::create();
    Node* leaving = Node::create();
    Node* last = Node::create();
    for (Node* n : {first, earlier, leaving, last}) layer->addChild(n);
    // The hook changes the child list while the removal of leaving is under way. Its index drops
    // from 2 to 1, so a removal that trusted the index found at the start would take out last
    // instead.
    leaving->addLeaveHook([earlier] { earlier->removeFromParent(); });
    leaving->removeFromParent();
    EXPECT_EQ(layer->getChildren(), (std::vector<Node*>{first, last}));
    EXPECT_EQ(leaving->getParent(), nullptr);
}

TEST_F(NodeTest, ALeaveHookRunsOnceByWhicheverRoadTheNodeLeaves) {
    enum class Road { RemovedFromParent, SceneReplaced, DestroyedOffScene, Cancelled };
    for (Road road : {Road::RemovedFromParent, Road::SceneReplaced, Road::DestroyedOffScene, Road::Cancelled}) {
        SCOPED_TRACE(static_cast<int>(road));
        int runs = 0;
        eng::Layer* layer = runEmptyScene();
        Node* node = Node::create();
        // The hook writes to runs by reference, and runs lives for one pass of the loop, so the
        // node has to leave or die within that same pass.
        const auto id = node->addLeaveHook([&runs] { ++runs; });
        if (road == Road::DestroyedOffScene) {
            stepFrames(1);  // the autorelease pool held the only reference
        } else {
            layer->addChild(node);
            if (road == Road::Cancelled) node->removeLeaveHook(id);
            if (road == Road::SceneReplaced) {
                runScene(eng::Scene::create());
            } else {
                // This reference holds the node while it has no parent, so it can be added a
                // second time.
                node->retain();
                node->removeFromParent();
                // Leaving again (a second parent, then its removal) runs nothing more.
                layer->addChild(node);
                node->removeFromParent();
                node->release();
            }
        }
        // The stepped frame drains the pool, so a node still waiting there is destroyed before the
        // count is read.
        stepFrames(1);
        EXPECT_EQ(runs, road == Road::Cancelled ? 0 : 1);
    }
}

}  // namespace
