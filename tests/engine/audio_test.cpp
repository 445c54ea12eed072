/*
 * Drives the engine's audio calls and checks them through what the engine keeps: a call log, a
 * state per sound id and a set of preloaded paths. The engine interface is static, so the tests
 * share one engine-wide state, and the last test shows that a director reset empties it and
 * restarts the ids. Frames stepped through the fixture end the one-shot sounds. Several
 * expectations depend on the exact number of calls made before them.
 */
#include "engine/audio_engine.h"

#include <set>
#include <thread>

#include "support/engine_test.h"

namespace {

using eng::AudioEngine;
using Op = AudioEngine::Op;
using State = AudioEngine::State;

class AudioTest : public test::EngineTest {};

TEST_F(AudioTest, PlayRecordsAndReturnsFreshIds) {
    int music = AudioEngine::play("music/bg.mp3", true);
    int click = AudioEngine::play("music/click.mp3", false, 0.5f);
    EXPECT_NE(music, click);
    EXPECT_NE(music, eng::kInvalidAudioId);
    auto plays = AudioEngine::calls(Op::Play);
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_EQ(plays[0].path, "music/bg.mp3");
    EXPECT_TRUE(plays[0].loop);
    EXPECT_EQ(plays[0].id, music);
    EXPECT_EQ(plays[1].path, "music/click.mp3");
    EXPECT_FALSE(plays[1].loop);
    EXPECT_FLOAT_EQ(plays[1].volume, 0.5f);
}

TEST_F(AudioTest, OneShotsEndWithTheirFrameAndLoopsPlayOn) {
    int music = AudioEngine::play("music/bg.mp3", true);
    int click = AudioEngine::play("music/click.mp3");
    EXPECT_EQ(AudioEngine::getState(click), State::Playing);
    // A one-shot has no real duration here: one frame is enough to finish it, while 600 frames
    // leave the loop playing.
    stepFrames(1);
    EXPECT_EQ(AudioEngine::getState(click), State::Finished);
    stepFrames(600);
    EXPECT_EQ(AudioEngine::getState(music), State::Playing);
}

TEST_F(AudioTest, PauseResumeStop) {
    int music = AudioEngine::play("music/bg.mp3", true);
    AudioEngine::pause(music);
    EXPECT_EQ(AudioEngine::getState(music), State::Paused);
    AudioEngine::resume(music);
    EXPECT_EQ(AudioEngine::getState(music), State::Playing);
    AudioEngine::stop(music);
    EXPECT_EQ(AudioEngine::getState(music), State::Finished);
    // Resuming must not revive the sound: Finished is final, unlike Paused.
    AudioEngine::resume(music);
    EXPECT_EQ(AudioEngine::getState(music), State::Finished) << "a stopped sound stays stopped";
    auto stops = AudioEngine::calls(Op::Stop);
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_EQ(stops[0].path, "music/bg.mp3");
    EXPECT_EQ(stops[0].id, music);
}

TEST_F(AudioTest, InvalidFinishedAndUnknownIdsAreTolerated) {
    int click = AudioEngine::play("music/click.mp3");
    stepFrames(1);
    // The three ids are the invalid one, one that has already finished and one never handed out.
    // Three calls on each give the 9 in the count below, and the play adds 1.
    for (int id : {eng::kInvalidAudioId, click, 12345}) {
        AudioEngine::pause(id);
        AudioEngine::resume(id);
        AudioEngine::stop(id);
    }
    EXPECT_EQ(AudioEngine::getState(eng::kInvalidAudioId), State::Unknown);
    EXPECT_EQ(AudioEngine::getState(12345), State::Unknown);
    EXPECT_EQ(AudioEngine::getState(click), State::Finished);
    EXPECT_EQ(AudioEngine::calls().size(), 1u + 9u) << "every call is recorded";
    // The log keeps call order, so the first stop belongs to the invalid id, which has no sound to
    // take a path from.
    EXPECT_EQ(AudioEngine::calls(Op::Stop)[0].path, "");
}

TEST_F(AudioTest, EmptyPathGivesTheInvalidId) {
    EXPECT_EQ(AudioEngine::play(""), eng::kInvalidAudioId);
    EXPECT_TRUE(eng::Log::containsSubstring("play without a path"));
}

TEST_F(AudioTest, PreloadFromABackgroundThreadWhileTheMainThreadPlays) {
    constexpr int kPreloads = 118;  // the boot list's length
    constexpr int kPlays = 200;
    std::thread loader([] {
        for (int i = 0; i < kPreloads; ++i) AudioEngine::preload("music/s" + std::to_string(i) + ".mp3");
    });
    // A set drops duplicates, so its size equals the number of plays only if no id was handed out
    // twice.
    std::set<int> ids;
    for (int i = 0; i < kPlays; ++i) {
        int id = AudioEngine::play("music/click.mp3");
        ids.insert(id);
        AudioEngine::pause(id);
        if (i % 10 == 0) stepFrames(1);
    }
    // Joining first makes the counts final. They also need the 118 preloads, 200 plays and 200
    // pauses, 518 records, to fit within kKeptCalls, since older records are dropped.
    loader.join();
    EXPECT_EQ(ids.size(), std::size_t(kPlays));
    EXPECT_EQ(AudioEngine::calls(Op::Preload).size(), std::size_t(kPreloads));
    EXPECT_EQ(AudioEngine::calls(Op::Play).size(), std::size_t(kPlays));
    EXPECT_TRUE(AudioEngine::isPreloaded("music/s117.mp3"));
}

TEST_F(AudioTest, ALongRunKeepsOnlyTheLatestCallsAndFinishedSounds) {
    int music = AudioEngine::play("music/bg.mp3", true);
    int paused = AudioEngine::play("music/spin.mp3", true);
    AudioEngine::pause(paused);
    int first = AudioEngine::play("music/click.mp3");
    int last = first;
    for (std::size_t i = 0; i < 3 * AudioEngine::kKeptCalls; ++i) {
        last = AudioEngine::play("music/swap.mp3");
        if (i % 10 == 0) stepFrames(1);
    }
    // Finishes the plays made since the last frame stepped in the loop, so that `last` is no
    // longer playing.
    stepFrames(1);

    auto calls = AudioEngine::calls();
    ASSERT_EQ(calls.size(), AudioEngine::kKeptCalls);
    EXPECT_EQ(calls.back().id, last);
    // Each play takes the next id, and the tail of the log is all plays. With 100 kept calls and
    // ids from 1, `last` would be 303 and the front 204.
    EXPECT_EQ(calls.front().id, last - static_cast<int>(AudioEngine::kKeptCalls) + 1);
    // The two live loops, one playing and one paused, do not count against the limit on finished
    // sounds.
    EXPECT_EQ(AudioEngine::keptSounds(), 2 + AudioEngine::kKeptFinishedSounds);
    EXPECT_EQ(AudioEngine::getState(music), State::Playing) << "live sounds are never forgotten";
    EXPECT_EQ(AudioEngine::getState(paused), State::Paused);
    // The record is gone, yet an id that was once handed out still reads as finished. An id beyond
    // the newest one reads as unknown.
    EXPECT_EQ(AudioEngine::getState(first), State::Finished) << "forgotten, and still finished";
    EXPECT_EQ(AudioEngine::getState(last), State::Finished);
    EXPECT_EQ(AudioEngine::getState(last + 1), State::Unknown);

    AudioEngine::stop(first);
    AudioEngine::stop(last);
    AudioEngine::stop(music);
    calls = AudioEngine::calls();
    ASSERT_EQ(calls.size(), AudioEngine::kKeptCalls);
    EXPECT_EQ(calls[calls.size() - 3].path, "") << "a forgotten sound's path is gone";
    EXPECT_EQ(calls[calls.size() - 2].path, "music/swap.mp3");
    EXPECT_EQ(calls[calls.size() - 1].path, "music/bg.mp3");
    // Stopping the music moves it from the live sounds to the finished ones, which are already at
    // their limit, so the total falls by one.
    EXPECT_EQ(AudioEngine::keptSounds(), 1 + AudioEngine::kKeptFinishedSounds) << "the stopped music is one of them";
}

TEST_F(AudioTest, DirectorResetForgetsEverything) {
    AudioEngine::preload("music/a.mp3");
    int id = AudioEngine::play("music/bg.mp3", true);
    director().reset();
    EXPECT_TRUE(AudioEngine::calls().empty());
    EXPECT_FALSE(AudioEngine::isPreloaded("music/a.mp3"));
    EXPECT_EQ(AudioEngine::getState(id), State::Unknown);
    // Ids start again at 1, so an id held from before a reset can come to mean another sound.
    EXPECT_EQ(AudioEngine::play("music/bg.mp3"), 1);
}

}  // namespace
