// A node that shows one picture. Its content size is the picture's size and follows it when the
// picture changes; an empty sprite has no picture and a zero size. Anchored at its centre.
#pragma once

#include <string>

#include "engine/node.h"
#include "engine/texture.h"

namespace eng {

class Sprite : public Node {
public:
    static Sprite* create();
    // Null, with the log line "Sprite: picture not found: <path>", when the picture is missing.
    static Sprite* create(const std::string& path);
    static Sprite* createWithTexture(Texture* texture);

    bool init() override;
    bool init(const std::string& path);
    bool init(Texture* texture);

    // Shows another picture; the content size becomes the new picture's size. A missing picture
    // is logged and leaves the sprite as it was (returns false).
    bool setTexture(const std::string& path);
    // Null clears the picture (zero size).
    void setTexture(Texture* texture);
    Texture* getTexture() const { return texture_.get(); }
    // The picture's path, empty when the sprite shows none.
    const std::string& getPicturePath() const;

    // Drawn in shades of grey; stored only.
    void setGreyscale(bool on) { greyscale_ = on; }
    bool isGreyscale() const { return greyscale_; }
    void setFlippedX(bool on) { flippedX_ = on; }
    bool isFlippedX() const { return flippedX_; }
    void setFlippedY(bool on) { flippedY_ = on; }
    bool isFlippedY() const { return flippedY_; }

    const char* kindName() const override { return "Sprite"; }
    void describe(std::string& out) const override;

private:
    RefPtr<Texture> texture_;
    bool greyscale_ = false;
    bool flippedX_ = false;
    bool flippedY_ = false;
};

}  // namespace eng
