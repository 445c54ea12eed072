#include "engine/audio_engine.h"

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

struct AudioState {
    std::mutex mutex;
    int nextId = 1;
    // Bumped by reset, so that an end-of-frame job posted before a reset cannot touch a new sound
    // that happens to reuse its id.
    unsigned generation = 0;
    std::unordered_map<int, Sound> sounds;
    std::set<std::string> preloaded;
    std::vector<AudioEngine::Call> calls;
};

AudioState& state() {
    static AudioState s;
    static std::once_flag hooked;
    std::call_once(hooked, [] { Director::instance().addResetHook([] { AudioEngine::reset(); }); });
    return s;
}

// Records a call on an existing id and applies `change` when the sound is live.
template <class Change>
void recordOnId(AudioEngine::Op op, int id, Change change) {
    AudioState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    AudioEngine::Call call{op, "", false, id, 1.0f};
    auto it = s.sounds.find(id);
    if (it != s.sounds.end()) {
        call.path = it->second.path;
        call.loop = it->second.loop;
        change(it->second);
    }
    s.calls.push_back(std::move(call));
}

}  // namespace

int AudioEngine::play(const std::string& path, bool loop, float volume) {
    AudioState& s = state();
    if (path.empty()) {
        log("AudioEngine: play without a path");
        std::lock_guard<std::mutex> lock(s.mutex);
        s.calls.push_back({Op::Play, path, loop, kInvalidAudioId, volume});
        return kInvalidAudioId;
    }
    int id;
    unsigned generation;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        id = s.nextId++;
        generation = s.generation;
        s.sounds[id] = Sound{path, loop, State::Playing};
        s.calls.push_back({Op::Play, path, loop, id, volume});
    }
    if (!loop) {
        Director::instance().post([id, generation] {
            AudioState& st = state();
            std::lock_guard<std::mutex> lock(st.mutex);
            if (st.generation != generation) return;
            auto it = st.sounds.find(id);
            if (it != st.sounds.end()) it->second.state = State::Finished;
        });
    }
    return id;
}

void AudioEngine::stop(int id) {
    recordOnId(Op::Stop, id, [](Sound& sound) { sound.state = State::Finished; });
}

void AudioEngine::pause(int id) {
    recordOnId(Op::Pause, id, [](Sound& sound) {
        if (sound.state == State::Playing) sound.state = State::Paused;
    });
}

void AudioEngine::resume(int id) {
    recordOnId(Op::Resume, id, [](Sound& sound) {
        if (sound.state == State::Paused) sound.state = State::Playing;
    });
}

void AudioEngine::preload(const std::string& path) {
    AudioState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.preloaded.insert(path);
    s.calls.push_back({Op::Preload, path, false, kInvalidAudioId, 1.0f});
}

AudioEngine::State AudioEngine::getState(int id) {
    AudioState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    auto it = s.sounds.find(id);
    return it == s.sounds.end() ? State::Unknown : it->second.state;
}

bool AudioEngine::isPreloaded(const std::string& path) {
    AudioState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.preloaded.count(path) != 0;
}

std::vector<AudioEngine::Call> AudioEngine::calls() {
    AudioState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.calls;
}

std::vector<AudioEngine::Call> AudioEngine::calls(Op op) {
    std::vector<Call> out;
    for (Call& c : calls()) {
        if (c.op == op) out.push_back(std::move(c));
    }
    return out;
}

void AudioEngine::clearCalls() {
    AudioState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.calls.clear();
}

void AudioEngine::reset() {
    AudioState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.nextId = 1;
    ++s.generation;
    s.sounds.clear();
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
    return "?";
}

}  // namespace eng
