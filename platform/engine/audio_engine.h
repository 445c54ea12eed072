// The recording audio engine. Nothing is heard: every call is recorded (operation, path, loop
// flag, id) for tests to read, and each sound's state is tracked. The whole API is thread-safe;
// preloading from a background thread while the main thread plays is the expected use.
//
// The stand-in knows no audio lengths, so a sound that does not loop ends with the frame it was
// started in (at the start of the next frame); a looping one plays until it is stopped.
#pragma once

#include <string>
#include <vector>

namespace eng {

inline constexpr int kInvalidAudioId = -1;

class AudioEngine {
public:
    enum class Op { Play, Stop, Pause, Resume, Preload };
    enum class State { Unknown, Playing, Paused, Finished };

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
    static std::vector<Call> calls();
    // The calls of one kind, oldest first.
    static std::vector<Call> calls(Op op);
    static void clearCalls();
    // Back to no sounds, no preloads, no calls; ids restart at 1. The director's reset runs it.
    static void reset();
};

const char* audioOpName(AudioEngine::Op op);

}  // namespace eng
