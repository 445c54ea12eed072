/*
 * Checks that DataManager's values survive the trip into data.dat and back, and that damaged,
 * oversized or outdated input still ends in known values. A typical test puts a file or old
 * settings in place, loads with init() or restart(), then compares getters, the rebuilt save text
 * or the log. The lives and the costumes are each stored as one string with a character per
 * position, so their tests compare strings. Loading tries data.dat first and data.dat.bak second;
 * a start with neither file imports the old settings instead. Log lines pile up until cleared, so
 * the order of clearing and loading matters in the tests that count or exclude lines.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include "app/DataManager.h"
#include "app/SettingsKeys.h"
#include "engine/file_utils.h"
#include "engine/json_reader.h"
#include "save_file_test.h"
#include "support/writer_gate.h"

namespace {

class DataManagerTest : public savetest::SaveFileTest {
protected:
    // Reads in binary mode so that comparisons are byte for byte. A fixture that cannot be opened
    // comes back as an empty string, not as an error.
    static std::string readFixture(const std::string& name) {
        std::ifstream in(fixturePath("save/" + name), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // The content of a list member as the next save would write it.
    static std::string listOf(DataManager* d, const std::string& key) {
        const std::string text = d->buildSaveText();
        // The text is searched, not parsed: the opener matches only the writer's compact form
        // without spaces, and the content ends at the next quote. For "lifelist":"112" this gives
        // 112. It therefore suits only lists that hold no escaped quote.
        const std::string opener = "\"" + key + "\":\"";
        const std::size_t start = text.find(opener);
        // A marker that is not a possible list keeps an absent member apart from an empty one.
        if (start == std::string::npos) return "<missing>";
        const std::size_t from = start + opener.size();
        return text.substr(from, text.find('"', from) - from);
    }
};

TEST_F(DataManagerTest, FirstRunWritesTheByteExactFirstFile) {
    data()->init();
    const std::string expected = readFixture("first.dat");
    // Stops here if the fixture could not be read, because comparing against an empty string would
    // say nothing about the file's content.
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(readFile("data.dat"), expected);
    EXPECT_EQ(data()->getsaveDate(), expected);
    EXPECT_TRUE(settings::get(settings::kGetHatPlistData));
    EXPECT_FALSE(exists("data.dat.bak"));  // nothing to keep yet
    EXPECT_FALSE(exists("data.dat.tmp"));
    EXPECT_FALSE(exists("data.dat.tmp.tmp"));
}

TEST_F(DataManagerTest, SaveTextIsEmptyUntilTheFirstSave) {
    // init() is left out on purpose: a first run writes a file and would already fill the save
    // text.
    EXPECT_EQ(data()->getsaveDate(), "");
    data()->setMoney(5);
    data()->saveData(false);
    EXPECT_EQ(data()->getsaveDate(), readFile("data.dat"));
}

TEST_F(DataManagerTest, FirstRunImportsTheOldStoredSettings) {
    settings::set(settings::kOldMaxLevel, 30);
    settings::set(settings::kOldMaxLevelOfHard, 4);
    settings::set(settings::kOldLevelOfChampion, 2);
    settings::set(settings::kOldCoin, 250);
    settings::set(settings::kOldLevelIndex, 3);
    settings::set(settings::kOldStarIndex, 1);
    settings::set(settings::kOldMaxStarGet, 70);
    // The two old tool arrays become one range of six: kOldTool[1] lands at tool 1, and
    // kOldOutTool[2] at tool 3 + 2 = 5. Tool 0 has no old value and so keeps its default of -1.
    settings::set(settings::kOldTool[1], 4);
    settings::set(settings::kOldOutTool[2], 2);
    settings::set(settings::kOldLifeType, "1,1,2,");
    // The old costume list starts at position 10 of the new one, so its three entries arrive at
    // 10, 11 and 12, and position 13 stays 0.
    settings::set(settings::kHatPlist, "1,0,1");
    data()->init();

    EXPECT_EQ(data()->getMaxLv(0), 30);
    EXPECT_EQ(data()->getMaxLv(1), 4);
    EXPECT_EQ(data()->getMaxLv(2), 2);
    EXPECT_EQ(data()->getMoney(), 250);
    EXPECT_EQ(data()->getBoxChest(1), 3);
    EXPECT_EQ(data()->getBoxChest(2), 1);
    EXPECT_EQ(data()->getMaxStar(), 70);
    EXPECT_EQ(data()->getTool(0), -1);
    EXPECT_EQ(data()->getTool(1), 4);
    EXPECT_EQ(data()->getTool(5), 2);
    EXPECT_EQ(data()->getMaxLife(), 3);
    EXPECT_EQ(data()->getHat(10), 1);
    EXPECT_EQ(data()->getHat(11), 0);
    EXPECT_EQ(data()->getHat(12), 1);
    EXPECT_EQ(data()->getHat(13), 0);
    // The old costume text is emptied once converted, unlike the other old keys.
    EXPECT_EQ(settings::get(settings::kHatPlist), "");
    EXPECT_EQ(settings::get(settings::kOldCoin), 250);  // old keys stay
    // The commas of the old life text are dropped: "1,1,2," is stored as 112, three lives.
    EXPECT_NE(readFile("data.dat").find("\"lifelist\":\"112\""), std::string::npos);
}

TEST_F(DataManagerTest, EveryMemberRoundTrips) {
    data()->init();
    data()->setMaxLv(0, 61);
    data()->setMaxLv(1, 12);
    data()->setMaxLv(2, 5);
    data()->setMoney(1250);
    data()->setBoxChest(1, 3);
    data()->setBoxChest(2, 2);
    data()->setMaxStar(88);
    data()->setCompleteLevel(4);
    data()->setUseTool(999);
    data()->setWatchVideo(2);
    data()->setLoBo(1, 7);
    data()->setMaxIntimacy(40);
    data()->setUseHat(3);
    data()->setUseWei(21);
    // Tool 2 takes the lowest int32 so that the sign and the full number of digits are covered as
    // well.
    for (int i = 0; i < 6; ++i) data()->setTool(i, i == 2 ? INT_MIN : i + 1);
    data()->setLifeType(0, 2);
    data()->setLifeType(1, 1);
    data()->setHat(7, 1);
    data()->setHat(44, 9);  // even the comma's position takes a digit
    data()->saveData(true);
    const std::string written = readFile("data.dat");

    DataManager* d = restart();
    EXPECT_EQ(d->getMaxLv(0), 61);
    EXPECT_EQ(d->getMaxLv(1), 12);
    EXPECT_EQ(d->getMaxLv(2), 5);
    EXPECT_EQ(d->getMoney(), 1250);
    EXPECT_EQ(d->getBoxChest(1), 3);
    EXPECT_EQ(d->getBoxChest(2), 2);
    EXPECT_EQ(d->getMaxStar(), 88);
    EXPECT_EQ(d->getCompleteLevel(), 4);
    EXPECT_EQ(d->getUseTool(), 999);
    EXPECT_EQ(d->getWatchVideo(), 2);
    EXPECT_EQ(d->getLobo(), 7);
    EXPECT_EQ(d->getMaxIntimacy(), 40);
    EXPECT_EQ(d->getUseHat(), 3);
    EXPECT_EQ(d->getUseWei(), 21);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(d->getTool(i), i == 2 ? INT_MIN : i + 1) << i;
    EXPECT_EQ(d->getMaxLife(), 2);
    EXPECT_EQ(d->getHat(7), 1);
    EXPECT_EQ(d->getHat(44), 9);
    // Comparing the whole text also catches a member that was lost or changed in loading but has
    // no getter check above.
    EXPECT_EQ(d->buildSaveText(), written);
}

TEST_F(DataManagerTest, MemberOrderAndWhitespaceDoNotMatter) {
    // The fixture holds values also used in the round trip test, with its members in another order
    // and with whitespace between them.
    writeFile("data.dat", readFixture("reordered.dat"));
    data()->init();
    EXPECT_EQ(data()->getMaxLv(0), 61);
    EXPECT_EQ(data()->getMaxLv(1), 12);
    EXPECT_EQ(data()->getMoney(), 1250);
    EXPECT_EQ(data()->getTool(5), 6);
    EXPECT_EQ(data()->getUseWei(), 21);
    EXPECT_EQ(data()->getMaxLife(), 2);
    // Whitespace of the loaded file must not carry over: the text is built anew from the values.
    EXPECT_EQ(data()->buildSaveText().find(' '), std::string::npos);
}

TEST_F(DataManagerTest, ShortCostumeListIsReplacedAndLongOneKept) {
    // 43 ones and a comma make 44 characters, one short of the 45 positions (0 to 44) of the
    // default list. The whole list is replaced, so position 0 reads 0 although the file had a 1
    // there.
    writeFile("data.dat", "{\"hatlist\":\"" + std::string(43, '1') + ",\"}");
    data()->init();
    EXPECT_EQ(listOf(data(), "hatlist"), HAT_LIST_DEFAULT);
    EXPECT_EQ(data()->getHat(0), 0);

    // 47 zeros, a 1 and two zeros make 50 characters. A list longer than the default keeps its own
    // length, so position 47 holds the 1, 49 is the last position, and 50 is outside and reads 0.
    writeFile("data.dat", "{\"hatlist\":\"" + std::string(47, '0') + "1" + "00\"}");
    DataManager* d = restart();
    EXPECT_EQ(d->getHat(47), 1);
    EXPECT_EQ(d->getHat(49), 0);
    EXPECT_EQ(d->getHat(50), 0);
}

TEST_F(DataManagerTest, OldCostumeListIsConvertedOnceOnAFileLoad) {
    writeFile("data.dat", readFixture("first.dat"));
    settings::set(settings::kHatPlist, "1,0,1,1,1,1,1,1,1,1,1,1,1");  // 13 entries: the last is ignored
    data()->init();
    EXPECT_TRUE(settings::get(settings::kGetHatPlistData));
    EXPECT_EQ(settings::get(settings::kHatPlist), "");
    // Entries go to the mapped positions in order. Only the second entry is 0, and it belongs to
    // position 11, so every other mapped position must read 1.
    for (int32_t pos : HAT_PLIST_MAP) EXPECT_EQ(data()->getHat(pos), pos == 11 ? 0 : 1) << pos;
    EXPECT_EQ(data()->getHat(16), 0);
    EXPECT_EQ(readFile("data.dat"), readFixture("first.dat"));  // reaches the file with the next save

    // data.dat still holds the unconverted list, so reading this new text would turn position 10
    // into 1. The flag set by the first conversion prevents that.
    settings::set(settings::kHatPlist, "1");
    DataManager* d = restart();
    EXPECT_EQ(d->getHat(10), 0);  // already converted: the stored text is not read again
}

// Damaged or hostile files load without a crash; members of the wrong type read as missing.
struct HostileCase {
    const char* name;
    std::string text;
    bool initialValues;  // nothing parsed: lists stay empty
    int maxlevel, money, tool1, maxstar;
    std::string lifelist;
};

// The fixed seed makes mt19937 give the same 300 bytes on every run, so a failure can be repeated.
std::string randomBytes() {
    std::mt19937 rng(7);
    std::string s(300, '\0');
    for (char& c : s) c = static_cast<char>(rng() & 0xff);
    return s;
}

TEST_F(DataManagerTest, HostileFilesLoadSafely) {
    const std::string first = readFixture("first.dat");
    // Numbers count only when written as an integer that fits int32. 2147483648 is one too high
    // and reads as missing, while -2147483648 is the lowest value and is kept; 5.0 and 1e2 are
    // refused although their values are whole. Missing members fall back to level 1, money 0, tool
    // -1 and 0 stars. In the oversized case the list alone has kMaxFileBytes characters, so the
    // key and braces push the file over the limit.
    const HostileCase cases[] = {
        {"wrong types",
         "{\"maxlevel\":\"7\",\"money\":true,\"tool1\":[1],\"maxstar\":{\"a\":1},\"lifelist\":5,\"hatlist\":null,"
         "\"hardlevel\":9}",
         false, 1, 0, -1, 0, ""},
        {"out of range", "{\"maxlevel\":2147483648,\"money\":1e300,\"tool1\":3.5,\"maxstar\":-2147483648}", false, 1, 0,
         -1, INT_MIN, ""},
        {"fraction and exponent", "{\"maxlevel\":5.0,\"money\":1e2,\"tool1\":-0.5,\"maxstar\":-2147483649}", false, 1, 0,
         -1, 0, ""},
        {"duplicate keys, last wins", "{\"maxlevel\":3,\"maxlevel\":4,\"lifelist\":\"1\",\"lifelist\":\"22\"}", false, 4,
         0, -1, 0, "22"},
        {"quote and backslash in a list", R"({"lifelist":"1\"\\2\n"})", false, 1, 0, -1, 0, "1\"\\2\n"},
        {"truncated", first.substr(0, first.size() / 2), true, 1, 0, -1, 0, ""},
        {"random bytes", randomBytes(), true, 1, 0, -1, 0, ""},
        {"empty", "", true, 1, 0, -1, 0, ""},
        {"not an object", "[1,2,3]", true, 1, 0, -1, 0, ""},
        {"bare number", "42", true, 1, 0, -1, 0, ""},
        {"hostile nesting", std::string(10000, '[') + std::string(10000, ']'), true, 1, 0, -1, 0, ""},
        {"oversized", "{\"lifelist\":\"" + std::string(DataManager::kMaxFileBytes, '1') + "\"}", true, 1, 0, -1, 0, ""},
    };
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile("data.dat", c.text);
        DataManager* d = restart();
        EXPECT_EQ(d->getMaxLv(0), c.maxlevel);
        EXPECT_EQ(d->getMoney(), c.money);
        EXPECT_EQ(d->getTool(0), c.tool1);
        EXPECT_EQ(d->getMaxStar(), c.maxstar);
        EXPECT_EQ(d->getMaxLife(), static_cast<int>(c.lifelist.size()));
        EXPECT_EQ(d->getHat(0), 0);
        // This line must appear exactly in the cases where nothing could be parsed. A file that
        // parses but has useless members does not count as damaged.
        EXPECT_EQ(eng::Log::containsSubstring("starting from the initial values"), c.initialValues);
        if (c.initialValues) {
            EXPECT_EQ(listOf(d, "hatlist"), "");
        }
        // Whatever was loaded, the next save writes a file that loads again to the same values.
        d->saveData(true);
        const std::string saved = readFile("data.dat");
        // Cleared before the second load, so that any DataManager line found afterwards comes from
        // reading the file just saved.
        eng::Log::clear();
        DataManager* again = restart();
        EXPECT_FALSE(eng::Log::containsSubstring("DataManager"));
        // Starting from the initial values leaves the costume list empty, and a list that is too
        // short is replaced when loaded, so the text is compared only for files that parsed.
        if (!c.initialValues) {
            EXPECT_EQ(again->buildSaveText(), saved);
        }
        EXPECT_EQ(again->getMaxLife(), static_cast<int>(c.lifelist.size()));
        EXPECT_EQ(again->getMaxStar(), c.maxstar);
        // A leftover backup would be loaded in place of the next case's unparsable file, and that
        // case would no longer reach the initial values.
        std::filesystem::remove(pathOf("data.dat.bak"));
        eng::Log::clear();
    }
}

TEST_F(DataManagerTest, WriterEscapesQuoteBackslashAndControlBytes) {
    // The raw string puts the escapes themselves into the file. Loading decodes them to six lives:
    // 1, a quote, 2, a backslash, 3 and the byte 0x01. The writer has to escape three of them
    // again to give the same text.
    writeFile("data.dat", R"({"lifelist":"1\"2\\3\u0001"})");
    data()->init();
    const std::string text = data()->buildSaveText();
    // The text is searched directly because listOf() would stop at the escaped quote.
    EXPECT_NE(text.find(R"("lifelist":"1\"2\\3\u0001")"), std::string::npos);
}

TEST_F(DataManagerTest, ALoadWaitsForTheSaveStillBeingWritten) {
    data()->init();
    // Three amounts tell the outcomes apart: 5 is already in the file, 77 is in the save held back
    // by the gate, and 0 is in memory. Reading 5 would mean the load did not wait, and 0 that
    // nothing was loaded.
    data()->setMoney(5);
    data()->saveData();
    commitFrame();
    data()->setMoney(77);
    data()->saveData();
    // The gate has to exist before the frame step that hands the second save to the writer, or the
    // write could finish before the load begins.
    test::WriterGate gate;
    stepFrames(1);
    // This check comes before the thread is started: a failed ASSERT returns from the test, and
    // destroying a std::thread that is not joined ends the program.
    ASSERT_TRUE(gate.waitUntilHeld());
    data()->setMoney(0);
    std::thread opener([&gate] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));  // long after a load that does not wait
        gate.open();
    });
    data()->init();
    // Joined before the function ends because the thread holds a reference to the local gate.
    opener.join();
    EXPECT_EQ(data()->getMoney(), 77);
}

TEST_F(DataManagerTest, EachSaveKeepsThePreviousFileAsBackup) {
    data()->init();
    const std::string firstText = readFile("data.dat");
    data()->setMoney(10);
    data()->saveData(true);
    // The backup is always one save behind: the first-run text after saving 10, and the text with
    // 10 after saving 20.
    EXPECT_EQ(readFile("data.dat.bak"), firstText);
    const std::string tenText = readFile("data.dat");
    data()->setMoney(20);
    data()->saveData(true);
    EXPECT_EQ(readFile("data.dat.bak"), tenText);
    EXPECT_EQ(readFile("data.dat"), data()->getsaveDate());
    EXPECT_FALSE(exists("data.dat.tmp"));
}

TEST_F(DataManagerTest, DamagedFileFallsBackToTheBackup) {
    data()->init();
    data()->setMoney(10);
    data()->saveData(true);
    commitFrame();
    data()->setMoney(20);
    data()->saveData(true);  // data.dat: 20, backup: 10
    const std::string backup = readFile("data.dat.bak");

    // Cut off before the closing brace, so it does not parse. The 2 must not be picked up from the
    // broken text.
    writeFile("data.dat", "{\"money\":2");
    DataManager* d = restart();
    EXPECT_EQ(d->getMoney(), 10);
    EXPECT_TRUE(eng::Log::contains("DataManager: data.dat does not parse, loaded data.dat.bak"));

    // The damaged file is overwritten, never kept as the backup.
    d->setMoney(30);
    d->saveData(true);
    EXPECT_EQ(readFile("data.dat.bak"), backup);
    EXPECT_EQ(restart()->getMoney(), 30);
}

TEST_F(DataManagerTest, MissingFileWithABackupLoadsTheBackupNotTheImport) {
    data()->init();
    data()->setMoney(10);
    data()->saveData(true);
    commitFrame();
    // The first save moves the first-run file, without the 10, to the backup. Only this second
    // save puts a text with 10 there.
    data()->saveData(true);
    commitFrame();
    std::filesystem::remove(pathOf("data.dat"));  // as after a kill between the two renames
    // Set as bait: money of 999 would show that the import of old settings ran although a backup
    // was there.
    settings::set(settings::kOldCoin, 999);

    DataManager* d = restart();
    EXPECT_EQ(d->getMoney(), 10);
    EXPECT_TRUE(eng::Log::contains("DataManager: data.dat is missing, loaded data.dat.bak"));
    EXPECT_FALSE(exists("data.dat"));  // untouched until the next save
}

TEST_F(DataManagerTest, NeitherFileParsingGivesTheInitialValues) {
    writeFile("data.dat", "garbage");
    writeFile("data.dat.bak", "{\"money\":");
    // Here too 999 must not show up: files that exist but do not parse lead to the initial values,
    // not to the import.
    settings::set(settings::kOldCoin, 999);
    data()->init();
    EXPECT_EQ(data()->getMoney(), 0);
    EXPECT_EQ(data()->getTool(0), -1);
    EXPECT_EQ(data()->getMaxLv(0), 1);
    EXPECT_TRUE(
        eng::Log::contains("DataManager: neither data.dat nor data.dat.bak parses, starting from the initial values"));
    // Loading leaves the damaged file as it is; only a save replaces it.
    EXPECT_EQ(readFile("data.dat"), "garbage");
}

TEST_F(DataManagerTest, UnwritableFolderStillKeepsTheSaveText) {
    data()->setMoney(7);
    eng::FileUtils::setWritablePath(pathOf("missing-folder"));
    data()->saveData(true);
    // The comma in the searched text keeps the 7 from matching the start of a longer number such
    // as 70.
    EXPECT_NE(data()->getsaveDate().find("\"money\":7,"), std::string::npos);
}

struct DigitCase {
    const char* name;
    int index, value;
    std::string lives;  // the life case after setLifeType on "112"
    int hat;            // the costume digit at index after setHat (0 when outside)
    const char* hatLog;  // the line setHat logs, or null
};

TEST_F(DataManagerTest, LifeAndCostumeSettersTakeOnlyDigits) {
    // Each row gives the same index and value to both setters, which treat a bad index
    // differently. On "112" any index outside 0 to 2 appends the life, so 9 gives 1120 and -1
    // gives 1122, while a costume position outside the list is refused and logged. The quote row
    // is 34 - 48 = -14: added to '0' it would store a quote character in the list.
    const DigitCase cases[] = {
        {"replace inside", 0, 2, "212", 2, nullptr},
        {"append at the end", 3, 1, "1121", 1, nullptr},
        {"append far beyond", 9, 0, "1120", 0, nullptr},
        {"negative index appends", -1, 2, "1122", 0, DataManager::kHatErrorLog},
        {"two-digit kind", 1, 12, "112", 0, "DataManager: costume value 12 is not one digit, ignored"},
        {"negative kind", 3, -1, "112", 0, "DataManager: costume value -1 is not one digit, ignored"},
        {"quote as kind", 0, '"' - '0', "112", 0, "DataManager: costume value -14 is not one digit, ignored"},
        {"costume position past the end", 45, 1, "1121", 0, DataManager::kHatErrorLog},
    };
    for (const DigitCase& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile("data.dat", "{\"lifelist\":\"112\"}");
        DataManager* d = restart();
        // Drops the lines of the load, since the count at the end covers only the two setters.
        eng::Log::clear();
        d->setLifeType(c.index, c.value);
        d->setHat(c.index, c.value);
        EXPECT_EQ(listOf(d, "lifelist"), c.lives);
        EXPECT_EQ(d->getHat(c.index), c.hat);
        if (c.hatLog) {
            EXPECT_TRUE(eng::Log::contains(c.hatLog));
        }
        const bool digit = c.value >= 0 && c.value <= 9;
        EXPECT_EQ(eng::Log::contains("DataManager: life kind " + std::to_string(c.value) + " is not one digit, ignored"),
                  !digit);
        // Each refused call logs exactly one line: kind 12 gives two, index -1 with kind 2 gives
        // only the costume line, and a valid pair gives none.
        EXPECT_EQ(eng::Log::lines().size(), (digit ? 0u : 1u) + (c.hatLog ? 1u : 0u));
    }
}

struct EraseCase {
    std::string before;
    int index, count;
    std::string after;
};

TEST_F(DataManagerTest, EraseLifeTypeRemovesAndSaves) {
    // An index outside the list means the last life, so 5 and -1 both turn 112 into 11. The count
    // is cut at the end of the list: 9 from index 1 leaves 1. Counts of 0 and -3 remove nothing.
    const EraseCase cases[] = {
        {"112", 0, 1, "12"}, {"112", 5, 1, "11"}, {"112", 2, 1, "11"}, {"112", -1, 1, "11"},
        {"112", 0, 2, "2"},  {"112", 1, 9, "1"},  {"112", 0, 0, "112"}, {"112", 5, 0, "112"},
        {"112", 0, -3, "112"},
    };
    for (const EraseCase& c : cases) {
        SCOPED_TRACE(c.before + " " + std::to_string(c.index) + " " + std::to_string(c.count));
        writeFile("data.dat", "{\"lifelist\":\"" + c.before + "\"}");
        DataManager* d = restart();
        // With the file gone, the comparison below can only hold if eraseLifeType() saved by
        // itself, which it does even when the count removes nothing.
        std::filesystem::remove(pathOf("data.dat"));
        d->eraseLifeType(c.index, c.count);
        EXPECT_EQ(listOf(d, "lifelist"), c.after);
        EXPECT_EQ(readFile("data.dat"), d->buildSaveText());
    }
}

// An empty case returns before saving, unlike a count of 0 on a case with lives, which still
// writes the file.
TEST_F(DataManagerTest, EraseOnAnEmptyCaseDoesNothing) {
    data()->eraseLifeType(0, 1);
    EXPECT_FALSE(exists("data.dat"));
    EXPECT_EQ(data()->getsaveDate(), "");
}

TEST_F(DataManagerTest, AccessorsChooseTheirFields) {
    DataManager* d = data();
    d->setMaxLv(0, 40);
    // Track 7 shares its field with track 0, so this overwrites the 40, and track 1 keeps its own
    // value.
    d->setMaxLv(7, 41);
    EXPECT_EQ(d->getMaxLv(7), 41);
    EXPECT_EQ(d->getMaxLv(0), 41);
    EXPECT_EQ(d->getMaxLv(1), 1);
    d->setBoxChest(1, 3);
    // Index 5 reaches the same field as index 2, while index 1 has its own.
    d->setBoxChest(5, 4);
    EXPECT_EQ(d->getBoxChest(1), 3);
    EXPECT_EQ(d->getBoxChest(2), 4);
    EXPECT_EQ(d->getTool(6), -1);
    EXPECT_EQ(d->getTool(-1), -1);
    // Writes outside 0 to 5 are dropped, and reads there give -1, the same as an unset tool.
    d->setTool(6, 9);
    d->setTool(-1, 9);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(d->getTool(i), -1);
    d->setLoBo(1, 5);
    EXPECT_EQ(d->getLobo(), 5);
    // A first argument of 0 clears the count and ignores the 5, whereas 1 adds to it.
    d->setLoBo(0, 5);
    EXPECT_EQ(d->getLobo(), 0);
    d->setMaxIntimacy(3);
    // This setter adds instead of replacing, hence 3 + 3 = 6.
    d->setMaxIntimacy(3);
    EXPECT_EQ(d->getMaxIntimacy(), 6);
}

TEST_F(DataManagerTest, AddingToACountNearTheLimitSaturates) {
    writeFile("data.dat", "{\"lobo\":2147483647,\"intimacy\":-2147483648}");
    DataManager* d = restart();
    EXPECT_EQ(d->getLobo(), DataManager::kMaxCount) << "a count above the largest is taken as it";
    // kMaxCount + INT_MAX does not fit int32, so the sum stops at INT_MAX. The next line does the
    // same at the low end, where -2147483648 - 1 stays at INT_MIN.
    d->setLoBo(1, INT_MAX);
    d->setMaxIntimacy(-1);
    EXPECT_EQ(d->getLobo(), INT_MAX);
    EXPECT_EQ(d->getMaxIntimacy(), INT_MIN);
}

TEST_F(DataManagerTest, CloudListMergeTakesOnlyDefinedKindsAndDigits) {
    writeFile("data.dat", "{\"lifelist\":\"222\"}");
    DataManager* d = restart();
    // Position 0 changes from 2 to 1. Positions 1 and 2 keep the local 2s, 3 and 4 add nothing,
    // and the cloud's last two lives are appended: 12212. The 3 is a digit but not a life kind.
    d->mergeLifeList("1\"3\\-12");  // cloud positions 1 to 4 are skipped
    EXPECT_EQ(listOf(d, "lifelist"), "12212");
    d->mergeLifeList("");
    EXPECT_EQ(d->getMaxLife(), 5);

    // The cloud list has 64 characters, more than the 45 local positions. The x and the quote are
    // skipped, so positions 1 and 2 keep their local 0.
    d->mergeHatList("1x\"1" + std::string(60, '1'));
    EXPECT_EQ(d->getHat(0), 1);
    EXPECT_EQ(d->getHat(1), 0);
    EXPECT_EQ(d->getHat(2), 0);
    EXPECT_EQ(d->getHat(3), 1);
    EXPECT_EQ(d->getHat(44), 1);
    EXPECT_EQ(d->getHat(45), 0);  // the local list does not grow

    d->mergeHatList("29");  // not a costume state: skipped, the local digits stay
    EXPECT_EQ(d->getHat(0), 1);
    EXPECT_EQ(d->getHat(1), 0);
}

// Every number at its longest and both lists over their bounds with bytes the writer escapes
// ("\u0001", six bytes each): the longest text a save can ever hold.
std::string longestFile() {
    std::string text = "{";
    // -2147483648 has 11 characters, the longest form of an int32. A number added to the save
    // belongs in this list too, or the text is no longer the longest.
    for (const char* key : {"maxlevel", "hardlevel", "ranklevel", "money", "boxoflevel", "boxofstar", "maxstar",
                            "completelevel", "usetoolnum", "watchvideo", "lobo", "intimacy", "usehat", "usewei",
                            "tool1", "tool2", "tool3", "outtool1", "outtool2", "outtool3"}) {
        text += "\"" + std::string(key) + "\":-2147483648,";
    }
    std::string lives, hats;
    // Both lists go 100 over their bound, so loading has to cut them from 3100 to 3000 and from
    // 612 to 512 entries.
    for (std::size_t i = 0; i < DataManager::kMaxLifeCaseLives + 100; ++i) lives += "\\u0001";
    for (std::size_t i = 0; i < DataManager::kMaxHatListLength + 100; ++i) hats += "\\u0001";
    return text + "\"lifelist\":\"" + lives + "\",\"hatlist\":\"" + hats + "\"}";
}

TEST_F(DataManagerTest, TheLargestSaveTheGameCanWriteLoadsBack) {
    writeFile("data.dat", longestFile());
    DataManager* d = restart();
    EXPECT_TRUE(eng::Log::contains("DataManager: the life case holds 3100 lives, only the first 3000 are kept"));
    EXPECT_TRUE(eng::Log::contains("DataManager: the costume list has 612 characters, only the first 512 are kept"));
    EXPECT_EQ(d->getMaxLife(), static_cast<int>(DataManager::kMaxLifeCaseLives));
    // The index just past the end would normally append, but in a full case the life is refused
    // and logged.
    d->setLifeType(d->getMaxLife(), 1);
    EXPECT_TRUE(eng::Log::contains("DataManager: the life case is full (3000 lives), a life of kind 1 is not kept"));
    d->saveData(true);
    commitFrame();
    d->saveData(true);  // the backup is the longest text too
    const std::string longest = readFile("data.dat");
    EXPECT_EQ(readFile("data.dat.bak"), longest);
    // At six bytes per entry the lists take 3512 * 6 = 21072 bytes, and the keys and numbers come
    // on top. Staying under half of the reader's limit leaves room for the save to grow.
    EXPECT_LT(longest.size(), eng::JsonLimits::kDefaultMaxBytes / 2);

    // From here on nothing may be cut or rejected, first when loading data.dat and then, with that
    // file removed, when loading the backup.
    eng::Log::clear();
    EXPECT_EQ(restart()->buildSaveText(), longest);
    std::filesystem::remove(pathOf("data.dat"));
    EXPECT_EQ(restart()->buildSaveText(), longest);
    EXPECT_FALSE(eng::Log::containsSubstring("does not parse"));
    EXPECT_FALSE(eng::Log::containsSubstring("are kept"));
}

TEST_F(DataManagerTest, TheLifeCaseFillsThroughTheGameOnlyToItsBound) {
    data()->init();
    DataManager* d = data();
    // getMaxLife() is the index just past the last life, so every call appends one, up to 2990.
    for (std::size_t i = 0; i < DataManager::kMaxLifeCaseLives - 10; ++i) d->setLifeType(d->getMaxLife(), 1);
    eng::Log::clear();
    // Of the 9000 cloud lives the first 2990 replace local ones, 10 are appended and the rest are
    // dropped. The single log line shows that they are reported together, not one by one.
    d->mergeLifeList(std::string(DataManager::kMaxLifeCaseLives * 3, '2'));  // a cloud copy that kept growing
    EXPECT_EQ(d->getMaxLife(), static_cast<int>(DataManager::kMaxLifeCaseLives));
    EXPECT_EQ(listOf(d, "lifelist"), std::string(DataManager::kMaxLifeCaseLives, '2'));
    EXPECT_EQ(eng::Log::lines().size(), 1u);
    EXPECT_TRUE(eng::Log::contains(
        "DataManager: the life case is full (3000 lives), the cloud's lives from position 3000 are not kept"));
    d->setLifeType(0, 1);  // a life inside the case still changes its kind
    d->saveData(true);
    commitFrame();
    // A second save moves the full case into the backup, so both files can be compared below.
    d->saveData(true);

    DataManager* again = restart();
    EXPECT_EQ(again->getMaxLife(), static_cast<int>(DataManager::kMaxLifeCaseLives));
    EXPECT_EQ(again->buildSaveText(), readFile("data.dat"));
    EXPECT_EQ(again->buildSaveText(), readFile("data.dat.bak"));
}

}  // namespace
