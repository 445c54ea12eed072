/*
 * Wraps one engine label in a plain node and animates it, either with actions or with the
 * per-frame update. Each of the two init paths fills its own label pointer and leaves the other
 * null, so the typewriter calls do nothing on a toast. The typewriter cuts growing prefixes from
 * the stored full text, with a byte position that moves forward only.
 */
#include "app/MyLabel.h"

#include "app/AudioUtils.h"
#include "engine/actions.h"

namespace {

constexpr eng::Color4B kTextColor{187, 37, 94, 255};
constexpr float kTextWidth = 500.0f;       // points; longer texts wrap
constexpr float kTextLineHeight = 54.0f;
constexpr eng::Vec2 kTextOffset{0.0f, -16.0f};

constexpr eng::Color4B kToastOutline{201, 42, 235, 255};
constexpr int kToastOutlineWidth = 2;
constexpr float kToastWidth = 540.0f;
constexpr float kToastLineHeight = 50.0f;
constexpr double kToastStepSeconds = 1.0;
constexpr float kToastRise = 200.0f;       // points, while fully visible
constexpr float kToastFadeRise = 50.0f;    // points, while fading

// UTF-8 bytes after the first of a character have the form 10xxxxxx: in the pair C3 A9, A9 matches
// and C3 does not.
bool isContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

MyLabel* MyLabel::create(const std::string& text) { return eng::make<MyLabel>(text); }

MyLabel* MyLabel::createFail(const std::string& text) {
    // Built by hand because the toast needs initFail instead of init. On failure the object has
    // not been autoreleased yet, so it is deleted directly.
    auto* label = new MyLabel();
    if (!label->initFail(text)) {
        delete label;
        return nullptr;
    }
    label->autorelease();
    return label;
}

MyLabel::~MyLabel() = default;

bool MyLabel::init(const std::string& text) {
    if (!Node::init()) return false;
    fullText_ = text;
    textLabel_ = eng::Label::createWithTTF(text, kFont, kFontSize, eng::Size(kTextWidth, 0),
                                           eng::TextHAlignment::CENTER, eng::TextVAlignment::CENTER);
    if (!textLabel_) return false;
    textLabel_->setTextColor(kTextColor);
    textLabel_->setAnchorPoint({0.5f, 0.5f});
    textLabel_->setLineHeight(kTextLineHeight);
    textLabel_->setPosition(kTextOffset);
    addChild(textLabel_.get());
    return true;
}

bool MyLabel::initFail(const std::string& text) {
    if (!Node::init()) return false;
    fullText_ = text;
    toastLabel_ = eng::Label::createWithTTF(text, kFont, kFontSize, eng::Size(kToastWidth, 0),
                                            eng::TextHAlignment::CENTER);
    if (!toastLabel_) return false;
    toastLabel_->enableOutline(kToastOutline, kToastOutlineWidth);
    toastLabel_->setLineHeight(kToastLineHeight);
    addChild(toastLabel_.get());
    // The fade starts when the first rise ends and runs beside the second; its removal comes last.
    auto* rise = eng::Sequence::create(eng::MoveBy::create(kToastStepSeconds, {0.0f, kToastRise}),
                                       eng::MoveBy::create(kToastStepSeconds, {0.0f, kToastFadeRise}));
    auto* fade = eng::Sequence::create(eng::DelayTime::create(kToastStepSeconds),
                                       eng::FadeOut::create(kToastStepSeconds), eng::RemoveSelf::create());
    // The actions run on the inner label, so the node keeps the position its caller gave it.
    toastLabel_->runAction(eng::Spawn::create(rise, fade));
    return true;
}

void MyLabel::typeType() {
    if (!textLabel_) return;
    textLabel_->setString("");
    AudioUtils::playSound(kTypingSound);
    scheduleUpdate();
}

void MyLabel::update(float) {
    if (!textLabel_) return;
    // Advances before the test: a text of three ASCII letters shows 1, 2 and 3 of them, and the
    // fourth frame stops the updates. An empty text stops on the first frame.
    ++shownCount_;
    if (shownCount_ > fullText_.size()) {
        unscheduleUpdate();
        return;
    }
    while (shownCount_ < fullText_.size() && isContinuationByte(fullText_[shownCount_])) ++shownCount_;
    // The position now stands on a character boundary: for C3 A9 it went from 1 to 2, so both
    // bytes appear in the same frame.
    textLabel_->setString(fullText_.substr(0, shownCount_));
}
