/*
 * Checks that the notification centre delivers a post to the observers of its name, and that this
 * holds when the list changes during a post or a target dies. Most callbacks append a label to a
 * shared list, and comparing the whole list checks order and count together. A registration holds
 * no reference to its target, so an observer has to be removed before its last release; otherwise
 * the stale-observer handler runs during that release.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/notification_center.h"
#include "support/engine_test.h"

namespace {

using eng::NotificationCenter;
using eng::Object;

// A bare target for registrations. The fixture holds some by value; those made with new start with
// one reference and die at release().
class Observer : public Object {
public:
    Observer() = default;
};

class NotificationTest : public test::EngineTest {
protected:
    NotificationCenter& centre() { return NotificationCenter::instance(); }
    // Registers `o` for `name`, recording "<label>" in `calls` on each delivery.
    void listen(Observer* o, const std::string& name, const std::string& label) {
        // The label is copied into the callback because the caller's string may be a temporary.
        // The fixture is captured by pointer, so it must outlive each delivery.
        centre().add(o, [this, label](Object*) { calls.push_back(label); }, name);
    }

    std::vector<std::string> calls;
    Observer a, b, c;
};

TEST_F(NotificationTest, PostReachesTheObserversOfItsNameInRegistrationOrderWithTheObject) {
    // Starts as a non-null pointer, so the first post has to overwrite it with null for the check
    // to pass.
    Object* received = &c;
    // b registers before a, so the expected order cannot come from sorting the labels.
    centre().add(&b, [&](Object* o) { calls.push_back("b"); received = o; }, "VideoCallback");
    listen(&a, "VideoCallback", "a");
    listen(&c, "Other", "c");
    centre().post("VideoCallback");
    EXPECT_EQ(calls, (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(received, nullptr);
    centre().post("VideoCallback", &c);
    EXPECT_EQ(received, &c);
    centre().post("Nobody");
    // Two deliveries from each of the first two posts make 4; a post nobody observes adds none and
    // does no harm.
    EXPECT_EQ(calls.size(), 4u);
}

TEST_F(NotificationTest, ObserversAreNotRetained) {
    auto* o = new Observer();
    listen(o, "n", "o");
    // The count is still the creator's own 1, so registering took no reference.
    EXPECT_EQ(o->referenceCount(), 1);
    centre().removeAll(o);
    o->release();
}

TEST_F(NotificationTest, RemoveDropsOneNameAndRemoveAllEveryName) {
    listen(&a, "x", "ax");
    listen(&a, "y", "ay");
    listen(&b, "x", "bx");
    centre().remove(&a, "x");
    centre().remove(&c, "x");  // never registered: a no-op
    centre().post("x");
    centre().post("y");
    EXPECT_EQ(calls, (std::vector<std::string>{"bx", "ay"}));
    centre().removeAll(&a);
    centre().removeAll(&b);
    EXPECT_EQ(centre().size(), 0u);
}

TEST_F(NotificationTest, ASecondAddOfTheSamePairIsIgnoredAndLogged) {
    listen(&a, "x", "first");
    // Target and name alone make the pair. The new callback does not replace the old one, which is
    // why only "first" is delivered.
    listen(&a, "x", "second");
    centre().post("x");
    EXPECT_EQ(calls, std::vector<std::string>{"first"});
    EXPECT_TRUE(eng::Log::containsSubstring("already observes \"x\""));
}

TEST_F(NotificationTest, NullTargetAndEmptyCallbackAreLoggedAndIgnored) {
    centre().add(nullptr, [](Object*) {}, "x");
    // Each bad argument is tried with the other one valid, so each must produce its own log line.
    centre().add(&a, nullptr, "x");
    EXPECT_EQ(centre().size(), 0u);
    EXPECT_TRUE(eng::Log::contains("NotificationCenter::add: null target for \"x\" ignored"));
    EXPECT_TRUE(eng::Log::contains("NotificationCenter::add: empty callback for \"x\" ignored"));
}

TEST_F(NotificationTest, ACallbackMayRemoveItselfAndLaterObserversOfTheSamePost) {
    // The callback drops its own registration and then goes on using its captures, so the centre
    // has to keep a running callback alive until it returns. It also removes b, next in line,
    // which this same post must then skip.
    centre().add(&a, [&](Object*) {
        calls.push_back("a");
        centre().removeAll(&a);
        centre().remove(&b, "x");
    }, "x");
    listen(&b, "x", "b");
    listen(&c, "x", "c");
    centre().post("x");
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "c"}));
    centre().post("x");
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "c", "c"}));
}

TEST_F(NotificationTest, AnObserverDestroyedDuringAPostIsSkipped) {
    auto* doomed = new Observer();
    // The target is unregistered before its release, so nothing is reported, and the running post
    // must not use the pointer it was about to reach.
    centre().add(&a, [&](Object*) { calls.push_back("a"); centre().removeAll(doomed); doomed->release(); }, "x");
    listen(doomed, "x", "doomed");
    centre().post("x");
    EXPECT_EQ(calls, std::vector<std::string>{"a"});
}

TEST_F(NotificationTest, ObserversAddedDuringAPostHearOnlyTheNextOne) {
    // Every run of this callback tries to add b. The first post delivers only to a; in the second,
    // the repeated add is ignored as a duplicate, and b hears it once, after a.
    centre().add(&a, [&](Object*) {
        calls.push_back("a");
        listen(&b, "x", "b");
    }, "x");
    centre().post("x");
    EXPECT_EQ(calls, std::vector<std::string>{"a"});
    centre().post("x");
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "a", "b"}));
}

TEST_F(NotificationTest, ADestroyedTargetStillRegisteredIsReportedAndDropped) {
    std::vector<std::string> stale;
    const Object* reported = nullptr;
    // Replaces the default handler, which would end the process in a debug build. It is called
    // once for each name the dying target still had, in registration order.
    centre().setStaleObserverHandler([&](const Object* t, const std::string& name) {
        reported = t;
        stale.push_back(name);
    });
    auto* o = new Observer();
    listen(o, "x", "o");
    listen(o, "y", "o");
    listen(&a, "x", "a");
    // This is the last reference, so the destructor and the handler both run inside the call.
    // Afterwards o serves only as an address to compare.
    o->release();
    EXPECT_EQ(reported, o);
    EXPECT_EQ(stale, (std::vector<std::string>{"x", "y"}));
    EXPECT_FALSE(centre().isRegistered(o, "x"));
    centre().post("x");  // must not reach the freed target
    EXPECT_EQ(calls, std::vector<std::string>{"a"});
}

TEST_F(NotificationTest, ARemovedTargetDiesWithoutAReport) {
    int reports = 0;
    centre().setStaleObserverHandler([&](const Object*, const std::string&) { ++reports; });
    auto* o = new Observer();
    listen(o, "x", "o");
    centre().removeAll(o);
    o->release();
    { Observer unrelated; }  // an unrelated object dying is not a report either
    EXPECT_EQ(reports, 0);
}

#ifndef NDEBUG
TEST_F(NotificationTest, TheDefaultStaleHandlerAssertsInDebugBuilds) {
    // This style starts the test afresh in a new process instead of carrying on from a plain fork,
    // which suits programs that may have other threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            auto* o = new Observer();
            centre().add(o, [](Object*) {}, "VideoCallback");
            o->release();
        },
        "without removing itself");
}
#else
TEST_F(NotificationTest, TheDefaultStaleHandlerLogsInReleaseBuilds) {
    auto* o = new Observer();
    centre().add(o, [](Object*) {}, "VideoCallback");
    o->release();
    EXPECT_TRUE(eng::Log::containsSubstring("destroyed while registered for \"VideoCallback\""));
}
#endif

TEST_F(NotificationTest, ResetForgetsObservers) {
    listen(&a, "x", "a");
    director().reset();
    centre().post("x");
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(centre().size(), 0u);
}

#ifndef NDEBUG
TEST_F(NotificationTest, ResetRestoresTheDefaultStaleHandler) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            centre().setStaleObserverHandler([](const Object*, const std::string&) {});
            director().reset();
            auto* o = new Observer();
            centre().add(o, [](Object*) {}, "x");
            o->release();
        },
        "without removing itself");
}
#endif

TEST_F(NotificationTest, CallsOffTheMainThreadAreLoggedAndIgnored) {
    // The thread is joined at once, so the checks that follow read the centre and the log with no
    // other thread at work.
    std::thread([&] {
        listen(&a, "x", "a");
        centre().post("x");
    }).join();
    EXPECT_EQ(centre().size(), 0u);
    EXPECT_TRUE(eng::Log::contains("NotificationCenter::add called off the main thread; ignored"));
    EXPECT_TRUE(eng::Log::contains("NotificationCenter::post called off the main thread; ignored"));
}

}  // namespace
