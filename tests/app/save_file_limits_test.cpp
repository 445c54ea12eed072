// The save file, the cloud copy and the settings file at the edges of their size: an old long save
// still loads, a damaged one is kept aside, a huge one is refused before it is read.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/DataManager.h"
#include "app/PropSystem.h"
#include "engine/file_utils.h"
#include "engine/log.h"
#include "engine/settings_store.h"
#include "save_file_test.h"
#include "social/CloudSave.h"

namespace {

constexpr std::uintmax_t kHugeBytes = std::uintmax_t{1} << 30;  // a 1 GiB file, sparse on disk

class SaveFileLimitsTest : public savetest::SaveFileTest {
protected:
    // One real byte is written and the file is then stretched to its full size, so that the test
    // need not write a gigabyte.
    void writeHugeFile(const std::string& name) const {
        writeFile(name, "{");
        std::filesystem::resize_file(pathOf(name), kHugeBytes);
    }
};

// A save of 70,337 bytes, as a life case grown by cloud merges left it before the lists had bounds.
std::string oldLongSave(char lifeKind) {
    // The text around the list takes 25 + 2 bytes, so the list holds 70,310 lives.
    const std::string head = "{\"money\":900,\"lifelist\":\"";
    const std::string tail = "\"}";
    return head + std::string(70337 - head.size() - tail.size(), lifeKind) + tail;
}

TEST_F(SaveFileLimitsTest, AnOldLongSaveAndCloudCopyLoadWithTheirListsCut) {
    writeFile(DataManager::kFileName, oldLongSave('1'));
    ASSERT_EQ(std::filesystem::file_size(pathOf(DataManager::kFileName)), 70337u);
    DataManager* d = restart();
    EXPECT_EQ(d->getMoney(), 900);
    // Of the 70,310 lives only the first 3000 remain, while the money in the same save is read as
    // usual.
    EXPECT_EQ(d->getMaxLife(), static_cast<int>(DataManager::kMaxLifeCaseLives));
    EXPECT_TRUE(eng::Log::containsSubstring("only the first 3000 are kept"));

    // Starting from an empty save leaves the cloud text as the only source of the 900 coins and
    // the lives.
    writeFile(DataManager::kFileName, "{}");
    d = restart();
    ASSERT_TRUE(cloudsave::merge(oldLongSave('2').c_str()));
    EXPECT_EQ(PropSystem::getInstance()->coin, 900);
    EXPECT_EQ(d->getMaxLife(), static_cast<int>(DataManager::kMaxLifeCaseLives));
    EXPECT_TRUE(eng::Log::containsSubstring("the cloud's lives from position 3000 are not kept"));
}

TEST_F(SaveFileLimitsTest, ADamagedSaveWithoutAGoodBackupIsKeptAsCorrupt) {
    const std::string kept = std::string(DataManager::kFileName) + DataManager::kCorruptSuffix;
    // One text is JSON that breaks off, the other is no JSON at all.
    for (const char* damaged : {"{\"money\":12", "garbage"}) {
        SCOPED_TRACE(damaged);
        // The second round would otherwise find a backup from the first round's saves and load
        // that instead of starting again.
        std::filesystem::remove(pathOf(std::string(DataManager::kFileName) + DataManager::kBackupSuffix));
        writeFile(DataManager::kFileName, damaged);
        DataManager* d = restart();
        EXPECT_EQ(d->getMoney(), 0) << "the progress starts again";
        EXPECT_TRUE(eng::Log::contains("DataManager: the damaged data.dat is kept as data.dat.corrupt"));
        d->setMoney(5);
        d->saveData(true);
        // The second round's text must have replaced the first one's under the same name.
        EXPECT_EQ(readFile(kept), damaged) << "one kept, the newest";
        EXPECT_EQ(restart()->getMoney(), 5);
    }

    // Removed so that the last check speaks only of the load that follows: a damaged file is not
    // kept when the backup could be loaded.
    std::filesystem::remove(pathOf(kept));
    restart()->saveData(true);  // a good backup now
    writeFile(DataManager::kFileName, "garbage");
    EXPECT_EQ(restart()->getMoney(), 5) << "the backup holds the progress";
    EXPECT_FALSE(exists(kept));
}

TEST_F(SaveFileLimitsTest, HugeFilesAreRefusedBeforeTheyAreRead) {
    writeHugeFile(DataManager::kFileName);
    DataManager* d = restart();
    EXPECT_EQ(d->getMoney(), 0);
    EXPECT_TRUE(eng::Log::containsSubstring("data.dat\" holds 1073741824 bytes, more than the 1048576"));

    const std::string settingsPath = pathOf("huge-settings.txt");
    writeHugeFile("huge-settings.txt");
    eng::FileSettingsBackend settings(settingsPath);
    EXPECT_TRUE(settings.load().empty());
    EXPECT_TRUE(eng::Log::containsSubstring("huge-settings.txt\" holds 1073741824 bytes"));
    // Saving over the refused file must first move it aside, and the size of the kept file shows
    // that it was moved whole.
    EXPECT_TRUE(settings.save({{"music", true}}));
    EXPECT_EQ(std::filesystem::file_size(settingsPath + eng::FileSettingsBackend::kCorruptSuffix), kHugeBytes)
        << "kept like a file that does not decode";

    writeFile("exact", std::string(16, 'x'));
    // The limit is inclusive: 16 bytes pass a limit of 16, while a limit of 15 yields no text at
    // all, not the first 15 bytes.
    EXPECT_EQ(eng::FileUtils::getStringFromFile(pathOf("exact"), 16), std::string(16, 'x'));
    EXPECT_EQ(eng::FileUtils::getStringFromFile(pathOf("exact"), 15), std::nullopt);
}

}  // namespace
