#include "engine/object.h"

#include <algorithm>
#include <atomic>

namespace eng {

namespace {
std::atomic<ObjectDestroyedHook> g_destroyedHook{nullptr};

std::vector<Object*>& pool() {
    static std::vector<Object*> pending;
    return pending;
}
}  // namespace

Object::~Object() {
    if (!watched_) return;
    if (ObjectDestroyedHook hook = g_destroyedHook.load(std::memory_order_relaxed)) hook(this);
}

void setObjectDestroyedHook(ObjectDestroyedHook hook) { g_destroyedHook.store(hook, std::memory_order_relaxed); }

Object* Object::autorelease() {
    AutoreleasePool::add(this);
    return this;
}

void AutoreleasePool::add(Object* object) { pool().push_back(object); }

void AutoreleasePool::drain() {
    // Destructors may autorelease further objects; keep going until nothing is pending.
    std::vector<Object*> batch;
    while (!pool().empty()) {
        batch.clear();
        batch.swap(pool());
        for (Object* o : batch) o->release();
    }
    // The pool keeps the larger buffer, so a busy frame does not grow it again from nothing.
    if (pool().empty() && batch.capacity() > pool().capacity()) {
        batch.clear();
        batch.swap(pool());
    }
}

std::size_t AutoreleasePool::pendingCount() { return pool().size(); }

bool AutoreleasePool::contains(const Object* object) {
    return std::find(pool().begin(), pool().end(), object) != pool().end();
}

}  // namespace eng
