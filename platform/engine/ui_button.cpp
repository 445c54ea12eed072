/*
 * Holds up to three textures for a button and works out which one shows from the widget's enabled
 * and highlighted state. Loads go through loadInto, which swaps a slot only once the texture is
 * found; the getters answer with the normal picture where the pressed or disabled slot is empty.
 * explicitSize_ decides whether a new normal picture may still resize the button.
 */
#include "engine/ui_button.h"

#include "engine/log.h"
#include "engine/ui_layout_panel.h"

namespace eng::ui {

namespace {
// The path getters return references, so a button without a picture needs a string that outlives
// the call.
const std::string kNone;
const std::string& pathOf(const RefPtr<Texture>& t) { return t ? t->getPath() : kNone; }
}  // namespace

Button* Button::create() { return make<Button>(); }

Button* Button::create(const std::string& normal, const std::string& pressed, const std::string& disabled) {
    return make<Button>(normal, pressed, disabled);
}

bool Button::init() {
    if (!Widget::init()) return false;
    applyWidgetDefaults(this);
    setAnchorPoint({0.5f, 0.5f});
    setTouchEnabled(true);
    return true;
}

bool Button::init(const std::string& normal, const std::string& pressed, const std::string& disabled) {
    if (!init()) return false;
    return loadTextures(normal, pressed, disabled) && normal_;
}

bool Button::loadInto(RefPtr<Texture>& slot, const std::string& path, const char* which) {
    // An empty path clears the slot and counts as success; only pressed and disabled get here with
    // one, as loadTextureNormal refuses it first.
    if (path.empty()) {
        slot.reset();
        return true;
    }
    Texture* texture = TextureCache::instance().find(path);
    if (!texture) {
        log("Button: %s picture not found: %s", which, path.c_str());
        return false;
    }
    slot = texture;
    return true;
}

bool Button::loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled) {
    bool ok = loadTextureNormal(normal);
    // Each load is called ahead of && so that it runs even after an earlier one failed.
    ok = loadTexturePressed(pressed) && ok;
    return loadTextureDisabled(disabled) && ok;
}

bool Button::loadTextureNormal(const std::string& path) {
    if (path.empty()) {
        log("Button: empty normal picture ignored");
        return false;
    }
    if (!loadInto(normal_, path, "normal")) return false;
    // The base call leaves explicitSize_ alone; the override here would set it and stop later
    // pictures from resizing the button.
    if (!explicitSize_) Node::setContentSize(normal_->getContentSize());
    return true;
}

bool Button::loadTexturePressed(const std::string& path) { return loadInto(pressed_, path, "pressed"); }
bool Button::loadTextureDisabled(const std::string& path) { return loadInto(disabled_, path, "disabled"); }

const std::string& Button::getNormalPicture() const { return pathOf(normal_); }
const std::string& Button::getPressedPicture() const { return pressed_ ? pathOf(pressed_) : pathOf(normal_); }
const std::string& Button::getDisabledPicture() const { return disabled_ ? pathOf(disabled_) : pathOf(normal_); }

const std::string& Button::getShownPicture() const {
    if (!isEnabled()) return getDisabledPicture();
    if (isHighlighted()) return getPressedPicture();
    return getNormalPicture();
}

void Button::setContentSize(const Size& size) {
    explicitSize_ = true;
    Node::setContentSize(size);
}

bool Button::hitTest(const Vec2& worldPoint) const {
    return Widget::hitTest(worldPoint) && insideScrollAncestors(this, worldPoint);
}

void Button::describe(std::string& out) const {
    Widget::describe(out);
    if (normal_) out += " picture=\"" + getShownPicture() + "\"";
    if (!title_.empty()) out += " title=\"" + title_ + "\"";
}

}  // namespace eng::ui
