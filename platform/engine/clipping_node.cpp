/*
 * Keeps a stencil node alive and in step with its clipping node, and measures the area it covers.
 * Both creation with a stencil and destruction go through setStencil, which holds the one
 * reference and the matching entry in a process-wide set of stencils in use. The enter, exit and
 * cleanup overrides pass those events on by hand, because the stencil is not a child. The two box
 * queries share one recursive walk and differ only in the starting transform.
 */
#include "engine/clipping_node.h"

#include <algorithm>
#include <set>

#include "engine/log.h"
#include "engine/sprite.h"

namespace eng {

namespace {
// Stencils in use, so one node is never the stencil of two clipping nodes.
std::set<const Node*>& stencilsInUse() {
    static std::set<const Node*> inUse;
    return inUse;
}

// Adds the box of `node` (content and subtree) under `toSpace` to `box`.
void unionBoxes(const Node* node, const Affine& toSpace, bool& any, Rect& box) {
    // A node with no width and no height adds nothing itself, yet its children are still visited,
    // so a plain container gives the union of its contents.
    const Size& size = node->getContentSize();
    if (size.width > 0 || size.height > 0) {
        Rect r = toSpace.applyToRect(Rect(0, 0, size.width, size.height));
        // The first box is copied whole; merging it with the default rect could stretch the result
        // to a place no node covers.
        if (!any) {
            box = r;
            any = true;
        } else {
            // Boxes at (0,0) and (5,5), each 10 by 10, merge to corners (0,0) and (15,15), stored
            // as a 15 by 15 rect.
            float minX = std::min(box.minX(), r.minX()), minY = std::min(box.minY(), r.minY());
            float maxX = std::max(box.maxX(), r.maxX()), maxY = std::max(box.maxY(), r.maxY());
            box = Rect(minX, minY, maxX - minX, maxY - minY);
        }
    }
    for (const Node* child : node->getChildren())
        unionBoxes(child, toSpace.concat(child->nodeToParentTransform()), any, box);
}
}  // namespace

ClippingNode* ClippingNode::create() { return make<ClippingNode>(); }
ClippingNode* ClippingNode::create(Node* stencil) { return make<ClippingNode>(stencil); }

ClippingNode::~ClippingNode() { setStencil(nullptr); }

bool ClippingNode::init() { return Node::init(); }

bool ClippingNode::init(Node* stencil) {
    if (!init()) return false;
    // A refused stencil does not fail the init: the node is then created without one.
    setStencil(stencil);
    return true;
}

void ClippingNode::setStencil(Node* stencil) {
    // Setting the current stencil again must stop here, since the set below already holds it and
    // would refuse it.
    if (stencil == stencil_) return;
    if (stencil && (stencil->getParent() || stencilsInUse().count(stencil))) {
        log("ClippingNode: stencil '%s' is in use elsewhere; not set", stencil->getName().c_str());
        return;
    }
    // The member is cleared before the old stencil's callbacks run, so getStencil() gives null
    // during them. The release comes last because the calls before it still use the node.
    Node* old = stencil_;
    stencil_ = nullptr;
    if (old) {
        stencilsInUse().erase(old);
        if (old->isRunning()) old->onExit();
        old->cleanup();
        old->release();
    }
    if (stencil) {
        stencil->retain();
        stencilsInUse().insert(stencil);
        stencil_ = stencil;
        if (isRunning()) stencil->onEnter();
    }
}

void ClippingNode::setAlphaThreshold(float threshold) { alphaThreshold_ = std::clamp(threshold, 0.0f, 1.0f); }

Rect ClippingNode::getStencilBoundingBox() const {
    if (!stencil_) return {};
    bool any = false;
    Rect box;
    unionBoxes(stencil_, stencil_->nodeToParentTransform(), any, box);
    // Nothing in the stencil has a size, so the answer is an empty rect at the stencil's origin in
    // this node's space.
    if (!any) {
        Vec2 at = stencil_->nodeToParentTransform().apply({0, 0});
        return Rect(at, Size());
    }
    return box;
}

Rect ClippingNode::getStencilWorldBoundingBox() const {
    if (!stencil_) return {};
    bool any = false;
    Rect box;
    unionBoxes(stencil_, nodeToWorldTransform().concat(stencil_->nodeToParentTransform()), any, box);
    if (!any) return Rect(nodeToWorldTransform().concat(stencil_->nodeToParentTransform()).apply({0, 0}), Size());
    return box;
}

void ClippingNode::onEnter() {
    Node::onEnter();
    // The check avoids a second enter when the stencil is already running, for instance one set
    // during Node::onEnter() once this node counts as running.
    if (stencil_ && !stencil_->isRunning()) stencil_->onEnter();
}

void ClippingNode::onExit() {
    if (stencil_ && stencil_->isRunning()) stencil_->onExit();
    Node::onExit();
}

void ClippingNode::cleanup() {
    if (stencil_) stencil_->cleanup();
    Node::cleanup();
}

void ClippingNode::describe(std::string& out) const {
    if (inverted_) out += " inverted";
    if (alphaThreshold_ != kDefaultAlphaThreshold) {
        char buf[32];
        std::snprintf(buf, sizeof buf, " alpha=%g", static_cast<double>(alphaThreshold_));
        out += buf;
    }
    if (!stencil_) return;
    out += " stencil=";
    out += stencil_->kindName();
    if (auto* sprite = dynamic_cast<const Sprite*>(stencil_)) out += "(\"" + sprite->getPicturePath() + "\")";
    else out += "(" + std::to_string(stencil_->getChildrenCount()) + " children)";
}

}  // namespace eng
