/*
 * Keeps a table of observers and calls those registered under a name when that name is posted.
 * Registrations sit in a map keyed by a rising id, with a count per target and an atomic total
 * beside it; the three change together under the mutex. Callbacks and the stale handler are called
 * with the mutex released, so they may call back into the centre. The destroyed-object hook,
 * installed when the centre is first used, drops the registrations an object leaves behind and
 * reports them.
 */
#include "engine/notification_center.h"

#include <cassert>
#include <vector>

#include "engine/director.h"
#include "engine/log.h"

namespace eng {

namespace {
void defaultStaleHandler(const Object* target, const std::string& name) {
    // The target is being destroyed, so only its address is printed and nothing is read through
    // the pointer.
    log("NotificationCenter: observer %p destroyed while registered for \"%s\"",
        static_cast<const void*>(target), name.c_str());
    assert(false && "an observer was destroyed without removing itself from the notification centre");
}
}  // namespace

NotificationCenter& NotificationCenter::instance() {
    // The lambda runs once, on the first call, so the reset hook and the destroyed hook are
    // installed a single time. The captured pointer stays valid because the centre is never
    // deleted.
    static NotificationCenter* centre = [] {
        auto* c = new NotificationCenter();
        Director::instance().addResetHook([c] {
            c->clear();
            c->setStaleObserverHandler({});
        });
        setObjectDestroyedHook(&NotificationCenter::onObjectDestroyed);
        return c;
    }();
    return *centre;
}

NotificationCenter::NotificationCenter() = default;

bool NotificationCenter::onMainThread(const char* what) const {
    if (Director::instance().isMainThread()) return true;
    log("NotificationCenter::%s called off the main thread; ignored", what);
    return false;
}

void NotificationCenter::add(Object* target, Callback callback, const std::string& name) {
    if (!onMainThread("add")) return;
    if (!target || !callback) {
        log("NotificationCenter::add: %s for \"%s\" ignored", target ? "empty callback" : "null target",
            name.c_str());
        return;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    // Scans all entries, so the cost of an add grows with the total number of registrations.
    for (const auto& [id, e] : entries_) {
        if (e.target == target && e.name == name) {
            log("NotificationCenter::add: %p already observes \"%s\"", static_cast<const void*>(target),
                name.c_str());
            return;
        }
    }
    // Ids are not reused, even after clear(), so an id saved by a running post cannot come to mean
    // a newer registration.
    entries_.emplace(nextId_++, Entry{target, name, std::make_shared<const Callback>(std::move(callback))});
    // The first use of a target creates a zero count, which becomes 1 here; a target observing
    // three names ends at 3.
    ++targetEntries_[target];
    target->watchDestruction();
    entryCount_.store(entries_.size(), std::memory_order_relaxed);
}

void NotificationCenter::remove(Object* target, const std::string& name) {
    if (!onMainThread("remove")) return;
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (it->second.target == target && it->second.name == name) {
            // A count that reaches zero is erased, not kept, because removeAll() and reportStale()
            // take a missing key to mean that the target has no entries.
            if (--targetEntries_[target] == 0) targetEntries_.erase(target);
            entries_.erase(it);
            // add() admits a target and name pair only once, so there is nothing more to find, and
            // the iterator is no longer valid after the erase.
            break;
        }
    }
    entryCount_.store(entries_.size(), std::memory_order_relaxed);
}

void NotificationCenter::removeAll(Object* target) {
    if (!onMainThread("removeAll")) return;
    std::lock_guard<std::mutex> lock(mutex_);
    if (targetEntries_.erase(target) == 0) return;
    std::erase_if(entries_, [target](const auto& kv) { return kv.second.target == target; });
    entryCount_.store(entries_.size(), std::memory_order_relaxed);
}

// Collects ids under the lock, then looks each one up again just before its call. With ids 3, 5
// and 8, if the callback of 3 removes 5 and adds 9, then 8 is called next and 9 is not called in
// this post.
void NotificationCenter::post(const std::string& name, Object* object) {
    if (!onMainThread("post")) return;
    std::vector<uint64_t> snapshot;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (const auto& [id, e] : entries_)
            if (e.name == name) snapshot.push_back(id);
    }
    for (uint64_t id : snapshot) {
        std::shared_ptr<const Callback> callback;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            auto it = entries_.find(id);
            if (it == entries_.end()) continue;  // removed by an earlier callback of this post
            // Copying the shared pointer lets the lock go before the call. The mutex is not
            // recursive, so a callback that used the centre while it was held would block on
            // itself.
            callback = it->second.callback;
        }
        (*callback)(object);
    }
}

bool NotificationCenter::isRegistered(const Object* target, const std::string& name) const {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& [id, e] : entries_)
        if (e.target == target && e.name == name) return true;
    return false;
}

std::size_t NotificationCenter::observerCount(const std::string& name) const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::size_t n = 0;
    for (const auto& [id, e] : entries_)
        if (e.name == name) ++n;
    return n;
}

std::size_t NotificationCenter::size() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return entries_.size();
}

void NotificationCenter::setStaleObserverHandler(StaleObserverHandler handler) {
    std::lock_guard<std::mutex> lock(mutex_);
    staleHandler_ = std::move(handler);
}

// Leaves the id counter and the stale handler alone. A post under way during a clear finds none of
// its remaining ids and calls nobody else.
void NotificationCenter::clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    entries_.clear();
    targetEntries_.clear();
    entryCount_.store(0, std::memory_order_relaxed);
}

void NotificationCenter::onObjectDestroyed(const Object* object) {
    NotificationCenter& c = instance();
    // Objects are destroyed often and the centre may be empty, so this avoids taking the mutex.
    // There is no main-thread check because objects may die on other threads.
    if (c.entryCount_.load(std::memory_order_relaxed) == 0) return;
    c.reportStale(object);
}

void NotificationCenter::reportStale(const Object* object) {
    std::vector<std::string> names;
    StaleObserverHandler handler;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Ends the work for objects that never registered without scanning the entries. Erasing
        // the count here also means that a second report for the same address finds nothing.
        if (targetEntries_.erase(object) == 0) return;
        for (auto it = entries_.begin(); it != entries_.end();) {
            if (it->second.target == object) {
                names.push_back(it->second.name);
                it = entries_.erase(it);
            } else {
                ++it;
            }
        }
        entryCount_.store(entries_.size(), std::memory_order_relaxed);
        // Copied under the lock so that replacing the handler during the calls below does not
        // affect them. It is called once per name, in registration order, on the thread that
        // destroyed the object.
        handler = staleHandler_;
    }
    for (const std::string& name : names) {
        if (handler) handler(object, name);
        else defaultStaleHandler(object, name);
    }
}

}  // namespace eng
