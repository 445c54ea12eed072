// The arena screen: 50 harder levels played in order, with a prize at eight milestone levels. It
// shows the next arena level on the play button, a bar toward the next milestone, that
// milestone's prize and a prize jar; play opens the level-start popup for the next arena level,
// back returns to the hub. Reopened right after the win of a milestone it runs the prize
// sequence: the jar throws a ball that opens into the prize's items, which are granted and saved
// at once, and a "Tap To Skip" overlay then shows the next prize (or, after the last milestone,
// leaves to the hub).
//
// The screen shares three statics with the screens around an arena level; all start zero, live
// for the run and are put back by a director reset: the live arena layer, the arena level to
// play, and the reopened-after-a-win flag set by the arena win popup.
//
// Decided here:
// - A prize is due on a milestone's win also when the win popup recorded it as pending in the
//   stored settings (carnival::kPrizePending) and the run that won was ended before the grant: the
//   pending mark counts like m_playNext and is cleared once the prize is saved.
// - The skip is armed when the last item of the prize has popped in, and it removes every item,
//   so a record with other than two items still ends; a record of zeros arms it at once.
// - A missing ball picture still flies its timing on a bare node.
#pragma once

#include <array>

#include "arena/ArenaConstants.h"
#include "arena/RewardTable.h"
#include "engine/node.h"

namespace eng {
class Label;
class SkeletonAnimation;
namespace ui {
class Button;
class Layout;
class LoadingBar;
class Text;
class TextBMFont;
}  // namespace ui
}  // namespace eng

class Carnival : public eng::Layer {
public:
    static constexpr const char* kLayout = "csb/HardLayer.csb";
    static constexpr const char* kJarSkeleton = "yaojiang";
    static constexpr const char* kPromptText = "Tap To Skip";
    static constexpr const char* kOverlayName = "skip_overlay";
    static constexpr const char* kPromptName = "skip_prompt";
    static constexpr const char* kBallName = "prize_ball";
    static constexpr const char* kJarName = "prize_jar";

    static Carnival* myCarnival;
    static int g_curLevel;
    static bool m_playNext;

    static eng::Scene* createScene();
    static Carnival* create();
    bool init() override;
    ~Carnival() override;
    const char* kindName() const override { return "Carnival"; }

    void initData();
    void initUi();
    void close();
    void getReward();

    static void resetSharedState();
    // The index of the milestone the screen works toward (or just won) for an arena maximum.
    static int stageIndexFor(int maxLevel, bool freshWin, int pendingIndex);

    int getMaxLevel() const { return maxLevel; }
    int getStageIndex() const { return stageIndex; }
    eng::Node* getPanel() const { return panel; }

private:
    bool freshWinOf(int index) const;
    // The prize panel's icons for `record`; with `sparkle` each icon set gets the star burst.
    void showPrize(const carnival::RewardRecord& record, bool sparkle);
    void showProgress(int target);
    void setLevelLabel(int level);
    void fitToWindow();
    void tapPlay();
    void tapBack();
    void flyBall();
    void revealPrize();
    void armSkip();
    void skip();
    void afterSkip();

    eng::Node* root = nullptr;
    eng::Node* panel = nullptr;
    eng::ui::Button* playButton = nullptr;
    eng::ui::Button* backButton = nullptr;
    int maxLevel = 1;
    eng::SkeletonAnimation* jar = nullptr;
    eng::Node* coinIcon = nullptr;
    eng::Node* itemIcon = nullptr;
    eng::ui::TextBMFont* levelLabel = nullptr;
    std::array<int, carnival::kMilestones> milestoneLevels{};
    int stageIndex = 0;

    eng::Node* jarBase = nullptr;
    eng::ui::LoadingBar* bar = nullptr;
    eng::ui::Layout* overlay = nullptr;
    eng::Label* prompt = nullptr;
    eng::Node* ball = nullptr;
    int prizeItems = 0;
};
