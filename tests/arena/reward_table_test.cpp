/*
 * Checks how milestone prizes are read from a property list: the pack's own table has to be
 * complete, and a damaged one has to give zeros and a log line instead of a failure. The tests
 * with their own data write a small file into the writable folder and read one record by name. A
 * record is a fixed row of eight counts with the coins first.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "arena/RewardTable.h"
#include "engine/log.h"
#include "support/engine_test.h"

namespace {

using RewardTableTest = test::EngineTest;

TEST_F(RewardTableTest, ThePackHoldsCoinsAndOneItemForEachMilestone) {
    for (int i = 0; i < carnival::kMilestones; ++i) {
        SCOPED_TRACE(i);
        const carnival::RewardRecord record = carnival::milestonePrize(i);
        int items = 0;
        // Counts the kinds with a positive amount. Two means the coins and exactly one item, as
        // the screen has room for one item picture.
        for (int count : record) items += count > 0;
        EXPECT_GT(record[carnival::kCoinKind], 0);
        EXPECT_EQ(items, 2);
    }
    EXPECT_FALSE(eng::Log::containsSubstring("RewardTable:"));
}

TEST_F(RewardTableTest, FaultsOfTheFileReadZeroWithAClearLine) {
    const std::string path = (writableDir() / "renwu.xml").string();
    std::ofstream(path) << "<plist version=\"1.0\"><dict><key>hard_1</key><dict>"
                           "<key>r_coin</key><string>120</string><key>r_lifetime</key><integer>60</integer>"
                           "<key>r_tool1</key><string>12abc</string><key>r_tool2</key><string>99999999999</string>"
                           "<key>r_tool3</key><string>-2</string><key>r_out_tool1</key><string></string>"
                           "<key>r_out_tool2</key><string>3</string><key>other</key><string>7</string>"
                           "</dict></dict></plist>";
    // The counts come in the order coin, lifetime, tool1 to tool3, out_tool1 to out_tool3.
    // "12abc", the number too large for the field and the empty text read 0, while -2 is a whole
    // number and is kept. An integer element works like a string, the unknown key is ignored, and
    // the absent last key reads 0.
    const carnival::RewardRecord record = carnival::readRewardRecord("hard_1", path);
    EXPECT_EQ(record, (carnival::RewardRecord{120, 60, 0, 0, -2, 0, 3, 0}));
    struct Line {
        const char* text;
    } lines[] = {{"r_tool1 \"12abc\" is not a whole number; it reads 0"},
                 {"r_tool2 \"99999999999\" is not a whole number"},
                 {"r_out_tool1 \"\" is not a whole number"},
                 {"record hard_1 has no r_out_tool3; it reads 0"}};
    for (const Line& l : lines) EXPECT_TRUE(eng::Log::containsSubstring(l.text)) << l.text;

    // A missing record and a missing file both give a row of zeros, so callers need no separate
    // error path.
    EXPECT_EQ(carnival::readRewardRecord("hard_2", path), carnival::RewardRecord{});
    EXPECT_TRUE(eng::Log::containsSubstring("has no record hard_2; it reads as no prize"));
    EXPECT_EQ(carnival::readRewardRecord("hard_1", path + ".missing"), carnival::RewardRecord{});
}

TEST_F(RewardTableTest, TheFileIsReadAfreshEachTime) {
    const std::string path = (writableDir() / "renwu.xml").string();
    // The stream is a temporary that closes at the end of the statement, so the text is on file
    // before the next read.
    auto write = [&](int coins) {
        std::ofstream(path) << "<plist><dict><key>hard_1</key><dict><key>r_coin</key><string>" << coins
                            << "</string></dict></dict></plist>";
    };
    write(5);
    EXPECT_EQ(carnival::readRewardRecord("hard_1", path)[0], 5);
    // Same path and same record name with a new amount: a result kept from the first read would
    // still say 5.
    write(9);
    EXPECT_EQ(carnival::readRewardRecord("hard_1", path)[0], 9);
}

}  // namespace
