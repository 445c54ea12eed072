#include "app/Subject.h"

#include <algorithm>

void Subject::AddObserver(Observer* o) { observers_.push_back({o, nextId_++}); }

void Subject::DelObserver(Observer* o) {
    auto it = std::find_if(observers_.begin(), observers_.end(),
                           [o](const Registration& r) { return r.observer == o; });
    if (it != observers_.end()) observers_.erase(it);
}

void Subject::NotifyObserver(int event, const char* text) {
    // The delivery goes by id, not by position: a call may add or remove registrations, which
    // moves the positions but keeps the id order.
    uint64_t lastCalled = 0;
    for (;;) {
        auto next = std::upper_bound(observers_.begin(), observers_.end(), lastCalled,
                                     [](uint64_t id, const Registration& r) { return id < r.id; });
        if (next == observers_.end()) return;
        lastCalled = next->id;
        if (next->observer) next->observer->OnNotify(event, text);
    }
}
