/*
 * Creates a streak node that stores its trail settings and holds its texture. create() builds the
 * node, then initStreak() checks the lengths and looks the picture up in the texture cache; a
 * failure of either is logged and gives null. describe() adds the stored values to a text dump.
 */
#include "engine/motion_streak.h"

#include <cstdio>

#include "engine/log.h"

namespace eng {

MotionStreak* MotionStreak::create(float fadeSeconds, float minSegment, float stroke, const Color3B& color,
                                   const std::string& texturePath) {
    MotionStreak* streak = make<MotionStreak>();
    // A refused streak is autoreleased already, so the drain frees it.
    if (!streak || !streak->initStreak(fadeSeconds, minSegment, stroke, color, texturePath)) return nullptr;
    return streak;
}

bool MotionStreak::init() { return Node::init(); }

bool MotionStreak::initStreak(float fadeSeconds, float minSegment, float stroke, const Color3B& color,
                              const std::string& texturePath) {
    // Zero is accepted for all three values.
    if (fadeSeconds < 0 || minSegment < 0 || stroke < 0) {
        log("MotionStreak: negative fade %g, segment %g or stroke %g refused", static_cast<double>(fadeSeconds),
            static_cast<double>(minSegment), static_cast<double>(stroke));
        return false;
    }
    // Looked up before any field is set, so a refused streak keeps its default values.
    Texture* texture = TextureCache::instance().find(texturePath);
    if (!texture) {
        log("MotionStreak: picture not found: %s", texturePath.c_str());
        return false;
    }
    fade_ = fadeSeconds;
    minSegment_ = minSegment;
    stroke_ = stroke;
    path_ = texturePath;
    // The RefPtr member holds a reference, so the texture stays alive as long as the streak does.
    texture_ = texture;
    setColor(color);
    return true;
}

void MotionStreak::describe(std::string& out) const {
    char buf[96];
    std::snprintf(buf, sizeof buf, " fade=%g stroke=%g", static_cast<double>(fade_), static_cast<double>(stroke_));
    out += buf;
    out += " picture=\"" + path_ + "\"";
    if (isAdditiveBlend()) out += " additive";
}

}  // namespace eng
