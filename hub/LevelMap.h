// The chapter list, opened by a tap on the map: the champion panel, then chapters 25 down to 1,
// each with its name, level range and picture, locked chapters greyed, and the player's pet in
// the current chapter. It only shows; it changes no progress.
//
// Decided here: the list brings the current chapter k into view (item 26 - k; the champion panel,
// item 0, in champion mode); with no chapter current (every chapter passed) it shows the last one.
#pragma once

#include "app/BaseLayer.h"

namespace eng {
class SkeletonAnimation;
class Timeline;
namespace ui {
class ListView;
}
}  // namespace eng

class LevelMap : public BaseLayer {
public:
    static constexpr const char* kLayout = "csb/levellayer.csb";
    static constexpr const char* kPetName = "chapter_pet";

    static LevelMap* create();
    bool init() override;
    const char* kindName() const override { return "LevelMap"; }

    void updataList();
    void setMainSkin(int skin);
    void close();

    eng::ui::ListView* getList() const { return list; }
    int getCurrentChapter() const { return currentChapter; }
    // The item the list was brought to.
    int getJumpIndex() const { return jumpIndex; }

private:
    eng::Node* root = nullptr;
    eng::Timeline* timeline = nullptr;
    eng::Node* bg = nullptr;
    eng::ui::ListView* list = nullptr;
    eng::SkeletonAnimation* pet = nullptr;
    int maxLevel = 1;
    int currentChapter = 0;
    int jumpIndex = -1;
};
