// Text labels, TrueType or bitmap-font. No glyph is drawn and no font file is read: the font
// paths are stored for inspection, and the content size comes from a fixed metric so that
// layouts are the same on every machine:
//   - a glyph is fontSize * 0.5 wide (one UTF-8 code point = one glyph);
//   - a line is getLineHeight() high: the set line height, or fontSize * 1.2 when none is set;
//   - with a dimension width W > 0 the text wraps greedily at spaces (a word longer than a line
//     is cut between glyphs), the content width is W and "\n" always starts a new line;
//     without it the width is the longest line's;
//   - the height is the dimension height when set (> 0), otherwise lines * line height.
// Bitmap-font labels use the same metric with a nominal font size of 32 points.
#pragma once

#include <string>
#include <vector>

#include "engine/geometry.h"
#include "engine/node.h"

namespace eng {

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

inline constexpr float kGlyphWidthPerFontSize = 0.5f;
inline constexpr float kDefaultLineHeightPerFontSize = 1.2f;
inline constexpr float kBitmapFontNominalSize = 32.0f;  // points; the .fnt is not read

class Label : public Node {
public:
    // `dimensions` (0, 0) means unbounded; a width with height 0 wraps with automatic height.
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                const Size& dimensions = Size(),
                                TextHAlignment hAlignment = TextHAlignment::LEFT,
                                TextVAlignment vAlignment = TextVAlignment::TOP);
    static Label* createWithBMFont(const std::string& fntFile, const std::string& text,
                                   TextHAlignment hAlignment = TextHAlignment::LEFT);

    bool init() override;

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }

    const std::string& getFontFile() const { return fontFile_; }
    float getFontSize() const { return fontSize_; }
    void setFontSize(float size);

    bool isBitmapFont() const { return bitmap_; }
    // Switches a label to another .fnt file; a TrueType label becomes a bitmap-font one.
    void setBMFontFilePath(const std::string& fntFile);
    const std::string& getBMFontFilePath() const { return fntFile_; }

    void setDimensions(float width, float height);
    const Size& getDimensions() const { return dimensions_; }
    void setWidth(float width) { setDimensions(width, dimensions_.height); }
    // 0 goes back to the automatic line height.
    void setLineHeight(float height);
    float getLineHeight() const;

    void setAlignment(TextHAlignment h) { hAlign_ = h; }
    void setAlignment(TextHAlignment h, TextVAlignment v) { hAlign_ = h; vAlign_ = v; }
    void setHorizontalAlignment(TextHAlignment h) { hAlign_ = h; }
    void setVerticalAlignment(TextVAlignment v) { vAlign_ = v; }
    TextHAlignment getHorizontalAlignment() const { return hAlign_; }
    TextVAlignment getVerticalAlignment() const { return vAlign_; }

    void setTextColor(const Color4B& color) { textColor_ = color; }
    const Color4B& getTextColor() const { return textColor_; }
    void enableOutline(const Color4B& color, int width);
    void disableOutline() { outlineWidth_ = 0; }
    bool isOutlineEnabled() const { return outlineWidth_ > 0; }
    const Color4B& getOutlineColor() const { return outlineColor_; }
    int getOutlineWidth() const { return outlineWidth_; }

    // The text as laid out by the metric, one entry per line.
    const std::vector<std::string>& getLines() const { return lines_; }

    const char* kindName() const override { return "Label"; }
    void describe(std::string& out) const override;

private:
    bool initTTF(const std::string& text, const std::string& fontFile, float fontSize, const Size& dimensions,
                 TextHAlignment h, TextVAlignment v);
    bool initBMFont(const std::string& fntFile, const std::string& text, TextHAlignment h);
    float metricFontSize() const { return bitmap_ ? kBitmapFontNominalSize : fontSize_; }
    void relayout();

    std::string text_;
    std::string fontFile_;
    std::string fntFile_;
    bool bitmap_ = false;
    float fontSize_ = 0.0f;
    Size dimensions_;
    float lineHeight_ = 0.0f;  // 0 = automatic
    TextHAlignment hAlign_ = TextHAlignment::LEFT;
    TextVAlignment vAlign_ = TextVAlignment::TOP;
    Color4B textColor_;
    Color4B outlineColor_{0, 0, 0, 255};
    int outlineWidth_ = 0;
    std::vector<std::string> lines_;
};

}  // namespace eng
