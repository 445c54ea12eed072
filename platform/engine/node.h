// The scene-graph node: a tree of retained children with position, anchor, scale, rotation,
// opacity, colour, z-order, tag and name, and the hooks that tie it to the frame loop (actions,
// schedules, touch listeners run only while the node is in the running scene).
#pragma once

#include <climits>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/geometry.h"
#include "engine/object.h"

namespace eng {

class Action;
class ActionManager;
class EventDispatcher;
struct ActionEntry;

using ScheduleFn = std::function<void(float)>;
// Repeat count meaning "for ever" for schedules.
inline constexpr unsigned kRepeatForever = UINT_MAX;

inline constexpr int kInvalidTag = -1;

class Node : public Object {
public:
    static Node* create();
    virtual bool init();
    ~Node() override;

    // ----- tree -----
    // Adding a node that already has a parent is refused and logged; the node stays where it is.
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    // cleanup = stop the child's actions, schedules and listeners (the usual case).
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    virtual void removeAllChildren(bool cleanup = true);
    void removeFromParent(bool cleanup = true);
    Node* getParent() const { return parent_; }
    // Direct children only; the first match in drawing order wins. Virtual so that a node whose
    // content sits on an inner node (a scroll view's pages and items) can look there too.
    virtual Node* getChildByTag(int tag) const;
    virtual Node* getChildByName(const std::string& name) const;
    template <class T>
    T* getChildByName(const std::string& name) const { return dynamic_cast<T*>(getChildByName(name)); }
    // Children in drawing order: ascending z, equal z in order of arrival.
    const std::vector<Node*>& getChildren() const;
    std::size_t getChildrenCount() const { return children_.size(); }

