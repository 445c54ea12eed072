// A widget showing one picture, which may carry children. Its size follows the picture until a
// size is set explicitly (then the explicit size stays through picture changes, as for
// buttons). Anchored at the centre; touch off until switched on.
#pragma once

#include <string>

#include "engine/texture.h"
#include "engine/widget.h"

namespace eng::ui {

class ImageView : public Widget {
public:
    static ImageView* create();
    // Null, with a log line, when the picture is missing.
    static ImageView* create(const std::string& path);
    bool init() override;
    bool init(const std::string& path);

    // A missing picture is logged and the old one stays (false).
    bool loadTexture(const std::string& path);
    const std::string& getPicturePath() const;

    void setContentSize(const Size& size) override;
    bool isContentSizeExplicit() const { return explicitSize_; }

    bool hitTest(const Vec2& worldPoint) const override;
    const char* kindName() const override { return "ImageView"; }
    void describe(std::string& out) const override;

private:
    RefPtr<Texture> texture_;
    bool explicitSize_ = false;
};

}  // namespace eng::ui
