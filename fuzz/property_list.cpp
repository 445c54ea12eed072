// The property-list reader and the integer table reader built on it. The arena's reward table has
// its own target (reward_table.cpp), on its own reader.
#include "engine/plist.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const fuzz::Run run;
    const std::string text = fuzz::text(data, size);
    eng::parsePlist(text, "fuzz");
    const std::string path = fuzz::writeFile("table.xml", text);
    const eng::IntTable table = eng::readIntTable(path);
    fuzz::check(eng::readIntTable(path) == table, "the same file reads the same table");
    for (const auto& [record, values] : table)
        for (const auto& [key, value] : values)
            fuzz::check(eng::intTableValue(table, record, key) == value, "a lookup finds what the table holds");
    return 0;
}
