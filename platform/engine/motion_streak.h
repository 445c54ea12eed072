// A fading trail behind a moving node. Stored only: the fade time, minimum segment, stroke width,
// colour and texture are kept, and the streak moves like any node (actions included).
#pragma once

#include <string>

#include "engine/geometry.h"
#include "engine/node.h"
#include "engine/texture.h"

namespace eng {

class MotionStreak : public Node {
public:
    // Null, with a log line, when the texture is missing or a length is negative.
    static MotionStreak* create(float fadeSeconds, float minSegment, float stroke, const Color3B& color,
                                const std::string& texturePath);
    bool init() override;

    float getFadeTime() const { return fade_; }
    float getMinSegment() const { return minSegment_; }
    float getStroke() const { return stroke_; }
    void setStroke(float stroke) { stroke_ = stroke; }
    Texture* getTexture() const { return texture_.get(); }
    const std::string& getTexturePath() const { return path_; }

    const char* kindName() const override { return "MotionStreak"; }
    void describe(std::string& out) const override;

private:
    bool initStreak(float fadeSeconds, float minSegment, float stroke, const Color3B& color,
                    const std::string& texturePath);

    float fade_ = 0.0f;
    float minSegment_ = 0.0f;
    float stroke_ = 0.0f;
    std::string path_;
    RefPtr<Texture> texture_;
};

}  // namespace eng
