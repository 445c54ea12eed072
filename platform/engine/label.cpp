/*
 * Lays out label text by arithmetic alone and gives the node the resulting content size. The
 * factories build a label and then run initTTF() or initBMFont(), which refuse bad arguments
 * before storing anything. Every setter that affects the metric stores its value and calls
 * relayout(), which rebuilds lines_ from text_ and sets the size; alignment, colour and outline do
 * not take part. A new property that changes the layout must call relayout() as well, or
 * getLines() and the content size go stale.
 */
#include "engine/label.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/log.h"

namespace eng {

namespace {
// Guards the glyph count per line against float rounding (540 / 13.5 must give 40).
constexpr float kFitSlack = 1e-4f;

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so a two-byte "é" counts
// once.
std::size_t codePoints(const std::string& s) {
    return static_cast<std::size_t>(
        std::count_if(s.begin(), s.end(), [](char c) { return (static_cast<uint8_t>(c) & 0xC0) != 0x80; }));
}

// Byte offset after the first `n` code points.
std::size_t byteOffsetOfGlyph(const std::string& s, std::size_t n) {
    std::size_t seen = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if ((static_cast<uint8_t>(s[i]) & 0xC0) != 0x80) {
            // Stops at the lead byte of glyph n, so a cut never splits a character: in "aéb" with
            // n = 2 the result is 3. A shorter string gives its full size.
            if (seen == n) return i;
            ++seen;
        }
    }
    return s.size();
}

// Empty pieces are kept: "a\n\nb" gives three parts and an empty string gives one, so a label
// without text still has one line.
std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        std::size_t at = s.find(sep, start);
        parts.push_back(s.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) return parts;
        start = at + 1;
    }
}

// Fills each line with as many words as fit. With maxGlyphs 4, "aa bbbbb c" first puts out "aa",
// then cuts "bbbb" from the long word, and the remaining "b" is joined by the next word to give "b
// c". Spaces at the start of a line are dropped, because an empty `current` takes the word without
// a separator.
void wrapParagraph(const std::string& paragraph, std::size_t maxGlyphs, std::vector<std::string>& out) {
    std::string current;
    for (std::string word : split(paragraph, ' ')) {
        std::string candidate = current.empty() ? word : current + " " + word;
        if (codePoints(candidate) <= maxGlyphs) {
            current = std::move(candidate);
            continue;
        }
        if (!current.empty()) out.push_back(current);
        // Needs maxGlyphs of at least 1, which relayout() ensures; with 0 nothing would be cut off
        // and the loop would not end.
        while (codePoints(word) > maxGlyphs) {
            std::size_t cut = byteOffsetOfGlyph(word, maxGlyphs);
            out.push_back(word.substr(0, cut));
            word.erase(0, cut);
        }
        current = word;
    }
    // Runs even when `current` is empty, so a blank paragraph keeps its line.
    out.push_back(current);
}

std::string escapeForDump(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '\n') out += "\\n";
        else if (c == '"') out += "\\\"";
        else out += c;
    }
    return out;
}

// %g drops needless zeros: 24 prints as "24" and 13.5 as "13.5".
std::string formatSize(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}
}  // namespace

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    Label* label = make<Label>();
    // A refused label is autoreleased already, so the drain frees it.
    if (!label || !label->initTTF(text, fontFile, fontSize, dimensions, hAlignment, vAlignment)) return nullptr;
    return label;
}

Label* Label::createWithBMFont(const std::string& fntFile, const std::string& text, TextHAlignment hAlignment) {
    Label* label = make<Label>();
    if (!label || !label->initBMFont(fntFile, text, hAlignment)) return nullptr;
    return label;
}

bool Label::init() {
    if (!Node::init()) return false;
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

bool Label::initTTF(const std::string& text, const std::string& fontFile, float fontSize, const Size& dimensions,
                    TextHAlignment h, TextVAlignment v) {
    // Written as a negated comparison so that NaN is refused along with zero and negative sizes.
    if (!(fontSize > 0)) {
        log("Label: font size %g refused for \"%s\"", static_cast<double>(fontSize), text.c_str());
        return false;
    }
    text_ = text;
    fontFile_ = fontFile;
    fontSize_ = fontSize;
    // A negative dimension becomes 0, which relayout() takes as unbounded.
    dimensions_ = Size(std::max(0.0f, dimensions.width), std::max(0.0f, dimensions.height));
    hAlign_ = h;
    vAlign_ = v;
    relayout();
    return true;
}

bool Label::initBMFont(const std::string& fntFile, const std::string& text, TextHAlignment h) {
    if (fntFile.empty()) {
        log("Label: no .fnt file for \"%s\"", text.c_str());
        return false;
    }
    // Set before relayout(), since metricFontSize() picks the nominal size by this flag.
    bitmap_ = true;
    fntFile_ = fntFile;
    text_ = text;
    hAlign_ = h;
    relayout();
    return true;
}

void Label::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    relayout();
}

void Label::setFontSize(float size) {
    if (!(size > 0)) {
        log("Label: font size %g ignored", static_cast<double>(size));
        return;
    }
    // On a bitmap-font label the size is stored but leaves the layout unchanged.
    fontSize_ = size;
    relayout();
}

void Label::setBMFontFilePath(const std::string& fntFile) {
    if (fntFile.empty()) {
        log("Label: empty .fnt path ignored");
        return;
    }
    bitmap_ = true;
    fntFile_ = fntFile;
    relayout();
}

void Label::setDimensions(float width, float height) {
    dimensions_ = Size(std::max(0.0f, width), std::max(0.0f, height));
    relayout();
}

void Label::setLineHeight(float height) {
    lineHeight_ = std::max(0.0f, height);
    relayout();
}

float Label::getLineHeight() const {
    return lineHeight_ > 0 ? lineHeight_ : metricFontSize() * kDefaultLineHeightPerFontSize;
}

void Label::enableOutline(const Color4B& color, int width) {
    outlineColor_ = color;
    outlineWidth_ = std::max(0, width);
}

void Label::relayout() {
    // For font size 24 a glyph is 12 wide, so a width of 100 holds floor(8.33) = 8 glyphs per
    // line. Two such lines with automatic line height give a content size of 100 by 57.6.
    float glyphWidth = metricFontSize() * kGlyphWidthPerFontSize;
    lines_.clear();
    float width = dimensions_.width;
    if (width > 0) {
        // A width narrower than one glyph still gets one glyph per line.
        auto maxGlyphs = static_cast<std::size_t>(std::max(1.0f, std::floor(width / glyphWidth + kFitSlack)));
        for (const std::string& paragraph : split(text_, '\n')) wrapParagraph(paragraph, maxGlyphs, lines_);
    } else {
        lines_ = split(text_, '\n');
        std::size_t longest = 0;
        for (const std::string& line : lines_) longest = std::max(longest, codePoints(line));
        width = static_cast<float>(longest) * glyphWidth;
    }
    float height = dimensions_.height > 0 ? dimensions_.height : static_cast<float>(lines_.size()) * getLineHeight();
    setContentSize({width, height});
}

void Label::describe(std::string& out) const {
    out += " text=\"" + escapeForDump(text_) + "\"";
    if (bitmap_) out += " fnt=\"" + fntFile_ + "\"";
    else out += " font=\"" + fontFile_ + "\" fontSize=" + formatSize(fontSize_);
    if (outlineWidth_ > 0) out += " outline=" + std::to_string(outlineWidth_);
}

}  // namespace eng
