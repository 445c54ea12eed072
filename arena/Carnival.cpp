#include "arena/Carnival.h"

#include "engine/director.h"

Carnival* Carnival::myCarnival = nullptr;
int Carnival::g_curLevel = 0;
bool Carnival::m_playNext = false;

namespace {

[[maybe_unused]] const bool g_resetRegistered = [] {
    eng::Director::instance().addResetHook(&Carnival::resetSharedState);
    return true;
}();

}  // namespace

eng::Scene* Carnival::createScene() {
    eng::Scene* scene = eng::Scene::create();
    if (Carnival* layer = create()) scene->addChild(layer);
    return scene;
}

Carnival* Carnival::create() {
    Carnival* layer = eng::make<Carnival>();
    if (layer) myCarnival = layer;
    return layer;
}

Carnival::~Carnival() {
    if (myCarnival == this) myCarnival = nullptr;
}

void Carnival::resetSharedState() {
    myCarnival = nullptr;
    g_curLevel = 0;
    m_playNext = false;
}
