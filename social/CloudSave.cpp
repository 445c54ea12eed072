/*
 * Merges a JSON save into the live wallet and player data and saves the result once at the end.
 * Small readers return nothing for an absent or unusable member, so the steps after them can skip
 * it and leave the local value alone. Coins, levels, chests, stars and intimacy only go up, while
 * tool counts and worn costumes are replaced by the cloud's value. The unlock table runs last,
 * because it needs the merged level and corrects the merged tool counts.
 */
#include "social/CloudSave.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "app/DataManager.h"
#include "app/PropSystem.h"
#include "app/SettingsKeys.h"
#include "engine/json_reader.h"
#include "engine/log.h"

namespace cloudsave {

namespace {

constexpr int kRegularTrack = 0;
constexpr int kArenaTrack = 1;
constexpr int kChampionTrack = 2;
constexpr int kLevelChest = 1;
constexpr int kStarChest = 2;

// A JSON integer in the int32 range, or nothing (absent, or of another type).
std::optional<int32_t> readInt(const eng::JsonValue& root, const char* key) {
    eng::JsonValue v = root.get(key);
    if (!v.isInt()) return std::nullopt;
    return v.getInt();
}

// readInt, with a value above the largest count taken as that count.
std::optional<int32_t> readCount(const eng::JsonValue& root, const char* key) {
    std::optional<int32_t> v = readInt(root, key);
    if (v && *v > DataManager::kMaxCount) {
        eng::log("cloudsave: %s %d is over %d, taken as %d", key, *v, DataManager::kMaxCount, DataManager::kMaxCount);
        v = DataManager::kMaxCount;
    }
    return v;
}

std::optional<std::string> readString(const eng::JsonValue& root, const char* key) {
    eng::JsonValue v = root.get(key);
    if (!v.isString()) return std::nullopt;
    return v.getString();
}

// A value out of range is dropped, not clamped: with the arena's range of 1 to 51, 52 yields
// nothing and the local level stays. An empty input stays empty, so this can wrap either reader.
std::optional<int32_t> within(std::optional<int32_t> v, int32_t lowest, int32_t highest) {
    if (v && *v >= lowest && *v <= highest) return v;
    return std::nullopt;
}

void takeLarger(int32_t& local, std::optional<int32_t> cloud) {
    if (cloud && *cloud > local) local = *cloud;
}

void mergeLevel(DataManager* data, int track, std::optional<int32_t> cloud) {
    if (cloud && *cloud > data->getMaxLv(track)) data->setMaxLv(track, *cloud);
}

void mergeChest(DataManager* data, int kind, std::optional<int32_t> cloud) {
    if (cloud && *cloud > data->getBoxChest(kind)) data->setBoxChest(kind, *cloud);
}

// Intimacy is only ever added to; the gap may not fit one int32 when the local value is negative.
void mergeIntimacy(DataManager* data, std::optional<int32_t> cloud) {
    // setMaxIntimacy adds its argument, so the gap is passed and not the target: local 10 and
    // cloud 25 pass 15. A gap too large for one int32 is cut to the limit, and the next pass adds
    // the rest.
    while (cloud && *cloud > data->getMaxIntimacy()) {
        const int64_t gap = static_cast<int64_t>(*cloud) - data->getMaxIntimacy();
        data->setMaxIntimacy(static_cast<int32_t>(std::min<int64_t>(gap, std::numeric_limits<int32_t>::max())));
    }
}

// The wallet's tool counts in the order of their slots: the three in-level tools, then the three
// pre-level boosters.
std::array<int32_t*, 6> toolCounts(PropSystem* props) {
    // The order is a contract: Unlock::slot indexes this array, and merge pairs it position by
    // position with its list of keys.
    return {&props->tool1, &props->tool2, &props->tool3, &props->outTool1, &props->outTool2, &props->outTool3};
}

void applyUnlocks(int maxLevel, PropSystem* props) {
    const std::array<int32_t*, 6> counts = toolCounts(props);
    for (const Unlock& row : kUnlockTable) {
        // With a maximum of 14, the rows for levels 8, 11 and 13 apply and those for 18, 23 and 25
        // are skipped. Repeating a row is harmless, since it sets the same flags and touches only
        // a negative count.
        if (maxLevel < row.level) continue;
        eng::SettingsStore::instance().setBool(row.setting, true);
        if (row.gradeLevel) eng::SettingsStore::instance().setBool(settings::gradeKeyForLevel(row.gradeLevel), true);
        if (*counts[row.slot] < 0) *counts[row.slot] = 0;
    }
}

}  // namespace

bool merge(const char* text) {
    // A string_view must not be built from a null pointer, so null becomes an empty view here and
    // is refused below.
    const std::string_view view = text ? std::string_view(text) : std::string_view();
    eng::JsonDocument doc = eng::JsonDocument::parse(view, eng::JsonLimits{kMaxCloudTextBytes, kMaxCloudTextDepth});
    eng::log("updata nParam: %s", text ? text : "NULL");
    if (!text || doc.hasError() || !doc.isObject()) {
        eng::log("cloudsave: the cloud text is %s, nothing merged",
                 !text ? "missing" : doc.hasError() ? doc.error().c_str() : "not an object");
        return false;
    }
    const eng::JsonValue root = doc.root();
    DataManager* data = DataManager::getInstance();
    PropSystem* props = PropSystem::getInstance();

    takeLarger(props->coin, readCount(root, "money"));

    const std::array<int32_t*, 6> counts = toolCounts(props);
    const char* countKeys[] = {"tool1", "tool2", "tool3", "outtool1", "outtool2", "outtool3"};
    // Unlike coins, a tool count is overwritten even when the cloud's is lower. A negative count
    // is also taken over as it is; applyUnlocks later raises it to 0 if the merged level has
    // unlocked that tool.
    for (std::size_t i = 0; i < std::size(counts); ++i)
        if (std::optional<int32_t> v = readCount(root, countKeys[i])) *counts[i] = *v;

    mergeLevel(data, kRegularTrack, within(readInt(root, "maxlevel"), 1, kMaxRegularLevel));
    mergeLevel(data, kArenaTrack, within(readInt(root, "hardlevel"), 1, kMaxArenaLevel));
    // readCount has already cut a huge value to kMaxCount, so it passes the range check as the
    // highest level, whereas an oversized regular or arena level is dropped.
    mergeLevel(data, kChampionTrack, within(readCount(root, "ranklevel"), 1, DataManager::kMaxCount));
    mergeChest(data, kLevelChest, readCount(root, "boxoflevel"));
    mergeChest(data, kStarChest, readCount(root, "boxofstar"));
    if (std::optional<int32_t> stars = readCount(root, "maxstar"); stars && *stars > data->getMaxStar())
        data->setMaxStar(*stars);
    mergeIntimacy(data, readCount(root, "intimacy"));

    if (std::optional<int32_t> hat = within(readInt(root, "usehat"), 0, kLastHat)) data->setUseHat(*hat);
    std::optional<int32_t> scarf = readInt(root, "usewei");
    if (scarf && (*scarf == 0 || (*scarf >= kFirstScarf && *scarf <= kLastScarf))) data->setUseWei(*scarf);

    if (std::optional<std::string> lives = readString(root, "lifelist")) data->mergeLifeList(*lives);
    if (std::optional<std::string> hats = readString(root, "hatlist")) data->mergeHatList(*hats);

    // Has to follow both the level merge and the tool counts. On a device at level 14, an older
    // copy with tool2 at -1 writes -1 first, and the row for level 13 then lifts it back to 0.
    applyUnlocks(data->getMaxLv(kRegularTrack), props);
    props->SaveData();
    return true;
}

}  // namespace cloudsave
