/*
 * Tests how cloudsave::merge folds the JSON text of a cloud save into the device's own save. A
 * test writes data.dat, starts DataManager from it, merges, and then compares the text of the next
 * save; the table and restart tests also look at the unlock flags and at what reached the disk.
 * The rule depends on the key: the higher value stays for levels, coins, stars and intimacy, the
 * cloud's value replaces tool counts and worn costumes, the daily counters and lobo ignore the
 * cloud, and the two lists merge position by position. The state lives in process-wide singletons,
 * so startWith() has to come first in a test.
 */
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/DataManager.h"
#include "app/PropSystem.h"
#include "app/SettingsKeys.h"
#include "engine/file_utils.h"
#include "engine/json_reader.h"
#include "social/CloudSave.h"
#include "support/child_process.h"
#include "support/crash_table.h"
#include "support/engine_test.h"

namespace {

// A device that has played a while: every merged key holds a value the cases move around.
constexpr const char* kLocal =
    R"({"maxlevel":30,"hardlevel":5,"ranklevel":3,"money":500,"boxoflevel":4,"boxofstar":2,"maxstar":60,)"
    R"("completelevel":2,"usetoolnum":1,"watchvideo":1,"lobo":7,"intimacy":40,"usehat":3,"usewei":21,)"
    R"("tool1":5,"tool2":4,"tool3":3,"outtool1":2,"outtool2":1,"outtool3":0,"lifelist":"112",)"
    R"("hatlist":"10010000000000000000000000000000000000000000,"})";
// A new player on this device.
constexpr const char* kNew = "{}";

// Keeps no state of its own: the helpers work on the singletons and on the test's writable folder.
// The static ones read what is in memory now, so they can be called before a frame has written
// anything.
class CloudSaveTest : public test::EngineTest {
protected:
    std::string pathOf(const std::string& name) const { return (writableDir() / name).string(); }

    // A run started on a device whose save file holds `save`.
    void startWith(const std::string& save) {
        // The reset comes before the removal, so that anything it writes goes with the old files
        // and cannot leak into the next case.
        director().reset();
        // remove() takes a file or an empty folder and throws on a folder with contents, so the
        // writable folder has to stay flat.
        for (const auto& file : std::filesystem::directory_iterator(writableDir())) std::filesystem::remove(file);
        eng::FileUtils::setWritablePath(writableDir().string());
        // The stream is a temporary: it is flushed and closed at the end of this statement, so the
        // whole text is on disk before init() runs.
        std::ofstream(pathOf("data.dat"), std::ios::binary) << save;
        DataManager::getInstance()->init();
    }

    // The next save's text, as JSON.
    static eng::JsonValue saved() {
        // Built by DataManager and not read from data.dat, so a value can be checked without a
        // frame having saved it.
        return eng::JsonDocument::parse(DataManager::getInstance()->buildSaveText()).root();
    }

    // Each member of `expected` (a JSON object) is what the save now holds.
    static void expectSaved(const std::string& expected) {
        eng::JsonDocument want = eng::JsonDocument::parse(expected);
        // A failed ASSERT leaves only this helper, and the calling test goes on. Members that
        // `expected` does not name are not compared, so an empty object would pass against any
        // save.
        ASSERT_TRUE(want.isObject()) << expected;
        eng::JsonValue now = saved();
        for (const auto& [key, value] : want.root().members()) {
            if (value.isString()) {
                // The fallback is a text no case expects, so a missing key fails instead of
                // passing for an empty list.
                EXPECT_EQ(now.getString(key, "<absent>"), value.getString()) << key;
            } else {
                // INT_MIN plays the same part for numbers: a fallback of 0 would let a missing
                // tool count pass where 0 is expected.
                EXPECT_EQ(now.getInt(key, INT_MIN), value.getInt()) << key;
            }
        }
    }

