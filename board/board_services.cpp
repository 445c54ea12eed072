#include "board/BoardServices.h"

#include "app/AudioUtils.h"
#include "app/MyUtils.h"
#include "app/SpinAnimation.h"
#include "engine/director.h"

namespace board::services {

namespace {

constexpr int kChampionStages = 20;

// The scene statics of the home and arena scenes, until those scenes exist.
struct SceneStatics {
    int curLevel = 1;
    int maxStage[kChampionStages] = {};
    int arenaLevel = 1;
};

SceneStatics& statics() {
    static SceneStatics* state = [] {
        auto* s = new SceneStatics();
        eng::Director::instance().addResetHook([s] { *s = SceneStatics(); });
        return s;
    }();
    return *state;
}

}  // namespace

void playSound(const std::string& file) { AudioUtils::playSound(file.c_str()); }

bool landingSoundBusy() { return AudioUtils::isBuzy; }
void setLandingSoundBusy(bool busy) { AudioUtils::isBuzy = busy; }

eng::SkeletonData* skeletonData(const std::string& name) { return SpinAnimation::getInstance()->getSkeletonData(name); }

int parseTargets(const std::string& text, CollectTarget* out, int room) {
    return MyUtils::getTarget(text.c_str(), out, static_cast<std::size_t>(room));
}
int parseShow(const std::string& text, int* out) { return MyUtils::getShow(text.c_str(), out); }
int parseStar(const std::string& text, int* out) { return MyUtils::getStar(text.c_str(), out); }

int curLevel() { return statics().curLevel; }
void setCurLevel(int level) { statics().curLevel = level; }
int maxStage(int index) { return (index >= 0 && index < kChampionStages) ? statics().maxStage[index] : 0; }
void setMaxStage(int index, int level) {
    if (index >= 0 && index < kChampionStages) statics().maxStage[index] = level;
}
int arenaLevel() { return statics().arenaLevel; }
void setArenaLevel(int level) { statics().arenaLevel = level; }

}  // namespace board::services
