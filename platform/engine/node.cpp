/*
 * Builds and runs a tree of reference-counted nodes: a parent holds one reference on a child, and
 * attaching to or detaching from a running parent drives the child's enter and exit. Entering
 * resumes the node's schedules and actions, then walks down to its children; exiting runs the
 * leave hooks, pauses the same things and walks down likewise, while cleanup() discards them.
 * Child order is lazy: inserting or reordering only marks the list dirty, and getChildren() sorts
 * before handing it out. Transforms, displayed opacity and displayed colour are worked out from
 * the parent chain at each call, so no cached value needs refreshing when an ancestor changes.
 */
#include "engine/node.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "engine/action.h"
#include "engine/director.h"
#include "engine/log.h"

namespace eng {

namespace {
// Shared by the nodes of all trees and only counts up, so it can order siblings of equal z. A node
// neither added nor reordered yet keeps arrival 0.
uint64_t g_nextArrival = 1;

float radians(float degrees) { return degrees * static_cast<float>(std::numbers::pi) / 180.0f; }
}  // namespace

Node::Node() = default;

Node* Node::create() { return make<Node>(); }

bool Node::init() { return true; }

// Derived parts are already destroyed when this body runs, so a leave hook still pending here must
// not rely on them. Children get neither onExit() nor cleanup() from here; they only lose the
// parent's reference.
Node::~Node() {
    runLeaveHooks();
    Director& d = Director::instance();
    d.getActionManager().removeAllActionsFromTarget(this);
    d.getScheduler().unscheduleAllForTarget(this);
    d.getEventDispatcher().removeListenersFor(this);
    for (Node* child : children_) {
        // Cleared before the release because a child with another owner lives on and would
        // otherwise keep a pointer to this dead node.
        child->parent_ = nullptr;
        child->release();
    }
    children_.clear();
}

// ----- tree -----

void Node::addChild(Node* child) { addChild(child, child ? child->localZ_ : 0); }

void Node::addChild(Node* child, int localZOrder) {
    if (!child) {
        log("Node::addChild: null child ignored");
        return;
    }
    insertChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    if (!child) {
        log("Node::addChild: null child ignored");
        return;
    }
    child->tag_ = tag;
    insertChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (!child) {
        log("Node::addChild: null child ignored");
        return;
    }
    child->name_ = name;
    insertChild(child, localZOrder);
}

// The common end of the addChild overloads. The child is linked completely before it enters, so
// its onEnter() can already use getParent() and its z-order, and onChildAdded() comes last.
void Node::insertChild(Node* child, int z) {
    if (child->parent_) {
        log("Node::addChild: '%s' already has a parent; not added again", child->name_.c_str());
        return;
    }
    if (child == this) {
        log("Node::addChild: a node cannot be its own child");
        return;
    }
    child->retain();
    child->parent_ = this;
    child->localZ_ = z;
    child->arrival_ = g_nextArrival++;
    children_.push_back(child);
    childrenDirty_ = true;
    // Under a parent that is not running the child just waits; the parent's own onEnter() will
    // reach it later.
    if (running_) child->enterTree();
    onChildAdded(child);
}

std::size_t Node::childIndex(const Node* child) const {
    // From the back: what leaves is mostly an effect added lately, on top of the board.
    for (std::size_t i = children_.size(); i-- > 0;)
        if (children_[i] == child) return i;
    return children_.size();
}

// Detaches in a fixed order: exit, cleanup, unlink, release. A node that is not a direct child of
// this one is ignored.
void Node::removeChild(Node* child, bool cleanupChild) {
    if (!child || child->parent_ != this) return;
    std::size_t at = childIndex(child);
    // A child can still name this node as parent and yet be off the list: removeAllChildren()
    // empties the list before its children exit. That loop releases the child itself, so a nested
    // removal must stop here or the reference would be dropped twice.
    if (at == children_.size()) return;
    // Keep the child alive until it has left, even if exiting releases its last other owner.
    child->retain();
    if (child->running_) child->exitTree();
    if (cleanupChild) child->cleanup();
    // Leaving may have changed or reordered the children.
    if (at >= children_.size() || children_[at] != child) at = childIndex(child);
    if (at < children_.size()) children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(at));
    // Cleared only now, so that onExit(), the leave hooks and cleanup() can still reach the
    // parent.
    child->parent_ = nullptr;
    child->release();  // the parent's reference
    child->release();  // ours
}

