// A progress display over a sprite: radial or bar, with the bar's midpoint and change rate, and a
// float percentage (a ratio like 47 / 83 keeps its fraction: 56.6 %). Stored only; nothing is
// drawn. The sprite is owned, not a child; the timer takes its size.
#pragma once

#include "engine/geometry.h"
#include "engine/node.h"
#include "engine/sprite.h"

namespace eng {

class ProgressTimer : public Node {
public:
    enum class Type { RADIAL, BAR };

    // Null, with a log line, without a sprite.
    static ProgressTimer* create(Sprite* sprite);
    bool init() override;
    bool init(Sprite* sprite);

    void setType(Type type) { type_ = type; }
    Type getType() const { return type_; }
    // Where the bar grows from, in the sprite's unit square.
    void setMidpoint(const Vec2& midpoint) { midpoint_ = midpoint; }
    const Vec2& getMidpoint() const { return midpoint_; }
    // Which axes the bar grows along: (1, 0) horizontally only.
    void setBarChangeRate(const Vec2& rate) { barChangeRate_ = rate; }
    const Vec2& getBarChangeRate() const { return barChangeRate_; }
    void setReverseDirection(bool reverse) { reverse_ = reverse; }
    bool isReverseDirection() const { return reverse_; }

    // Clamped to 0..100.
    void setPercentage(float percent);
    float getPercentage() const { return percent_; }

    void setSprite(Sprite* sprite);
    Sprite* getSprite() const { return sprite_.get(); }

    const char* kindName() const override { return "ProgressTimer"; }
    void describe(std::string& out) const override;

private:
    RefPtr<Sprite> sprite_;
    Type type_ = Type::RADIAL;
    Vec2 midpoint_{0.5f, 0.5f};
    Vec2 barChangeRate_{1.0f, 1.0f};
    bool reverse_ = false;
    float percent_ = 0.0f;
};

}  // namespace eng
