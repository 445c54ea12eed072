// The shared fixture: a fresh director, a temporary writable folder, a manual wall clock, an
// empty log, and helpers to step frames and seconds.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/clock.h"
#include "engine/director.h"
#include "engine/log.h"
#include "engine/node.h"

namespace test {

// 2026-01-01 00:00:00 UTC, a fixed start for the manual wall clock.
inline constexpr int64_t kTestEpoch = 1767225600;

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    eng::Director& director() { return eng::Director::instance(); }
    void stepFrames(int frames) { director().step(frames); }
    void stepSeconds(double seconds) { director().advance(seconds); }
    void advanceClock(int64_t seconds) { eng::Clock::advance(seconds); }

    // Makes `scene` the running scene (one frame).
    void runScene(eng::Scene* scene);
    // A running empty scene with a full-window layer, for tests that only need a parent.
    eng::Layer* runEmptyScene();

    const std::filesystem::path& writableDir() const { return writableDir_; }
    // Path of a file under the repository's tests/fixtures folder.
    static std::string fixturePath(const std::string& relative);

private:
    std::filesystem::path writableDir_;
};

}  // namespace test
