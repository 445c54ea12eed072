// Text widgets. Both keep an eng::Label (owned, not a child) for the text and its metric, so a
// widget text measures exactly like a label; the widget's content size follows the label's.
// Anchored at the centre; touch off.
#pragma once

#include <string>

#include "engine/label.h"
#include "engine/widget.h"

namespace eng::ui {

inline constexpr float kDefaultTextFontSize = 20.0f;  // points, when a layout gives none

class Text : public Widget {
public:
    static Text* create();
    static Text* create(const std::string& text, const std::string& fontFile, float fontSize);
    bool init() override;
    bool init(const std::string& text, const std::string& fontFile, float fontSize);

    // "\n" starts a new line.
    void setString(const std::string& text);
    const std::string& getString() const { return label_->getString(); }
    // Ignores sizes <= 0 (logged).
    void setFontSize(float size);
    float getFontSize() const { return label_->getFontSize(); }
    void setFontName(const std::string& fontFile);
    const std::string& getFontName() const { return fontFile_; }
    void setTextHorizontalAlignment(TextHAlignment h) { label_->setHorizontalAlignment(h); }
    // A width > 0 wraps the text; (0, 0) is unbounded.
    void setTextAreaSize(const Size& size);
    const Label* getLabel() const { return label_.get(); }

    const char* kindName() const override { return "Text"; }
    void describe(std::string& out) const override;

private:
    void follow();

    RefPtr<Label> label_;
    std::string fontFile_;
};

class TextBMFont : public Widget {
public:
    static TextBMFont* create();
    static TextBMFont* create(const std::string& text, const std::string& fntFile);
    bool init() override;
    bool init(const std::string& text, const std::string& fntFile);

    void setString(const std::string& text);
    const std::string& getString() const { return label_->getString(); }
    // Switches to another .fnt file at run time; an empty path is logged and ignored.
    void setFntFile(const std::string& fntFile);
    const std::string& getFntFile() const { return label_->getBMFontFilePath(); }
    const Label* getLabel() const { return label_.get(); }

    const char* kindName() const override { return "TextBMFont"; }
    void describe(std::string& out) const override;

private:
    void follow();

    RefPtr<Label> label_;
};

}  // namespace eng::ui
