/*
 * Shows one cached texture and takes its size from it until setContentSize marks the size as
 * explicit. Creation with a path succeeds only if the picture is found, while create() gives an
 * empty view that loadTexture can fill later.
 */
#include "engine/ui_image.h"

#include "engine/log.h"
#include "engine/ui_layout_panel.h"

namespace eng::ui {

namespace {
const std::string kNone;
}

ImageView* ImageView::create() { return make<ImageView>(); }
ImageView* ImageView::create(const std::string& path) { return make<ImageView>(path); }

bool ImageView::init() {
    if (!Widget::init()) return false;
    applyWidgetDefaults(this);
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

bool ImageView::init(const std::string& path) { return init() && loadTexture(path); }

bool ImageView::loadTexture(const std::string& path) {
    Texture* texture = TextureCache::instance().find(path);
    // Checked before texture_ is touched, so a failed load keeps both picture and size.
    if (!texture) {
        log("ImageView: picture not found: %s", path.c_str());
        return false;
    }
    texture_ = texture;
    // Goes to Node directly, since the override would mark this size as explicit.
    if (!explicitSize_) Node::setContentSize(texture->getContentSize());
    return true;
}

const std::string& ImageView::getPicturePath() const { return texture_ ? texture_->getPath() : kNone; }

void ImageView::setContentSize(const Size& size) {
    explicitSize_ = true;
    Node::setContentSize(size);
}

bool ImageView::hitTest(const Vec2& worldPoint) const {
    return Widget::hitTest(worldPoint) && insideScrollAncestors(this, worldPoint);
}

void ImageView::describe(std::string& out) const {
    Widget::describe(out);
    if (texture_) out += " picture=\"" + texture_->getPath() + "\"";
}

}  // namespace eng::ui
