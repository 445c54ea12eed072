// A bar that shows a percentage of its picture. The percentage is clamped to 0..100 (a ratio
// well past the end, say 1667 %, shows a full bar). Left grows from the left edge, Right from the
// right, Up from the bottom edge (a vertical bar), Down from the top. Size: the picture's, or
// the explicit one once set. Anchored at the centre.
#pragma once

#include <string>

#include "engine/texture.h"
#include "engine/widget.h"

namespace eng::ui {

enum class BarDirection { Left, Right, Up, Down };

inline constexpr float kBarMaxPercent = 100.0f;

class LoadingBar : public Widget {
public:
    static LoadingBar* create();
    // Null, with a log line, when the picture is missing.
    static LoadingBar* create(const std::string& path, float percent = 0.0f);
    bool init() override;
    bool init(const std::string& path, float percent);

    // A missing picture is logged and the old one stays (false).
    bool loadTexture(const std::string& path);
    const std::string& getPicturePath() const;

    // NaN counts as 0.
    void setPercent(float percent);
    float getPercent() const { return percent_; }
    void setDirection(BarDirection direction) { direction_ = direction; }
    BarDirection getDirection() const { return direction_; }
    // The part of the content rectangle the bar fills, in its own coordinates.
    Rect getFilledRect() const;

    void setContentSize(const Size& size) override;
    bool isContentSizeExplicit() const { return explicitSize_; }

    const char* kindName() const override { return "LoadingBar"; }
    void describe(std::string& out) const override;

private:
    RefPtr<Texture> texture_;
    float percent_ = 0.0f;
    BarDirection direction_ = BarDirection::Left;
    bool explicitSize_ = false;
};

}  // namespace eng::ui
