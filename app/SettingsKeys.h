// Every stored-settings key of the app shell, the board and level play, with its type and the
// default its readers pass. The hub, arena, rewards and social code add their keys in their own
// headers beside this one. Keys are case-sensitive; the store is typed (bool, int32, string).
//
// Read and write through the helpers at the bottom so that a key's type and default are never
// spelt twice:   int lives = settings::get(settings::kLife);
#pragma once

#include <cstdint>
#include <string>

#include "engine/settings_store.h"

namespace settings {

struct BoolKey {
    const char* name;
    bool fallback;
};
struct IntKey {
    const char* name;
    int32_t fallback;
};
struct StringKey {
    const char* name;
    const char* fallback;
};

// Lives.
inline constexpr IntKey kLife{"life", 5};
inline constexpr IntKey kMaxLife{"maxlife", 5};
inline constexpr BoolKey kIsTimeOne{"istimeone", true};  // false while unlimited lives run
inline constexpr IntKey kTimeNow{"timenow", 0};          // seconds counted in the current mode
inline constexpr IntKey kTimeOver{"timeOver", 3600};     // unlimited period, seconds
inline constexpr BoolKey kIsFirstPlayGame{"isFirstPlayGame", true};
// Local calendar time of the last lives catch-up; readers pass the current field as default.
inline constexpr IntKey kYear{"year", 0};
inline constexpr IntKey kMonth{"month", 0};
inline constexpr IntKey kDay{"day", 0};
inline constexpr IntKey kHour{"hour", 0};
inline constexpr IntKey kMin{"min", 0};
inline constexpr IntKey kSecond{"second", 0};

// Clocks and dates.
inline constexpr IntKey kSpinTimes{"Spin_Times", 0};  // play seconds over all runs
// Epoch seconds of the last trip to the background; readers pass "now" as default.
inline constexpr IntKey kSecToBack{"sec_toback", 0};
inline constexpr IntKey kDailyGetTimes{"Daily_Get_Times", 0};
inline constexpr IntKey kTaskGetTimes{"Task_Get_Times", 0};
inline constexpr IntKey kNewLoginTime{"new-login-time", 0};  // date stamp of the first start

// Start-up, title and host.
inline constexpr BoolKey kMusic{"music", true};
inline constexpr BoolKey kSound{"sound", true};
inline constexpr BoolKey kIsOneComeOn1Level{"isOneComeOn1Level", true};
inline constexpr BoolKey kNewPlayer{"new-player", false};
inline constexpr BoolKey kFacebookFirstLogin{"FacebookFirstLogin", true};
inline constexpr StringKey kUserId{"user-id", ""};

// The former storage, imported only when the save file is missing.
inline constexpr IntKey kOldMaxLevel{"maxlevel", 1};
inline constexpr IntKey kOldMaxLevelOfHard{"maxlevel_of_hard", 1};
inline constexpr IntKey kOldLevelOfChampion{"level_of_champion", 1};
inline constexpr IntKey kOldCoin{"coin", 0};
inline constexpr IntKey kOldLevelIndex{"levelindex", 0};
inline constexpr IntKey kOldStarIndex{"starindex", 0};
inline constexpr IntKey kOldMaxStarGet{"maxstarget", 0};
inline constexpr IntKey kOldTool[3] = {{"tool_0", -1}, {"tool_1", -1}, {"tool_2", -1}};
inline constexpr IntKey kOldOutTool[3] = {{"out_tool_1", -1}, {"out_tool_2", -1}, {"out_tool_3", -1}};
inline constexpr StringKey kOldLifeType{"lifetype", ""};
inline constexpr StringKey kHatPlist{"HatPlist", ""};
inline constexpr BoolKey kGetHatPlistData{"getHatPlistData", false};

// Board and level play.
inline constexpr BoolKey kIsRankModel{"is_rank_model", false};  // the level is a champion level
inline constexpr BoolKey kGradeTool[3] = {{"grade_tool_0", false}, {"grade_tool_1", false}, {"grade_tool_2", false}};
inline constexpr BoolKey kHasAreadyRate{"has_aready_rate", false};
inline constexpr IntKey kLianshengLevel{"liansheng_level", 0};          // win-streak step
inline constexpr IntKey kLianshengNowLevel{"liansheng_now_level", 0};  // streak shown on the hub
// "grade_N": the tutorial of level N has been shown (levels 1 2 3 4 7 8 13 16 25 31 41 51).
inline std::string gradeKeyForLevel(int level) { return "grade_" + std::to_string(level); }

inline bool get(const BoolKey& k) { return eng::SettingsStore::instance().getBool(k.name, k.fallback); }
inline int32_t get(const IntKey& k) { return eng::SettingsStore::instance().getInt(k.name, k.fallback); }
inline std::string get(const StringKey& k) { return eng::SettingsStore::instance().getString(k.name, k.fallback); }
// For the keys whose default is "now" or otherwise chosen by the reader.
inline int32_t get(const IntKey& k, int32_t fallback) { return eng::SettingsStore::instance().getInt(k.name, fallback); }
inline void set(const BoolKey& k, bool v) { eng::SettingsStore::instance().setBool(k.name, v); }
inline void set(const IntKey& k, int32_t v) { eng::SettingsStore::instance().setInt(k.name, v); }
inline void set(const StringKey& k, const std::string& v) { eng::SettingsStore::instance().setString(k.name, v); }

}  // namespace settings
