// The game's one door to the audio engine: the music and sound switches, the id of the music
// track that is playing, the track of each kind of screen, effects by file name, and the preload
// of every effect file at start-up. Every member is static.
//
// Each play is gated by its switch. Stopping the current track before a music play happens
// whether or not the switch is on, so turning music off and entering a screen leaves silence.
//
// Threads: init() runs on the boot scene's detached background thread and touches nothing here
// but the audio engine's preload (which is thread-safe) and the constant file list, which has no
// destructor, so a thread still preloading at exit reads nothing destroyed. Everything else is
// main-thread only.
#pragma once

#include <array>
#include <cstddef>

class AudioUtils {
public:
    // Switches, true at start; the boot scene and the settings popup set them (readSwitches).
    static bool music;
    static bool sound;
    // Audio id of the current music track, -1 when none.
    static int nowid;
    // Set for 0.2 s by a landing piece so that the landing sound plays at most once in that time;
    // the falling-piece animation sets and clears it.
    static bool isBuzy;
    // The level scene's mode, 0 regular or 1 arena. The level scene points it at its own static
    // when it exists; null reads as 0.
    static const int* sceneType;

    static constexpr int kNoTrack = -1;
    static constexpr std::size_t kPreloadCount = 118;
    // Effect files under "music/", preloaded in this order.
    static const std::array<const char*, kPreloadCount> kPreloadFiles;

    // Copies the stored "music" and "sound" settings into the switches.
    static void readSwitches();

    // Hub and title music: "music/level_bg.mp3", looped.
    static void playLevelMusic();
    static void StartHomeMusic();
    // Level music: "music/bg_jnh.mp3" in the arena, else "music/game_bg.mp3", looped.
    static void playGameMusic();
    // Jingles that replace the track; gated by the sound switch, played once.
    static void playLoseMusic();
    static void playBonusMusic();
    // Plays over the track and leaves it, and nowid, alone.
    static void playWinMusic();

    static void playClickSound();
    // Null or empty paths log a line and play nothing.
    static void playSound(const char* file);
    static void playcoinSound(const char* file);
    // Clear n (from 0) plays "music/game_fall_candy<n+1>.mp3"; above 13 a random one of the 14
    // (the shared rand stream, drawn only when the sound is on). A negative n logs a line and
    // plays nothing.
    static void playClearSound(int n);

    // Act only while the sound switch is on (the lifecycle passes nowid).
    static void pauseSound(int id);
    static void resumeSound(int id);

    // Preloads kPreloadFiles. Safe on any thread while the main thread plays.
    static void init();

private:
    static void ensureResetHook();
    static void stopTrack();
    static void playTrack(bool gate, const char* path, bool loop);
    static void playEffect(const char* file);
};
