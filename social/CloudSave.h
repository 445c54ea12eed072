// The merge of a cloud save text (the save file's JSON, sent back by the host) into the player
// data on this device, field by field, then saved.
//
// The text comes from outside, so it is read with care:
// - a text over kMaxCloudTextBytes, nested deeper than kMaxCloudTextDepth, that does not parse, or
//   whose root is not an object changes nothing;
// - a member of the wrong type (an int key that is not a JSON integer in the int32 range, a list
//   that is not a string) counts as absent, and an absent member keeps the local value;
// - the track maxima are taken only inside their tracks (a level no level file exists for is
//   kept out), and the worn costumes only when they name a costume of their slot;
// - a count above DataManager::kMaxCount (coins, tools, stars, intimacy, chests, the champion
//   track) is taken as kMaxCount, with a log line, so no later gain can reach the int32 limit;
// - the lists write only the digits they may hold (life kinds 1 and 2, costume digits 0 and 1),
//   and the life case stops at its bound, so the save always loads again.
// The unlock table then runs with the merged regular maximum, so a cloud copy older than the
// device never locks a tool the device has already unlocked.
#pragma once

#include <cstddef>
#include <string_view>

#include "hub/HubConstants.h"

namespace cloudsave {

inline constexpr std::size_t kMaxCloudTextBytes = 1024 * 1024;  // the save file's own bound
inline constexpr int kMaxCloudTextDepth = 32;  // the root object is depth 1
// The regular track's highest open level: the last level, or one past it once it is won.
inline constexpr int kMaxRegularLevel = hub::kFirstChampionLevel;
// The arena's 50 levels, or one past the last once it is won.
inline constexpr int kMaxArenaLevel = 51;
inline constexpr int kLastHat = 19;         // hats 0..19 are worn on the slot "hat"
inline constexpr int kFirstScarf = 20;      // scarves 20..39 on the second slot; 0 wears none
inline constexpr int kLastScarf = 39;

// One row of the unlock table: from `level` on, the settings are set and the count of `slot`
// (0..2 the in-level tools, 3..5 the pre-level boosters) is raised to 0 when negative.
struct Unlock {
    int level;
    const char* setting;
    int gradeLevel;  // the "grade_N" tutorial marked as seen, 0 for none
    int slot;
};
inline constexpr Unlock kUnlockTable[] = {
    {8, "grade_tool_0", 8, 0},    {11, "out_tool_grade_1", 0, 3}, {13, "grade_tool_1", 13, 1},
    {18, "out_tool_grade_2", 0, 4}, {23, "out_tool_grade_3", 0, 5}, {25, "grade_tool_2", 25, 2},
};

// Merges `text` into DataManager and PropSystem and saves (PropSystem::SaveData). False, with
// nothing changed and nothing saved, when the text is refused as a whole. Logs "updata nParam: %s"
// with the text first.
bool merge(const char* text);

}  // namespace cloudsave
