// A node carrying one text in one of two styles:
// - text style (create): a tutorial or hint text, shown whole; typeType() types it in again, one
//   character per frame, with one typing sound;
// - toast style (createFail): a one-line message that rises 200 points in 1 s, then fades out
//   over 1 s while rising 50 more, and is removed; the empty node stays in its parent.
// The caller positions the node and adds it to its screen.
#pragma once

#include <cstddef>
#include <string>

#include "engine/label.h"
#include "engine/node.h"

class MyLabel : public eng::Node {
public:
    static constexpr const char* kFont = "fonts/GROBOLD.ttf";
    static constexpr float kFontSize = 32.0f;
    static constexpr const char* kTypingSound = "music/keyborad.mp3";

    static MyLabel* create(const std::string& text);
    static MyLabel* createFail(const std::string& text);

    // Clears the shown text and types it in again from the typed position. The position is kept
    // from call to call, so a label is typed once: a second call leaves it empty.
    void typeType();
    // One more character (never a partial UTF-8 sequence) per frame until the text stands.
    void update(float dt) override;

    bool init(const std::string& text);
    bool initFail(const std::string& text);
    ~MyLabel() override;

    eng::Label* getTextLabel() const { return textLabel_.get(); }
    // Kept after the toast has removed it from the node, so the pointer stays valid.
    eng::Label* getToastLabel() const { return toastLabel_.get(); }
    std::size_t getShownCount() const { return shownCount_; }

    MyLabel() = default;

private:
    eng::RefPtr<eng::Label> textLabel_;
    eng::RefPtr<eng::Label> toastLabel_;
    std::string fullText_;
    std::size_t shownCount_ = 0;  // bytes of fullText_ shown by the typewriter
};
