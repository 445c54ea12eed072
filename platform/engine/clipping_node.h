// A node whose children would be clipped to the shape of a stencil. Nothing is clipped (no
// pixels); the stencil and the flags are kept so that the game's logic around them works.
//
// The stencil is owned, not a child: it is not in getChildren() or the tree walks, but it enters
// and exits with the clipping node (so its actions and schedules run while the clipping node is
// running), is cleaned up with it, and is released with it. Its transform is its own, relative
// to the clipping node, so getStencil()->getBoundingBox() is in the clipping node's space.
#pragma once

#include "engine/geometry.h"
#include "engine/node.h"

namespace eng {

inline constexpr float kDefaultAlphaThreshold = 1.0f;  // every stencil pixel counts

class ClippingNode : public Node {
public:
    static ClippingNode* create();
    static ClippingNode* create(Node* stencil);
    ~ClippingNode() override;

    bool init() override;
    bool init(Node* stencil);

    // Replaces the stencil (null removes it). A stencil that already has a parent, or belongs to
    // another clipping node, is refused with a log line.
    void setStencil(Node* stencil);
    Node* getStencil() const { return stencil_; }

    void setInverted(bool inverted) { inverted_ = inverted; }
    bool isInverted() const { return inverted_; }
    // Clamped to 0..1.
    void setAlphaThreshold(float threshold);
    float getAlphaThreshold() const { return alphaThreshold_; }

    // The box of the stencil and of everything in it, in this node's space: for a layer of
    // sprites, the union of the sprites' boxes. Empty (zero rect) without a stencil.
    Rect getStencilBoundingBox() const;
    Rect getStencilWorldBoundingBox() const;

    void onEnter() override;
    void onExit() override;
    void cleanup() override;

    const char* kindName() const override { return "ClippingNode"; }
    void describe(std::string& out) const override;

private:
    Node* stencil_ = nullptr;  // retained
    bool inverted_ = false;
    float alphaThreshold_ = kDefaultAlphaThreshold;
};

}  // namespace eng
