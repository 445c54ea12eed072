// The crash table's reading and its check, shared by the tables of every screen that grants: a
// restart reads the save as loaded and the claim's stored settings, and after every kill it must
// read either what it read before the grant or what it read after it.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/DataManager.h"
#include "engine/file_utils.h"
#include "engine/settings_store.h"
#include "support/crash_table.h"

namespace test {

// One row of a screen's table: the stored settings that hold the claim, the preparation and the
// grant, each given the fixture.
template <class Fixture>
struct GrantRow {
    const char* name;
    std::vector<std::string> keys;
    std::function<void(Fixture&)> prepare;
    std::function<void(Fixture&)> grant;
};

inline std::string readBack(const std::vector<std::string>& keys) {
    DataManager* data = DataManager::getInstance();
    data->init();
    std::string out = data->buildSaveText();
    const eng::SettingsMap stored =
        eng::FileSettingsBackend(eng::FileUtils::getWritablePath() + eng::FileSettingsBackend::kFileName).load();
    for (const std::string& key : keys) {
        auto it = stored.find(key);
        out += "\n" + key + "=";
        out += it == stored.end() ? std::string("-") : eng::FileSettingsBackend::encode({{key, it->second}});
    }
    return out;
}

inline void expectWholeOrAbsent(const CrashTable& table) {
    ASSERT_FALSE(table.after.empty());
    EXPECT_NE(table.before, table.after) << "the grant changes what a restart reads";
    EXPECT_FALSE(table.killed.empty()) << "the grant reaches the disk";
    for (std::size_t k = 0; k < table.killed.size(); ++k) {
        SCOPED_TRACE(testing::Message() << "killed at step " << k + 1 << " of " << table.killed.size());
        const std::string& seen = table.killed[k];
        EXPECT_TRUE(seen == table.before || seen == table.after)
            << "read:\n" << seen << "\nbefore:\n" << table.before << "\nafter:\n" << table.after;
    }
    ::testing::Test::RecordProperty("steps", static_cast<int>(table.killed.size()));
}

}  // namespace test
