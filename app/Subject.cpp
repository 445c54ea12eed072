#include "app/Subject.h"

#include <algorithm>

void Subject::AddObserver(Observer* o) { observers_.push_back({o, nextId_++}); }

void Subject::DelObserver(Observer* o) {
    auto it = std::find_if(observers_.begin(), observers_.end(),
                           [o](const Registration& r) { return r.observer == o; });
    if (it != observers_.end()) observers_.erase(it);
}

bool Subject::isRegistered(uint64_t id) const {
    return std::any_of(observers_.begin(), observers_.end(),
                       [id](const Registration& r) { return r.id == id; });
}

void Subject::NotifyObserver(int event, const char* text) {
    // A snapshot: an observer may add or remove registrations while it is being called.
    const std::vector<Registration> snapshot = observers_;
    for (const Registration& r : snapshot) {
        if (!r.observer || !isRegistered(r.id)) continue;
        r.observer->OnNotify(event, text);
    }
}
