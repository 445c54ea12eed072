#include "hub/RewardingGuard.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/node.h"
#include "hub/LevelScene.h"

namespace guard {
namespace {

struct Hold {
    eng::Node* owner;
    std::uint64_t hook;
};

// Few holds are ever held at once (one or two popups); a vector is the simplest index.
std::vector<Hold>& holdList() {
    static std::vector<Hold> list;
    return list;
}

void publish() { LevelScene::rewarding = !holdList().empty(); }

std::vector<Hold>::iterator find(const eng::Node* owner) {
    auto& list = holdList();
    return std::find_if(list.begin(), list.end(), [owner](const Hold& h) { return h.owner == owner; });
}

}  // namespace

void raise(eng::Node* owner) {
    if (!owner) return;
    if (find(owner) == holdList().end()) {
        // The hook runs when the owner leaves the scene or is destroyed; the owner's entry is
        // still valid then, and the hook list of the owner is being emptied, so only our list
        // changes.
        const std::uint64_t hook = owner->addLeaveHook([owner] {
            auto it = find(owner);
            if (it != holdList().end()) holdList().erase(it);
            publish();
        });
        holdList().push_back({owner, hook});
    }
    publish();
}

void release(eng::Node* owner) {
    auto it = find(owner);
    if (it != holdList().end()) {
        it->owner->removeLeaveHook(it->hook);
        holdList().erase(it);
    }
    publish();
}

void handOn(eng::Node* from, eng::Node* to) {
    if (from == to) return;
    // The new hold is taken before the old one goes, so the flag never drops in between.
    raise(to);
    release(from);
}

bool holds(const eng::Node* owner) { return find(owner) != holdList().end(); }

int heldCount() { return static_cast<int>(holdList().size()); }

void releaseAll() {
    for (const Hold& h : holdList()) h.owner->removeLeaveHook(h.hook);
    holdList().clear();
    publish();
}

}  // namespace guard
