// The recording audio engine. Nothing is heard: every call is recorded (operation, path, loop
// flag, id) for tests to read, and each sound's state is tracked. The whole API is thread-safe;
// preloading from a background thread while the main thread plays is the expected use.
//
// The stand-in knows no audio lengths, so a sound that does not loop ends with the frame it was
// started in (at the start of the next frame); a looping one plays until it is stopped.
//
// The record is bounded, so a long run does not grow with every sound: it keeps the latest
// kKeptCalls calls and the kKeptFinishedSounds sounds that finished last, besides every sound
// still playing or paused. A finished sound that was forgotten still reads Finished (ids are not
// reused before a reset); a call on it records an empty path, as for an unknown id.
//
// Nothing here is destroyed at process exit: a thread may still preload while the process ends.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace eng {

inline constexpr int kInvalidAudioId = -1;

class AudioEngine {
public:
    enum class Op { Play, Stop, Pause, Resume, Preload };
    enum class State { Unknown, Playing, Paused, Finished };

    // Far more than one screen's sounds, or the boot's 118 preloads, between two reads of a test.
    static constexpr std::size_t kKeptCalls = 1024;
    static constexpr std::size_t kKeptFinishedSounds = 64;

    struct Call {
        Op op;
        std::string path;  // for stop, pause and resume: the sound's path, "" for an unknown id
        bool loop = false;
        int id = kInvalidAudioId;
        float volume = 1.0f;
    };

    // A fresh id (1, 2, ...), or kInvalidAudioId for an empty path. The file is not checked: the
    // pack's sounds only need to exist.
    static int play(const std::string& path, bool loop = false, float volume = 1.0f);
    // Each tolerates kInvalidAudioId and finished or unknown ids (recorded, nothing else happens).
    static void stop(int id);
    static void pause(int id);
    static void resume(int id);
    static void preload(const std::string& path);

    static State getState(int id);
    static bool isPreloaded(const std::string& path);
    // Sounds whose state is still kept: the live ones and the latest finished ones.
    static std::size_t keptSounds();
    // The kept calls, oldest first.
    static std::vector<Call> calls();
    // The calls of one kind, oldest first.
    static std::vector<Call> calls(Op op);
    static void clearCalls();
    // Back to no sounds, no preloads, no calls; ids restart at 1. The director's reset runs it.
    static void reset();
};

const char* audioOpName(AudioEngine::Op op);

}  // namespace eng
