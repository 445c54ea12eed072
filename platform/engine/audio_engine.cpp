/*
 * Keeps a bounded record of audio calls and a state for each sound, all in one shared AudioState
 * behind a mutex. play hands out an id and, for a sound that does not loop, posts a job to the
 * Director that marks it finished; stop, pause and resume share one helper that records the call
 * and then changes the state. Queries return copies made under the lock, so callers never hold
 * references into the shared state.
 */
#include "engine/audio_engine.h"

#include <deque>
#include <mutex>
#include <set>
#include <unordered_map>

#include "engine/director.h"
#include "engine/log.h"

namespace eng {

namespace {

struct Sound {
    std::string path;
    bool loop = false;
    AudioEngine::State state = AudioEngine::State::Playing;
};

// The mutex guards every field. record and finish do not lock it themselves, so their callers must
// already hold it.
struct AudioState {
    std::mutex mutex;
    int nextId = 1;
    // Bumped by reset, so that an end-of-frame job posted before a reset cannot touch a new sound
    // that happens to reuse its id.
    unsigned generation = 0;
    std::unordered_map<int, Sound> sounds;
    std::deque<int> finished;  // ids of the kept finished sounds, oldest first
    std::set<std::string> preloaded;
    std::deque<AudioEngine::Call> calls;

    void record(AudioEngine::Call call) {
        calls.push_back(std::move(call));
        if (calls.size() > AudioEngine::kKeptCalls) calls.pop_front();
    }
    void finish(int id, Sound& sound) {
        // Keeps an id from entering the finished list twice, as when a sound is stopped before its
        // end-of-frame job runs.
        if (sound.state == AudioEngine::State::Finished) return;
        sound.state = AudioEngine::State::Finished;
        finished.push_back(id);
        // The 65th finished sound pushes out the oldest one, in both the list and the map, so the
        // two stay in step. The sound being finished is at the back and survives.
        if (finished.size() > AudioEngine::kKeptFinishedSounds) {
            sounds.erase(finished.front());
            finished.pop_front();
        }
    }
};

AudioState& state() {
    static AudioState* s = new AudioState;  // never destroyed, see the header
    return *s;
}

// Installed while the library loads, so that no call, from whichever thread, has to register it.
[[maybe_unused]] const bool g_resetHookInstalled = [] {
    Director::instance().addResetHook([] { AudioEngine::reset(); });
    return true;
}();

// Records a call on an existing id and applies `change` when the sound is kept.
template <class Change>
void recordOnId(AudioEngine::Op op, int id, Change change) {
    AudioState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    // An id that is not kept is still recorded, with these defaults.
    AudioEngine::Call call{op, "", false, id, 1.0f};
    auto it = s.sounds.find(id);
    if (it != s.sounds.end()) {
        call.path = it->second.path;
        call.loop = it->second.loop;
        change(s, it);
    }
    s.record(std::move(call));
}

}  // namespace

int AudioEngine::play(const std::string& path, bool loop, float volume) {
    AudioState& s = state();
    if (path.empty()) {
        log("AudioEngine: play without a path");
        // Locked only after logging, so the log call runs without the mutex held.
        std::lock_guard<std::mutex> lock(s.mutex);
        s.record({Op::Play, path, loop, kInvalidAudioId, volume});
        return kInvalidAudioId;
    }
    int id;
    unsigned generation;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        id = s.nextId++;
        // Read under the same lock as the id, so the pair belongs to one reset period.
        generation = s.generation;
        s.sounds[id] = Sound{path, loop, State::Playing};
        s.record({Op::Play, path, loop, id, volume});
    }
    if (!loop) {
        // Posted after the lock is released, so the Director is not entered with the mutex held.
        // The job captures the id and looks the sound up again, since the entry may have been
        // erased by then.
        Director::instance().post([id, generation] {
            AudioState& st = state();
            std::lock_guard<std::mutex> lock(st.mutex);
            if (st.generation != generation) return;
            auto it = st.sounds.find(id);
            // This also ends a sound that was paused in the meantime.
            if (it != st.sounds.end()) st.finish(id, it->second);
        });
    }
    return id;
}

using KeptSound = std::unordered_map<int, Sound>::iterator;

void AudioEngine::stop(int id) {
    recordOnId(Op::Stop, id, [](AudioState& s, KeptSound it) { s.finish(it->first, it->second); });
}

void AudioEngine::pause(int id) {
    recordOnId(Op::Pause, id, [](AudioState&, KeptSound it) {
        // Only a playing sound can be paused, so a finished one stays finished; resume likewise
        // acts only on a paused one.
        if (it->second.state == State::Playing) it->second.state = State::Paused;
    });
}

void AudioEngine::resume(int id) {
    recordOnId(Op::Resume, id, [](AudioState&, KeptSound it) {
        if (it->second.state == State::Paused) it->second.state = State::Playing;
    });
}

void AudioEngine::preload(const std::string& path) {
    AudioState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.preloaded.insert(path);
    s.record({Op::Preload, path, false, kInvalidAudioId, 1.0f});
}

AudioEngine::State AudioEngine::getState(int id) {
    AudioState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    auto it = s.sounds.find(id);
    if (it != s.sounds.end()) return it->second.state;
    // Every id handed out since the reset that is no longer kept belongs to a finished sound.
    return id >= 1 && id < s.nextId ? State::Finished : State::Unknown;
}

std::size_t AudioEngine::keptSounds() {
    AudioState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.sounds.size();
}

bool AudioEngine::isPreloaded(const std::string& path) {
    AudioState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.preloaded.count(path) != 0;
}

std::vector<AudioEngine::Call> AudioEngine::calls() {
    AudioState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return {s.calls.begin(), s.calls.end()};
}

std::vector<AudioEngine::Call> AudioEngine::calls(Op op) {
    std::vector<Call> out;
    // calls() returns a copy that lives for the whole loop, so moving entries out of it leaves the
    // record intact. It does its own locking; holding the mutex here as well would lock it twice.
    for (Call& c : calls()) {
        if (c.op == op) out.push_back(std::move(c));
    }
    return out;
}

// Sound states, preloads and ids are kept; only the record is emptied.
void AudioEngine::clearCalls() {
    AudioState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.calls.clear();
}

void AudioEngine::reset() {
    AudioState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.nextId = 1;
    // Counts up instead of restarting like the ids: a job posted for id 1 before the reset then
    // fails the generation test and leaves the new id 1 alone.
    ++s.generation;
    s.sounds.clear();
    s.finished.clear();
    s.preloaded.clear();
    s.calls.clear();
}

const char* audioOpName(AudioEngine::Op op) {
    switch (op) {
        case AudioEngine::Op::Play: return "play";
        case AudioEngine::Op::Stop: return "stop";
        case AudioEngine::Op::Pause: return "pause";
        case AudioEngine::Op::Resume: return "resume";
        case AudioEngine::Op::Preload: return "preload";
    }
    // Reached only by a value outside the enumerators.
    return "?";
}

}  // namespace eng
