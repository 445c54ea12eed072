// Until the sound, skeleton-cache, property-parser and scene services of the other subsystems
// are part of the build, each function below does the least the board needs by itself. When a
// service lands, its function here becomes one call to it.
#include "board/BoardServices.h"

#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/audio_engine.h"
#include "engine/director.h"
#include "engine/skeleton.h"

namespace board::services {

namespace {

struct SceneStatics {
    int curLevel = 1;
    int maxStage[20] = {};
    int arenaLevel = 1;
    bool landingBusy = false;
};

SceneStatics& statics() {
    static SceneStatics* state = [] {
        auto* s = new SceneStatics();
        eng::Director::instance().addResetHook([s] { *s = SceneStatics(); });
        return s;
    }();
    return *state;
}

// Pieces between separators, searched from the left; a trailing separator adds no empty piece.
std::vector<std::string> split(const std::string& text, const std::string& separator) {
    std::vector<std::string> pieces;
    if (text.empty() || separator.empty()) return pieces;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t at = text.find(separator, start);
        if (at == std::string::npos) {
            pieces.push_back(text.substr(start));
            break;
        }
        pieces.push_back(text.substr(start, at - start));
        start = at + separator.size();
    }
    return pieces;
}

int number(const std::string& text) { return std::atoi(text.c_str()); }

}  // namespace

void playSound(const std::string& file) { eng::AudioEngine::play(file, false, 1.0f); }

bool landingSoundBusy() { return statics().landingBusy; }
void setLandingSoundBusy(bool busy) { statics().landingBusy = busy; }

eng::SkeletonData* skeletonData(const std::string& name) {
    const std::string folder = "ani/" + name + "/skeleton";
    std::unique_ptr<eng::SkeletonAtlas> atlas = eng::SkeletonAtlas::load(folder + ".atlas");
    if (!atlas) return nullptr;
    return eng::SkeletonData::create(*atlas, folder + ".json");
}

int parseTargets(const std::string& text, CollectTarget* out, int room) {
    int stored = 0;
    for (const std::string& item : split(text, ",")) {
        if (stored >= room) break;
        std::vector<std::string> parts = split(item, ":");
        out[stored].type = parts.empty() ? 0 : number(parts[0]);
        out[stored].count = parts.size() < 2 ? 0 : number(parts[1]);
        ++stored;
    }
    return stored;
}

int parseInts(const std::string& text, int* out, int room) {
    int stored = 0;
    for (const std::string& piece : split(text, ":")) {
        if (stored >= room) break;
        out[stored++] = number(piece);
    }
    return stored;
}

int curLevel() { return statics().curLevel; }
void setCurLevel(int level) { statics().curLevel = level; }
int maxStage(int index) { return (index >= 0 && index < 20) ? statics().maxStage[index] : 0; }
void setMaxStage(int index, int level) {
    if (index >= 0 && index < 20) statics().maxStage[index] = level;
}
int arenaLevel() { return statics().arenaLevel; }
void setArenaLevel(int level) { statics().arenaLevel = level; }

}  // namespace board::services
