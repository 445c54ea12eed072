// A push button: three pictures (normal, pressed, disabled; pressed and disabled fall back to
// the normal one, since most buttons use a single picture), an optional title, and the touch
// events of the widget base. Touch-enabled from creation; anchored at its centre.
//
// Size: the normal picture's size, until a size is set explicitly; from then on the explicit
// size stays, whatever picture is loaded later (a button sized by its layout keeps that size when its picture changes).
// A disabled button shows the disabled picture and takes no touch until enabled again.
#pragma once

#include <string>

#include "engine/geometry.h"
#include "engine/texture.h"
#include "engine/widget.h"

namespace eng::ui {

class Button : public Widget {
public:
    static Button* create();
    // Null, with a log line, when the normal picture is missing.
    static Button* create(const std::string& normal, const std::string& pressed = "",
                          const std::string& disabled = "");
    bool init() override;
    bool init(const std::string& normal, const std::string& pressed, const std::string& disabled);

    // An empty path falls back to the normal picture. A missing picture is logged and the old
    // one stays (false).
    bool loadTextures(const std::string& normal, const std::string& pressed = "", const std::string& disabled = "");
    bool loadTextureNormal(const std::string& path);
    bool loadTexturePressed(const std::string& path);
    bool loadTextureDisabled(const std::string& path);
    const std::string& getNormalPicture() const;
    const std::string& getPressedPicture() const;
    const std::string& getDisabledPicture() const;
    // What the button shows now: disabled, pressed (touch held inside) or normal.
    const std::string& getShownPicture() const;

    void setContentSize(const Size& size) override;
    bool isContentSizeExplicit() const { return explicitSize_; }

    void setTitleText(const std::string& text) { title_ = text; }
    const std::string& getTitleText() const { return title_; }

    bool hitTest(const Vec2& worldPoint) const override;
    const char* kindName() const override { return "Button"; }
    void describe(std::string& out) const override;

private:
    bool loadInto(RefPtr<Texture>& slot, const std::string& path, const char* which);

    RefPtr<Texture> normal_, pressed_, disabled_;
    bool explicitSize_ = false;
    std::string title_;
};

}  // namespace eng::ui