void Node::removeChildByTag(int tag, bool cleanupChild) {
    if (Node* child = getChildByTag(tag)) removeChild(child, cleanupChild);
}

void Node::removeChildByName(const std::string& name, bool cleanupChild) {
    if (Node* child = getChildByName(name)) removeChild(child, cleanupChild);
}

void Node::removeAllChildren(bool cleanupChild) {
    std::vector<Node*> old;
    // The list is emptied first, so code run by a leaving child sees no children here. A child
    // added during the loop lands in the fresh list and stays.
    old.swap(children_);
    for (Node* child : old) {
        if (child->running_) child->exitTree();
        if (cleanupChild) child->cleanup();
        child->parent_ = nullptr;
        child->release();
    }
}

// The parent may hold the last reference, so the caller must not touch this node afterwards unless
// it has retained it.
void Node::removeFromParent(bool cleanupSelf) {
    if (parent_) parent_->removeChild(this, cleanupSelf);
}

Node* Node::getChildByTag(int tag) const {
    for (Node* child : getChildren())
        if (child->tag_ == tag) return child;
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* child : getChildren())
        if (child->name_ == name) return child;
    return nullptr;
}

const std::vector<Node*>& Node::getChildren() const {
    sortChildrenIfNeeded();
    return children_;
}

// Const because order is a cached property: the list and its dirty flag are mutable, and reading
// it may sort it. With (z, arrival) pairs (1,5), (0,6) and (1,4) the result is (0,6), (1,4),
// (1,5).
void Node::sortChildrenIfNeeded() const {
    if (!childrenDirty_) return;
    std::stable_sort(children_.begin(), children_.end(), [](const Node* a, const Node* b) {
        if (a->localZ_ != b->localZ_) return a->localZ_ < b->localZ_;
        return a->arrival_ < b->arrival_;
    });
    childrenDirty_ = false;
}

void Node::setLocalZOrder(int z) {
    localZ_ = z;
    // A new arrival number is taken even when z is unchanged. Siblings A (1) and B (2) at z 0 draw
    // A then B; after A.setLocalZOrder(0) A has a later number and draws after B.
    arrival_ = g_nextArrival++;
    if (parent_) parent_->childrenDirty_ = true;
}

// ----- properties -----

void Node::setPosition(const Vec2& p) { position_ = p; }
void Node::setAnchorPoint(const Vec2& anchor) { anchor_ = anchor; }
void Node::setContentSize(const Size& size) { size_ = size; }

bool Node::isVisibleInTree() const {
    for (const Node* n = this; n; n = n->parent_)
        if (!n->visible_) return false;
    return true;
}

// Climbs only while the direct parent cascades; the first one that does not ends the chain,
// whatever lies above it. Integer division rounds down: own 128 under a displayed 200 gives 25600
// / 255 = 100, while 255 under 255 stays 255.
uint8_t Node::getDisplayedOpacity() const {
    if (parent_ && parent_->cascadeOpacity_) {
        return static_cast<uint8_t>(static_cast<unsigned>(opacity_) * parent_->getDisplayedOpacity() / 255);
    }
    return opacity_;
}

// Follows the same climb as the displayed opacity, channel by channel, but obeys the separate
// colour flag. A channel of 200 under a parent's 100 becomes 20000 / 255 = 78.
Color3B Node::getDisplayedColor() const {
    if (parent_ && parent_->cascadeColor_) {
        Color3B p = parent_->getDisplayedColor();
        return {static_cast<uint8_t>(color_.r * p.r / 255), static_cast<uint8_t>(color_.g * p.g / 255),
                static_cast<uint8_t>(color_.b * p.b / 255)};
    }
    return color_;
}

