/*
 * Calls the AudioUtils play functions against an engine that records what it is asked to do, then
 * compares the recorded paths, loop flags and ids with the expected ones. Two independent
 * switches, music and sound, gate the plays, and nowid holds the id of the current track, which
 * the next track replaces. All of these are statics that tests write directly, so the fixture
 * reads the switches again before each test and clears sceneType on both sides.
 */
#include "app/AudioUtils.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <thread>

#include "app/SettingsKeys.h"
#include "engine/audio_engine.h"
#include "engine/file_utils.h"
#include "engine/random.h"
#include "support/engine_test.h"

namespace {

using eng::AudioEngine;
using Op = AudioEngine::Op;

class AudioUtilsTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        AudioUtils::readSwitches();  // also registers the reset of the statics
        AudioUtils::sceneType = nullptr;
    }
    void TearDown() override {
        // One test points this at a local variable, so it must not survive into the next test.
        AudioUtils::sceneType = nullptr;
        EngineTest::TearDown();
    }
    // Gives the paths in the order they were played since the record was last cleared; plays
    // stopped by a switch leave no entry.
    static std::vector<std::string> playedPaths() {
        std::vector<std::string> paths;
        for (const auto& call : AudioEngine::calls(Op::Play)) paths.push_back(call.path);
        return paths;
    }
};

TEST_F(AudioUtilsTest, SwitchesComeFromTheStoredSettings) {
    // Nothing has been stored yet, so these are the defaults: a missing setting means on.
    EXPECT_TRUE(AudioUtils::music);
    EXPECT_TRUE(AudioUtils::sound);
    settings::set(settings::kMusic, false);
    // The switches are statics filled from the settings, so a changed setting is read in before it
    // is checked. Each setting must move its own switch and leave the other.
    AudioUtils::readSwitches();
    EXPECT_FALSE(AudioUtils::music);
    EXPECT_TRUE(AudioUtils::sound);
    settings::set(settings::kSound, false);
    AudioUtils::readSwitches();
    EXPECT_FALSE(AudioUtils::sound);
}

struct GateCase {
    const char* name;
    std::function<void()> play;
    bool musicGate;  // else the sound switch gates it
    const char* path;
    bool loop;
    // Whether the play's id ends up in nowid. This is separate from the gate: the lose and bonus
    // jingles obey the sound switch and yet become the track, while the win jingle does not.
    bool becomesTrack;
};

