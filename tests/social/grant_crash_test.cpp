// The cloud restore killed at each of its disk steps: a restart finds the merged save with the
// tools it unlocks, or the local save as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/grant_crash.h"
#include "app/SettingsKeys.h"
#include "social/CloudSave.h"
#include "support/engine_test.h"

namespace {

class CloudGrantCrashTest : public test::EngineTest {};

TEST_F(CloudGrantCrashTest, TheMergeAndItsUnlocksAreWholeOrAbsent) {
    std::vector<std::string> keys;
    for (const cloudsave::Unlock& row : cloudsave::kUnlockTable) {
        keys.push_back(row.setting);
        if (row.gradeLevel) keys.push_back(settings::gradeKeyForLevel(row.gradeLevel));
    }
    test::expectWholeOrAbsent(test::crashAtEveryStep(
        writableDir(), [] { DataManager::getInstance()->init(); },
        [] { cloudsave::merge(R"({"maxlevel":26,"money":1200,"outtool2":4,"lifelist":"21","hatlist":"11"})"); },
        [&] { return test::readBack(keys); }));
}

}  // namespace
