#include "app/ParticalPool.h"

#include <algorithm>
#include <iterator>

#include "engine/director.h"
#include "engine/log.h"

ParticalPool* ParticalPool::getInstance() {
    static ParticalPool* instance = [] {
        auto* made = new ParticalPool();
        eng::Director::instance().addResetHook([made] { made->clearAll(); });
        return made;
    }();
    return instance;
}

eng::ParticleSystem* ParticalPool::createSystem() {
    eng::ParticleSystem* system = eng::ParticleSystem::create(kBurstFile);
    if (system) ++count;
    return system;
}

void ParticalPool::initPool() {
    for (int i = 0; i < kInitialSystems; ++i) {
        eng::ParticleSystem* system = createSystem();
        if (!system) return;
        system->retain();
        freeList.push_back(system);
    }
}

eng::ParticleSystem* ParticalPool::getPartical() {
    eng::ParticleSystem* system = nullptr;
    if (freeList.empty()) {
        system = createSystem();
        if (!system) return nullptr;
        system->retain();
    } else {
        // The free list's reference becomes the used list's.
        system = freeList.back();
        freeList.pop_back();
    }
    usedList.push_back(system);
    return system;
}

void ParticalPool::recoverPartical(eng::ParticleSystem* system) {
    if (!system) return;
    if (std::find(freeList.rbegin(), freeList.rend(), system) != freeList.rend()) {
        eng::log("ParticalPool: a system was given back twice");
        return;
    }
    system->retain();
    freeList.push_back(system);
    // From the back: a burst gives its system back a second after taking it, so few were taken
    // since, while the front keeps every system a left scene never gave back.
    auto used = std::find(usedList.rbegin(), usedList.rend(), system);
    if (used != usedList.rend()) {
        usedList.erase(std::next(used).base());
        system->release();
    }
}

void ParticalPool::destroy() {
    for (eng::ParticleSystem* system : freeList) {
        system->release();
        --count;
    }
    freeList.clear();
}

void ParticalPool::clearAll() {
    destroy();
    for (eng::ParticleSystem* system : usedList) system->release();
    usedList.clear();
    count = 0;
}
