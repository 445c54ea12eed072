// The notification centre: named broadcasts to registered observers, on the main thread.
//
// Observers are never retained: a target must remove itself (in its destructor or on exit)
// before it dies. A target destroyed while still registered is reported to the stale-observer
// handler; the default handler logs a line and, in debug builds, asserts. Its entries are then
// dropped, so no later post can reach it.
//
// Delivery is synchronous, in registration order. A callback may add, remove or post: a post
// works on a snapshot of the observers of its name and skips any that were removed meanwhile;
// observers added during a post first hear the next one.
//
// Main thread only; a call from another thread logs a line and does nothing.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "engine/object.h"

namespace eng {

class NotificationCenter {
public:
    // Receives the object passed to post (often null).
    using Callback = std::function<void(Object* object)>;
    using StaleObserverHandler = std::function<void(const Object* target, const std::string& name)>;

    // Created on first use, with its reset hook; never destroyed, since objects freed during
    // process exit still report to it.
    static NotificationCenter& instance();

    // A second add of the same target and name is ignored (the first callback stays) and logged.
    // A null target or an empty callback is logged and ignored.
    void add(Object* target, Callback callback, const std::string& name);
    void remove(Object* target, const std::string& name);
    void removeAll(Object* target);
    void post(const std::string& name, Object* object = nullptr);

    bool isRegistered(const Object* target, const std::string& name) const;
    std::size_t observerCount(const std::string& name) const;
    std::size_t size() const;

    // Replaces the handler told about destroyed targets that are still registered; an empty
    // function restores the default (log line, then assert in debug builds), as does a reset.
    void setStaleObserverHandler(StaleObserverHandler handler);

    // Forgets every observer without reporting any; Director::reset() calls it.
    void clear();

private:
    struct Entry {
        Object* target;
        std::string name;
        std::shared_ptr<const Callback> callback;  // shared, so a callback that removes itself survives its own call
    };

    NotificationCenter();
    static void onObjectDestroyed(const Object* object);
    void reportStale(const Object* object);
    bool onMainThread(const char* what) const;

    mutable std::mutex mutex_;  // objects may die on other threads, so the hook looks up under it
    std::map<uint64_t, Entry> entries_;  // keyed by a rising id: iteration is registration order
    std::unordered_map<const Object*, std::size_t> targetEntries_;
    std::atomic<std::size_t> entryCount_{0};  // lets the destructor hook skip the lock when empty
    uint64_t nextId_ = 1;
    StaleObserverHandler staleHandler_;
};

}  // namespace eng
