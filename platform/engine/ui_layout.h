// UI layout files: a node tree and its timeline, in the JSON format documented in
// assets/README.md ("UI layouts"), whatever the file's extension.
//
// Decisions:
// - A missing, oversized or malformed file, or a root that cannot be built, gives null with
//   one log line naming the file.
// - A node of an unknown kind is left out with its subtree, with one log line; the rest of the
//   layout loads. Likewise a page view child that is not a panel, and nodes nested deeper than
//   kMaxLayoutDepth.
// - A value of the wrong type is logged and its default used; a missing picture leaves the node
//   without one (logged), the layout still loads.
// - Every widget kind cascades its opacity unless the file says "cascadeOpacity": false; plain
//   nodes and sprites too, so fading a layout's root fades the whole tree.
// - A file without a "timeline" object has no timeline (null).
// - A file is read, parsed and checked once, at its first load, and kept as a recipe of the
//   nodes to make until the next Director::reset(); every load builds its own fresh tree and
//   timeline from it, with the same log lines in the same order as the first. A file that
//   cannot be read or parsed is not kept: each load tries it again and logs again. The loader
//   runs on the main thread, like every node.
#pragma once

#include <cstddef>
#include <string>

#include "engine/node.h"
#include "engine/timeline.h"

namespace eng::ui {

inline constexpr std::size_t kMaxLayoutFileBytes = 4u << 20;  // far above any real layout
inline constexpr int kMaxLayoutDepth = 64;  // node nesting; deeper nodes are left out

// A particle effect placed in a layout whose plist cannot be read: it keeps the plist path and
// takes part in the tree (z-order, visibility) like any node, so the layout still loads. A
// readable plist gives a real ParticleSystem instead.
class LayoutParticle : public Node {
public:
    static LayoutParticle* create(const std::string& plistPath);
    bool init() override { return Node::init(); }
    bool init(const std::string& plistPath);
    const std::string& getPlistPath() const { return plist_; }
    const char* kindName() const override { return "Particle"; }
    void describe(std::string& out) const override;

private:
    std::string plist_;
};

struct LoadedLayout {
    Node* root = nullptr;          // autoreleased; add it to the tree to keep it
    Timeline* timeline = nullptr;  // already running on `root`; null without one
    explicit operator bool() const { return root != nullptr; }
};

class LayoutLoader {
public:
    // The tree and the timeline from one read of the file; the timeline runs on the root.
    static LoadedLayout load(const std::string& path);
    // The tree only.
    static Node* createNode(const std::string& path);
    // The timeline only, not yet running: run it on the root it belongs to.
    static Timeline* createTimeline(const std::string& path);
    // From JSON text, parsed on every call; `source` names it in log lines.
    static LoadedLayout loadFromText(const std::string& text, const std::string& source);
    // How many files are kept parsed.
    static std::size_t parsedFileCount();
    // Reads, parses and checks every layout file (".csb") of a folder of the pack, such as "csb/",
    // as a first load of each would, so that no popup's first opening waits on it. Returns how
    // many are kept; a missing folder reads nothing.
    static int preloadFolder(const std::string& folder);
};

// Child lookup one level at a time: findChildByPath(root, {"bg", "panel", "Text_1"}).
// Null, without a log line, as soon as one name is missing.
Node* findChildByPath(const Node* root, std::initializer_list<std::string> names);

}  // namespace eng::ui