    // How many rows of the unlock table are set, counted from the first; -1 when they are not a
    // prefix of the table.
    static int unlockedRows() {
        // Set rows followed by unset ones give their number: on, on, off, off gives 2. A set row
        // after an unset one, as in on, off, on, gives -1.
        int rows = 0;
        bool gap = false;
        for (const cloudsave::Unlock& row : cloudsave::kUnlockTable) {
            // A row with a gradeLevel needs two flags, its own setting and the grade key of that
            // level; with only one of them on it counts as unset.
            const bool set = eng::SettingsStore::instance().getBool(row.setting, false) &&
                             (!row.gradeLevel ||
                              eng::SettingsStore::instance().getBool(settings::gradeKeyForLevel(row.gradeLevel), false));
            if (set && gap) return -1;
            if (set) ++rows;
            else gap = true;
        }
        return rows;
    }
};

// The unlocked column follows maxlevel as it stands after the merge: 7 gives 0 rows, 20 gives 4,
// 25 and above give 6. With kLocal, at level 30, an accepted text gives 6 even when the cloud says
// 9. A refused text gives 0, because loading that save sets no row by itself; the 0 shows that the
// merge stopped before the unlocks.
TEST_F(CloudSaveTest, MergeTable) {
    // 500 lives over the bound, yet short enough to stay under the limit on the whole text, so the
    // case expects a list cut to the bound and not a refusal.
    const std::string lifeBoundText = std::string(DataManager::kMaxLifeCaseLives + 500, '2');
    // How the list cases work out: lifelist 112 with a cloud 2 gives 212, since only position 0 is
    // covered. The hatlist case sends eight characters; 0, 1, 1 and 1 at positions 0, 1, 3 and 7
    // are taken, the other four keep the local value, and 1001 followed by zeros becomes 01010001
    // followed by zeros.
    struct Case {
        const char* name;
        const char* local;
        std::string cloud;
        bool merged;
        std::string expected;  // the members of the save that must hold after the merge
        int unlocked;          // rows of the unlock table set
    } cases[] = {
        // Each key lower, then higher than the local value.
        {"coins lower", kLocal, R"({"money":300})", true, R"({"money":500})", 6},
        {"coins higher", kLocal, R"({"money":900})", true, R"({"money":900})", 6},
        {"maxima lower", kLocal,
         R"({"maxlevel":10,"hardlevel":2,"ranklevel":1,"boxoflevel":1,"boxofstar":1,"maxstar":6,"intimacy":20})", true,
         R"({"maxlevel":30,"hardlevel":5,"ranklevel":3,"boxoflevel":4,"boxofstar":2,"maxstar":60,"intimacy":40})", 6},
        {"maxima higher", kLocal,
         R"({"maxlevel":40,"hardlevel":9,"ranklevel":8,"boxoflevel":7,"boxofstar":5,"maxstar":90,"intimacy":100})",
         true,
         R"({"maxlevel":40,"hardlevel":9,"ranklevel":8,"boxoflevel":7,"boxofstar":5,"maxstar":90,"intimacy":100})", 6},
        {"counts and costumes replace", kLocal,
         R"({"tool1":9,"tool2":0,"tool3":1,"outtool1":8,"outtool2":7,"outtool3":6,"usehat":19,"usewei":0})", true,
         R"({"tool1":9,"tool2":0,"tool3":1,"outtool1":8,"outtool2":7,"outtool3":6,"usehat":19,"usewei":0})", 6},
        {"the daily counters and carrots stay", kLocal,
         R"({"completelevel":9,"usetoolnum":9,"watchvideo":9,"lobo":99})", true,
         R"({"completelevel":2,"usetoolnum":1,"watchvideo":1,"lobo":7})", 6},
        // The unlock table.
        {"a locked tool raised to 0 from level 8", R"({"tool1":5})", R"({"tool1":-1,"maxlevel":20})", true,
         R"({"tool1":0,"tool2":0,"tool3":-1,"outtool1":0,"outtool2":0,"outtool3":-1,"maxlevel":20})", 4},
        {"level 7 unlocks nothing", kNew, R"({"tool1":-1,"tool2":3,"maxlevel":7})", true,
         R"({"tool1":-1,"tool2":3,"outtool1":-1,"maxlevel":7})", 0},
        {"an older cloud copy keeps the device's unlocks", kLocal,
         R"({"maxlevel":9,"tool1":-1,"tool2":-1,"tool3":-1,"outtool1":-1,"outtool2":-1,"outtool3":-1})", true,
         R"({"maxlevel":30,"tool1":0,"tool2":0,"tool3":0,"outtool1":0,"outtool2":0,"outtool3":0})", 6},
        {"every row from level 25", kNew, R"({"maxlevel":25})", true, R"({"maxlevel":25,"tool3":0,"outtool3":0})", 6},
        // Absent keys keep the local value.
        {"an empty object changes no value", kLocal, kNew, true, kLocal, 6},
        {"a partial text keeps the rest", kLocal, R"({"maxlevel":31})", true,
         R"({"maxlevel":31,"money":500,"tool1":5,"outtool3":0,"usehat":3,"usewei":21,"lifelist":"112"})", 6},
        // Wrong types count as absent.
        {"a text for an int key", kLocal, R"({"money":"9999","maxlevel":"50"})", true,
         R"({"money":500,"maxlevel":30})", 6},
        {"other types for int keys", kLocal,
         R"({"money":true,"tool1":null,"tool2":[1],"tool3":{"a":1},"usehat":1.0,"maxstar":1e2})", true,
         R"({"money":500,"tool1":5,"tool2":4,"tool3":3,"usehat":3,"maxstar":60})", 6},
        {"numbers for the lists", kLocal, R"({"lifelist":123,"hatlist":1111})", true,
         R"({"lifelist":"112","hatlist":"10010000000000000000000000000000000000000000,"})", 6},
        // Out of the int32 range, or of the key's own range.
        {"beyond int32", kLocal,
         R"({"money":2147483648,"maxstar":99999999999999999999,"tool1":-2147483649,"intimacy":1e300})", true,
         R"({"money":500,"maxstar":60,"tool1":5,"intimacy":40})", 6},
        {"a regular level no level file exists for", kLocal, R"({"maxlevel":1000000000,"hardlevel":52})", true,
         R"({"maxlevel":30,"hardlevel":5})", 6},
        {"the highest levels the tracks have", kNew, R"({"maxlevel":1891,"hardlevel":51,"ranklevel":2000})", true,
         R"({"maxlevel":1891,"hardlevel":51,"ranklevel":2000})", 6},
        {"levels below 1", kNew, R"({"maxlevel":0,"hardlevel":-3,"ranklevel":0})", true,
         R"({"maxlevel":1,"hardlevel":1,"ranklevel":1})", 0},
        {"a scarf on the hat slot, a hat on the scarf slot", kLocal, R"({"usehat":20,"usewei":5})", true,
         R"({"usehat":3,"usewei":21})", 6},
        {"costumes out of range", kLocal, R"({"usehat":-1,"usewei":40})", true, R"({"usehat":3,"usewei":21})", 6},
        {"the last scarf", kLocal, R"({"usehat":0,"usewei":39})", true, R"({"usehat":0,"usewei":39})", 6},
        // The lists, position by position.
        {"a longer life case appends", kLocal, R"({"lifelist":"21212"})", true, R"({"lifelist":"21212"})", 6},
        {"a shorter life case replaces its positions only", kLocal, R"({"lifelist":"2"})", true,
         R"({"lifelist":"212"})", 6},
        {"hostile life kinds are skipped", kLocal, R"({"lifelist":"2\"\\9-0"})", true, R"({"lifelist":"212"})", 6},
        {"a life case longer than its bound", kNew, R"({"lifelist":")" + lifeBoundText + "\"}", true,
         R"({"lifelist":")" + std::string(DataManager::kMaxLifeCaseLives, '2') + "\"}", 0},
        {"costumes: a cloud 0 takes one back, other characters are skipped", kLocal,
         R"({"hatlist":"0191\"\\x1"})", true, R"({"hatlist":"01010001000000000000000000000000000000000000,"})", 6},
        // Texts refused whole.
        {"not JSON", kLocal, "{\"money\":900", false, kLocal, 0},
        {"an empty text", kLocal, "", false, kLocal, 0},
        {"an array root", kLocal, R"([{"money":900}])", false, kLocal, 0},
        {"a number root", kLocal, "900", false, kLocal, 0},
        {"a text root", kLocal, R"("{\"money\":900}")", false, kLocal, 0},
        {"a null root", kLocal, "null", false, kLocal, 0},
        {"deeper than 32", kLocal,
         R"({"money":900,"x":)" + std::string(32, '[') + std::string(32, ']') + "}", false, kLocal, 0},
        {"over the size bound", kLocal,
         R"({"money":900,"pad":")" + std::string(cloudsave::kMaxCloudTextBytes, ' ') + "\"}", false, kLocal, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startWith(c.local);
        // Read after init(), so that a write made while loading is not mistaken for one made by
        // the merge.
        const std::string before = writableFileText("data.dat");
        EXPECT_EQ(cloudsave::merge(c.cloud.c_str()), c.merged);
        // The frame is committed before the file is read, for refused texts too, so a save that a
        // refused merge had left pending would show up below.
        commitFrame();
        expectSaved(c.expected);
        EXPECT_EQ(unlockedRows(), c.unlocked);
        if (c.merged) {
            // Comparing whole texts also requires that building the save twice from the same state
            // gives the same bytes.
            EXPECT_EQ(writableFileText("data.dat"), DataManager::getInstance()->buildSaveText()) << "saved";
        } else {
            EXPECT_EQ(writableFileText("data.dat"), before) << "nothing saved";
        }
    }
}

