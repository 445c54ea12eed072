// A list of observers in registration order (non-owning; the same observer may appear twice, null
// entries are skipped).
//
// Changes during a delivery: NotifyObserver calls the registrations that existed when it started,
// in order, skipping any that were removed meanwhile. Observers added during a delivery are first
// called by the next one. A registration removed and added again meanwhile counts as new.
#pragma once

#include <cstdint>
#include <vector>

#include "app/Observer.h"

class Subject {
public:
    virtual ~Subject() = default;

    // Appends, without a duplicate check.
    void AddObserver(Observer* o);
    // Removes the first registration of `o`; nothing when it is not registered.
    void DelObserver(Observer* o);
    void NotifyObserver(int event, const char* text);

    std::size_t ObserverCount() const { return observers_.size(); }
    void ClearObservers() { observers_.clear(); }

private:
    struct Registration {
        Observer* observer;
        uint64_t id;  // tells a registration apart from a later one of the same observer
    };
    bool isRegistered(uint64_t id) const;

    std::vector<Registration> observers_;
    uint64_t nextId_ = 1;
};
