// The arena's reward table "renwu.xml" through its reader, as the arena screen and its prize read
// it: whatever the file holds, a record is eight counts, the same on every read; a record that is
// not there reads all 0, and a count written as plain decimal text of an int32 reads as that number.
#include <charconv>
#include <string>
#include <vector>

#include "arena/RewardTable.h"
#include "engine/plist.h"
#include "fuzz_support.h"

namespace {

// The number a text spells in plain decimal (no sign but '-', no spaces, no leading zeros), if any.
bool plainDecimal(const std::string& text, int& out) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size() && std::to_string(out) == text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const fuzz::Run run;
    const std::string path = fuzz::writeFile(carnival::kRewardTable, fuzz::text(data, size));
    const eng::PlistValue table = eng::readPlistFile(path);

    std::vector<std::string> names;
    for (int i = 0; i < carnival::kMilestones; ++i) names.push_back("hard_" + std::to_string(i + 1));
    if (table.isDict())
        for (const auto& [name, entry] : table.dict()) names.push_back(name);

    for (const std::string& name : names) {
        const carnival::RewardRecord record = carnival::readRewardRecord(name, path);
        fuzz::check(carnival::readRewardRecord(name, path) == record, "the same file reads the same record");
        const eng::PlistValue& entry = table[name];
        for (int i = 0; i < carnival::kRewardKinds; ++i) {
            const int count = record[static_cast<std::size_t>(i)];
            const eng::PlistValue& value = entry[carnival::kRewardKindTable[static_cast<std::size_t>(i)].key];
            if (!entry.isDict() || value.isNone()) fuzz::check(count == 0, "a missing count reads 0");
            int spelled = 0;
            if (value.type() == eng::PlistValue::Type::String && plainDecimal(value.asString(), spelled))
                fuzz::check(count == spelled, "a count in plain decimal reads as its number");
        }
    }
    return 0;
}
