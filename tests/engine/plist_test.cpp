/*
 * Checks how property-list text turns into typed values and into tables of ints looked up by row
 * and column. The parser cases pass text straight in, while the table cases go through a file,
 * either a fixture or one written to the writable folder. Broken text, an absent row and an
 * unreadable file come back as none, zero or an empty table, and the log is where the failure
 * shows.
 */
#include "engine/plist.h"

#include <fstream>

#include "support/engine_test.h"

namespace {

class PlistTest : public test::EngineTest {
protected:
    std::string writeFile(const std::string& name, const std::string& text) {
        std::string path = (writableDir() / name).string();
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before a test reads the path.
        std::ofstream(path) << text;
        return path;
    }
};

TEST_F(PlistTest, ReadsEveryValueKind) {
    eng::PlistValue root = eng::parsePlist(R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>name</key><string>burst</string>
  <key>count</key><integer>-12</integer>
  <key>life</key><real>0.75</real>
  <key>on</key><true/>
  <key>off</key><false/>
  <key>list</key><array><integer>1</integer><string>two</string></array>
  <key>inner</key><dict><key>a</key><string>7</string></dict>
</dict></plist>)");
    ASSERT_TRUE(root.isDict());
    EXPECT_EQ(root["name"].asString(), "burst");
    EXPECT_EQ(root["count"].asInt(), -12);
    EXPECT_DOUBLE_EQ(root["life"].asDouble(), 0.75);
    EXPECT_TRUE(root["on"].asBool());
    // The default is the opposite of the stored value, so a read that fell back to it would show.
    EXPECT_FALSE(root["off"].asBool(true));
    ASSERT_EQ(root["list"].array().size(), 2u);
    EXPECT_EQ(root["list"].array()[1].asString(), "two");
    EXPECT_EQ(root["inner"]["a"].asInt(), 7);
    // A missing key gives a none value that can itself be indexed, so a chained lookup needs no
    // test at each level.
    EXPECT_TRUE(root["missing"]["deeper"].isNone());
    EXPECT_EQ(root["missing"].asInt(5), 5);
}

TEST_F(PlistTest, MalformedTextGivesNoneAndOneLogLine) {
    for (const char* text : {"<plist><dict><key>a</key><string>1</string>",  // truncated
                             "<plist><dict><string>no key</string></dict></plist>",
                             "<plist><dict><key>a</key><blob/></dict></plist>", "not xml at all"}) {
        SCOPED_TRACE(text);
        // Cleared for each text, so that the count below belongs to this text alone.
        eng::Log::clear();
        EXPECT_TRUE(eng::parsePlist(text).isNone());
        EXPECT_EQ(eng::Log::lines().size(), 1u);
    }
}

TEST_F(PlistTest, IntTableReadsTextAsInt32AndMissingAsZero) {
    const std::string path = fixturePath("content/rewards.xml");
    eng::IntTable table = eng::readIntTable(path);
    EXPECT_EQ(table.size(), 2u) << "a scalar at the root is no record";
    EXPECT_EQ(eng::intTableValue(table, "hard_1", "r_coin"), 100);
    EXPECT_EQ(eng::intTableValue(table, "hard_1", "r_tool1"), 2);
    EXPECT_EQ(eng::intTableValue(table, "hard_1", "r_lifetime"), 30);
    EXPECT_EQ(eng::intTableValue(table, "hard_1", "r_out_tool1"), 0);
    EXPECT_EQ(eng::intTableValue(table, "hard_2", "r_coin"), INT32_MAX);
    EXPECT_EQ(eng::intTableValue(table, "hard_2", "r_tool1"), 0);
    EXPECT_EQ(eng::intTableValue(table, "hard_9", "r_coin"), 0);
    EXPECT_EQ(eng::readIntTableValue(path, "hard_1", "r_coin"), 100);
}

TEST_F(PlistTest, IntTableIsReadAfreshOnEveryCall) {
    const char* form = "<plist><dict><key>hard_1</key><dict><key>r_coin</key><string>%d</string></dict></dict></plist>";
    char text[256];
    std::snprintf(text, sizeof text, form, 5);
    std::string path = writeFile("renwu.xml", text);
    EXPECT_EQ(eng::readIntTableValue(path, "hard_1", "r_coin"), 5);
    std::snprintf(text, sizeof text, form, 8);
    // The same path now holds another number; a table cached by path would still answer 5.
    writeFile("renwu.xml", text);
    EXPECT_EQ(eng::readIntTableValue(path, "hard_1", "r_coin"), 8);
}

TEST_F(PlistTest, MissingTableFileIsEmpty) {
    EXPECT_TRUE(eng::readIntTable("no/such/renwu.xml").empty());
    EXPECT_EQ(eng::readIntTableValue("no/such/renwu.xml", "hard_1", "r_coin"), 0);
    EXPECT_TRUE(eng::Log::containsSubstring("cannot read no/such/renwu.xml"));
}

TEST(DecimalInt32, ClampsAndReadsThePrefix) {
    struct Case {
        const char* text;
        int32_t value;
    };
    // Reading stops at the first character that does not fit: " -7x" skips the blank and gives -7,
    // and "2.9" gives 2 without rounding. 3000000000 lies above 2147483647, so it clamps instead
    // of wrapping.
    for (const Case& c : {Case{"42", 42}, Case{" -7x", -7}, Case{"abc", 0}, Case{"", 0},
                          Case{"3000000000", INT32_MAX}, Case{"-3000000000", INT32_MIN}, Case{"2.9", 2}}) {
        EXPECT_EQ(eng::parseDecimalInt32(c.text), c.value) << c.text;
    }
}

}  // namespace
