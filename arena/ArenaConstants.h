// The arena track's numbers, its stored key and the pictures of its prizes.
#pragma once

#include <array>

#include "app/SettingsKeys.h"

namespace carnival {

inline constexpr int kLevels = 50;        // the arena track; its maximum reads 51 when all are won
inline constexpr int kMilestones = 8;
inline constexpr std::array<int, kMilestones> kMilestoneLevels = {3, 7, 10, 15, 20, 30, 40, 50};
inline constexpr int kArenaTrack = 1;     // DataManager's track number of the arena

// The milestone whose prize a win earned and that has not been granted yet, as its index + 1
// (0: none). Written with the win, before the track moves, and cleared once the prize is saved,
// so a kill anywhere between the win popup and the grant keeps the prize, and a grant that was
// saved is never paid twice.
inline constexpr settings::IntKey kPrizePending{"arena_prize_pending", 0};

inline constexpr const char* kRewardTable = "renwu.xml";
inline constexpr const char* kRecordFormat = "hard_%d";

// The reward record keys in the order every reader walks them, with their pictures.
struct RewardKind {
    const char* key;
    const char* picture;
};
inline constexpr int kRewardKinds = 8;
inline constexpr std::array<RewardKind, kRewardKinds> kRewardKindTable = {{
    {"r_coin", "level/jinbi.png"},
    {"r_lifetime", "level/aixin2.png"},
    {"r_tool1", "play/tool_1.png"},
    {"r_tool2", "play/tool_2.png"},
    {"r_tool3", "play/tool_3.png"},
    {"r_out_tool1", "play/out_tool1.png"},
    {"r_out_tool2", "play/out_tool2.png"},
    {"r_out_tool3", "play/out_tool3.png"},
}};
inline constexpr int kCoinKind = 0;

}  // namespace carnival
