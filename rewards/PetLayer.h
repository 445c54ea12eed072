// The pet-house page of the home scene (page 2). So far an empty page: the pet, its food and
// costumes and the guided tour come with the pet house's own behaviour.
#pragma once

#include "engine/node.h"

class PetLayer : public eng::Layer {
public:
    static PetLayer* create();
    const char* kindName() const override { return "PetLayer"; }
    // Starts the guided tour at `step`; the page records the request until the tour exists.
    void openPet(int step) { tourStep = step; }
    int requestedTourStep() const { return tourStep; }

private:
    int tourStep = -1;
};
