/*
 * Checks how touches and key presses reach listeners bound to nodes. A touch is offered from the
 * topmost drawn node downwards; listeners whose began handler returns true become claimers and get
 * the later phases in the order they claimed. Swallowing stops a claimed touch from going further,
 * and the tests change that flag, the claims and the node tree in the middle of a touch. Most
 * tests write "name:phase" to a log and compare the whole sequence, so a missing, extra or
 * misplaced call shows. The last part covers key listeners, refused registrations and the
 * fixture's own tapNode.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/director.h"
#include "engine/event_dispatcher.h"
#include "support/engine_test.h"

namespace {

using eng::KeyboardListener;
using eng::Node;
using eng::RefPtr;
using eng::Touch;
using eng::TouchListener;
using Events = std::vector<std::string>;

class InputTest : public test::EngineTest {
protected:
    eng::EventDispatcher& events() { return director().getEventDispatcher(); }

    // Binds a listener to `node` that writes "name:phase" to `log` and claims when `claim` says.
    TouchListener* listen(Node* node, Events& log, bool claim = true, bool swallow = false) {
        TouchListener* l = TouchListener::create();
        // The name is copied when the listener is bound, so the handlers do not need the node. The
        // log is held by reference and has to outlive the touches sent to the listener.
        const std::string name = node->getName();
        l->setSwallowTouches(swallow);
        // A test can replace any of these handlers afterwards; a replaced one no longer logs
        // unless the test does it itself.
        l->onBegan = [&log, name, claim](const Touch&) {
            log.push_back(name + ":began");
            return claim;
        };
        l->onMoved = [&log, name](const Touch&) { log.push_back(name + ":moved"); };
        l->onEnded = [&log, name](const Touch&) { log.push_back(name + ":ended"); };
        l->onCancelled = [&log, name](const Touch&) { log.push_back(name + ":cancelled"); };
        events().addListener(l, node);
        return l;
    }

    // Returns a plain pointer. The parent keeps the child alive, so a test that removes it and
    // still needs it must hold a RefPtr.
    Node* child(Node* parent, const std::string& name, int z = 0) {
        Node* n = Node::create();
        parent->addChild(n, z, name);
        return n;
    }
};

struct OrderCase {
    const char* what;
    // name, parent ("" = the scene's layer), z; names starting with '_' get no listener.
    std::vector<std::tuple<std::string, std::string, int>> nodes;
    std::vector<std::string> expected;
};

TEST_F(InputTest, TouchesAreOfferedInTheReverseOfDrawOrderAcrossTheWholeScene) {
    // The expected lists are the draw order reversed. In the case with children below zero,
    // under2, under1, p and over are drawn in that order, so the touch goes to over, p, under1 and
    // under2.
    const std::vector<OrderCase> cases = {
        {"the board layer before the character in its z -1 panel",
         {{"board", "", 0}, {"_backPanel", "board", -1}, {"character", "_backPanel", 0}},
         {"board", "character"}},
        {"blocker 2000, then icons 521 and 515, then a popup 500",
         {{"popup", "", 500}, {"icon521", "", 521}, {"icon515", "", 515}, {"blocker", "", 2000}},
         {"blocker", "icon521", "icon515", "popup"}},
        {"z beats arrival: Play 101 before the dim 100 added after it",
         {{"play", "", 101}, {"dim", "", 100}},
         {"play", "dim"}},
        {"a button inside the dim before the dim's own listener",
         {{"dim", "", 100}, {"continue", "dim", 0}},
         {"continue", "dim"}},
        {"equal z: the later sibling and its whole subtree first",
         {{"a", "", 0}, {"a1", "a", 0}, {"b", "", 0}, {"b1", "b", 0}},
         {"b1", "b", "a1", "a"}},
        {"children below zero come after their parent, last drawn first",
         {{"p", "", 0}, {"under2", "p", -2}, {"under1", "p", -1}, {"over", "p", 1}},
         {"over", "p", "under1", "under2"}},
        {"a chest inside a page before the page view",
         {{"pageView", "", 0}, {"page", "pageView", 0}, {"chest", "page", 3}},
         {"chest", "page", "pageView"}},
    };
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new scene for each case, so that listeners of the previous case are out of the running
        // tree and add nothing to the log.
        eng::Layer* layer = runEmptyScene();
        // The empty name stands for the layer. Parents are looked up with at(), which throws for
        // an unknown name, so a case must list a parent before its children.
        std::map<std::string, Node*> byName{{"", layer}};
        Events log;
        for (const auto& [name, parent, z] : c.nodes) {
            Node* n = child(byName.at(parent), name, z);
            byName[name] = n;
            // These listeners refuse the touch. Nothing stops it on its way down, and the log
            // holds began calls alone, one for each listener.
            if (name[0] != '_') listen(n, log, false);
        }
        tap(10, 10);
        Events expected;
        for (const std::string& name : c.expected) expected.push_back(name + ":began");
        EXPECT_EQ(log, expected);
    }
}

TEST_F(InputTest, TheBoardSeesTouchesBeforeTheSwallowingCharacterInItsBackPanel) {
    eng::Layer* layer = runEmptyScene();
    Events log;
    Node* board = child(layer, "board");
    // The character swallows, but its panel has z -1 and is drawn before the board, so the touch
    // gets to it second.
    listen(child(child(board, "backPanel", -1), "character"), log, true, true);
    listen(board, log);
    tap(1, 1);
    // Swallowing works downwards only: the board claimed first and still gets its ended call.
    EXPECT_EQ(log, (Events{"board:began", "character:began", "board:ended", "character:ended"}));
}

struct ClaimCase {
    const char* what;
    // What the top listener's began handler returns. The bottom listener claims in all of the
    // cases.
    bool topClaims;
    // Counts only together with a claim: a refused touch goes on even if this is true.
    bool topSwallows;
    Events expected;
};

TEST_F(InputTest, OnlyClaimersFollowTheTouchAndASwallowedClaimStopsIt) {
    const std::vector<ClaimCase> cases = {
        {"refused: passes on, even by a swallowing listener", false, true,
         {"top:began", "bottom:began", "bottom:moved", "bottom:ended"}},
        {"claimed and swallowed: nothing beneath sees it", true, true,
         {"top:began", "top:moved", "top:ended"}},
        {"claimed without swallowing: both follow it", true, false,
         {"top:began", "bottom:began", "top:moved", "bottom:moved", "top:ended", "bottom:ended"}},
    };
    for (const ClaimCase& c : cases) {
        SCOPED_TRACE(c.what);
        eng::Layer* layer = runEmptyScene();
        Events log;
        listen(child(layer, "bottom"), log);
        // A z of 1 puts this node above "bottom", so its answer decides whether the bottom
        // listener sees the touch.
        listen(child(layer, "top", 1), log, c.topClaims, c.topSwallows);
        touchBegin(5, 5);
        touchMove(6, 6);
        touchEnd(6, 6);
        EXPECT_EQ(log, c.expected);
    }
}

TEST_F(InputTest, ASwallowChangeInsideBeganAppliesToThatTouch) {
    // A tutorial mask swallows everything except touches over its hole, which reach the board.
    eng::Layer* layer = runEmptyScene();
    Events log;
    listen(child(layer, "board"), log);
    TouchListener* mask = listen(child(layer, "mask", 10), log, true, true);
    // The hole spans 100 to 178 on both axes: the tap at 120 falls inside and the one at 400
    // outside.
    const eng::Rect hole(100, 100, 78, 78);
    mask->onBegan = [mask, hole, &log](const Touch& t) {
        log.push_back("mask:began");
        // The flag is read after the handler returns, so it can be set from the touch's own
        // location. It has to be set in both directions, because the value from the previous touch
        // stays in place.
        mask->setSwallowTouches(!hole.containsPoint(t.location));
        return true;
    };
    tap(120, 120);
    EXPECT_EQ(log, (Events{"mask:began", "board:began", "mask:ended", "board:ended"}));
    log.clear();
    tap(400, 400);
    EXPECT_EQ(log, (Events{"mask:began", "mask:ended"}));
}

struct LateSwallowCase {
    const char* what;
    // Switches the top listener's swallowing on: 'm' in its first moved handler, 'b' between the
    // two moves (outside any handler), 'e' in its ended handler; 'B' switches the bottom one's.
    char when;
    Events expected;
};

// The flag is looked at after a claimer's handler has run, in the moved and ended phases as well
// as in began. Claimers after it then get a cancelled call in place of the event they would have
// received, and drop out of the touch.
TEST_F(InputTest, ASwallowSwitchedOnDuringATouchCutsOffTheClaimersAfterIt) {
    const std::vector<LateSwallowCase> cases = {
        {"in a moved handler: the rest are cancelled at once and get nothing more", 'm',
         {"top:began", "bottom:began", "top:moved", "bottom:cancelled", "top:moved", "top:ended"}},
        {"between two moves: read at the next move", 'b',
         {"top:began", "bottom:began", "top:moved", "bottom:moved", "top:moved", "bottom:cancelled", "top:ended"}},
        {"in the ended handler: the rest are cancelled, not ended", 'e',
         {"top:began", "bottom:began", "top:moved", "bottom:moved", "top:moved", "bottom:moved", "top:ended",
          "bottom:cancelled"}},
        {"by the last claimer: nobody is after it", 'B',
         {"top:began", "bottom:began", "top:moved", "bottom:moved", "top:moved", "bottom:moved", "top:ended",
          "bottom:ended"}},
    };
    for (const LateSwallowCase& c : cases) {
        SCOPED_TRACE(c.what);
        eng::Layer* layer = runEmptyScene();
        Events log;
        TouchListener* bottom = listen(child(layer, "bottom"), log);
        TouchListener* top = listen(child(layer, "top", 1), log);
        if (c.when == 'm' || c.when == 'e') {
            // A reference, so the assignment below replaces the handler in the listener itself.
            // The new one logs the same phase, which leaves the swallow as the only difference.
            auto& handler = c.when == 'm' ? top->onMoved : top->onEnded;
            const std::string phase = c.when == 'm' ? "top:moved" : "top:ended";
            handler = [&log, top, phase](const Touch&) {
                log.push_back(phase);
                top->setSwallowTouches(true);
            };
        }
        touchBegin(5, 5);
        touchMove(6, 6);
        // Set between events, so nothing happens yet: at the next move top gets its moved call and
        // bottom is cancelled right after it.
        if (c.when == 'b') top->setSwallowTouches(true);
        // Bottom is the last claimer, so the sequence stays the same as without swallowing.
        if (c.when == 'B') bottom->setSwallowTouches(true);
        touchMove(7, 7);
        touchEnd(7, 7);
        EXPECT_EQ(log, c.expected);
    }
}

TEST_F(InputTest, AContainerThatTakesOverASwallowingClaimIsNotCutOffByIt) {
    // The item swallows; the scroll container it hands the touch to is appended as a claimer and
    // swallows too. Neither cuts off the map listener claimed before them, and the item, which
    // no longer holds the touch, cuts off nothing.
    eng::Layer* layer = runEmptyScene();
    Events log;
    // Refuses the touch by itself, and is not even offered it, since the item above swallows. It
    // can only join through claimCurrentTouch.
    TouchListener* scroller = listen(child(layer, "scroller"), log, false, true);
    TouchListener* item = listen(child(layer, "item", 1), log, true, true);
    listen(child(layer, "map", 2), log);
    // Runs once: after cancelClaim the item gets no more moves, so the handover is not repeated at
    // the second one.
    item->onMoved = [&](const Touch&) {
        log.push_back("item:moved");
        EXPECT_TRUE(events().claimCurrentTouch(scroller));
        events().cancelClaim(item);
    };
    touchBegin(1, 1);
    touchMove(20, 1);
    touchMove(40, 1);
    touchEnd(40, 1);
    // The scroller joins during the first move but gets no call for it. Its first event is the
    // second move, after the map, which claimed earlier.
    EXPECT_EQ(log, (Events{"map:began", "item:began", "map:moved", "item:moved", "item:cancelled", "map:moved",
                           "scroller:moved", "map:ended", "scroller:ended"}));
}

TEST_F(InputTest, OneTouchAtATime) {
    eng::Layer* layer = runEmptyScene();
    Events log;
    TouchListener* l = listen(child(layer, "n"), log);
    // The handler copies the touch into this variable so that its locations can be checked after
    // the event.
    Touch seen;
    l->onMoved = [&](const Touch& t) {
        seen = t;
        log.push_back("n:moved");
    };
    touchMove(1, 1);  // no finger down: dropped
    touchEnd(1, 1);
    touchBegin(10, 10);
    touchBegin(50, 50);  // a second finger is ignored
    touchMove(12, 13);
    EXPECT_EQ(seen.startLocation, eng::Vec2(10, 10));
    // Still the first finger's starting point: the ignored touch at 50, 50 has not changed the
    // stored locations.
    EXPECT_EQ(seen.previousLocation, eng::Vec2(10, 10));
    EXPECT_EQ(seen.location, eng::Vec2(12, 13));
    touchCancel(12, 13);
    // The cancel has already ended the touch, so this is dropped like the calls made before a
    // finger was down.
    touchEnd(12, 13);
    EXPECT_EQ(log, (Events{"n:began", "n:moved", "n:cancelled"}));
    tap(1, 1);
    // The three entries so far plus began and ended of the new tap: a cancelled touch does not
    // block the next one.
    EXPECT_EQ(log.size(), 5u);
}

TEST_F(InputTest, AListenerGoesWithItsNodeAndSleepsWhileItsNodeIsNotRunning) {
    eng::Layer* layer = runEmptyScene();
    Events log;
    Node* kept = child(layer, "kept");
    // Holds the node after it leaves the tree, so that removal without cleanup can be told apart
    // from destruction.
    RefPtr<Node> keepAlive(kept);
    listen(kept, log);
    Node* cleaned = child(layer, "cleaned");
    RefPtr<Node> cleanedAlive(cleaned);
    listen(cleaned, log);
    Node* destroyed = child(layer, "destroyed");
    // Keeps the listener itself alive, since its registration is checked after its node is gone.
    RefPtr<TouchListener> destroyedListener(listen(destroyed, log));
    stepFrames(1);  // only the tree holds the nodes now

    // With false there is no cleanup, so the registration stays and only sleeps. The default
    // removal in the next line drops it for good, even though that node also stays alive.
    kept->removeFromParent(false);
    cleaned->removeFromParent();
    destroyed->removeFromParent();
    EXPECT_FALSE(destroyedListener->isRegistered());
    EXPECT_EQ(events().listenerCount(cleaned), 0u);
    EXPECT_EQ(events().listenerCount(kept), 1u);
    tap(1, 1);
    EXPECT_TRUE(log.empty());

    // Both nodes return to the tree, but only the one removed without cleanup still has its
    // listener.
    layer->addChild(kept);
    layer->addChild(cleaned);
    tap(1, 1);
    EXPECT_EQ(log, (Events{"kept:began", "kept:ended"}));
}

TEST_F(InputTest, AListenerAddedDuringATouchJoinsWithTheNextTouch) {
    eng::Layer* layer = runEmptyScene();
    Events log;
    Node* late = child(layer, "late");
    TouchListener* top = listen(child(layer, "top", 1), log, true, false);
    bool added = false;
    // This handler replaces the logging one, so no "top:began" appears in either expected list.
    top->onBegan = [&](const Touch&) {
        // Bound once only, since the handler runs again for the second touch. The new listener
        // lies below top, which does not swallow, yet this touch must not reach it.
        if (!added) listen(late, log);
        added = true;
        return true;
    };
    touchBegin(1, 1);
    touchMove(2, 2);
    touchEnd(2, 2);
    EXPECT_EQ(log, (Events{"top:moved", "top:ended"}));
    log.clear();
    tap(1, 1);
    // In the second touch late takes part from began onwards. Top claims first, without a log
    // entry, and so ends first.
    EXPECT_EQ(log, (Events{"late:began", "top:ended", "late:ended"}));
}

TEST_F(InputTest, AClaimerRemovedMidTouchGetsNothingMoreAndTheOthersCarryOn) {
    eng::Layer* layer = runEmptyScene();
    Events log;
    listen(child(layer, "board"), log);
    Node* popup = child(layer, "popup", 1);
    TouchListener* l = listen(popup, log);
    // The popup and this listener go away while the handler runs, so the dispatcher must keep the
    // running handler alive until it returns.
    l->onMoved = [&](const Touch&) {
        log.push_back("popup:moved");
        popup->removeFromParent();  // destroyed inside its own handler
    };
    stepFrames(1);  // only the tree holds the popup now
    touchBegin(1, 1);
    touchMove(2, 2);
    touchMove(3, 3);
    touchEnd(3, 3);
    // The board still gets the very move in which the popup vanished: losing a claimer must not
    // make the dispatcher skip the next one.
    EXPECT_EQ(log, (Events{"popup:began", "board:began", "popup:moved", "board:moved", "board:moved",
                           "board:ended"}));
}

TEST_F(InputTest, AScrollContainerCanTakeOverATouchAChildClaimed) {
    eng::Layer* layer = runEmptyScene();
    Events log;
    TouchListener* scroller = listen(child(layer, "scroller"), log, false);
    TouchListener* item = listen(child(layer, "item", 1), log, true, true);
    touchBegin(1, 1);
    // Here the claim is passed on between events, not inside a handler. The scroller never got a
    // began call, so its handlers must cope with a move as their first event.
    EXPECT_TRUE(events().claimCurrentTouch(scroller));
    // The cancelled call is sent at once, ahead of the next move, so the item can put itself back
    // before the scroller starts moving.
    events().cancelClaim(item);
    EXPECT_FALSE(events().hasClaim(item));
    touchMove(30, 1);
    touchEnd(30, 1);
    EXPECT_EQ(log, (Events{"item:began", "item:cancelled", "scroller:moved", "scroller:ended"}));
    // A claim belongs to a touch that is down; after the end the call is refused with false.
    EXPECT_FALSE(events().claimCurrentTouch(scroller));  // no touch is down
}

TEST_F(InputTest, EveryKeyListenerGetsTheBackKeyAndEscapeArrivesAsBack) {
    eng::Layer* layer = runEmptyScene();
    std::vector<int> got;
    for (const char* name : {"a", "b"}) {
        KeyboardListener* k = KeyboardListener::create();
        k->onKeyReleased = [&got](int code) { got.push_back(code); };
        events().addListener(k, child(layer, name));
    }
    // Never added to the scene, so it is not running and its key listener must stay silent. Adding
    // 100 to its codes would make a wrong call stand out in the result.
    Node* asleep = Node::create();
    RefPtr<Node> keep(asleep);
    KeyboardListener* k = KeyboardListener::create();
    k->onKeyReleased = [&got](int code) { got.push_back(100 + code); };
    events().addListener(k, asleep);
    pressBack();
    events().keyReleased(eng::kKeyEscape);
    // Two listeners and two key presses give four entries. Escape is turned into the back key
    // before it is handed out, so listeners need to handle just one code.
    EXPECT_EQ(got, (std::vector<int>{eng::kKeyBack, eng::kKeyBack, eng::kKeyBack, eng::kKeyBack}));

    layer->removeAllChildren();
    got.clear();
    pressBack();
    EXPECT_TRUE(got.empty());
}

TEST_F(InputTest, AKeyListenerThatSwallowsIsTheLastOfferedTheKey) {
    eng::Layer* layer = runEmptyScene();
    std::vector<std::string> got;
    auto listenKeys = [&](Node* node, const std::string& name, bool swallow) {
        KeyboardListener* k = KeyboardListener::create();
        k->setSwallowKeys(swallow);
        k->onKeyReleased = [&got, name](int) { got.push_back(name); };
        events().addListener(k, node);
    };
    Node* under = child(layer, "under");
    Node* top = Node::create();
    // Keys follow the same order as touches: a z of 10 puts this node in front, so its swallowing
    // keeps the key from "under".
    layer->addChild(top, 10);
    listenKeys(under, "under", false);
    listenKeys(top, "top", true);
    pressBack();
    EXPECT_EQ(got, (std::vector<std::string>{"top"}));
    // The swallowing listener goes with its node, and the next press gets through to "under".
    top->removeFromParent();
    pressBack();
    EXPECT_EQ(got, (std::vector<std::string>{"top", "under"}));
}

TEST_F(InputTest, BadRegistrationsAreLoggedAndIgnored) {
    eng::Layer* layer = runEmptyScene();
    // Has no began handler, without which a touch listener could never claim a touch, so the
    // registration is refused.
    TouchListener* noBegan = TouchListener::create();
    events().addListener(noBegan, layer);
    EXPECT_FALSE(noBegan->isRegistered());
    // The cast picks the overload for touch listeners; a bare nullptr would fit both listener
    // types.
    events().addListener(static_cast<TouchListener*>(nullptr), layer);
    events().addListener(KeyboardListener::create(), nullptr);
    Events log;
    TouchListener* l = listen(layer, log);
    // The listener already belongs to the layer. Binding it a second time is refused and leaves
    // the first binding in place.
    events().addListener(l, child(layer, "other"));
    EXPECT_EQ(l->getNode(), layer);
    // One line for each refused call: no began handler, a null listener, a null node and a second
    // binding.
    EXPECT_EQ(eng::Log::lines().size(), 4u);
    tap(1, 1);
    // The layer has no name, so the entries begin with the colon. One pair shows that the listener
    // was not registered twice.
    EXPECT_EQ(log, (Events{":began", ":ended"}));
}

TEST_F(InputTest, FixtureTapsANodeAtTheCentreOfItsWorldBox) {
    eng::Layer* layer = runEmptyScene();
    Node* n = child(layer, "n");
    n->setContentSize({100, 50});
    n->setPosition(200, 300);
    n->setScale(2);
    eng::Vec2 at;
    TouchListener* l = TouchListener::create();
    l->onBegan = [&at](const Touch& t) {
        at = t.location;
        return false;
    };
    events().addListener(l, n);
    tapNode(n);
    // The node's origin is its lower left corner. At scale 2 the 100 by 50 box covers 200 by 100
    // from 200, 300, so its centre is 300, 350. Leaving out the scale would give 250, 325.
    EXPECT_EQ(at, eng::Vec2(300, 350));
}

}  // namespace
