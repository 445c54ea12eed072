// The board's one door to services that other parts of the game own: sounds, the skeleton cache,
// the level-property parsers and the statics of the home and arena scenes. Each function is the
// single place that reaches its service.
#pragma once

#include <string>

#include "app/CollectTarget.h"

namespace eng {
class SkeletonData;
}

namespace board::services {

// A sound effect, through the game's sound switch.
void playSound(const std::string& file);
// The clear sound of the n-th cascade of a move.
void playClearSound(int cascade);
// The process-wide landing-sound gate of falling pieces.
bool landingSoundBusy();
void setLandingSoundBusy(bool busy);
// Cached skeleton data by short name; null when the cache does not know it.
eng::SkeletonData* skeletonData(const std::string& name);

// Level-property parsers. Each returns how many values it stored.
int parseTargets(const std::string& text, CollectTarget* out, int room);
int parseShow(const std::string& text, int* out);  // at most 10; later entries keep their values
int parseStar(const std::string& text, int* out);  // at most 3

// The level the home scene chose, the champion stage list, and the arena level: the statics of
// the home and arena scenes. The setters are how the host and the tests choose a level.
int curLevel();
void setCurLevel(int level);
int maxStage(int index);  // index 0..19
void setMaxStage(int index, int level);
int arenaLevel();
void setArenaLevel(int level);

}  // namespace board::services
