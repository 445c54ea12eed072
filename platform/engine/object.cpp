#include "engine/object.h"

#include <algorithm>
#include <atomic>
#include <new>

// Under a sanitizer every object comes from the heap, so that a use after free is still caught.
#if defined(__SANITIZE_ADDRESS__)
#define TILECORE_POOL_OBJECTS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TILECORE_POOL_OBJECTS 0
#endif
#endif
#ifndef TILECORE_POOL_OBJECTS
#define TILECORE_POOL_OBJECTS 1
#endif

namespace eng {

namespace {
std::atomic<ObjectDestroyedHook> g_destroyedHook{nullptr};

// Decisions: one free list per 16-byte size class, carved from 64 KiB chunks that live as long
// as the process, so a freed object's memory is the next one of its size (warm in the cache)
// and a burst of effects costs a pointer swap each. Lists are per thread: the engine makes its
// objects on the main thread, and any other thread that makes one keeps its own list. Memory
// is bounded by the most objects of each size alive at once.
constexpr std::size_t kSizeGrain = 16;
constexpr std::size_t kSizeClasses = kPooledObjectBytes / kSizeGrain;
constexpr std::size_t kChunkBytes = 64 * 1024;

struct FreeBlock {
    FreeBlock* next;
};

struct ObjectPools {
    FreeBlock* free[kSizeClasses] = {};
    char* chunk = nullptr;
    std::size_t chunkLeft = 0;
};

thread_local ObjectPools t_pools;

constexpr std::size_t sizeClass(std::size_t size) { return size == 0 ? 0 : (size + kSizeGrain - 1) / kSizeGrain - 1; }

std::vector<Object*>& pool() {
    static std::vector<Object*> pending;
    return pending;
}

}  // namespace

void* takePooledMemory(std::size_t size) {
    ObjectPools& pools = t_pools;
    const std::size_t index = sizeClass(size);
    if (FreeBlock* block = pools.free[index]) {
        pools.free[index] = block->next;
        return block;
    }
    const std::size_t bytes = (index + 1) * kSizeGrain;
    if (pools.chunkLeft < bytes) {
        // The chunk's tail, too small for this size, stays unused.
        pools.chunk = static_cast<char*>(::operator new(kChunkBytes));
        pools.chunkLeft = kChunkBytes;
    }
    void* memory = pools.chunk;
    pools.chunk += bytes;
    pools.chunkLeft -= bytes;
    return memory;
}

void givePooledMemory(void* memory, std::size_t size) noexcept {
    ObjectPools& pools = t_pools;
    FreeBlock* block = static_cast<FreeBlock*>(memory);
    const std::size_t index = sizeClass(size);
    block->next = pools.free[index];
    pools.free[index] = block;
}

void* allocateSmall(std::size_t size) {
    if (!TILECORE_POOL_OBJECTS || size > kPooledObjectBytes) return ::operator new(size);
    return takePooledMemory(size);
}

void freeSmall(void* memory, std::size_t size) noexcept {
    if (!memory) return;
    if (!TILECORE_POOL_OBJECTS || size > kPooledObjectBytes) {
        ::operator delete(memory);
        return;
    }
    givePooledMemory(memory, size);
}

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