// ----- geometry -----

Affine Node::nodeToParentTransform() const {
    // Node angles are clockwise and the matrix is built for counter-clockwise ones, hence the
    // minus signs. The y angle turns the x axis (a, b) and the x angle turns the y axis (c, d);
    // equal angles give a plain rotation. At 90 degrees the x axis maps to (0, -1), pointing down.
    float rx = -radians(rotationX_);
    float ry = -radians(rotationY_);
    float cx = std::cos(rx), sx = std::sin(rx);
    float cy = std::cos(ry), sy = std::sin(ry);
    Affine t;
    t.a = cy * scaleX_;
    t.b = sy * scaleX_;
    t.c = -sx * scaleY_;
    t.d = cx * scaleY_;
    Vec2 ap = getAnchorPointInPoints();
    // The anchor is the pivot of scale and rotation; unless ignored it is also what the position
    // places.
    Vec2 pivotMoved = {t.a * ap.x + t.c * ap.y, t.b * ap.x + t.d * ap.y};
    // Example: size 100x50, anchor (0.5, 0.5), scale 2, position (200, 100). The pivot (50, 25)
    // moves to (100, 50), so the offset is (100, 50) normally and (200 + 50 - 100, 100 + 25 - 50)
    // = (150, 75) when the anchor is ignored. Unscaled and unrotated, the ignored case reduces to
    // the position itself.
    if (ignoreAnchor_) {
        t.tx = position_.x + ap.x - pivotMoved.x;
        t.ty = position_.y + ap.y - pivotMoved.y;
    } else {
        t.tx = position_.x - pivotMoved.x;
        t.ty = position_.y - pivotMoved.y;
    }
    return t;
}

Affine Node::nodeToWorldTransform() const {
    Affine t = nodeToParentTransform();
    // Each ancestor goes on the left, so the node's own transform applies first and the root's
    // last; swapping the operands would apply them in the wrong order.
    for (const Node* p = parent_; p; p = p->parent_) t = p->nodeToParentTransform().concat(t);
    return t;
}

Rect Node::getBoundingBox() const {
    return nodeToParentTransform().applyToRect(Rect(0, 0, size_.width, size_.height));
}

// Maps the content rectangle once with the full transform. Boxing it again at each ancestor would
// make the result grow under nested rotations.
Rect Node::getWorldBoundingBox() const {
    return nodeToWorldTransform().applyToRect(Rect(0, 0, size_.width, size_.height));
}

// ----- lifecycle -----

void Node::enterTree() { onEnter(); }
void Node::exitTree() { onExit(); }

// An override must call this one, since it is what sets the running flag and passes the entry on
// to the children.
void Node::onEnter() {
    running_ = true;
    Director& d = Director::instance();
    d.getScheduler().resumeTarget(this);
    d.getActionManager().resumeTarget(this);
    // Children may be added or removed by a child's onEnter; walk a retained snapshot.
    std::vector<Node*> snapshot = getChildren();
    for (Node* c : snapshot) c->retain();
    for (Node* c : snapshot) {
        // A child that left meanwhile is skipped, and so is one that is already running, because
        // insertChild() enters children added to a running node at once.
        if (c->parent_ == this && !c->running_) c->onEnter();
        c->release();
    }
}

void Node::onExit() {
    // Cleared before the hooks run, so an action or schedule that a hook starts on this node is
    // handed over as not running.
    running_ = false;
    runLeaveHooks();
    Director& d = Director::instance();
    // Paused, not removed: a node taken out with cleanup off keeps its actions and schedules, and
    // the next onEnter() resumes them.
    d.getScheduler().pauseTarget(this);
    d.getActionManager().pauseTarget(this);
    std::vector<Node*> snapshot = getChildren();
    for (Node* c : snapshot) c->retain();
    for (Node* c : snapshot) {
        if (c->parent_ == this && c->running_) c->onExit();
        c->release();
    }
}