TEST_F(AudioUtilsTest, EveryPlayIsGatedByItsSwitch) {
    int arena = 1;
    const GateCase cases[] = {
        {"playLevelMusic", [] { AudioUtils::playLevelMusic(); }, true, "music/level_bg.mp3", true, true},
        {"StartHomeMusic", [] { AudioUtils::StartHomeMusic(); }, true, "music/level_bg.mp3", true, true},
        {"playGameMusic", [] { AudioUtils::playGameMusic(); }, true, "music/game_bg.mp3", true, true},
        {"playGameMusic arena",
         [&arena] {
             // With sceneType set, the same call picks bg_jnh.mp3 instead of game_bg.mp3. It is
             // cleared right after the play so that the rows below run without it.
             AudioUtils::sceneType = &arena;
             AudioUtils::playGameMusic();
             AudioUtils::sceneType = nullptr;
         },
         true, "music/bg_jnh.mp3", true, true},
        {"playLoseMusic", [] { AudioUtils::playLoseMusic(); }, false, "music/lose_bg.mp3", false, true},
        {"playBonusMusic", [] { AudioUtils::playBonusMusic(); }, false, "music/GameWin_Bg.mp3", false, true},
        {"playWinMusic", [] { AudioUtils::playWinMusic(); }, false, "music/win_bg.mp3", false, false},
        {"playClickSound", [] { AudioUtils::playClickSound(); }, false, "music/click.mp3", false, false},
        {"playSound", [] { AudioUtils::playSound("music/swap.mp3"); }, false, "music/swap.mp3", false, false},
        {"playcoinSound", [] { AudioUtils::playcoinSound("music/get_coin.mp3"); }, false, "music/get_coin.mp3",
         false, false},
        {"playClearSound", [] { AudioUtils::playClearSound(4); }, false, "music/game_fall_candy5.mp3", false,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (bool on : {true, false}) {
            AudioEngine::clearCalls();
            // Starting every round without a track makes the id checks below meaningful: an id
            // found in nowid can only come from this play.
            AudioUtils::nowid = AudioUtils::kNoTrack;
            // Only the gate under test is off; the other switch stays on.
            AudioUtils::music = c.musicGate ? on : true;
            AudioUtils::sound = c.musicGate ? true : on;
            c.play();
            auto plays = AudioEngine::calls(Op::Play);
            if (!on) {
                EXPECT_TRUE(plays.empty());
                // A play that was refused must not leave an id behind, even for the rows that
                // normally become the track.
                EXPECT_EQ(AudioUtils::nowid, AudioUtils::kNoTrack);
                continue;
            }
            ASSERT_EQ(plays.size(), 1u);
            EXPECT_EQ(plays[0].path, c.path);
            EXPECT_EQ(plays[0].loop, c.loop);
            EXPECT_FLOAT_EQ(plays[0].volume, 1.0f);
            // Jingles and effects that are no track must leave nowid as it was, here at kNoTrack.
            EXPECT_EQ(AudioUtils::nowid, c.becomesTrack ? plays[0].id : AudioUtils::kNoTrack);
        }
    }
}

TEST_F(AudioUtilsTest, MusicOffStillStopsTheTrack) {
    AudioUtils::playLevelMusic();
    int track = AudioUtils::nowid;
    ASSERT_GE(track, 0);
    // Switched off while the level music is still running. The next music play has to stop that
    // track before it looks at the switch; checking first and returning early would leave the old
    // music playing.
    AudioUtils::music = false;
    AudioUtils::playGameMusic();
    EXPECT_EQ(AudioUtils::nowid, AudioUtils::kNoTrack);
    EXPECT_EQ(AudioEngine::getState(track), AudioEngine::State::Finished);
    EXPECT_EQ(playedPaths(), std::vector<std::string>{"music/level_bg.mp3"});
}

TEST_F(AudioUtilsTest, SoundOffLoseJingleStopsTheMusicAndPlaysNothing) {
    AudioUtils::playGameMusic();
    int track = AudioUtils::nowid;
    AudioUtils::sound = false;
    // The same order under the other switch: the lose jingle ends the game music first and is then
    // refused, so the single recorded play is the game music.
    AudioUtils::playLoseMusic();
    EXPECT_EQ(AudioEngine::getState(track), AudioEngine::State::Finished);
    EXPECT_EQ(AudioUtils::nowid, AudioUtils::kNoTrack);
    EXPECT_EQ(AudioEngine::calls(Op::Play).size(), 1u);
}

TEST_F(AudioUtilsTest, WinJingleLeavesTheTrackPlaying) {
    AudioUtils::playGameMusic();
    int track = AudioUtils::nowid;
    // The win jingle sounds on top of the music. Its id is not kept, so nowid still names the game
    // track and a later pause or stop reaches that one.
    AudioUtils::playWinMusic();
    EXPECT_EQ(AudioUtils::nowid, track);
    EXPECT_EQ(AudioEngine::getState(track), AudioEngine::State::Playing);
    EXPECT_TRUE(AudioEngine::calls(Op::Stop).empty());
}

TEST_F(AudioUtilsTest, AMusicPlayReplacesTheTrack) {
    AudioUtils::playLevelMusic();
    int hub = AudioUtils::nowid;
    AudioUtils::playGameMusic();
    EXPECT_NE(AudioUtils::nowid, hub);
    auto stops = AudioEngine::calls(Op::Stop);
    // Exactly one stop, aimed at the old id: the replaced track is ended once and the new one is
    // not touched.
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_EQ(stops[0].id, hub);
}

// Counts 0 to 13 choose the file numbered one higher, so 0 plays candy1 and 13 plays candy14. From
// 14 up the file is drawn at random among the same fourteen. A negative count plays nothing and is
// logged, which is why five calls give four paths.
TEST_F(AudioUtilsTest, ClearSoundsByCountThenAtRandom) {
    AudioUtils::playClearSound(0);
    AudioUtils::playClearSound(13);
    eng::Random::script({27, 0});  // 27 mod 14 = 13 -> 14; 0 -> 1
    AudioUtils::playClearSound(14);
    AudioUtils::playClearSound(99);
    AudioUtils::playClearSound(-1);
    EXPECT_EQ(playedPaths(), (std::vector<std::string>{"music/game_fall_candy1.mp3", "music/game_fall_candy14.mp3",
                                                       "music/game_fall_candy14.mp3", "music/game_fall_candy1.mp3"}));
    EXPECT_TRUE(eng::Log::contains("AudioUtils::playClearSound: no sound for clear -1"));
}

TEST_F(AudioUtilsTest, ClearSoundWithSoundOffDrawsNoRandomNumber) {
    AudioUtils::sound = false;
    eng::Random::script({5});
    // A count of 20 would need a draw. The scripted number is still there afterwards, so the
    // switch is checked before the draw and a muted game does not shift the random sequence.
    AudioUtils::playClearSound(20);
    EXPECT_EQ(eng::Random::scriptedLeft(), 1u);
}

TEST_F(AudioUtilsTest, MissingFileIsLoggedAndSilent) {
    // Null and the empty string are treated alike: no play reaches the engine, and the log names
    // the function that was called.
    AudioUtils::playSound(nullptr);
    AudioUtils::playcoinSound("");
    EXPECT_TRUE(AudioEngine::calls(Op::Play).empty());
    EXPECT_TRUE(eng::Log::contains("AudioUtils::playSound: no file"));
    EXPECT_TRUE(eng::Log::contains("AudioUtils::playcoinSound: no file"));
}

TEST_F(AudioUtilsTest, PauseAndResumeFollowTheSoundSwitchOnly) {
    AudioUtils::playGameMusic();
    int track = AudioUtils::nowid;
    AudioUtils::sound = false;
    AudioUtils::pauseSound(track);
    EXPECT_EQ(AudioEngine::getState(track), AudioEngine::State::Playing);
    AudioUtils::sound = true;
    // Pausing works with music off, so these two functions do not protect a track from the music
    // switch; a caller that wants that has to check the switch itself.
    AudioUtils::music = false;
    AudioUtils::pauseSound(track);
    EXPECT_EQ(AudioEngine::getState(track), AudioEngine::State::Paused);
    AudioUtils::resumeSound(track);
    EXPECT_EQ(AudioEngine::getState(track), AudioEngine::State::Playing);
}

TEST_F(AudioUtilsTest, BusyFlagIsLeftToItsOwnerAndResetWithTheDirector) {
    AudioUtils::isBuzy = true;
    AudioUtils::playSound("music/item_fall.mp3");
    EXPECT_TRUE(AudioUtils::isBuzy) << "no play clears the landing gate";
    // Together with the flag above, these move three statics off their defaults, so the checks
    // after the reset cannot pass by chance.
    AudioUtils::music = false;
    AudioUtils::nowid = 7;
    director().reset();
    EXPECT_FALSE(AudioUtils::isBuzy);
    EXPECT_TRUE(AudioUtils::music);
    EXPECT_EQ(AudioUtils::nowid, AudioUtils::kNoTrack);
}

TEST_F(AudioUtilsTest, PreloadListIsCompleteAndUnique) {
    std::set<std::string> names(AudioUtils::kPreloadFiles.begin(), AudioUtils::kPreloadFiles.end());
    // The set drops duplicates, so a repeated name would make it smaller than the list.
    EXPECT_EQ(names.size(), AudioUtils::kPreloadCount);
    EXPECT_STREQ(AudioUtils::kPreloadFiles.front(), "endless_reward.mp3");
    EXPECT_STREQ(AudioUtils::kPreloadFiles.back(), "pet_carrot.mp3");
}

TEST_F(AudioUtilsTest, EverySoundNamedExistsInThePack) {
    std::vector<std::string> paths;
    // The preload list holds bare file names, while the engine is given paths with the folder in
    // front.
    for (const char* name : AudioUtils::kPreloadFiles) paths.push_back(std::string("music/") + name);
    for (const char* track : {"music/level_bg.mp3", "music/game_bg.mp3", "music/bg_jnh.mp3", "music/lose_bg.mp3",
                              "music/GameWin_Bg.mp3", "music/win_bg.mp3"})
        paths.push_back(track);
    for (const auto& path : paths) EXPECT_TRUE(eng::FileUtils::isFileExist(path)) << path;
}

TEST_F(AudioUtilsTest, PreloadOnAnotherThreadWhileTheMainThreadPlays) {
    // Both threads add to the engine's one call record at the same time, so an entry lost to a
    // race would show up as a wrong count below.
    std::thread loader([] { AudioUtils::init(); });
    constexpr int kPlays = 200;
    for (int i = 0; i < kPlays; ++i) AudioUtils::playClickSound();
    // The record is read after the join, when the preload calls are complete; before it, the
    // counts could still be growing.
    loader.join();
    auto preloads = AudioEngine::calls(Op::Preload);
    ASSERT_EQ(preloads.size(), AudioUtils::kPreloadCount);
    // The first and last entries match the ends of the preload list, which shows that files are
    // requested in list order.
    EXPECT_EQ(preloads.front().path, "music/endless_reward.mp3");
    EXPECT_EQ(preloads.back().path, "music/pet_carrot.mp3");
    for (const char* name : AudioUtils::kPreloadFiles)
        EXPECT_TRUE(AudioEngine::isPreloaded(std::string("music/") + name)) << name;
    EXPECT_EQ(AudioEngine::calls(Op::Play).size(), static_cast<std::size_t>(kPlays));
}

}  // namespace
