#include "board/BoardServices.h"

#include "app/AudioUtils.h"
#include "app/MyUtils.h"
#include "app/SpinAnimation.h"
#include "arena/Carnival.h"
#include "hub/LevelScene.h"

namespace board::services {

void playSound(const std::string& file) { AudioUtils::playSound(file.c_str()); }
void playClearSound(int cascade) { AudioUtils::playClearSound(cascade); }

bool landingSoundBusy() { return AudioUtils::isBuzy; }
void setLandingSoundBusy(bool busy) { AudioUtils::isBuzy = busy; }

eng::SkeletonData* skeletonData(const std::string& name) { return SpinAnimation::getInstance()->getSkeletonData(name); }

int parseTargets(const std::string& text, CollectTarget* out, int room) {
    return MyUtils::getTarget(text.c_str(), out, static_cast<std::size_t>(room));
}
int parseShow(const std::string& text, int* out) { return MyUtils::getShow(text.c_str(), out); }
int parseStar(const std::string& text, int* out) { return MyUtils::getStar(text.c_str(), out); }

int curLevel() { return LevelScene::curLevel; }
void setCurLevel(int level) { LevelScene::curLevel = level; }
int maxStage(int index) {
    return (index >= 0 && index < LevelScene::kChampionStages) ? LevelScene::maxstage[index] : 0;
}
void setMaxStage(int index, int level) {
    if (index >= 0 && index < LevelScene::kChampionStages) LevelScene::maxstage[index] = level;
}
int arenaLevel() { return Carnival::g_curLevel; }
void setArenaLevel(int level) { Carnival::g_curLevel = level; }

}  // namespace board::services
