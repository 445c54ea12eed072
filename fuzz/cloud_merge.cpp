// The cloud save text merged into a device's data: only valid digits reach the lists, the merged
// values stay inside their ranges, and the merged save loads back to the same data.
#include <algorithm>

#include "app/DataManager.h"
#include "social/CloudSave.h"
#include "fuzz_support.h"

namespace {

// The device's side of the merge. The lower limits checked below come from here: level 30, arena
// level 5, money 500 and intimacy 40.
constexpr const char* kLocal =
    R"({"maxlevel":30,"hardlevel":5,"ranklevel":3,"money":500,"boxoflevel":4,"boxofstar":2,"maxstar":60,)"
    R"("intimacy":40,"usehat":3,"usewei":21,"tool1":5,"tool2":-1,"lifelist":"121",)"
    R"("hatlist":"10010000000000000000000000000000000000000000,"})";

bool onlyOf(const std::string& s, const std::string& allowed) {
    // An empty string passes, so an empty list counts as valid.
    return std::all_of(s.begin(), s.end(), [&](char c) { return allowed.find(c) != std::string::npos; });
}

// Returns the text between the quotes that follow the key: lifelist in the save above gives 121.
// The key must be present with a quoted value, since the search result is used without a test.
std::string member(const std::string& save, const std::string& key) {
    const std::string opener = "\"" + key + "\":\"";
    const std::size_t from = save.find(opener) + opener.size();
    return save.substr(from, save.find('"', from) - from);
}

}  // namespace

// Loads the local save, merges the input as the cloud text and compares the save text before and
// after.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const fuzz::Run run;
    fuzz::writeFile(DataManager::kFileName, kLocal);
    DataManager* d = DataManager::getInstance();
    d->init();
    const std::string before = d->buildSaveText();
    const std::string cloud = fuzz::text(data, size);
    const bool merged = cloudsave::merge(cloud.c_str());

    const std::string after = d->buildSaveText();
    if (!merged) fuzz::check(after == before, "a refused text changes nothing");
    fuzz::check(onlyOf(member(after, "lifelist"), "12"), "the life case holds only kinds 1 and 2");
    fuzz::check(onlyOf(member(after, "hatlist"), "01,"), "the costume list holds only 0, 1 and its comma");
    // Whatever the cloud sends may change digits of the list, but not the number of its places.
    fuzz::check(member(after, "hatlist").size() == member(before, "hatlist").size(), "the costume list keeps its length");
    fuzz::check(d->getMaxLife() <= static_cast<int>(DataManager::kMaxLifeCaseLives), "the life case keeps its bound");
    // The merge may raise a level up to its cap but never take it below the device's own.
    fuzz::check(d->getMaxLv(0) >= 30 && d->getMaxLv(0) <= cloudsave::kMaxRegularLevel, "the regular level in range");
    fuzz::check(d->getMaxLv(1) >= 5 && d->getMaxLv(1) <= cloudsave::kMaxArenaLevel, "the arena level in range");
    fuzz::check(d->getUseHat() >= 0 && d->getUseHat() <= cloudsave::kLastHat, "a hat on the hat slot");
    // Zero is accepted beside the scarf range.
    fuzz::check(d->getUseWei() == 0 || (d->getUseWei() >= cloudsave::kFirstScarf && d->getUseWei() <= cloudsave::kLastScarf),
                "a scarf on the scarf slot");
    fuzz::check(d->getMoney() >= 500 && d->getMaxIntimacy() >= 40, "larger values win");

    // The writable folder is set again after the reset, so the second load reads from the same
    // place as the first.
    eng::Director::instance().reset();
    eng::FileUtils::setWritablePath(fuzz::writableDir().string());
    DataManager* again = DataManager::getInstance();
    again->init();
    fuzz::check(again->buildSaveText() == after, "the merged save loads back to the same data");
    return 0;
}
