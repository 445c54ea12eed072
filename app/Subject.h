// A list of observers in registration order (non-owning; the same observer may appear twice, null
// entries are skipped).
//
// Changes during a delivery: NotifyObserver re-reads the end of the list after each call, so an
// observer added meanwhile is called in the same delivery, after those registered before it. A
// removed registration is never called after its removal, and removing one never makes the
// delivery skip another. A registration removed and added again meanwhile counts as new, so it is
// called again at the end. An observer that adds a registration on every call never lets the
// delivery end: none of the game's does.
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
        uint64_t id;  // grows with each registration, so the list is in id order
    };

    std::vector<Registration> observers_;
    uint64_t nextId_ = 1;
};
