#include "app/ParticalPool.h"

#include <algorithm>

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
    if (std::find(freeList.begin(), freeList.end(), system) != freeList.end()) {
        eng::log("ParticalPool: a system was given back twice");
        return;
    }
    system->retain();
    freeList.push_back(system);
    auto used = std::find(usedList.begin(), usedList.end(), system);
    if (used != usedList.end()) {
        usedList.erase(used);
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
