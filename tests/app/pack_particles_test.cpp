#include <gtest/gtest.h>

#include "engine/particle.h"
#include "engine/texture.h"
#include "support/engine_test.h"

namespace {

class PackParticlesTest : public test::EngineTest {};

// Every effect the game names, and whether it ends by itself: bursts and trails that remove
// themselves when done must end; the sparkles that stay with a cell run until it goes.
TEST_F(PackParticlesTest, EveryEffectTheGameNamesIsInThePackWithItsTexture) {
    const struct {
        const char* file;
        bool ends;
    } effects[] = {
        {"lizi/jichuxiao.plist", true},    {"lizi/stat1.plist", true},   {"lizi/tuoweilizi.plist", true},
        {"lizi/pk_bgxinxin.plist", false}, {"lizi/lanmeilizi.plist", true}, {"lizi/change.plist", false},
    };
    for (const auto& effect : effects) {
        SCOPED_TRACE(effect.file);
        eng::ParticleSystem* p = eng::ParticleSystem::create(effect.file);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->getDuration() != eng::kParticleDurationInfinite, effect.ends);
        EXPECT_TRUE(eng::TextureCache::instance().pictureExists(p->getTexturePath())) << p->getTexturePath();
    }
    EXPECT_FALSE(eng::Log::containsSubstring("ParticleSystem"));
}

}  // namespace
