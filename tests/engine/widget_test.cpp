/*
 * Tests how touches travel through widgets: who is hit, which phases are reported, who swallows a
 * touch and how a scrolling parent takes one over. The fixture's helpers build widgets, plain
 * listeners and nodes that append "name:phase" to one shared log, so comparing the log checks the
 * recipients and their order together. Table tests reuse a scene across cases and clear the log
 * before each one.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/director.h"
#include "engine/event_dispatcher.h"
#include "engine/widget.h"
#include "support/engine_test.h"

namespace {

using eng::Node;
using eng::Rect;
using eng::Touch;
using eng::TouchEventType;
using eng::Vec2;
using eng::Widget;
using Events = std::vector<std::string>;

const char* phase(TouchEventType type) {
    switch (type) {
        case TouchEventType::Began: return "began";
        case TouchEventType::Moved: return "moved";
        case TouchEventType::Ended: return "ended";
        case TouchEventType::Cancelled: return "cancelled";
    }
    // Reached just for a value outside the four enumerators. With no default label, a compiler can
    // warn when a new phase is left out above.
    return "?";
}

// Hands a child's drag over to itself once it has gone further than the cancel distance.
class TestScroller : public Widget {
public:
    static TestScroller* create() { return eng::make<TestScroller>(); }

protected:
    // Called with the child's events, so the child keeps the touch until this decides otherwise.
    // The distance is measured from where the touch began, not from the last move, and must be
    // exceeded: a drag of exactly the cancel distance stays with the child.
    void interceptTouchEvent(TouchEventType type, Widget* sender, const Touch& t) override {
        if (type == TouchEventType::Moved && t.location.distance(t.startLocation) > eng::kScrollCancelDistance)
            takeTouchFrom(sender);
    }
};

class WidgetTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        layer_ = runEmptyScene();
    }

    // W needs a static create(), which lets the same helper build a TestScroller. The box is in
    // the parent's coordinates and its origin is the lower left corner.
    template <class W = Widget>
    W* widget(Node* parent, const std::string& name, const Rect& box, int z = 0) {
        W* w = W::create();
        w->setContentSize(box.size);
        w->setPosition(box.origin);
        w->setTouchEnabled(true);
        // The name is captured by value because the listener outlives this call. A test that sets
        // its own listener later replaces this one.
        w->addTouchEventListener([this, name](Widget*, TouchEventType type) {
            log_.push_back(name + ":" + phase(type));
        });
        parent->addChild(w, z, name);
        return w;
    }

    // A plain listener that claims every touch, like the board's or a popup's backdrop.
    eng::TouchListener* listen(Node* node, const std::string& name, bool swallow) {
        // Returning true from onBegan claims the touch; without it the moved and ended callbacks
        // would not run. Tying the listener to a node gives it that node's place in the order and
        // ends it when the node is removed.
        eng::TouchListener* l = eng::TouchListener::create();
        l->setSwallowTouches(swallow);
        l->onBegan = [this, name](const Touch&) {
            log_.push_back(name + ":began");
            return true;
        };
        l->onMoved = [this, name](const Touch&) { log_.push_back(name + ":moved"); };
        l->onEnded = [this, name](const Touch&) { log_.push_back(name + ":ended"); };
        director().getEventDispatcher().addListener(l, node);
        return l;
    }

    Node* node(Node* parent, const std::string& name, int z = 0) {
        Node* n = Node::create();
        parent->addChild(n, z, name);
        return n;
    }

    eng::Layer* layer_ = nullptr;
    // Shared by all the helpers, so entries from different widgets stay in the order they
    // happened.
    Events log_;
};

struct HitCase {
    const char* what;
    // Run after the widget is in the tree, so a case can change the widget or its parent just
    // before the hit test.
    std::function<void(Widget* w, Node* parent)> setup;
    Vec2 point;
    bool hit;
};

// The box runs from 100 to 200 and includes its edges: x 200 hits and x 201 misses. Under a parent
// scaled by 2 it covers 200 to 400 in the world, so (390, 390) hits although it is far outside the
// unscaled box.
TEST_F(WidgetTest, HitNeedsTheWorldBoxTouchEnabledEnabledAndAVisibleTree) {
    const std::vector<HitCase> cases = {
        {"inside", [](Widget*, Node*) {}, {150, 150}, true},
        {"on the edge", [](Widget*, Node*) {}, {200, 100}, true},
        {"outside", [](Widget*, Node*) {}, {201, 150}, false},
        {"touch disabled", [](Widget* w, Node*) { w->setTouchEnabled(false); }, {150, 150}, false},
        {"disabled", [](Widget* w, Node*) { w->setEnabled(false); }, {150, 150}, false},
        {"hidden", [](Widget* w, Node*) { w->setVisible(false); }, {150, 150}, false},
        {"parent hidden", [](Widget*, Node* p) { p->setVisible(false); }, {150, 150}, false},
        {"parent scaled: the world box counts", [](Widget*, Node* p) { p->setScale(2); }, {390, 390}, true},
    };
    for (const HitCase& c : cases) {
        SCOPED_TRACE(c.what);
        Node* parent = node(layer_, "parent");
        Widget* w = widget(parent, "w", Rect(100, 100, 100, 100));
        c.setup(w, parent);
        EXPECT_EQ(w->hitTest(c.point), c.hit);
        // Each case gets a new parent and drops it, so a hidden or scaled one does not affect the
        // next.
        parent->removeFromParent();
    }
}

struct Step {
    char op;  // b(egin), m(ove), e(nd), c(ancel)
    float x, y;
};

struct SequenceCase {
    const char* what;
    std::vector<Step> steps;
    Events expected;
};

// The place of release decides the outcome. Leaving the button on the way does not cancel it, so
// sliding off and back on still ends as a tap, while a touch that began elsewhere never belongs to
// the button, even if it is released there.
TEST_F(WidgetTest, ReleasedInsideEndsReleasedOutsideCancels) {
    const std::vector<SequenceCase> cases = {
        {"tap", {{'b', 150, 150}, {'e', 150, 150}}, {"button:began", "button:ended"}},
        {"the finger left the button",
         {{'b', 150, 150}, {'m', 300, 300}, {'e', 300, 300}},
         {"button:began", "button:moved", "button:cancelled"}},
        {"slid off and back on",
         {{'b', 150, 150}, {'m', 300, 300}, {'m', 160, 160}, {'e', 160, 160}},
         {"button:began", "button:moved", "button:moved", "button:ended"}},
        {"cancelled by the system", {{'b', 150, 150}, {'c', 150, 150}}, {"button:began", "button:cancelled"}},
        {"began elsewhere", {{'b', 300, 300}, {'m', 150, 150}, {'e', 150, 150}}, {}},
    };
    Widget* button = widget(layer_, "button", Rect(100, 100, 100, 100));
    for (const SequenceCase& c : cases) {
        SCOPED_TRACE(c.what);
        log_.clear();
        for (const Step& s : c.steps) {
            if (s.op == 'b') touchBegin(s.x, s.y);
            if (s.op == 'm') touchMove(s.x, s.y);
            if (s.op == 'e') touchEnd(s.x, s.y);
            if (s.op == 'c') touchCancel(s.x, s.y);
        }
        EXPECT_EQ(log_, c.expected);
        // One button serves all the cases, so a sequence that left it pressed would spoil the next
        // one.
        EXPECT_FALSE(button->isPressed());
    }
}

// Pressed and highlighted are separate: the widget holds the touch until release, but looks
// pressed only while the finger is over it.
TEST_F(WidgetTest, HighlightFollowsTheFingerWhileTheWidgetHoldsTheTouch) {
    Widget* button = widget(layer_, "button", Rect(100, 100, 100, 100));
    touchBegin(150, 150);
    EXPECT_TRUE(button->isHighlighted());
    touchMove(300, 300);
    EXPECT_TRUE(button->isPressed());
    EXPECT_FALSE(button->isHighlighted());
    touchEnd(300, 300);
    EXPECT_EQ(button->getTouchBeganPosition(), Vec2(150, 150));
    // The end position is recorded even when the release is outside and the touch is cancelled.
    EXPECT_EQ(button->getTouchEndPosition(), Vec2(300, 300));
}

struct BlockCase {
    const char* what;
    bool panelTouch;
    Vec2 point;
    bool boardGetsIt;
};

TEST_F(WidgetTest, ATouchEnabledPanelSwallowsEveryTouchInsideItsRectangle) {
    // The board listener swallows nothing and sits behind the panel, so whether it hears a touch
    // depends on the panel alone.
    listen(node(layer_, "board"), "board", false);
    Widget* panel = widget(layer_, "panel", Rect(0, 0, 400, 400), 100);
    const std::vector<BlockCase> cases = {
        {"enabled, inside", true, {200, 200}, false},
        {"enabled, outside its rectangle", true, {500, 500}, true},
        {"touch disabled", false, {200, 200}, true},
    };
    for (const BlockCase& c : cases) {
        SCOPED_TRACE(c.what);
        log_.clear();
        // Set in each case, because the same panel is used throughout and the last case turns its
        // touch off.
        panel->setTouchEnabled(c.panelTouch);
        EXPECT_EQ(panel->isTouchEnabled(), c.panelTouch);
        tap(c.point.x, c.point.y);
        // The log can be empty, and back() on an empty vector is undefined, so that is tested
        // first. When the panel swallows the touch, the last entry is its own.
        bool boardGotIt = !log_.empty() && log_.back() == "board:ended";
        EXPECT_EQ(boardGotIt, c.boardGetsIt);
    }
}

TEST_F(WidgetTest, DefaultsAndANonSwallowingWidgetLetsTheTouchOn) {
    Widget* plain = Widget::create();
    EXPECT_FALSE(plain->isTouchEnabled());
    EXPECT_TRUE(plain->isEnabled());
    EXPECT_TRUE(plain->isSwallowTouches());
    EXPECT_TRUE(plain->isPropagateTouchEvents());

    listen(node(layer_, "board"), "board", false);
    Widget* w = widget(layer_, "w", Rect(0, 0, 400, 400), 1);
    w->setSwallowTouches(false);
    tap(10, 10);
    // The widget has the higher z, so it comes first in each phase, and the board still gets the
    // whole touch because nothing swallowed it.
    EXPECT_EQ(log_, (Events{"w:began", "board:began", "w:ended", "board:ended"}));
    EXPECT_NE(eng::dumpTree(layer_).find("Widget name=\"w\" z=1 pos=(0,0) size=400x400 touch"),
              std::string::npos);
}

TEST_F(WidgetTest, AButtonInsideAModalPopupComesFirstAndThePopupBlocksTheRest) {
    // A popup swallows every touch its widgets leave; its close button removes the popup.
    listen(node(layer_, "board"), "board", false);
    Node* popup = node(layer_, "popup", 500);
    listen(popup, "popup", true);
    Widget* close = widget(popup, "close", Rect(300, 300, 100, 100));
    // Takes the place of the logging listener from widget(), so it has to log for itself; each
    // phase appears once in the log below.
    close->addTouchEventListener([this, popup](Widget*, TouchEventType type) {
        log_.push_back(std::string("close:") + phase(type));
        // The popup is removed while its own child's callback is still running. The dispatcher has
        // to cope with the tree changing in the middle of a touch.
        if (type == TouchEventType::Ended) popup->removeFromParent();
    });
    stepFrames(1);  // the tree is the popup's only owner now
    tap(10, 10);
    EXPECT_EQ(log_, (Events{"popup:began", "popup:ended"}));
    log_.clear();
    tap(350, 350);
    EXPECT_EQ(log_, (Events{"close:began", "close:ended"}));
    EXPECT_EQ(layer_->getChildByName("popup"), nullptr);
    log_.clear();
    // The same point now reaches the board, which shows that the popup's swallowing listener went
    // away with its node.
    tap(350, 350);
    EXPECT_EQ(log_, (Events{"board:began", "board:ended"}));
}

TEST_F(WidgetTest, AWidgetAddedAgainAfterCleanupTakesTouchesAgain) {
    Widget* w = widget(layer_, "w", Rect(0, 0, 100, 100));
    // Removal drops the tree's reference. Without this one the widget could be destroyed and w
    // would dangle before it is added again.
    eng::RefPtr<Widget> keep(w);
    w->removeFromParent();
    tap(50, 50);
    EXPECT_TRUE(log_.empty());
    layer_->addChild(w);
    tap(50, 50);
    EXPECT_EQ(log_, (Events{"w:began", "w:ended"}));
}

struct ScrollCase {
    const char* what;
    Vec2 to;
    Events expected;
};

// The long drag moves 10 points at a time. The move that passes the distance is reported to the
// item as a cancel, and the scroller gets the third one. It logs no began because it joins in
// mid-touch. The short drag covers 6 points in all, so the item keeps its moves and its end.
TEST_F(WidgetTest, AScrollContainerTakesADragPastTheCancelDistanceFromItsChild) {
    const std::vector<ScrollCase> cases = {
        // Moves at 10 (not past the distance) and 20 (past it: the child is cancelled).
        {"a long drag becomes a scroll",
         {80, 50},
         {"item:began", "item:moved", "item:cancelled", "scroll:moved", "scroll:ended"}},
        {"a short drag stays a tap", {56, 50}, {"item:began", "item:moved", "item:moved", "item:moved", "item:ended"}},
    };
    auto* scroller = widget<TestScroller>(layer_, "scroll", Rect(0, 0, 720, 600));
    widget(scroller, "item", Rect(0, 0, 100, 100));
    for (const ScrollCase& c : cases) {
        SCOPED_TRACE(c.what);
        log_.clear();
        drag({50, 50}, c.to, 3);
        EXPECT_EQ(log_, c.expected);
    }
}

// The map's listener is on a plain node, not a widget, so there is no child touch to take over. It
// does not swallow either, so both hear each phase of the drag, the map first because its node is
// a child of the scroller.
TEST_F(WidgetTest, TheMapTapListenerAndTheScrollContainerFollowTheSameDrag) {
    auto* scroller = widget<TestScroller>(layer_, "scroll", Rect(0, 0, 720, 600));
    listen(node(scroller, "map"), "map", false);
    drag({300, 300}, {200, 300}, 2);
    EXPECT_EQ(log_, (Events{"map:began", "scroll:began", "map:moved", "scroll:moved", "map:moved",
                            "scroll:moved", "map:ended", "scroll:ended"}));
}

}  // namespace
