/*
 * Checks how a label turns text, font size and box into lines and a content size, and how it
 * reports its settings. Sizes come from a fixed metric, not from real glyphs, so the expected
 * numbers can be worked out by hand. Changing the text or line height must lay the label out again
 * before the size is read. Settings are checked through getters and through the text that
 * eng::dumpTree gives, and bad arguments must yield a null label and a log line.
 */
#include "engine/label.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/engine_test.h"

namespace {

class LabelTest : public test::EngineTest {};

TEST_F(LabelTest, ContentSizeFollowsTheFixedMetric) {
    struct Case {
        const char* name;
        std::string text;
        float fontSize;
        // A width of 0 means no wrapping, and a height of 0 lets the height follow the lines. A
        // side that is set becomes the content size on that side, even if the text is shorter.
        eng::Size dimensions;
        float lineHeight;  // 0 = automatic
        eng::Size expected;
        std::size_t lines;
    };
    const std::string word(10, 'w');
    // The 45-letter word has no space to break at, so it is cut into 20, 20 and 5 glyphs: 3 lines
    // of 60 give 180. In "keeps newlines when wrapping" the empty middle line counts, so 3 lines
    // of 50 give 150.
    const Case cases[] = {
        // width = glyphs * size / 2; height = lines * size * 1.2
        {"one line", "Hello", 20, {}, 0, {50, 24}, 1},
        {"code points, not bytes", "h\xc3\xa9llo", 20, {}, 0, {50, 24}, 1},
        {"newline without wrap", "ab\ncdef", 20, {}, 0, {40, 48}, 2},
        // 500 / 25 = 20 glyphs per line: the 21-glyph text wraps at its space
        {"wraps at a space", word + " " + word, 50, {500, 0}, 0, {500, 120}, 2},
        {"line height", word + " " + word, 50, {500, 0}, 54, {500, 108}, 2},
        {"long word is cut", std::string(45, 'x'), 50, {500, 0}, 0, {500, 180}, 3},
        {"keeps newlines when wrapping", "a\n\nb", 27, {540, 0}, 50, {540, 150}, 3},
        {"fixed height", "short", 30, {540, 200}, 0, {540, 200}, 1},
    };
    for (const Case& c : cases) {
        eng::Label* label = eng::Label::createWithTTF(c.text, "fonts/any.ttf", c.fontSize, c.dimensions,
                                                      eng::TextHAlignment::CENTER);
        ASSERT_NE(label, nullptr) << c.name;
        // An explicit line height replaces the size * 1.2 rule: 2 lines of 54 give 108 where the
        // automatic height gives 120.
        if (c.lineHeight > 0) label->setLineHeight(c.lineHeight);
        EXPECT_FLOAT_EQ(label->getContentSize().width, c.expected.width) << c.name;
        EXPECT_FLOAT_EQ(label->getContentSize().height, c.expected.height) << c.name;
        EXPECT_EQ(label->getLines().size(), c.lines) << c.name;
    }
}

TEST_F(LabelTest, SetStringRelaysOutAndTheDumpShowsTheText) {
    eng::Label* label = eng::Label::createWithTTF("9", "fonts/a b.ttf", 40);
    ASSERT_NE(label, nullptr);
    label->setString("Level 12\nGo");
    EXPECT_EQ(label->getString(), "Level 12\nGo");
    // The longest line sets the width: 8 glyphs * 40 / 2 = 160. Two lines of 48 give 96.
    EXPECT_EQ(label->getContentSize(), eng::Size(160, 96));
    label->enableOutline({0, 0, 0, 255}, 3);
    std::string dump = eng::dumpTree(label);
    EXPECT_NE(dump.find("Label "), std::string::npos) << dump;
    // The dump writes the newline as a backslash and an n, which keeps the label's text on one
    // line.
    EXPECT_NE(dump.find(" text=\"Level 12\\nGo\" font=\"fonts/a b.ttf\" fontSize=40 outline=3"), std::string::npos)
        << dump;
}

TEST_F(LabelTest, KeepsStyleSettings) {
    eng::Label* label = eng::Label::createWithTTF("x", "fonts/f.ttf", 24, {500, 0}, eng::TextHAlignment::CENTER,
                                                  eng::TextVAlignment::CENTER);
    ASSERT_NE(label, nullptr);
    label->setTextColor({10, 20, 30, 255});
    label->enableOutline({1, 2, 3, 255}, 4);
    EXPECT_EQ(label->getHorizontalAlignment(), eng::TextHAlignment::CENTER);
    EXPECT_EQ(label->getVerticalAlignment(), eng::TextVAlignment::CENTER);
    EXPECT_EQ(label->getTextColor(), (eng::Color4B{10, 20, 30, 255}));
    EXPECT_EQ(label->getOutlineColor(), (eng::Color4B{1, 2, 3, 255}));
    EXPECT_EQ(label->getOutlineWidth(), 4);
    // These are the dimensions asked for, with the height still 0, and not the laid-out content
    // size.
    EXPECT_EQ(label->getDimensions(), eng::Size(500, 0));
    EXPECT_EQ(label->getAnchorPoint(), eng::Vec2(0.5f, 0.5f));
}

TEST_F(LabelTest, BitmapFontUsesTheNominalSizeAndCanChangeItsFile) {
    // The font file comes first here and the text second, the reverse of createWithTTF.
    eng::Label* label = eng::Label::createWithBMFont("fonts/digits.fnt", "123");
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->isBitmapFont());
    EXPECT_FLOAT_EQ(label->getContentSize().width, 48);  // 3 * 32 / 2
    EXPECT_FLOAT_EQ(label->getContentSize().height, 38.4f);
    label->setString("12345");
    EXPECT_FLOAT_EQ(label->getContentSize().width, 80);
    label->setBMFontFilePath("fonts/gold.fnt");
    EXPECT_EQ(label->getBMFontFilePath(), "fonts/gold.fnt");
    EXPECT_NE(eng::dumpTree(label).find(" text=\"12345\" fnt=\"fonts/gold.fnt\""), std::string::npos);
}

// The refusal messages quote the label's text, so the log shows which label was at fault.
TEST_F(LabelTest, RefusesBadArgumentsWithALogLine) {
    EXPECT_EQ(eng::Label::createWithTTF("x", "fonts/f.ttf", 0), nullptr);
    EXPECT_TRUE(eng::Log::contains("Label: font size 0 refused for \"x\""));
    EXPECT_EQ(eng::Label::createWithBMFont("", "x"), nullptr);
    EXPECT_TRUE(eng::Log::contains("Label: no .fnt file for \"x\""));
}

}  // namespace
