// The stored-settings keys the reward screens write, with their types and defaults (see
// app/SettingsKeys.h for the helpers that read and write them). The video box's day and count
// are the hub's keys (hub/HubKeys.h), since the hub renews them too.
#pragma once

#include "app/SettingsKeys.h"

namespace rewards {

inline constexpr settings::IntKey kDailySerialDay{"Daily_Reward_Serial_Day", 0};  // claims in this run of seven
inline constexpr settings::BoolKey kFirstDaily{"frist_daily", false};
inline constexpr const char* kDailyLastDate = "Daily_Reward_Last_Date";

}  // namespace rewards