TEST_F(CloudSaveTest, NestingUpToTheLimitStillMerges) {
    startWith(kLocal);
    // The object and 31 arrays make 32 levels, which is still accepted. The table's case with 32
    // arrays makes 33 and is refused, so the two together pin the limit from both sides.
    EXPECT_TRUE(cloudsave::merge(
        (R"({"money":900,"x":)" + std::string(31, '[') + std::string(31, ']') + "}").c_str()));
    expectSaved(R"({"money":900})");
}

TEST_F(CloudSaveTest, ANullTextChangesNothing) {
    startWith(kLocal);
    EXPECT_FALSE(cloudsave::merge(nullptr));
    // The message is matched as it is spelled, so rewording it in the merge breaks this test.
    EXPECT_TRUE(eng::Log::contains("updata nParam: NULL"));
    expectSaved(kLocal);
}

// The cloud text mixes keys that keep the higher value, keys that are replaced, and both lists. A
// merge that appended the life case instead of going by position would pass one round and grow on
// the second: 2222 has to stay four lives.
TEST_F(CloudSaveTest, AMergeTwiceChangesNothingMore) {
    startWith(kLocal);
    const std::string cloud =
        R"({"maxlevel":40,"money":900,"tool1":2,"lifelist":"2222","hatlist":"01","intimacy":90,"usehat":5})";
    ASSERT_TRUE(cloudsave::merge(cloud.c_str()));
    const std::string once = DataManager::getInstance()->buildSaveText();
    ASSERT_TRUE(cloudsave::merge(cloud.c_str()));
    EXPECT_EQ(DataManager::getInstance()->buildSaveText(), once);
}

