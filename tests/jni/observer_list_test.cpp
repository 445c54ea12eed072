/*
 * Pins down what Subject does when its observer list changes while a notification is being
 * delivered. Named observers append to one shared record, so the order of calls across observers
 * can be compared as a list. A hook on each observer runs inside its notification and adds,
 * removes or notifies again from there. No VM or engine is needed.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/Subject.h"

namespace {

using ::testing::ElementsAre;

struct Calls {
    std::vector<std::string> names;
};

// The name is recorded before the hook runs, so calls caused by the hook appear after the observer
// that caused them.
class NamedObserver : public Observer {
public:
    NamedObserver(std::string name, Calls& calls) : name_(std::move(name)), calls_(calls) {}
    void OnNotify(int event, const char* text) override {
        calls_.names.push_back(name_);
        lastEvent = event;
        // The bare pointer is kept, so a test can check that the very same pointer was passed on
        // and not a copy.
        lastText = text;
        if (onNotify) onNotify();
    }
    std::function<void()> onNotify;
    int lastEvent = -1;
    const char* lastText = nullptr;

private:
    std::string name_;
    Calls& calls_;
};

class ObserverListTest : public ::testing::Test {
protected:
    // Declared before the observers because they keep a reference to it.
    Calls calls;
    NamedObserver a{"A", calls}, b{"B", calls}, c{"C", calls};
    Subject subject;
};

TEST_F(ObserverListTest, CallsEachInRegistrationOrderWithTheTextUnchanged) {
    subject.AddObserver(&a);
    subject.AddObserver(&b);
    subject.AddObserver(&c);
    const char* text = "success42";
    subject.NotifyObserver(7, text);
    EXPECT_THAT(calls.names, ElementsAre("A", "B", "C"));
    EXPECT_EQ(c.lastEvent, 7);
    EXPECT_EQ(c.lastText, text);
}

// The list A, B, A loses its first A and becomes B, A. Removing the last one instead would leave
// A, B, and removing both would leave B alone.
TEST_F(ObserverListTest, DuplicatesAreCalledTwiceAndRemovedOneAtATime) {
    subject.AddObserver(&a);
    subject.AddObserver(&b);
    subject.AddObserver(&a);
    subject.NotifyObserver(0, nullptr);
    EXPECT_THAT(calls.names, ElementsAre("A", "B", "A"));
    calls.names.clear();
    subject.DelObserver(&a);
    subject.NotifyObserver(0, nullptr);
    EXPECT_THAT(calls.names, ElementsAre("B", "A"));
}

TEST_F(ObserverListTest, RemovingAnUnregisteredObserverChangesNothing) {
    subject.AddObserver(&a);
    subject.DelObserver(&b);
    subject.NotifyObserver(0, nullptr);
    EXPECT_THAT(calls.names, ElementsAre("A"));
}

TEST_F(ObserverListTest, NullEntriesAndAnEmptyListAreSkipped) {
    // The first delivery runs on an empty list; the second meets a null entry ahead of B and must
    // go past it.
    subject.NotifyObserver(0, nullptr);
    subject.AddObserver(nullptr);
    subject.AddObserver(&b);
    subject.NotifyObserver(0, nullptr);
    EXPECT_THAT(calls.names, ElementsAre("B"));
}

// B is removed before its turn, which moves C one place forward. C must still be called, and B
// must not be.
TEST_F(ObserverListTest, ObserverRemovedDuringADeliveryIsNotCalledInIt) {
    subject.AddObserver(&a);
    subject.AddObserver(&b);
    subject.AddObserver(&c);
    a.onNotify = [&] { subject.DelObserver(&b); };
    subject.NotifyObserver(0, nullptr);
    EXPECT_THAT(calls.names, ElementsAre("A", "C"));
}

// A adds C during its call, so the list grows to A, B, C. C then adds B again, giving A, B, C, B,
// and the same delivery goes on to that new last entry.
TEST_F(ObserverListTest, ObserversAddedDuringADeliveryAreCalledInItAfterTheOthers) {
    subject.AddObserver(&a);
    subject.AddObserver(&b);
    a.onNotify = [&] {
        a.onNotify = nullptr;
        subject.AddObserver(&c);
    };
    c.onNotify = [&] {  // the last one adds another
        c.onNotify = nullptr;
        subject.AddObserver(&b);
    };
    subject.NotifyObserver(0, nullptr);
    EXPECT_THAT(calls.names, ElementsAre("A", "B", "C", "B"));
}

// B, at index 1, removes A at index 0, so C moves from index 2 to index 1. A loop that simply went
// on to index 2 would miss C. The second delivery confirms that A is really gone.
TEST_F(ObserverListTest, RemovingAnObserverAlreadyCalledSkipsNoOne) {
    subject.AddObserver(&a);
    subject.AddObserver(&b);
    subject.AddObserver(&c);
    b.onNotify = [&] { subject.DelObserver(&a); };
    subject.NotifyObserver(0, nullptr);
    EXPECT_THAT(calls.names, ElementsAre("A", "B", "C"));
    calls.names.clear();
    b.onNotify = nullptr;
    subject.NotifyObserver(0, nullptr);
    EXPECT_THAT(calls.names, ElementsAre("B", "C"));
}

// The list goes from A, B to B, A when A moves itself to the end, then to A, B when B does the
// same. Both new entries are still ahead of the delivery, so the calls are A, B, A, B.
TEST_F(ObserverListTest, ObserverRemovingItselfAndReRegisteringCountsAsNew) {
    subject.AddObserver(&a);
    subject.AddObserver(&b);
    b.onNotify = [&] {
        b.onNotify = nullptr;
        subject.DelObserver(&b);
        subject.AddObserver(&b);
    };
    a.onNotify = [&] {
        a.onNotify = nullptr;
        subject.DelObserver(&a);
        subject.AddObserver(&a);  // now after B: called again once B has been
    };
    subject.NotifyObserver(0, nullptr);
    EXPECT_THAT(calls.names, ElementsAre("A", "B", "A", "B"));
}

// A removes B and then starts a second delivery, which calls A alone. When the outer delivery
// resumes, B is gone from it too, so the record holds just the two calls to A.
TEST_F(ObserverListTest, NestedDeliveriesEachSeeTheirOwnList) {
    subject.AddObserver(&a);
    subject.AddObserver(&b);
    a.onNotify = [&] {
        a.onNotify = nullptr;
        subject.DelObserver(&b);
        subject.NotifyObserver(1, nullptr);
    };
    subject.NotifyObserver(0, nullptr);
    EXPECT_THAT(calls.names, ElementsAre("A", "A"));
}

}  // namespace
