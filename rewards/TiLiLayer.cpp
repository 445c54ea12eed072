#include "rewards/TiLiLayer.h"

TiLiLayer* TiLiLayer::create() { return eng::make<TiLiLayer>(); }
