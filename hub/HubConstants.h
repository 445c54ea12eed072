// The hub's numbers: the level track and its chapters, the page layout, the timers and the reward
// display. Positions are in design points (720 wide), times in seconds.
#pragma once

namespace hub {

inline constexpr int kLastRegularLevel = 1890;
inline constexpr int kFirstChampionLevel = kLastRegularLevel + 1;  // maxLevel from which champion mode runs

}  // namespace hub
