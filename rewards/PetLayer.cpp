#include "rewards/PetLayer.h"

PetLayer* PetLayer::create() { return eng::make<PetLayer>(); }
