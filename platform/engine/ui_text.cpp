/*
 * Two text widgets that leave text and measuring to a Label and copy its size onto themselves. The
 * setters here change the label first and then call follow(), so the widget's size matches the new
 * text, font or area. init makes the label and fails without one; the other methods use it
 * unchecked, so they need a successful init.
 */
#include "engine/ui_text.h"

#include "engine/log.h"
#include "engine/ui_layout_panel.h"

namespace eng::ui {

namespace {
// Keeps a text of several lines on one line of the dump; a backslash in the text passes through
// unchanged.
std::string quoted(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '\n') out += "\\n";
        else if (c == '"') out += "\\\"";
        else out += c;
    }
    return out + "\"";
}
}  // namespace

Text* Text::create() { return make<Text>(); }

Text* Text::create(const std::string& text, const std::string& fontFile, float fontSize) {
    return make<Text>(text, fontFile, fontSize);
}

bool Text::init() { return init("", "", kDefaultTextFontSize); }

bool Text::init(const std::string& text, const std::string& fontFile, float fontSize) {
    if (!Widget::init()) return false;
    applyWidgetDefaults(this);
    setAnchorPoint({0.5f, 0.5f});
    // Written as a negation so that NaN is refused too; a test for <= 0 would let it through.
    if (!(fontSize > 0)) {
        log("Text: font size %g refused, using %g", static_cast<double>(fontSize),
            static_cast<double>(kDefaultTextFontSize));
        fontSize = kDefaultTextFontSize;
    }
    label_ = Label::createWithTTF(text, fontFile, fontSize);
    if (!label_) return false;
    fontFile_ = fontFile;
    follow();
    return true;
}

// Calls the Node version directly, so overrides of setContentSize take no part.
void Text::follow() { Node::setContentSize(label_->getContentSize()); }

void Text::setString(const std::string& text) {
    label_->setString(text);
    follow();
}

void Text::setFontSize(float size) {
    label_->setFontSize(size);
    follow();
}

void Text::setFontName(const std::string& fontFile) {
    // The font file does not change the metric; a fresh label keeps the text, size and layout.
    Label* next = Label::createWithTTF(label_->getString(), fontFile, label_->getFontSize(),
                                       label_->getDimensions(), label_->getHorizontalAlignment());
    // On failure label_ and fontFile_ both keep their old values, so the reported font name still
    // matches the label.
    if (!next) return;
    label_ = next;
    fontFile_ = fontFile;
    follow();
}

void Text::setTextAreaSize(const Size& size) {
    label_->setDimensions(size.width, size.height);
    follow();
}

void Text::describe(std::string& out) const {
    Widget::describe(out);
    out += " text=" + quoted(getString());
}

TextBMFont* TextBMFont::create() { return make<TextBMFont>(); }

TextBMFont* TextBMFont::create(const std::string& text, const std::string& fntFile) {
    return make<TextBMFont>(text, fntFile);
}

bool TextBMFont::init() {
    if (!Widget::init()) return false;
    applyWidgetDefaults(this);
    setAnchorPoint({0.5f, 0.5f});
    // An empty label at the nominal size, so the setters have something to work on before a .fnt
    // file is given.
    label_ = Label::createWithTTF("", "", kBitmapFontNominalSize);
    return label_ != nullptr;
}

bool TextBMFont::init(const std::string& text, const std::string& fntFile) {
    if (!init()) return false;
    // Creating the widget without a font is allowed, so an empty path is not handed on, where it
    // would be logged.
    if (!fntFile.empty()) label_->setBMFontFilePath(fntFile);
    // Comes after the font, so the follow() inside measures the text with it.
    setString(text);
    return true;
}

void TextBMFont::follow() { Node::setContentSize(label_->getContentSize()); }

void TextBMFont::setString(const std::string& text) {
    label_->setString(text);
    follow();
}

void TextBMFont::setFntFile(const std::string& fntFile) {
    label_->setBMFontFilePath(fntFile);
    follow();
}

void TextBMFont::describe(std::string& out) const {
    Widget::describe(out);
    out += " text=" + quoted(getString());
    if (!getFntFile().empty()) out += " fnt=\"" + getFntFile() + "\"";
}

}  // namespace eng::ui
