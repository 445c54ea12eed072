// The random-input soak of the whole game (input_soak.h). The suite plays a few runs; longer ones
// are made by hand, e.g.
//   TILECORE_INPUT_SOAK_STEPS=100000 build/dev/tilecore-tests --gtest_filter='InputSoakTest.Random*'
// TILECORE_INPUT_SOAK_STEPS   steps over all runs (runs of 400 steps, one seed each)
// TILECORE_INPUT_SOAK_SEED    the first run's seed; a failing run prints its seed and its steps
// TILECORE_INPUT_SOAK_REPLAY  a printed list of steps, played on the save and frame of the seed
// TILECORE_INPUT_SOAK_SHRINK  1: a failing run also prints the fewest of its steps that still fail
// TILECORE_INPUT_SOAK_VERBOSE 1: every run prints its steps; 2: also each step as it is done
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "app/shell_test.h"
#include "engine/log.h"
#include "hub/LevelScene.h"
#include "soak/input_soak.h"

namespace {

// Plays whole runs of the game through soak::run and turns the findings in each report into test
// failures. The first test draws random runs, one seed after another, until a budget of steps is
// spent; the environment variables steer it alone. The other tests use fixed seeds: one checks
// that printed steps replay the same run, one breaks the hub on purpose to prove that the liveness
// check fires, and one replays recorded step lists that must now give no findings. In all of them
// the seed and the steps belong together, because the seed picks the save and the frame the
// coordinates were made for.
constexpr int kDefaultSteps = 2400;
// With the default budget this gives six runs (2400 / 400), seeds 1 to 6, when each run plays its
// full length.
constexpr int kStepsPerRun = 400;
constexpr int kReportsShownInFull = 3;  // later failing runs print one line each
constexpr const char* kStepsVariable = "TILECORE_INPUT_SOAK_STEPS";
constexpr const char* kSeedVariable = "TILECORE_INPUT_SOAK_SEED";
constexpr const char* kVerboseVariable = "TILECORE_INPUT_SOAK_VERBOSE";
constexpr const char* kShrinkVariable = "TILECORE_INPUT_SOAK_SHRINK";
constexpr const char* kReplayVariable = "TILECORE_INPUT_SOAK_REPLAY";

// Reads a whole number from 0 to `most`. Unset and empty variables quietly give the fallback;
// anything else unusable is logged first, so a typing error doesn't pass for a chosen value.
long numberFromEnvironment(const char* name, long fallback, long most) {
    const char* text = std::getenv(name);
    // The empty case has to be caught here: strtol would return 0 with `end` on the terminator,
    // and the check below would accept that as a real 0.
    if (!text || !*text) return fallback;
    char* end = nullptr;
    const long n = std::strtol(text, &end, 10);
    // `end` must have reached the terminator, so "12x" is refused rather than read as 12. A number
    // too large for long comes back clamped to its maximum, which is above the limits passed in
    // here, and is refused too.
    if (*end != '\0' || n < 0 || n > most) {
        eng::log("input soak: %s=%s is not a count; using %ld", name, text, fallback);
        return fallback;
    }
    return n;
}

using InputSoakTest = test::ShellTest;

TEST_F(InputSoakTest, RandomPlayerInputLeavesNoScreenStuckAndNoWalletChangeUnlogged) {
    // Not const, because a replay puts its own length in place of the budget. A budget of 0 plays
    // nothing, not even a replay, since the loop below is never entered.
    long total = numberFromEnvironment(kStepsVariable, kDefaultSteps, 100000000);
    // The upper limit keeps the seed within unsigned, so the cast loses nothing.
    const auto firstSeed = static_cast<unsigned>(numberFromEnvironment(kSeedVariable, 1, 1000000000));
    const long verbosity = numberFromEnvironment(kVerboseVariable, 0, 2);
    const bool verbose = verbosity >= 1, trace = verbosity == 2;
    const bool shrinking = numberFromEnvironment(kShrinkVariable, 0, 1) == 1;
    long done = 0;
    double gameSeconds = 0;
    int runs = 0, failing = 0, sweeps = 0;
    std::map<std::string, int> byKind;
    // Progress is counted in steps really done, not in runs, so a run that ends early leaves its
    // remaining steps to further seeds.
    for (unsigned seed = firstSeed; done < total; ++seed) {
        soak::RunOptions options;
        options.seed = seed;
        // The last run gets only what is left: a budget of 1000 plays 400, 400 and 200 steps.
        options.steps = static_cast<int>(std::min<long>(kStepsPerRun, total - done));
        options.trace = trace;
        if (const char* steps = std::getenv(kReplayVariable); steps && *steps) {
            options.replay = soak::parseSteps(steps);
            // A printed list may end just before the screen is seen to be stuck; settling waits
            // long enough for the liveness check to judge it.
            options.settle = true;
            // Leaves the test on an unreadable list, before the next line dereferences the empty
            // optional.
            ASSERT_TRUE(options.replay) << kReplayVariable << " is not a list of steps";
            // The budget becomes the length of the list, so one run that plays it to the end also
            // ends the loop.
            total = static_cast<long>(options.replay->size());
        }
        const soak::RunReport report = soak::run(options);
        done += static_cast<long>(report.steps.size());
        gameSeconds += report.gameSeconds;
        sweeps += report.sweeps;
        ++runs;
        if (verbose) std::printf("%s", report.text(false).c_str());
        if (report.clean()) continue;
        // Keys read like "soft lock on LevelScene". A run with several findings adds to several
        // counts, so these can sum to more than the failing runs.
        for (const soak::Finding& f : report.findings) byKind[f.what + " on " + f.screen] += 1;
        // The count goes up for every failing run, but the comparison uses the value before it:
        // failures 0, 1 and 2 print the scene dump and the log tail, later ones leave them out.
        const bool full = failing++ < kReportsShownInFull;
        // Doesn't end the test, so the remaining seeds are still played and counted.
        ADD_FAILURE() << report.text(full);
        // Shrinking replays the run many times over, so it happens only on request; its replays
        // count towards neither the budget nor the totals.
        if (shrinking) std::printf("shrunk to:\n%s", soak::shrink(report).text(true).c_str());
        // Such a run adds nothing to `done`, so without this exit the loop would go on for as long
        // as the game failed to start.
        if (report.steps.empty()) break;  // the game did not start: every run would say so
    }
    // Each entry brings its own leading comma, so the list follows straight on from the count of
    // failing runs and vanishes when there are none.
    std::string kinds;
    for (const auto& [what, n] : byKind) kinds += ", " + std::to_string(n) + " " + what;
    std::printf("input soak: %d runs from seed %u, %ld steps, %.0f s of game time, %d liveness sweeps, %d failing runs%s\n",
                runs, firstSeed, done, gameSeconds, sweeps, failing, kinds.c_str());
}

// A run's printed steps play the same game again.
TEST_F(InputSoakTest, ARunsPrintedStepsReplayTheSameGame) {
    soak::RunOptions options;
    options.seed = 4;
    options.steps = 80;
    const soak::RunReport first = soak::run(options);
    // A run cut short would make the comparisons below cover less than intended, so the full
    // length is required first.
    ASSERT_EQ(first.steps.size(), 80u) << first.text(true);
    const std::optional<std::vector<soak::Step>> parsed = soak::parseSteps(soak::formatSteps(first.steps));
    ASSERT_TRUE(parsed);
    // Compares every field of every step, times and widget names included, so the printed text
    // must lose no precision.
    EXPECT_EQ(*parsed, first.steps);
    // The seed stays at 4, as the save and the frame still come from it. Settling stays off, since
    // the wait it adds would make the two step lists differ.
    options.replay = parsed;
    const soak::RunReport again = soak::run(options);
    EXPECT_EQ(soak::formatSteps(again.steps), soak::formatSteps(first.steps));
    EXPECT_DOUBLE_EQ(again.gameSeconds, first.gameSeconds);
    // Only the number of findings has to match; judging them is left to the random test.
    EXPECT_EQ(again.findings.size(), first.findings.size());
}

// The liveness check itself: a hub whose busy guard nobody lowers is reported as a soft lock,
// with the scene and the steps that led there.
TEST_F(InputSoakTest, AHubWhoseBusyGuardStaysUpIsReportedAsASoftLock) {
    soak::RunOptions options;
    options.seed = 2;  // level 10, its hub's one-time steps passed, on a 720-point-wide frame
    // Pins what the seed picks: with another save the tap below might not open the hub, and the
    // guard would be raised on the wrong screen.
    ASSERT_EQ(std::string(soak::saveFor(options.seed).name), "level 10");
    options.replay = soak::parseSteps("tap 360 200 3 start; wait 2 0; wait 2 0");
    // The two waits give only 4 seconds, short of the 10 the liveness check needs; settling
    // supplies the rest.
    options.settle = true;
    options.beforeStep = [](std::size_t i) {
        // Step 1 is the first wait, so the guard goes up after the tap on start and its 3 seconds,
        // by when the hub is expected to be running.
        if (i == 1) LevelScene::rewarding = true;
    };
    const soak::RunReport report = soak::run(options);
    ASSERT_EQ(report.findings.size(), 1u) << report.text(true);
    EXPECT_EQ(report.findings[0].what, "soft lock");
    EXPECT_EQ(report.findings[0].screen, "LevelScene");
    EXPECT_NE(report.findings[0].detail.find("LevelScene::rewarding set"), std::string::npos);
    EXPECT_NE(report.dump.find("LevelScene"), std::string::npos);
    // The settling wait of 11 seconds, just over the liveness limit, is recorded as a step of its
    // own, so the printed list reaches the soft lock again without settling.
    EXPECT_NE(report.text(false).find("steps: tap 360 200 3 start; wait 2 0; wait 2 0; wait 11 0"), std::string::npos);
}

// Runs the soak once failed on, cut down to the steps that made them fail; each now plays clean.
TEST_F(InputSoakTest, StepsThatOnceFailedPlayClean) {
    const struct {
        const char* what;
        // Changing which save or frame a seed picks makes the taps land elsewhere, and a case
        // could then pass without reaching the situation it names.
        unsigned seed;
        // In "tap 80 75 0.13 settings" the point is (80, 75), 0.13 seconds of game time follow,
        // and the name is there for the reader. "video 1 8 0.07" is an answer with result 1 for
        // placement 8.
        const char* steps;
    } cases[] = {
        {"the title's settings popup closed by the back key while it closes", 3122,
         "tap 80 75 0.13 settings; tap 496 888 0.18 Button_5; back 0.45; tap 288 200 0.1 start;"
         " wait 3.24 0.03"},
        {"the title's settings popup closed under the start button's cover", 1106,
         "tap 288 200 0.36 start; tap 80 75 0.17 settings; tap 515 911 2.53 Button_5"},
        {"a hub button tapped under the back key's cover", 3124,
         "away 33 0.1; tap 288 200 0.02 start; clock 285 0.17; hasvideo 0 2.28; back 0.13;"
         " tap 480 792 0.03; hasvideo 1 0.28; away 11 0.13; clock 57502 0.91; wait 5.17 2.21; wait 3.7 0.2;"
         " hasvideo 1 0.72"},
        {"the hub video box paid by an answer nobody asked for", 1120,
         "tap 630 60 0.1 petbtn; tap 333 333 0.1; tap 210 560 0.12 ListView; tap 270 60 0.26 mapbtn;"
         " drag 100 974 620 974 0.18 0.68; tap 54 637 0.3; away 104 0.38; tap 8 1130 0.15;"
         " tap 360 650 0.71 ListView; tap 437 980 0.2; tap 374 997 0.36; tap 677 1217 0.9 setbtn;"
         " tap 360 70 0.03 Button_x; wait 1.88 0.95; tap 80 920 2.64 Button_video; tap 32 203 0.32;"
         " tap 570 750 0.24 Button_libao2; tap 31 966 0.12; video 1 0 0.15"},
        {"the lives popup's video at full lives", 2100,
         "tap 480 520 0.15 PageView_1; wait 2.83 0.15; wait 11.75 0.45; wait 2.17 0.15; wait 0.53 0.5;"
         " hasvideo 1 0.75; drag 441 746 519 746 0.14 0.97; hasvideo 1 2.08; wait 2.25 0.46;"
         " drag 519 512 597 512 0.11 0.93; tap 480 820 0.02 Button_2; wait 2.73 0.03;"
         " tap 388 1217 0.44 livesbtn; away 104246 3"},
        {"the lives popup's video tapped after the lives came back", 41049,
         "tap 288 640 0.93 bg; wait 4.09 0.2; wait 2.57 0.76; tap 446 460 0.82; away 101 0.61; tap 106 344 0.54;"
         " back 0.02; hasvideo 1 1.57; wait 1.16 0.07; tap 542 1230 0.15 setbtn; tap 215 49 0.65;"
         " tap 438 306 2.2; wait 2.29 0.05; tap 542 1230 1.84 setbtn; tap 214 1230 0.15 livesbtn;"
         " away 101444 1.63; tap 295 443 0.12"},
        {"the lives popup's buy at full lives", 1112,
         "tap 555 154 0.53; back 0.5; tap 949 1260 0.72; wait 1.41 0.17; drag 740 792 220 792 0.38 0.1;"
         " video 1 8 0.07; wait 2.14 0.17; tap 403 348 1; wait 2.6 0.18; away 3387 1.87"},
        {"the offline reward paid by another placement's answer", 4,
         "tap 297 235 0.18; tap 360 70 2.73 Button_x; back 0.13; tap 270 100 0.24 mapbtn;"
         " tap 360 300 0.18 Button_play; hasvideo 0 0.12; wait 5.61 0.83; tap 360 470 0.8 Button_x;"
         " hasvideo 1 0.41; tap 516 1187 2.41; videomode 2 1.22; wait 3.64 0.51; wait 0.52 0.97;"
         " tap 360 350 0.69 facebook; tap 360 640 1.28 touch_blocker; tap 180 1080 0.25 Button_level;"
         " tap 630 60 0.32 petbtn; hasvideo 1 0.63; tap 540 1080 0.43 Button_star; away 96 0.29;"
         " tap 154 149 0.12; tap 360 60 0.17 Layout; hasvideo 1 0.17; video 1 7 1.82"},
        {"the wardrobe's video hat paid after its video failed", 118,
         "tap 288 200 0.77 start; tap 230 80 2.22 mapbtn; tap 461 48 0.07 petbtn; wait 2.67 0.07;"
         " tap 472 368 0.1 Button_hat; videomode 0 0.15; tap 220 212 0.48 Button_get; video 1 21 0.07"},
        {"the level chest's video paid after its video failed", 5,
         "tap 360 200 0.89 start; back 1.84; back 0.13; back 2.83; back 0.1; tap 80 75 0.08 settings;"
         " tap 360 470 0.37 Button_x; tap 480 710 0.12 Button_s; tap 360 200 1.82 start;"
         " tap 360 350 0.1 facebook; tap 219 570 0.05; tap 360 200 0.35 start; videomode 0 0.35;"
         " tap 450 60 0.18 lifebtn; wait 1.51 0.52; tap 307 394 0.62; wait 3.37 2.63;"
         " tap 360 640 0.07 PageView_1; tap 474 773 0.2; tap 535 1228 0.89; wait 3.18 0.71; back 0.87;"
         " wait 2.32 0.18; tap 360 640 1.9 PageView_1; tap 360 640 0.03 chest_blocker; tap 412 194 0.05;"
         " tap 80 640 0.17 Button_rate; tap 360 60 0.17 Layout; tap 180 1080 0.44 Button_level;"
         " tap 305 154 0.07; tap 180 1080 0.62 Button_level; drag 100 537 620 537 0.44 0.2;"
         " tap 640 920 0.77 Button_task; tap 270 100 0.72 mapbtn; tap 640 920 0.72 Button_task;"
         " clock 519 1.35; tap 326 730 0.2; wait 1.91 0.2; wait 2.2 1.99; hasvideo 1 0.62;"
         " tap 360 300 0.2 Button_video; video 1 20 0.18"},
        {"the level-start popup's free boosters paid by another placement's answer", 2104,
         "wait 3.56 0.07; tap 360 60 2.66 mapbtn; tap 675 711 0.77; wait 2.6 0.58; away 98 1.23;"
         " tap 880 620 0.18 Button_hard; tap 236 615 2.86; tap 480 180 0.18 Button_2;"
         " tap 290 570 0.51 Button_tool1; tap 386 290 0.65; wait 3.8 0.13; tap 600 710 0.66 Button_s;"
         " tap 70 65 0.15 Button; tap 480 470 0.12 Button_x; tap 480 820 0.08 Button_2; wait 3.69 0.02;"
         " tap 190 1200 0.82 Button_1; wait 4.03 0.12; tap 480 300 0.05 Button_play; video 1 9 0.1"},
        {"the level-start popup's free boosters paid after their video failed", 10004,
         "wait 5.66 0.07; video 1 7 0.56; wait 1.74 0.05; clock 236579 0.96; videomode 0 0.07;"
         " tap 740 1050 0.53 Button_x; tap 480 300 0.02 Button_play; tap 480 692 0.47 Button_3;"
         " video 1 18 0.63"},
        {"the daily reward's video paid after its video failed", 3112,
         "tap 80 75 0.96 settings; wait 10.24 0.17; tap 374 847 2.83; tap 480 350 0.92 facebook;"
         " away 72 0.36; wait 3.26 0.78; back 0.2; wait 1.47 0.17; clock 173452 0.05; videomode 1 0.17;"
         " tap 480 640 0.44 touch_blocker; videomode 0 0.03; tap 664 355 0.05; video 1 3 0.2"},
    };
    for (const auto& c : cases) {
        // Names the case in any failure below, as the report itself knows only the seed and the
        // steps.
        SCOPED_TRACE(c.what);
        soak::RunOptions options;
        options.seed = c.seed;
        options.replay = soak::parseSteps(c.steps);
        ASSERT_TRUE(options.replay);
        // Some lists end a fraction of a second after the decisive step, too soon for a stuck
        // screen to show.
        options.settle = true;
        const soak::RunReport report = soak::run(options);
        // Not fatal, so one failing case doesn't hide the ones after it.
        EXPECT_TRUE(report.clean()) << report.text(false);
    }
}

}  // namespace
