/*
 * Checks the lives counter: up to 5 lives, one more for every 600 s, and an unlimited period
 * during which none are counted. The state lives in the settings store together with a calendar
 * stamp; LifeSystem reads it when first used, credits the time since the stamp, and then counts on
 * with a one-second tick. Tests therefore store the state and set the clock before they first call
 * getInstance(). Frame time drives the tick and the wall clock drives the stamps, and the two are
 * moved separately so that seconds counted twice would show.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <ctime>
#include <filesystem>

#include "app/LifeSystem.h"
#include "app/SettingsKeys.h"
#include "engine/clock.h"
#include "engine/file_utils.h"
#include "support/child_process.h"
#include "support/engine_test.h"

namespace {

// A calendar time in UTC with the month from 1 to 12, in the same six parts as the stored stamp.
struct Moment {
    int year, month, day, hour, minute, second;
};

// std::tm counts years from 1900 and months from 0, so January 2026 becomes 126 and 0. timegm
// reads the fields as UTC, which keeps the machine's time zone out of the results.
int64_t utc(const Moment& m) {
    std::tm t{};
    t.tm_year = m.year - 1900;
    t.tm_mon = m.month - 1;
    t.tm_mday = m.day;
    t.tm_hour = m.hour;
    t.tm_min = m.minute;
    t.tm_sec = m.second;
    return static_cast<int64_t>(timegm(&t));
}

// The stamp is six separate settings and not one number, which is why the catch-up has to reason
// about months and years.
void storeStamp(const Moment& m) {
    settings::set(settings::kYear, m.year);
    settings::set(settings::kMonth, m.month);
    settings::set(settings::kDay, m.day);
    settings::set(settings::kHour, m.hour);
    settings::set(settings::kMin, m.minute);
    settings::set(settings::kSecond, m.second);
}

Moment storedStamp() {
    return {settings::get(settings::kYear), settings::get(settings::kMonth), settings::get(settings::kDay),
            settings::get(settings::kHour), settings::get(settings::kMin), settings::get(settings::kSecond)};
}

bool operator==(const Moment& a, const Moment& b) {
    return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour && a.minute == b.minute &&
           a.second == b.second;
}

// A test name from a case's description: its letters and digits.
std::string caseName(const char* what) {
    std::string name;
    // Test names may not hold spaces or punctuation, so "new year's night" becomes
    // "newyearsnight". The cast is needed because isalnum is undefined for negative characters.
    for (const char* p = what; *p; ++p)
        if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
    return name;
}

// What another run left in the store before this one starts.
struct Stored {
    int life;
    // Seconds towards the next life in normal mode, or seconds used of the unlimited period.
    int timeNow;
    // True while lives are counted, false during an unlimited period.
    bool normal;  // "istimeone"
    // Length of the unlimited period in seconds; it has no effect in normal mode.
    int timeOver;
};

void storeState(const Stored& s) {
    settings::set(settings::kLife, s.life);
    settings::set(settings::kTimeNow, s.timeNow);
    settings::set(settings::kIsTimeOne, s.normal);
    settings::set(settings::kTimeOver, s.timeOver);
}

class LifeSystemTest : public test::EngineTest {
protected:
    // A running instance in the given state, stamped now.
    LifeSystem* livesWith(const Stored& s) {
        // The state has to be stored before the instance exists, since that is when it is loaded.
        // No stamp is written here, so no time away is credited.
        storeState(s);
        return LifeSystem::getInstance();
    }
    // Moves frame time only; the wall clock stays where it is.
    void ticks(int n) { stepSeconds(n); }
    // Seconds of play with the wall clock moving along, one tick at each new second.
    void liveSeconds(int n) {
        for (int i = 0; i < n; ++i) {
            // The clock moves before the tick, so a stamp written by that tick carries the new
            // second.
            advanceClock(1);
            ticks(1);
        }
    }
};

// ----- the offline catch-up, over the calendar cases -----

struct CatchUpCase {
    // Serves as the failure text and, cut down by caseName, as the test's name, so it must be
    // unique in the table.
    const char* what;
    Moment stamp;
    Moment now;
    Stored before;
    // The last three fields are the state expected after the catch-up.
    int life;
    int timeNow;
    bool normal;
};

constexpr int kPeriod = 3600;
constexpr int kLongPeriod = 400000;  // outlasts every gap below, so timeNow shows the credited seconds

// "same day": 1500 s away and 100 s counted make 1600, which is two lives with 400 s left over.
// Midnight is crossed in the same way when the first of a month follows the last day of another:
// 1200 + 100 = 1300 gives two lives and 100 s. A gap that is not measured fills the lives to 5,
// clears the counter and ends an unlimited period, even one that had time left.
const CatchUpCase kCatchUpCases[] = {
    {"same day", {2026, 1, 1, 0, 0, 0}, {2026, 1, 1, 0, 25, 0}, {2, 100, true, kPeriod}, 4, 400, true},
    {"full lives stay full", {2026, 1, 1, 8, 0, 0}, {2026, 1, 1, 9, 0, 0}, {5, 0, true, kPeriod}, 5, 0, true},
    {"month end to the first", {2026, 1, 31, 23, 50, 0}, {2026, 2, 1, 0, 10, 0}, {2, 100, true, kPeriod}, 4, 100, true},
    {"new year's night", {2024, 12, 31, 22, 0, 0}, {2025, 1, 1, 1, 0, 0}, {1, 0, false, kLongPeriod}, 1, 3 * 3600, false},
    {"28 February of a leap year is not its last day", {2024, 2, 28, 12, 0, 0}, {2024, 3, 1, 12, 0, 0}, {1, 300, false, kLongPeriod}, 5, 0, true},
    {"28 February of a common year is", {2023, 2, 28, 12, 0, 0}, {2023, 3, 1, 12, 0, 0}, {1, 0, false, kLongPeriod}, 1, 86400, false},
    {"only the stamp's month counts", {2026, 4, 30, 10, 0, 0}, {2026, 7, 1, 10, 0, 0}, {1, 0, false, kLongPeriod}, 1, 86400, false},
    {"month change from another day", {2026, 1, 30, 10, 0, 0}, {2026, 2, 1, 10, 0, 0}, {1, 0, false, kLongPeriod}, 5, 0, true},
    {"same month, two days", {2026, 3, 10, 10, 0, 0}, {2026, 3, 12, 10, 0, 0}, {1, 0, false, kLongPeriod}, 5, 0, true},
    {"same month, three days", {2026, 3, 10, 10, 0, 0}, {2026, 3, 13, 10, 0, 0}, {1, 0, false, kLongPeriod}, 1, 3 * 86400, false},
    {"clock set back within the day", {2026, 3, 10, 12, 0, 0}, {2026, 3, 10, 11, 0, 0}, {1, 300, true, kPeriod}, 5, 0, true},
    {"clock set back by days", {2026, 3, 20, 12, 0, 0}, {2026, 3, 18, 12, 0, 0}, {1, 300, false, kPeriod}, 5, 0, true},
    {"December stamp in the same year compares the time of day", {2026, 12, 5, 10, 0, 0}, {2026, 3, 5, 10, 30, 0}, {1, 0, true, kPeriod}, 4, 0, true},
    {"a year later, same month", {2025, 3, 5, 10, 0, 0}, {2026, 3, 5, 10, 0, 0}, {1, 0, true, kPeriod}, 5, 0, true},
    {"a year change that is not one night", {2025, 12, 30, 10, 0, 0}, {2026, 1, 1, 10, 0, 0}, {1, 0, true, kPeriod}, 5, 0, true},
    {"unlimited period runs out while away", {2026, 1, 1, 0, 0, 0}, {2026, 1, 1, 0, 30, 0}, {1, 3000, false, kPeriod}, 3, 0, true},
    {"unlimited period runs on", {2026, 1, 1, 0, 0, 0}, {2026, 1, 1, 0, 9, 59}, {1, 3000, false, kPeriod}, 1, 3599, false},
    {"unlimited period ends on the second", {2026, 1, 1, 0, 0, 0}, {2026, 1, 1, 0, 10, 0}, {1, 3000, false, kPeriod}, 1, 0, true},
};

// GoogleTest finds this overload by name and prints the description instead of the raw bytes of
// the case.
void PrintTo(const CatchUpCase& c, std::ostream* os) { *os << c.what; }

class LivesCatchUp : public LifeSystemTest, public ::testing::WithParamInterface<CatchUpCase> {};

// For an unlimited period that runs out while away, the time beyond its end counts towards lives:
// 3000 + 1800 = 4800 s is 1200 s past 3600, so 1 life becomes 3. If it ends exactly on the last
// second, nothing is left over and no life is added.
TEST_P(LivesCatchUp, CreditsTheTimeSinceTheStamp) {
    const CatchUpCase& c = GetParam();
    storeStamp(c.stamp);
    storeState(c.before);
    // A stamp means an earlier run, and first use clears this flag, so it is cleared here too.
    settings::set(settings::kIsFirstPlayGame, false);
    eng::Clock::setManual(utc(c.now));

    LifeSystem* lives = LifeSystem::getInstance();
    EXPECT_EQ(lives->life, c.life);
    EXPECT_EQ(lives->timeNow, c.timeNow);
    EXPECT_EQ(lives->isTimeOne, c.normal);
    // The credited state and the new stamp have to be stored together; with the old stamp kept,
    // the next start would credit the same gap again.
    EXPECT_EQ(settings::get(settings::kLife), c.life);
    EXPECT_EQ(settings::get(settings::kTimeNow), c.timeNow);
    EXPECT_EQ(settings::get(settings::kIsTimeOne), c.normal);
    EXPECT_TRUE(storedStamp() == c.now);
    // The numbers are logged without leading zeros, for example 2026-1-1-0-25-0 after the dashes.
    EXPECT_TRUE(eng::Log::contains("--------------" + std::to_string(c.now.year) + "-" + std::to_string(c.now.month) +
                                   "-" + std::to_string(c.now.day) + "-" + std::to_string(c.now.hour) + "-" +
                                   std::to_string(c.now.minute) + "-" + std::to_string(c.now.second)));
}

INSTANTIATE_TEST_SUITE_P(Calendar, LivesCatchUp, ::testing::ValuesIn(kCatchUpCases),
                         [](const ::testing::TestParamInfo<CatchUpCase>& info) { return caseName(info.param.what); });

TEST_F(LifeSystemTest, NoStampReadsAsNowAndFirstUseStoresTheDefaults) {
    LifeSystem* lives = LifeSystem::getInstance();
    EXPECT_EQ(lives->life, 5);
    EXPECT_EQ(lives->maxLife, 5);
    EXPECT_EQ(lives->timeNow, 0);
    EXPECT_TRUE(lives->isTimeOne);
    EXPECT_EQ(lives->lifeInterval, 600);
    EXPECT_EQ(lives->timeOver, 3600);
    // Reads the store by its raw key names, so a renamed key, which would lose players' saved
    // lives, fails here.
    auto& store = eng::SettingsStore::instance();
    EXPECT_TRUE(store.has("life"));
    EXPECT_EQ(store.getInt("maxlife", 0), 5);
    // The fallback is true, so only a stored false can pass.
    EXPECT_FALSE(store.getBool("isFirstPlayGame", true));
    EXPECT_TRUE(storedStamp() == (Moment{2026, 1, 1, 0, 0, 0}));
    EXPECT_EQ(LifeSystem::getInstance(), lives);
}

// ----- time in the foreground is counted once -----

struct RoundTrip {
    const char* what;
    Stored before;
    // Seconds ticked in the foreground, which the counter already holds when the trip begins.
    int foregroundSeconds;
    int awaySeconds;
    int life;
    int timeNow;
    bool normal;
};

TEST_F(LifeSystemTest, ABackgroundTripCreditsOnlyTheTimeAway) {
    // The normal trip ticks 400 s and is away for 400: 800 s is one life and 200 s over. The
    // unlimited one reaches 2000 + 1000 = 3000 of its 3600 s.
    const RoundTrip trips[] = {
        // Counted twice, these would give 5 lives, and an unlimited period that ended.
        {"normal", {3, 0, true, kPeriod}, 400, 400, 4, 200, true},
        {"unlimited", {1, 0, false, kPeriod}, 2000, 1000, 1, 3000, false},
    };
    for (const RoundTrip& t : trips) {
        SCOPED_TRACE(t.what);
        director().reset();  // a fresh instance and store for each trip
        // Each trip gets its own folder, so the settings written by the first are not loaded by
        // the second.
        const std::filesystem::path folder = writableDir() / t.what;
        std::filesystem::create_directories(folder);
        eng::FileUtils::setWritablePath(folder.string());
        eng::Clock::setManual(test::kTestEpoch);
        LifeSystem* lives = livesWith(t.before);

        ticks(t.foregroundSeconds);
        advanceClock(t.foregroundSeconds);
        // The order matters: the loop stops, the stamp is taken, and only then does the clock
        // move. A stamp left from the launch would make the foreground seconds count again as time
        // away.
        director().stopAnimation();
        LifeSystem::enterBackground();
        advanceClock(t.awaySeconds);
        director().startAnimation();
        // The instance lives through the trip, so nothing is reloaded and the catch-up has to be
        // called for.
        LifeSystem::getInstance()->timeAndTime();

        EXPECT_EQ(lives->life, t.life);
        EXPECT_EQ(lives->timeNow, t.timeNow);
        EXPECT_EQ(lives->isTimeOne, t.normal);
    }
}

TEST_F(LifeSystemTest, EnteringBackgroundStoresStampCounterAndMode) {
    LifeSystem* lives = livesWith({2, 0, true, kPeriod});
    ticks(30);
    advanceClock(3600 + 60 + 30);
    LifeSystem::enterBackground();
    // 3690 s after midnight is 01:01:30, while the stored counter holds only the 30 s that were
    // ticked.
    EXPECT_TRUE(storedStamp() == (Moment{2026, 1, 1, 1, 1, 30}));
    EXPECT_EQ(settings::get(settings::kTimeNow), 30);
    lives->setTwoHour(1800);
    LifeSystem::enterBackground();
    EXPECT_FALSE(settings::get(settings::kIsTimeOne));
    // A new unlimited period starts its counter at 0, so the 30 s towards the next life are gone.
    EXPECT_EQ(settings::get(settings::kTimeNow), 0);
}

TEST_F(LifeSystemTest, EnteringBackgroundBeforeFirstUseCreatesNothing) {
    // Storing a stamp with no instance would record a state that was never loaded, so the call
    // leaves the store alone.
    LifeSystem::enterBackground();
    EXPECT_FALSE(eng::SettingsStore::instance().has("year"));
    EXPECT_FALSE(eng::SettingsStore::instance().has("timenow"));
}

// ----- a process killed while lives count -----

enum class Act { None, SpendALife, GrantUnlimited };

struct KillCase {
    const char* what;
    Stored before;
    int secondsBefore;  // played before the act
    Act act;
    int secondsAfter;  // played after it, up to the kill
    // The expected state includes the time between the kill and the restart.
    int life;          // at the next start, kAwayAfterKill seconds after the kill
    int timeNow;
    bool normal;
};

// Part of every expected counter below: 5 s left over after the tick's life become 105.
constexpr int kAwayAfterKill = 100;
constexpr int kGrantSeconds = 1800;

// First row: 590 + 15 = 605 s gives a life and leaves 5. Second: the counter rests at 0 while
// lives are full, so only the 120 s after the spending count, plus 100. Third: the grant sets the
// counter to 0, then 1000 + 100 = 1100 s of the 1800 are used and the lives stay at 2.
const KillCase kKillCases[] = {
    // Credited again, the 590 s before the tick's life would give a fifth one.
    {"a life given by the tick", {3, 590, true, kPeriod}, 15, Act::None, 0, 4, 105, true},
    // Measured from the last stamp, the hour at full lives would give the spent life back.
    {"a life spent after an hour at full lives", {5, 0, true, kPeriod}, 3600, Act::SpendALife, 120, 4, 220, true},
    // Measured from the last stamp, the new period would be 550 s further on.
    {"an unlimited period granted", {2, 250, true, kPeriod}, 300, Act::GrantUnlimited, 1000, 2, 1100, false},
};

void PrintTo(const KillCase& c, std::ostream* os) { *os << c.what; }

class LivesAfterAKill : public LifeSystemTest, public ::testing::WithParamInterface<KillCase> {};

TEST_P(LivesAfterAKill, CreditOnlyTheSecondsSinceWhatWasStored) {
    const KillCase& c = GetParam();
    // The child dies at killHere() without entering the background or shutting down, so the parent
    // can see only what had already reached the disk.
    const bool killed = test::runAndKillChild([&](const test::KillPoint& killHere) {
        LifeSystem* lives = livesWith(c.before);
        liveSeconds(c.secondsBefore);
        // Spent through the store, as other screens do it; the next tick has to notice the change.
        if (c.act == Act::SpendALife) settings::set(settings::kLife, settings::get(settings::kLife) - 1);
        if (c.act == Act::GrantUnlimited) lives->setTwoHour(kGrantSeconds);
        // Clock and ticks move together here, because the stamps written along the way are
        // compared with the clock at the restart.
        liveSeconds(c.secondsAfter);
        killHere();
    });
    // If the child ended in some other way, the checks below would say nothing about a kill.
    ASSERT_TRUE(killed);

    director().reset();  // a new process on the same folder
    // The restart lies on the child's own time line: for the first row 15 + 0 + 100 = 115 s after
    // the epoch.
    eng::Clock::setManual(test::kTestEpoch + c.secondsBefore + c.secondsAfter + kAwayAfterKill);
    LifeSystem* lives = LifeSystem::getInstance();
    EXPECT_EQ(lives->life, c.life);
    EXPECT_EQ(lives->timeNow, c.timeNow);
    EXPECT_EQ(lives->isTimeOne, c.normal);
}

INSTANTIATE_TEST_SUITE_P(Kills, LivesAfterAKill, ::testing::ValuesIn(kKillCases),
                         [](const ::testing::TestParamInfo<KillCase>& info) { return caseName(info.param.what); });

// ----- the one-second tick -----

TEST_F(LifeSystemTest, TheTickRunsThoughTheNodeIsNeverInTheSceneGraph) {
    LifeSystem* lives = livesWith({4, 0, true, kPeriod});
    ASSERT_EQ(director().getRunningScene(), nullptr);
    // With no parent and not running, the node gets no ticks from a scene; they must come from the
    // director's scheduler.
    EXPECT_EQ(lives->getParent(), nullptr);
    EXPECT_FALSE(lives->isRunning());
    ticks(7);
    EXPECT_EQ(lives->timeNow, 7);
    runEmptyScene();  // a scene coming and going changes nothing
    director().replaceScene(eng::Scene::create());
    ticks(3);
    EXPECT_EQ(lives->timeNow, 10);
}

TEST_F(LifeSystemTest, TheTickGivesALifeEvery600Seconds) {
    LifeSystem* lives = livesWith({3, 590, true, kPeriod});
    // 590 + 9 = 599 is one second short; the tenth tick gives the life and starts the counter
    // again at 0.
    ticks(9);
    EXPECT_EQ(lives->life, 3);
    EXPECT_EQ(lives->timeNow, 599);
    ticks(1);
    EXPECT_EQ(lives->life, 4);
    EXPECT_EQ(lives->timeNow, 0);
    // Stored by the tick itself, so a process killed afterwards keeps the life.
    EXPECT_EQ(settings::get(settings::kLife), 4);
}

TEST_F(LifeSystemTest, AtTheMaximumTheTickHoldsTheCounterAtZero) {
    LifeSystem* lives = livesWith({5, 0, true, kPeriod});
    // Put there by hand to show the tick clearing it. Otherwise a life spent from full would
    // return early, with 100 s already counted.
    lives->timeNow = 100;
    ticks(1);
    EXPECT_EQ(lives->timeNow, 0);
    settings::set(settings::kLife, 4);  // spent by a level screen
    // Both ticks count, so the first one after the spending already sees 4 lives.
    ticks(2);
    EXPECT_EQ(lives->life, 4);
    EXPECT_EQ(lives->timeNow, 2);
}

TEST_F(LifeSystemTest, ACountAboveTheMaximumFallsToItAfter600Seconds) {
    LifeSystem* lives = livesWith({5, 0, true, kPeriod});
    settings::set(settings::kLife, 6);  // given by another screen
    ticks(599);
    EXPECT_EQ(lives->life, 6);
    // Above the maximum the counter runs as it does below it, but the result is held to 5: a sixth
    // life is lost and no seventh is given.
    ticks(1);
    EXPECT_EQ(lives->life, 5);
    EXPECT_EQ(settings::get(settings::kLife), 5);
}

TEST_F(LifeSystemTest, TheUnlimitedPeriodEndsOnTheTickWithoutStoring) {
    LifeSystem* lives = livesWith({2, 3590, false, kPeriod});
    ticks(9);
    EXPECT_FALSE(lives->isTimeOne);
    ticks(1);
    EXPECT_TRUE(lives->isTimeOne);
    EXPECT_EQ(lives->timeNow, 0);
    // Only the memory changes. A later start finds the period still stored as running and ends it
    // in its catch-up.
    EXPECT_FALSE(settings::get(settings::kIsTimeOne));
    // The end of the period gives no life.
    EXPECT_EQ(settings::get(settings::kLife), 2);
}

TEST_F(LifeSystemTest, ACounterStoredPastItsEndEndsAtTheNextTick) {
    LifeSystem* normal = livesWith({2, 0, true, kPeriod});
    // 5000 s would cover eight lives, but the tick gives one and clears the counter; only the
    // catch-up gives several at once.
    normal->timeNow = 5000;
    ticks(1);
    EXPECT_EQ(normal->timeNow, 0);
    EXPECT_EQ(normal->life, 3);
    normal->setTwoHour(100);
    // One more second does not fit in an int, so the tick has to end the period without
    // overflowing.
    normal->timeNow = INT32_MAX;
    ticks(1);
    EXPECT_TRUE(normal->isTimeOne);
    EXPECT_EQ(normal->timeNow, 0);
}

// ----- unlimited lives -----

TEST_F(LifeSystemTest, SetTwoHourStartsOrLengthensThePeriod) {
    LifeSystem* lives = livesWith({2, 250, true, kPeriod});
    // From normal mode the grant starts a new period: the 250 s towards a life are dropped and the
    // length is exactly what was given.
    lives->setTwoHour(3600);
    EXPECT_FALSE(lives->isTimeOne);
    EXPECT_EQ(lives->timeOver, 3600);
    EXPECT_EQ(lives->timeNow, 0);
    EXPECT_FALSE(settings::get(settings::kIsTimeOne));
    EXPECT_EQ(settings::get(settings::kTimeOver), 3600);

    ticks(1000);
    // During a period the grant adds to the length and keeps the time used: 3600 + 1800 = 5400
    // with 1000 gone leaves 4400 s.
    lives->setTwoHour(1800);
    EXPECT_EQ(lives->timeOver, 5400);
    EXPECT_EQ(lives->timeNow, 1000);
    EXPECT_EQ(settings::get(settings::kTimeOver), 5400);
}

TEST_F(LifeSystemTest, SetTwoHourRefusesOddGrantsAndNeverOverflows) {
    LifeSystem* lives = livesWith({2, 0, true, kPeriod});
    // Neither zero nor a negative grant may start a period, as one with no length would only cost
    // the player the counted seconds.
    lives->setTwoHour(0);
    lives->setTwoHour(-60);
    EXPECT_TRUE(lives->isTimeOne);
    EXPECT_TRUE(eng::Log::contains("LifeSystem::setTwoHour: -60 s ignored"));
    lives->setTwoHour(INT32_MAX);
    // The second grant lengthens the first, and the sum is held at the largest int instead of
    // wrapping to a negative length.
    lives->setTwoHour(INT32_MAX);
    EXPECT_EQ(lives->timeOver, INT32_MAX);
}

TEST_F(LifeSystemTest, OddStoredStampsAreSafe) {
    settings::set(settings::kIsFirstPlayGame, false);
    // The stamp is read back from storage and can hold any int, so the catch-up must not overflow
    // on such values or use them as an index.
    settings::set(settings::kYear, INT32_MIN);
    settings::set(settings::kMonth, 99);
    settings::set(settings::kDay, INT32_MAX);
    settings::set(settings::kHour, INT32_MIN);
    settings::set(settings::kLife, 1);
    LifeSystem* lives = LifeSystem::getInstance();
    EXPECT_EQ(lives->life, 5);  // unmeasurable gap: refilled
    settings::set(settings::kYear, 2026);
    settings::set(settings::kMonth, 1);
    // Year and month now match the clock, so the day is what gets compared, and its distance from
    // today does not fit in an int.
    settings::set(settings::kDay, INT32_MIN);
    lives->timeAndTime();
    EXPECT_EQ(lives->life, 5);
}

}  // namespace
