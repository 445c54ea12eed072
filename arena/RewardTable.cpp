/*
 * Turns one record of the property list into an array of counts, in the order of kRewardKindTable.
 * Every count starts at zero and is replaced only by a value that passes its checks, so a fault
 * costs just the item it touches and callers always get a full array.
 */
#include "arena/RewardTable.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "engine/log.h"
#include "engine/plist.h"

namespace carnival {

namespace {

// A whole count in int32, the whole text read; false for anything else.
bool parseCount(const std::string& text, int& out) {
    // Empty text must be refused here: strtoll would return 0 with end on the terminator, which
    // looks like a good read.
    if (text.empty()) return false;
    // strtoll sets errno on overflow but never clears it, so an older error would spoil a good
    // number.
    errno = 0;
    char* end = nullptr;
    const long long n = std::strtoll(text.c_str(), &end, 10);
    // "12x" stops at the x and fails; 3000000000 fits a long long but exceeds INT_MAX and fails
    // too.
    if (errno != 0 || *end != '\0' || n < INT_MIN || n > INT_MAX) return false;
    out = static_cast<int>(n);
    return true;
}

}  // namespace

RewardRecord readRewardRecord(const std::string& name, const std::string& path) {
    RewardRecord record{};
    const eng::PlistValue table = eng::readPlistFile(path);
    if (table.isNone()) return record;
    const eng::PlistValue& entry = table[name];
    if (!entry.isDict()) {
        eng::log("RewardTable: %s has no record %s; it reads as no prize", path.c_str(), name.c_str());
        return record;
    }
    for (int i = 0; i < kRewardKinds; ++i) {
        const char* key = kRewardKindTable[static_cast<std::size_t>(i)].key;
        if (!entry.has(key)) {
            eng::log("RewardTable: %s record %s has no %s; it reads 0", path.c_str(), name.c_str(), key);
            continue;
        }
        const eng::PlistValue& value = entry[key];
        int count = 0;
        bool whole = false;
        if (value.type() == eng::PlistValue::Type::Integer) {
            const int64_t n = value.asInt();
            // The range is tested on the 64-bit value, before the cast could cut it.
            whole = n >= INT_MIN && n <= INT_MAX;
            if (whole) count = static_cast<int>(n);
        } else if (value.type() == eng::PlistValue::Type::String) {
            whole = parseCount(value.asString(), count);
        }
        if (!whole) {
            eng::log("RewardTable: %s record %s: %s \"%s\" is not a whole number; it reads 0", path.c_str(),
                     name.c_str(), key, value.asString().c_str());
            continue;
        }
        record[static_cast<std::size_t>(i)] = count;
    }
    return record;
}

RewardRecord milestonePrize(int index) {
    char name[32];
    // Index 0 reads record 1. An index with no record gives all zeros and a log line.
    std::snprintf(name, sizeof name, kRecordFormat, index + 1);
    return readRewardRecord(name);
}

}  // namespace carnival
