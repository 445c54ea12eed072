// Intrusive reference counting with an end-of-frame autorelease pool.
//
// A new object starts with one reference. `create()`-style factories (see `make`) run the
// initialisation, hand the object to the pool and return it; whoever wants to keep it retains it
// (adding a node to a parent does). The pool releases its references when the frame ends, so an
// object nobody retained is freed there.
#pragma once

#include <cassert>
#include <cstddef>
#include <utility>
#include <vector>

namespace eng {

class Scheduler;
struct ScheduledTimers;

inline constexpr std::size_t kPooledObjectBytes = 512;

// The pools behind Object's operator new and delete, whole even where a sanitizer build sends
// objects to the heap; `size` is the object's, at most kPooledObjectBytes.
void* takePooledMemory(std::size_t size);
void givePooledMemory(void* memory, std::size_t size) noexcept;
// What Object's operator new and delete do: the pools for small sizes, the heap for larger ones
// and under a sanitizer. For the engine's other small records that come and go with effects.
void* allocateSmall(std::size_t size);
void freeSmall(void* memory, std::size_t size) noexcept;

class Object {
public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    void retain() {
        assert(refs_ > 0 && "retain of a freed object");
        ++refs_;
    }
    // Drops one reference; the object is deleted when none are left.
    void release() {
        assert(refs_ > 0 && "release of a freed object");
        if (--refs_ == 0) delete this;
    }
    // Hands one reference to the pool, which releases it at the end of the frame.
    Object* autorelease();
    int referenceCount() const { return refs_; }
    // From now on this object's destructor calls the destroyed hook (see below).
    void watchDestruction() { watched_ = true; }

    // Objects of up to kPooledObjectBytes come from free lists kept per size (see object.cpp):
    // effects are made and freed by the hundred in a frame, in bursts of one size.
    static void* operator new(std::size_t size) { return allocateSmall(size); }
    static void operator delete(void* memory, std::size_t size) noexcept { freeSmall(memory, size); }

protected:
    Object() = default;

private:
    friend class Scheduler;
    int refs_ = 1;
    bool watched_ = false;
    // The scheduler's record of this object's timers, while it has any.
    mutable ScheduledTimers* timers_ = nullptr;
};

// Called while set, with the dying object, from the destructor of every object that asked with
// watchDestruction(); the notification centre watches its observers, to catch those never
// removed. Any other object's destructor costs a flag test.
using ObjectDestroyedHook = void (*)(const Object* object);
void setObjectDestroyedHook(ObjectDestroyedHook hook);

// The main thread's pool of pending releases.
class AutoreleasePool {
public:
    static void add(Object* object);
    // Releases everything pending, including objects autoreleased by destructors meanwhile.
    static void drain();
    static std::size_t pendingCount();
    static bool contains(const Object* object);
};

// Creates a T, runs `init(args...)`, and returns it autoreleased; returns null (and frees the
// object) when init fails, so a failed object can never end up in the tree.
template <class T, class... Args>
T* make(Args&&... args) {
    T* object = new T();
    if (!object->init(std::forward<Args>(args)...)) {
        delete object;
        return nullptr;
    }
    object->autorelease();
    return object;
}

// A retaining pointer, for code that keeps an object beyond the frame.
template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(T* p) : ptr_(p) { if (ptr_) ptr_->retain(); }  // NOLINT: implicit by design
    RefPtr(const RefPtr& o) : ptr_(o.ptr_) { if (ptr_) ptr_->retain(); }
    RefPtr(RefPtr&& o) noexcept : ptr_(o.ptr_) { o.ptr_ = nullptr; }
    ~RefPtr() { if (ptr_) ptr_->release(); }
    RefPtr& operator=(T* p) { reset(p); return *this; }
    RefPtr& operator=(const RefPtr& o) { reset(o.ptr_); return *this; }
    RefPtr& operator=(RefPtr&& o) noexcept {
        if (this != &o) {
            T* old = ptr_;
            ptr_ = o.ptr_;
            o.ptr_ = nullptr;
            if (old) old->release();
        }
        return *this;
    }
    void reset(T* p = nullptr) {
        if (p) p->retain();
        T* old = ptr_;
        ptr_ = p;
        if (old) old->release();
    }
    T* get() const { return ptr_; }
    T* operator->() const { return ptr_; }
    T& operator*() const { return *ptr_; }
    explicit operator bool() const { return ptr_ != nullptr; }
    bool operator==(const T* p) const { return ptr_ == p; }

private:
    T* ptr_ = nullptr;
};

}  // namespace eng