TEST_F(CloudSaveTest, ARestoreSurvivesAKillAndARestart) {
    startWith(kNew);
    // The restore runs in a child killed once its frame has ended, with no teardown and no flush:
    // the next start reads only what reached the writable folder.
    ASSERT_TRUE(test::runAndKillChild([this](const test::KillPoint& killHere) {
        // A refused merge returns before killHere(), so the kill point is reached only after an
        // accepted merge and one full frame.
        if (!cloudsave::merge(R"({"maxlevel":26,"money":1200,"tool1":-1,"outtool2":4,"lifelist":"21",)"
                              R"("hatlist":"11","usewei":22})"))
            return;
        stepFrames(1);
        killHere();
    }));
    // The restart: this process's own state goes, and so does anything its reset would write.
    const test::crashtable::Folder onDisk = test::crashtable::snapshot(writableDir());
    director().reset();
    // The parent never merged and still holds the empty save it started with. Putting the child's
    // files back after the reset and before init() makes the load see the child's result.
    test::crashtable::restore(writableDir(), onDisk);
    eng::FileUtils::setWritablePath(writableDir().string());
    DataManager::getInstance()->init();
    // tool1 arrives as -1 and is expected as 0, because level 26 unlocks every row; outtool2 is
    // already above 0 and keeps its 4.
    expectSaved(R"({"maxlevel":26,"money":1200,"tool1":0,"outtool2":4,"lifelist":"21","usewei":22})");
    EXPECT_EQ(DataManager::getInstance()->getHat(1), 1);
    EXPECT_EQ(PropSystem::getInstance()->coin, 1200);
    // Loading a save at a high level sets no row, as the refused cases of the table show, so 6
    // here means that the flags themselves reached the disk before the kill.
    EXPECT_EQ(unlockedRows(), 6);
}

}  // namespace
