// The stored-settings keys the hub writes, with their types and defaults (see app/SettingsKeys.h).
#pragma once

#include "app/SettingsKeys.h"

namespace settings {

inline constexpr StringKey kStageLevelPlist{"Stage_level_plist", ""};  // champion stage list
inline constexpr BoolKey kOnLineGame{"On_Line_Game", false};           // offline reward offered today
inline constexpr IntKey kTodayPetVideo{"today_pet_video", 3};
inline constexpr IntKey kMapVideoNum{"Map_Video_Num", 5};
inline constexpr BoolKey kPetGuide{"petguide", false};
inline constexpr BoolKey kFirstStarChest{"first-starchest", false};
inline constexpr BoolKey kFirstLevelChest{"first-levelchest", false};
inline constexpr BoolKey kFristDaily{"frist_daily", false};          // the first daily reward was claimed
inline constexpr BoolKey kLikeRewardPaid{"has_thumbs_up", false};       // the like reward was paid
inline constexpr BoolKey kFirstTup{"first-tup", false};              // the like-page offer was shown
inline constexpr BoolKey kFirstRankModel{"first-rank_model", false};  // the champion intro was shown
inline constexpr BoolKey kFirstHardModel{"first-hard_model", false};  // the arena intro was shown
inline constexpr BoolKey kFristTask{"Frist_Task", false};            // the daily quests were shown once
inline constexpr const char* kTaskLastDate = "Task_Last_Date";          // date stamp of the quest day
inline constexpr const char* kMapVideoLastDate = "Map_Video_Last_Date";  // date stamp of the video box day

}  // namespace settings
