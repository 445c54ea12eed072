/*
 * Checks how script text becomes a list of commands, without running them. parseScript goes line
 * by line: a good line adds a command with its line number and typed fields, while a bad one
 * raises rejectedLines, leaves a log line and does not stop the reading. Blank and comment lines
 * give neither. These tests have no fixture, so those that compare the whole log clear it first.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/log.h"
#include "host/script.h"

namespace {

using host::CommandKind;
using host::parseScript;

TEST(HostScript, ReadsEachCommand) {
    host::Script s = parseScript(
        "# a comment line\n"
        "wait 1.5\n"
        "frames 3   # trailing comment\n"
        "tap menu/play\n"
        "drag 10 20 30 40\n"
        "drag 1 2 3 4 0.5\n"
        "drag-cells 0 0 0 1\n"
        "back\r\n"
        "\n"
        "background\n"
        "foreground\n"
        "dump\n"
        "echo  hello there \n"
        "quit\n");
    ASSERT_EQ(s.rejectedLines, 0);
    ASSERT_EQ(s.commands.size(), 12u);
    const auto& c = s.commands;
    EXPECT_EQ(c[0].kind, CommandKind::Wait);
    EXPECT_DOUBLE_EQ(c[0].seconds, 1.5);
    EXPECT_EQ(c[0].line, 2);
    EXPECT_EQ(c[1].kind, CommandKind::Frames);
    EXPECT_EQ(c[1].frames, 3);
    // The source text is kept without the trailing comment and the blanks before it.
    EXPECT_EQ(c[1].source, "frames 3");
    EXPECT_EQ(c[2].kind, CommandKind::Tap);
    EXPECT_EQ(c[2].target, "menu/play");
    EXPECT_EQ(c[3].kind, CommandKind::Drag);
    EXPECT_EQ(c[3].from, eng::Vec2(10, 20));
    EXPECT_EQ(c[3].to, eng::Vec2(30, 40));
    // The fifth number is optional; without it the default drag time is filled in.
    EXPECT_DOUBLE_EQ(c[3].seconds, host::kDefaultDragSeconds);
    EXPECT_DOUBLE_EQ(c[4].seconds, 0.5);
    EXPECT_EQ(c[5].kind, CommandKind::DragCells);
    // This line ends in a carriage return, which must not become part of the command word.
    EXPECT_EQ(c[6].kind, CommandKind::Back);
    EXPECT_EQ(c[7].kind, CommandKind::Background);
    EXPECT_EQ(c[8].kind, CommandKind::Foreground);
    EXPECT_EQ(c[9].kind, CommandKind::Dump);
    EXPECT_EQ(c[10].kind, CommandKind::Echo);
    // Blanks around the text are trimmed, both the extra one after echo and the one at the end.
    EXPECT_EQ(c[10].target, "hello there");
    EXPECT_EQ(c[11].kind, CommandKind::Quit);
    EXPECT_EQ(c[11].line, 14);
}

TEST(HostScript, ReadsCallbacks) {
    host::Script s = parseScript(
        "callback video 1 7\n"
        "callback-thread has 0 3\n"
        "callback ad\n"
        "callback date 1767225600\n"
        "callback social 0 success 42 # the text runs to the comment\n"
        "callback-thread social 10086\n"
        "callback social 10087   {\"maxlevel\": 25, \"lifelist\":\"1 2\"}  \n");
    ASSERT_EQ(s.commands.size(), 7u);
    const auto& c = s.commands;
    EXPECT_EQ(c[0].callback.kind, "video");
    EXPECT_EQ(c[0].callback.a, 1);
    EXPECT_EQ(c[0].callback.b, 7);
    EXPECT_FALSE(c[0].callback.onThread);
    EXPECT_TRUE(c[1].callback.onThread);
    EXPECT_EQ(c[1].callback.kind, "has");
    EXPECT_EQ(c[2].callback.kind, "ad");
    // The value still fits a signed 32-bit integer, whose largest value is 2147483647; the
    // 99999999999 in the malformed list does not.
    EXPECT_EQ(c[3].callback.a, 1767225600);
    EXPECT_EQ(c[4].callback.a, 0);
    // For social, everything after the number is one text, inner blanks included, up to a comment.
    EXPECT_EQ(c[4].callback.text, "success 42");
    // Without any text the field stays unset, which a reader can tell from an empty string.
    EXPECT_EQ(c[5].callback.text, std::nullopt);
    EXPECT_EQ(c[6].callback.a, 10087);
    EXPECT_EQ(c[6].callback.text, "{\"maxlevel\": 25, \"lifelist\":\"1 2\"}") << "a cloud text keeps its inner blanks";
}

TEST(HostScript, SkipsMalformedLinesWithOneLogLineEach) {
    eng::Log::clear();
    // Besides wrong words and counts, the list holds values out of range: 1e39 is beyond a float,
    // and waits and drags have an upper limit. A cell drag must join two neighbours, so a diagonal
    // and a drag onto the same cell are refused as well.
    const char* bad[] = {
        "jump",          "wait",           "wait -1",           "wait soon",      "frames 2.5",
        "tap",           "tap a b",        "drag 1 2 3",        "drag 1 2 3 x",   "back now",
        "callback",      "callback video 1", "callback ad 1",   "callback fax 1", "callback social x",
        "callback date 99999999999",
        "play",          "play many",      "play -1",           "play 3 x",       "play 1 2 3",
        "drag-cells 0 0 0", "drag-cells 0 0 1 1", "drag-cells 0 0 0 0", "drag-cells -1 0 0 0",
        "wait 40000000",    "wait 1e300",     "drag 1 2 3 4 2000000", "drag 1e39 0 0 0",
        "tap \r\r\r\r\r\r\r\r",  // carriage returns are blanks, not a name
    };
    std::string text;
    for (const char* line : bad) text += std::string(line) + "\n";
    // A good line at the end shows that the parser carries on after all the refusals.
    text += "quit\n";
    host::Script s = parseScript(text);
    EXPECT_EQ(s.rejectedLines, static_cast<int>(std::size(bad)));
    ASSERT_EQ(s.commands.size(), 1u);
    EXPECT_EQ(s.commands[0].kind, CommandKind::Quit);
    EXPECT_EQ(eng::Log::lines().size(), std::size(bad));
    EXPECT_TRUE(eng::Log::containsSubstring("host: script line 1 skipped: unknown command jump"));
}

TEST(HostScript, ReadsToolPressesAndCellTaps) {
    host::Script s = parseScript("tool 2\ntap-cell 3 1\ntool 3\ntool\ntap-cell 1\ntap-cell -1 0\n");
    // The four refused lines are tool 3, beyond the last slot, tool without a slot, tap-cell
    // without a row, and tap-cell with a negative column.
    EXPECT_EQ(s.rejectedLines, 4);
    ASSERT_EQ(s.commands.size(), 2u);
    EXPECT_EQ(s.commands[0].kind, CommandKind::Tool);
    // A tool press has no cell; its slot is stored in the first entry of cells.
    EXPECT_EQ(s.commands[0].cells[0], 2);
    EXPECT_EQ(s.commands[1].kind, CommandKind::TapCell);
    EXPECT_EQ(s.commands[1].cells[0], 3) << "the column first";
    EXPECT_EQ(s.commands[1].cells[1], 1);
    EXPECT_TRUE(eng::Log::containsSubstring("tool takes a tool slot 0, 1 or 2"));
}

TEST(HostScript, ReadsPlayAndCellDrags) {
    host::Script s = parseScript("play 12\nplay 0 7\ndrag-cells 2 3 2 4\n");
    ASSERT_EQ(s.rejectedLines, 0);
    ASSERT_EQ(s.commands.size(), 3u);
    EXPECT_EQ(s.commands[0].kind, CommandKind::Play);
    // For play, the frames field holds the number of moves.
    EXPECT_EQ(s.commands[0].frames, 12);
    EXPECT_EQ(s.commands[0].seed, host::kDefaultPlaySeed);
    // Zero moves is a valid request, while -1 is refused.
    EXPECT_EQ(s.commands[1].frames, 0);
    EXPECT_EQ(s.commands[1].seed, 7u);
    EXPECT_EQ(s.commands[2].kind, CommandKind::DragCells);
    // The numbers stay in the order written, which for drag-cells is row before column.
    EXPECT_THAT(s.commands[2].cells, ::testing::ElementsAre(2, 3, 2, 4));
}

// Longer waits would overflow the frame count and be stepped as nothing at all.
TEST(HostScript, WaitsAndDragsLongerThanTheHostCanCountAreRefused) {
    eng::Log::clear();
    // The limit itself is allowed: 1000000 seconds are 60 million frames. At 60 frames per second,
    // 40000000 seconds would be 2.4 billion, more than a signed 32-bit count can hold.
    host::Script s = parseScript("wait 1000000\nwait 40000000\ndrag 0 0 1 1 1000000\n");
    ASSERT_EQ(s.commands.size(), 2u);
    EXPECT_DOUBLE_EQ(s.commands[0].seconds, host::kMaxScriptSeconds);
    EXPECT_DOUBLE_EQ(s.commands[1].seconds, host::kMaxScriptSeconds);
    EXPECT_THAT(eng::Log::lines(),
                ::testing::ElementsAre("host: script line 2 skipped: wait takes a number of seconds from 0 to 1000000"));
}

TEST(HostScript, MissingFileGivesNothing) {
    eng::Log::clear();
    // An unreadable file gives no script at all, so a caller can tell it from an empty one.
    EXPECT_EQ(host::loadScript("/nonexistent/demo.script"), std::nullopt);
    EXPECT_TRUE(eng::Log::contains("host: cannot read the script /nonexistent/demo.script"));
}

}  // namespace
