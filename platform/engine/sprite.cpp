/*
 * Ties a node to a cached picture. Each way of giving it a picture ends in the setTexture overload
 * that takes a pointer, which keeps the texture and the content size in step. Paths are resolved
 * through the texture cache.
 */
#include "engine/sprite.h"

#include "engine/log.h"

namespace eng {

namespace {
// getPicturePath returns a reference, so the empty case needs a string that outlives the call.
const std::string kNoPicture;
}

Sprite* Sprite::create() { return make<Sprite>(); }
Sprite* Sprite::create(const std::string& path) { return make<Sprite>(path); }
Sprite* Sprite::createWithTexture(Texture* texture) { return make<Sprite>(texture); }

bool Sprite::init() {
    if (!Node::init()) return false;
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

bool Sprite::init(const std::string& path) {
    Texture* texture = TextureCache::instance().find(path);
    if (!texture) {
        log("Sprite: picture not found: %s", path.c_str());
        return false;
    }
    return init(texture);
}

bool Sprite::init(Texture* texture) {
    if (!texture) {
        log("Sprite: no texture given");
        return false;
    }
    // The node is set up before setTexture, which already changes its content size.
    if (!init()) return false;
    setTexture(texture);
    return true;
}

bool Sprite::setTexture(const std::string& path) {
    // Looked up before anything is changed, so a failure leaves the old picture in place.
    Texture* texture = TextureCache::instance().find(path);
    if (!texture) {
        log("Sprite: picture not found: %s", path.c_str());
        return false;
    }
    setTexture(texture);
    return true;
}

void Sprite::setTexture(Texture* texture) {
    texture_ = texture;
    setContentSize(texture ? texture->getContentSize() : Size());
}

const std::string& Sprite::getPicturePath() const { return texture_ ? texture_->getPath() : kNoPicture; }

void Sprite::describe(std::string& out) const {
    if (texture_) out += " picture=\"" + texture_->getPath() + "\"";
    if (greyscale_) out += " greyscale";
    if (isAdditiveBlend()) out += " additive";
}

}  // namespace eng
