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

constexpr int kDefaultSteps = 2400;
constexpr int kStepsPerRun = 400;
constexpr int kReportsShownInFull = 3;  // later failing runs print one line each
constexpr const char* kStepsVariable = "TILECORE_INPUT_SOAK_STEPS";
constexpr const char* kSeedVariable = "TILECORE_INPUT_SOAK_SEED";
constexpr const char* kVerboseVariable = "TILECORE_INPUT_SOAK_VERBOSE";
constexpr const char* kShrinkVariable = "TILECORE_INPUT_SOAK_SHRINK";
constexpr const char* kReplayVariable = "TILECORE_INPUT_SOAK_REPLAY";

long numberFromEnvironment(const char* name, long fallback, long most) {
    const char* text = std::getenv(name);
    if (!text || !*text) return fallback;
    char* end = nullptr;
    const long n = std::strtol(text, &end, 10);
    if (*end != '\0' || n < 0 || n > most) {
        eng::log("input soak: %s=%s is not a count; using %ld", name, text, fallback);
        return fallback;
    }
    return n;
}

using InputSoakTest = test::ShellTest;

TEST_F(InputSoakTest, RandomPlayerInputLeavesNoScreenStuckAndNoWalletChangeUnlogged) {
    long total = numberFromEnvironment(kStepsVariable, kDefaultSteps, 100000000);
    const auto firstSeed = static_cast<unsigned>(numberFromEnvironment(kSeedVariable, 1, 1000000000));
    const long verbosity = numberFromEnvironment(kVerboseVariable, 0, 2);
    const bool verbose = verbosity >= 1, trace = verbosity == 2;
    const bool shrinking = numberFromEnvironment(kShrinkVariable, 0, 1) == 1;
    long done = 0;
    double gameSeconds = 0;
    int runs = 0, failing = 0, sweeps = 0;
    std::map<std::string, int> byKind;
    for (unsigned seed = firstSeed; done < total; ++seed) {
        soak::RunOptions options;
        options.seed = seed;
        options.steps = static_cast<int>(std::min<long>(kStepsPerRun, total - done));
        options.trace = trace;
        if (const char* steps = std::getenv(kReplayVariable); steps && *steps) {
            options.replay = soak::parseSteps(steps);
            options.settle = true;
            ASSERT_TRUE(options.replay) << kReplayVariable << " is not a list of steps";
            total = static_cast<long>(options.replay->size());
        }
        const soak::RunReport report = soak::run(options);
        done += static_cast<long>(report.steps.size());
        gameSeconds += report.gameSeconds;
        sweeps += report.sweeps;
        ++runs;
        if (verbose) std::printf("%s", report.text(false).c_str());
        if (report.clean()) continue;
        for (const soak::Finding& f : report.findings) byKind[f.what + " on " + f.screen] += 1;
        const bool full = failing++ < kReportsShownInFull;
        ADD_FAILURE() << report.text(full);
        if (shrinking) std::printf("shrunk to:\n%s", soak::shrink(report).text(true).c_str());
        if (report.steps.empty()) break;  // the game did not start: every run would say so
    }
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
    ASSERT_EQ(first.steps.size(), 80u) << first.text(true);
    const std::optional<std::vector<soak::Step>> parsed = soak::parseSteps(soak::formatSteps(first.steps));
    ASSERT_TRUE(parsed);
    EXPECT_EQ(*parsed, first.steps);
    options.replay = parsed;
    const soak::RunReport again = soak::run(options);
    EXPECT_EQ(soak::formatSteps(again.steps), soak::formatSteps(first.steps));
    EXPECT_DOUBLE_EQ(again.gameSeconds, first.gameSeconds);
    EXPECT_EQ(again.findings.size(), first.findings.size());
}

// The liveness check itself: a hub whose busy guard nobody lowers is reported as a soft lock,
// with the scene and the steps that led there.
TEST_F(InputSoakTest, AHubWhoseBusyGuardStaysUpIsReportedAsASoftLock) {
    soak::RunOptions options;
    options.seed = 2;  // level 10, its hub's one-time steps passed, on a 720-point-wide frame
    ASSERT_EQ(std::string(soak::saveFor(options.seed).name), "level 10");
    options.replay = soak::parseSteps("tap 360 200 3 start; wait 2 0; wait 2 0");
    options.settle = true;
    options.beforeStep = [](std::size_t i) {
        if (i == 1) LevelScene::rewarding = true;
    };
    const soak::RunReport report = soak::run(options);
    ASSERT_EQ(report.findings.size(), 1u) << report.text(true);
    EXPECT_EQ(report.findings[0].what, "soft lock");
    EXPECT_EQ(report.findings[0].screen, "LevelScene");
    EXPECT_NE(report.findings[0].detail.find("LevelScene::rewarding set"), std::string::npos);
    EXPECT_NE(report.dump.find("LevelScene"), std::string::npos);
    EXPECT_NE(report.text(false).find("steps: tap 360 200 3 start; wait 2 0; wait 2 0; wait 11 0"), std::string::npos);
}

// Runs the soak once failed on, cut down to the steps that made them fail; each now plays clean.
TEST_F(InputSoakTest, StepsThatOnceFailedPlayClean) {
    const struct {
        const char* what;
        unsigned seed;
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
        {"the offline reward paid by another placement's answer", 4,
         "tap 297 235 0.18; tap 360 70 2.73 Button_x; back 0.13; tap 270 100 0.24 mapbtn;"
         " tap 360 300 0.18 Button_play; hasvideo 0 0.12; wait 5.61 0.83; tap 360 470 0.8 Button_x;"
         " hasvideo 1 0.41; tap 516 1187 2.41; videomode 2 1.22; wait 3.64 0.51; wait 0.52 0.97;"
         " tap 360 350 0.69 facebook; tap 360 640 1.28 touch_blocker; tap 180 1080 0.25 Button_level;"
         " tap 630 60 0.32 petbtn; hasvideo 1 0.63; tap 540 1080 0.43 Button_star; away 96 0.29;"
         " tap 154 149 0.12; tap 360 60 0.17 Layout; hasvideo 1 0.17; video 1 7 1.82"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        soak::RunOptions options;
        options.seed = c.seed;
        options.replay = soak::parseSteps(c.steps);
        ASSERT_TRUE(options.replay);
        options.settle = true;
        const soak::RunReport report = soak::run(options);
        EXPECT_TRUE(report.clean()) << report.text(false);
    }
}

}  // namespace
