/*
 * Checks the typed settings keys against the shared store: what a read gives before anything was
 * written, and that written values are still there after the store has loaded its file again.
 */
#include <gtest/gtest.h>

#include "app/SettingsKeys.h"
#include "engine/file_utils.h"
#include "support/engine_test.h"

namespace {

class SettingsKeysTest : public test::EngineTest {};

TEST_F(SettingsKeysTest, AFreshInstallReadsEveryDefault) {
    EXPECT_EQ(settings::get(settings::kLife), 5);
    EXPECT_EQ(settings::get(settings::kTimeOver), 3600);
    EXPECT_TRUE(settings::get(settings::kMusic));
    EXPECT_TRUE(settings::get(settings::kIsOneComeOn1Level));
    EXPECT_FALSE(settings::get(settings::kIsRankModel));
    EXPECT_EQ(settings::get(settings::kOldTool[2]), -1);
    EXPECT_EQ(settings::get(settings::kUserId), "");
    // The second argument is the value to give while the key is unwritten.
    EXPECT_EQ(settings::get(settings::kSecToBack, 1234), 1234);
}

TEST_F(SettingsKeysTest, WritesPersistAcrossAStoreReload) {
    settings::set(settings::kLife, 3);
    settings::set(settings::kUserId, "1234567");
    settings::set(settings::kGradeTool[1], true);
    director().reset();  // the shared store re-reads its file on the next use
    // The path has to be set before the first read below, because that read is what loads the
    // file.
    eng::FileUtils::setWritablePath(writableDir().string());
    EXPECT_EQ(settings::get(settings::kLife), 3);
    EXPECT_EQ(settings::get(settings::kUserId), "1234567");
    EXPECT_TRUE(settings::get(settings::kGradeTool[1]));
    EXPECT_EQ(settings::gradeKeyForLevel(25), "grade_25");
}

}  // namespace
