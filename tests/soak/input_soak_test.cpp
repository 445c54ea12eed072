// The random-input soak of the whole game (input_soak.h): a few runs here; a long run is made by
// hand, e.g. TILECORE_INPUT_SOAK_STEPS=100000 build/dev/tilecore-tests --gtest_filter='InputSoak*'.
// TILECORE_INPUT_SOAK_SEED sets the first seed, TILECORE_INPUT_SOAK_VERBOSE=1 prints every run's steps, 2 also
// each step as it is done; TILECORE_INPUT_SOAK_SHRINK=1 also prints the fewest steps that still fail;
// TILECORE_INPUT_SOAK_REPLAY plays a printed list of steps on the save and frame of the seed;
// a failing run prints its seed and its steps.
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

}  // namespace