    // ----- properties -----
    virtual void setPosition(const Vec2& p);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
    const Vec2& getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }

    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return anchor_; }
    Vec2 getAnchorPointInPoints() const { return {anchor_.x * size_.width, anchor_.y * size_.height}; }
    // When set, the position places the node's bottom-left corner and the anchor only pivots
    // scale and rotation. Layers and colour layers set it; everything else places its anchor.
    void setIgnoreAnchorForPosition(bool ignore) { ignoreAnchor_ = ignore; }
    bool isIgnoreAnchorForPosition() const { return ignoreAnchor_; }

    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return size_; }

    void setScale(float s) { scaleX_ = scaleY_ = s; }
    void setScale(float sx, float sy) { scaleX_ = sx; scaleY_ = sy; }
    void setScaleX(float s) { scaleX_ = s; }
    void setScaleY(float s) { scaleY_ = s; }
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }

    // Degrees, clockwise. setRotation sets both skew angles; a skew-y of 180 mirrors the node.
    void setRotation(float degrees) { rotationX_ = rotationY_ = degrees; }
    float getRotation() const { return rotationX_; }
    void setRotationSkewX(float degrees) { rotationX_ = degrees; }
    void setRotationSkewY(float degrees) { rotationY_ = degrees; }
    float getRotationSkewX() const { return rotationX_; }
    float getRotationSkewY() const { return rotationY_; }

    virtual void setVisible(bool visible) { visible_ = visible; }
    bool isVisible() const { return visible_; }
    // This node and every ancestor visible.
    bool isVisibleInTree() const;

    virtual void setOpacity(uint8_t opacity) { opacity_ = opacity; }
    uint8_t getOpacity() const { return opacity_; }
    // Own opacity times the parent's displayed opacity when the parent cascades.
    uint8_t getDisplayedOpacity() const;
    void setCascadeOpacityEnabled(bool on) { cascadeOpacity_ = on; }
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }

    virtual void setColor(const Color3B& color) { color_ = color; }
    const Color3B& getColor() const { return color_; }
    Color3B getDisplayedColor() const;
    void setCascadeColorEnabled(bool on) { cascadeColor_ = on; }
    bool isCascadeColorEnabled() const { return cascadeColor_; }

    // Additive blending (source alpha, one); stored only, nothing is drawn.
    void setAdditiveBlend(bool additive) { additive_ = additive; }
    bool isAdditiveBlend() const { return additive_; }

    // Reordering moves the node after its siblings of the same z.
    void setLocalZOrder(int z);
    int getLocalZOrder() const { return localZ_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setName(const std::string& name) { name_ = name; }
    const std::string& getName() const { return name_; }

    // ----- geometry -----
    Affine nodeToParentTransform() const;
    Affine nodeToWorldTransform() const;
    Affine worldToNodeTransform() const { return nodeToWorldTransform().inverted(); }
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const { return nodeToWorldTransform().apply(nodePoint); }
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const { return worldToNodeTransform().apply(worldPoint); }
    // The content rectangle in the parent's space, axis-aligned after scale and rotation.
    Rect getBoundingBox() const;
    // The content rectangle in world space.
    Rect getWorldBoundingBox() const;

    // ----- lifecycle -----
    // Running = part of the running scene. Actions, schedules and listeners only work then.
    bool isRunning() const { return running_; }
    virtual void onEnter();
    virtual void onExit();
    // Stops actions and schedules of this node and its subtree.
    virtual void cleanup();
    // Runs `fn` once: the first time this node leaves the running scene, or when it is destroyed
    // if it never does. What a node holds on behalf of others (a guard, a pending answer) lets go
    // through this, whichever road the node leaves by. Returns an id that cancels the hook.
    std::uint64_t addLeaveHook(std::function<void()> fn);
    void removeLeaveHook(std::uint64_t id);

    // ----- actions -----
    Action* runAction(Action* action);
    // Stops this node's actions only, never its children's.
    void stopAllActions();
    void stopAction(Action* action);
    std::size_t getNumberOfRunningActions() const;

    // ----- schedules -----
    // Calls fn every `interval` seconds (0 = every frame), at most once per frame. Scheduling a key
    // that is already scheduled resets its interval and elapsed time instead of adding another.
    void schedule(ScheduleFn fn, const std::string& key, float interval = 0.0f,
                  unsigned repeat = kRepeatForever, float delay = 0.0f);
    void scheduleOnce(ScheduleFn fn, float delay, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    // Calls update(dt) every frame, before the interval timers.
    void scheduleUpdate();
    void unscheduleUpdate();
    void unscheduleAllCallbacks();
    virtual void update(float dt);

    // ----- inspection -----
    // The kind shown in tree dumps ("Node", "Sprite", ...).
    virtual const char* kindName() const { return "Node"; }
    // Kind-specific fields for the dump (picture, text ...), as " key=value" pairs.
    virtual void describe(std::string& out) const;
    // Drawing order of the whole subtree, self included, as drawn: z < 0 children, self, the rest.
    void visitInDrawOrder(const std::function<void(Node*)>& fn);

    // Public so that `make<T>` can build any kind; game code goes through `create()`.
    Node();

protected:
    // Subclass hook run after a child has been attached (and entered, when running).
    virtual void onChildAdded(Node*) {}
    bool isUpdateScheduled() const { return updateScheduled_; }

private:
    void insertChild(Node* child, int z);
    // The child's place in `children_`, or its size when absent.
    std::size_t childIndex(const Node* child) const;
    void sortChildrenIfNeeded() const;
    void enterTree();
    void exitTree();
    void runLeaveHooks();

    struct LeaveHook {
        std::uint64_t id;
        std::function<void()> fn;
    };

    Node* parent_ = nullptr;
    mutable std::vector<Node*> children_;
    mutable bool childrenDirty_ = false;
    uint64_t arrival_ = 0;

    Vec2 position_;
    Vec2 anchor_;
    Size size_;
    bool ignoreAnchor_ = false;
    float scaleX_ = 1.0f, scaleY_ = 1.0f;
    float rotationX_ = 0.0f, rotationY_ = 0.0f;
    bool visible_ = true;
    uint8_t opacity_ = 255;
    bool cascadeOpacity_ = false;
    Color3B color_;
    bool cascadeColor_ = false;
    bool additive_ = false;
    int localZ_ = 0;
    int tag_ = kInvalidTag;
    std::string name_;
    bool running_ = false;
    bool updateScheduled_ = false;
    std::vector<LeaveHook> leaveHooks_;

    // Set by the event dispatcher once a listener is bound here, so that a node that never had
    // one leaves without a lookup.
    friend class EventDispatcher;
    mutable bool mayHaveListeners_ = false;

    // This node's running actions in start order, kept by the action manager.
    friend class ActionManager;
    mutable ActionEntry* actionsHead_ = nullptr;
    mutable ActionEntry* actionsTail_ = nullptr;
    mutable std::size_t actionCount_ = 0;
    mutable bool actionsPaused_ = false;
};

// A plain scene: the root of what the director runs.
class Scene : public Node {
public:
    static Scene* create();
    bool init() override;
    const char* kindName() const override { return "Scene"; }
};

// A full-window layer. Its position places its bottom-left corner (the anchor does not move it).
class Layer : public Node {
public:
    static Layer* create();
    bool init() override;
    const char* kindName() const override { return "Layer"; }
};

// The scene tree as text, one node a line, indented by depth, children in drawing order.
std::string dumpTree(const Node* root);

}  // namespace eng
