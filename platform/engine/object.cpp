#include "engine/object.h"

#include <algorithm>
#include <atomic>
#include <cassert>

namespace eng {

namespace {
std::atomic<ObjectDestroyedHook> g_destroyedHook{nullptr};

std::vector<Object*>& pool() {
    static std::vector<Object*> pending;
    return pending;
}
}  // namespace

Object::~Object() {
    if (ObjectDestroyedHook hook = g_destroyedHook.load(std::memory_order_relaxed)) hook(this);
}

void setObjectDestroyedHook(ObjectDestroyedHook hook) { g_destroyedHook.store(hook, std::memory_order_relaxed); }

void Object::retain() {
    assert(refs_ > 0 && "retain of a freed object");
    ++refs_;
}

void Object::release() {
    assert(refs_ > 0 && "release of a freed object");
    if (--refs_ == 0) delete this;
}

Object* Object::autorelease() {
    AutoreleasePool::add(this);
    return this;
}

void AutoreleasePool::add(Object* object) { pool().push_back(object); }

void AutoreleasePool::drain() {
    // Destructors may autorelease further objects; keep going until nothing is pending.
    while (!pool().empty()) {
        std::vector<Object*> batch;
        batch.swap(pool());
        for (Object* o : batch) o->release();
    }
}

std::size_t AutoreleasePool::pendingCount() { return pool().size(); }

bool AutoreleasePool::contains(const Object* object) {
    return std::find(pool().begin(), pool().end(), object) != pool().end();
}

}  // namespace eng
