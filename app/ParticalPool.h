// Reusable particle systems of the piece-clear burst, so that no particle file is parsed during a
// cascade. The board takes one per burst and gives it back when the burst is over.
//
// Ownership: the pool holds one reference per list a system is in, and nothing else; a system
// stays alive while it is on either list or in the tree. recoverPartical adds the free-list
// reference before it drops the used-list one, so a system given back after its parent let it go
// survives the move.
//
// destroy() releases the free systems and leaves the pool usable: the used list and the instance
// stay, systems given back later join the free list again, and initPool or getPartical build new
// ones. A director reset empties the pool.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/particle.h"

class ParticalPool {
public:
    static constexpr const char* kBurstFile = "lizi/jichuxiao.plist";
    // The folder of every effect's settings, which the loading scene reads with the pool so that
    // no effect's first show waits on the disk.
    static constexpr const char* kEffectFolder = "lizi/";
    static constexpr int kInitialSystems = 10;  // covers the usual number of bursts at once

    static ParticalPool* getInstance();

    // Creates kInitialSystems systems onto the free list.
    void initPool();
    // The last free system, or a new one when none is free; either way it joins the used list.
    // Null (logged by the engine) when the burst file cannot be read.
    eng::ParticleSystem* getPartical();
    // Off the used list when there, onto the free list in any case, once: a system already free
    // is not added twice (it would be handed to two bursts). Null is ignored.
    void recoverPartical(eng::ParticleSystem* system);
    // Releases every free system (count drops by one each) and empties the free list.
    void destroy();

    std::vector<eng::ParticleSystem*> freeList;
    std::vector<eng::ParticleSystem*> usedList;
    int32_t count = 0;  // systems created, less those released by destroy

private:
    ParticalPool() = default;
    eng::ParticleSystem* createSystem();
    void clearAll();
};