std::uint64_t Node::addLeaveHook(std::function<void()> fn) {
    // One counter serves all nodes and the first id is 1, so a caller can keep 0 to mean that it
    // has no hook.
    static std::uint64_t nextId = 0;
    const std::uint64_t id = ++nextId;
    leaveHooks_.push_back({id, std::move(fn)});
    return id;
}

void Node::removeLeaveHook(std::uint64_t id) {
    std::erase_if(leaveHooks_, [id](const LeaveHook& h) { return h.id == id; });
}

void Node::runLeaveHooks() {
    // A hook may add or remove hooks of this node; each one present now runs once.
    std::vector<LeaveHook> hooks;
    // Swapping also empties the member, which is why the destructor's call does not repeat hooks
    // that onExit() has run. A hook added during the loop waits for the next leave.
    hooks.swap(leaveHooks_);
    for (LeaveHook& h : hooks) h.fn();
}

// Goes down the whole subtree without looking at the running flag, so it also works on nodes that
// were never entered. The snapshot is retained because clearing actions or listeners may drop
// references to children.
void Node::cleanup() {
    Director& d = Director::instance();
    d.getActionManager().removeAllActionsFromTarget(this);
    d.getScheduler().unscheduleAllForTarget(this);
    d.getEventDispatcher().removeListenersFor(this);
    updateScheduled_ = false;
    std::vector<Node*> snapshot = children_;
    for (Node* c : snapshot) c->retain();
    for (Node* c : snapshot) {
        c->cleanup();
        c->release();
    }
}

// ----- actions -----

Action* Node::runAction(Action* action) {
    if (!action) return nullptr;
    // The last argument tells the manager whether the node is outside the running scene; onEnter()
    // resumes the target later. This lets actions be set up before the node is added anywhere.
    Director::instance().getActionManager().addAction(action, this, !running_);
    return action;
}

void Node::stopAllActions() { Director::instance().getActionManager().removeAllActionsFromTarget(this); }

// Only the action is passed on, so it is not checked here that it belongs to this node.
void Node::stopAction(Action* action) { Director::instance().getActionManager().removeAction(action); }

std::size_t Node::getNumberOfRunningActions() const {
    return Director::instance().getActionManager().numberOfRunningActions(this);
}

// ----- schedules -----

void Node::schedule(ScheduleFn fn, const std::string& key, float interval, unsigned repeat, float delay) {
    Director::instance().getScheduler().schedule(std::move(fn), this, key, interval, repeat, delay, !running_);
}

void Node::scheduleOnce(ScheduleFn fn, float delay, const std::string& key) {
    // Goes through the same keyed call as schedule(), with a count of 1, so unschedule() and
    // isScheduled() accept its key too.
    Director::instance().getScheduler().schedule(std::move(fn), this, key, 0.0f, 1, delay, !running_);
}

void Node::unschedule(const std::string& key) { Director::instance().getScheduler().unschedule(key, this); }

bool Node::isScheduled(const std::string& key) const {
    return Director::instance().getScheduler().isScheduled(key, this);
}

void Node::scheduleUpdate() {
    updateScheduled_ = true;
    // The lambda holds a bare pointer to this node, so the schedule must not outlive it; the
    // destructor's unscheduleAllForTarget() sees to that. The call is virtual and reaches the
    // subclass's update().
    Director::instance().getScheduler().scheduleUpdate([this](float dt) { update(dt); }, this, !running_);
}

void Node::unscheduleUpdate() {
    updateScheduled_ = false;
    Director::instance().getScheduler().unscheduleUpdate(this);
}

void Node::unscheduleAllCallbacks() {
    updateScheduled_ = false;
    Director::instance().getScheduler().unscheduleAllForTarget(this);
}

void Node::update(float) {}

// ----- inspection -----

void Node::describe(std::string&) const {}

