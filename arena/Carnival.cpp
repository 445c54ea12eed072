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

void Carnival::resetSharedState() {
    myCarnival = nullptr;
    g_curLevel = 0;
    m_playNext = false;
}
