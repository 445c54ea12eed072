// The shared fixture: a fresh director, a temporary writable folder, a manual wall clock, an
// empty log, and helpers to step frames and seconds and to inject touches and the back key.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/clock.h"
#include "engine/director.h"
#include "engine/geometry.h"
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

    // Input, in design points with the origin at the bottom left. Nothing is stepped.
    void touchBegin(float x, float y);
    void touchMove(float x, float y);
    void touchEnd(float x, float y);
    void touchCancel(float x, float y);
    void tap(float x, float y);
    // Taps the centre of the node's world box.
    void tapNode(const eng::Node* node);
    // Begins at `from`, moves to `to` in `steps` equal moves (at least one) and ends there.
    void drag(const eng::Vec2& from, const eng::Vec2& to, int steps = 5);
    void pressBack();

    const std::filesystem::path& writableDir() const { return writableDir_; }
    // The bytes of a file in the writable folder, as a killed process would leave them; empty
    // when there is no such file.
    std::string writableFileText(const std::string& name) const;
    // Commits the saves pending in the save journal, as the end of the frame that made them
    // would, without moving time, and waits for the save writer: for a check of the disk right
    // after a tap or a call.
    static void commitFrame();
    // Path of a file under the repository's tests/fixtures folder.
    static std::string fixturePath(const std::string& relative);

private:
    std::filesystem::path writableDir_;
};

}  // namespace test