// Relies on the sorted list: the first loop stops at the first child with z of 0 or more and the
// second carries on from there. Children at -1, 0 and 2 give -1, self, 0, 2. The list is walked
// live, so fn must not add, remove or reorder children.
void Node::visitInDrawOrder(const std::function<void(Node*)>& fn) {
    const std::vector<Node*>& kids = getChildren();
    std::size_t i = 0;
    for (; i < kids.size() && kids[i]->localZ_ < 0; ++i) kids[i]->visitInDrawOrder(fn);
    fn(this);
    for (; i < kids.size(); ++i) kids[i]->visitInDrawOrder(fn);
}

namespace {
std::string fmtFloat(float v) {
    char buf[32];
    // Values within 0.005 of a whole number print without decimals, so rounding noise does not
    // show in dumps: 2.004 gives "2" and 2.25 gives "2.25". A small negative such as -0.003 rounds
    // to "-0", which is turned into "0" below.
    if (std::fabs(v - std::round(v)) < 0.005f) std::snprintf(buf, sizeof buf, "%.0f", std::round(v));
    else std::snprintf(buf, sizeof buf, "%.2f", v);
    std::string s = buf;
    if (s == "-0") s = "0";
    return s;
}

// Writes kind, z and position for each node and other fields only when they differ from their
// defaults, which keeps lines short. Hidden nodes and their subtrees are still listed.
void dumpNode(const Node* n, int depth, std::string& out) {
    out.append(static_cast<std::size_t>(depth) * 2, ' ');
    out += n->kindName();
    if (!n->getName().empty()) out += " name=\"" + n->getName() + "\"";
    if (n->getTag() != kInvalidTag) out += " tag=" + std::to_string(n->getTag());
    out += " z=" + std::to_string(n->getLocalZOrder());
    out += " pos=(" + fmtFloat(n->getPositionX()) + "," + fmtFloat(n->getPositionY()) + ")";
    const Size& sz = n->getContentSize();
    if (sz.width != 0 || sz.height != 0) out += " size=" + fmtFloat(sz.width) + "x" + fmtFloat(sz.height);
    if (n->getScaleX() != 1.0f || n->getScaleY() != 1.0f) {
        if (n->getScaleX() == n->getScaleY()) out += " scale=" + fmtFloat(n->getScaleX());
        else out += " scale=(" + fmtFloat(n->getScaleX()) + "," + fmtFloat(n->getScaleY()) + ")";
    }
    if (n->getRotationSkewX() != 0 || n->getRotationSkewY() != 0) {
        if (n->getRotationSkewX() == n->getRotationSkewY()) out += " rot=" + fmtFloat(n->getRotationSkewX());
        else out += " rot=(" + fmtFloat(n->getRotationSkewX()) + "," + fmtFloat(n->getRotationSkewY()) + ")";
    }
    if (n->getOpacity() != 255) out += " opacity=" + std::to_string(n->getOpacity());
    if (!n->isVisible()) out += " hidden";
    n->describe(out);
    std::size_t actions = n->getNumberOfRunningActions();
    if (actions) out += " actions=" + std::to_string(actions);
    out += '\n';
    for (const Node* c : n->getChildren()) dumpNode(c, depth + 1, out);
}
}  // namespace

// A null root gives an empty string.
std::string dumpTree(const Node* root) {
    std::string out;
    if (root) dumpNode(root, 0, out);
    return out;
}

// ----- scene and layer -----

Scene* Scene::create() { return make<Scene>(); }

bool Scene::init() {
    if (!Node::init()) return false;
    setContentSize(Director::instance().getVisibleSize());
    // With the anchor ignored, position (0, 0) lines the scene up with the window's bottom-left
    // corner, while the centred anchor makes scaling and rotation turn about the middle. At
    // 800x600 and scale 2 the offset is 400 - 800 = -400 across, so the centre stays in place.
    setIgnoreAnchorForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

Layer* Layer::create() { return make<Layer>(); }

bool Layer::init() {
    if (!Node::init()) return false;
    // The size is taken once, here; a later change of the visible size needs another
    // setContentSize().
    setContentSize(Director::instance().getVisibleSize());
    setIgnoreAnchorForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

}  // namespace eng
