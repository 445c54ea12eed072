// The looks and sounds of each layer of a cell when it is hit or cleared: the piece, the floor,
// the obstacle, the cage and the bubble. They only play effects; the board state is the callers'.
#include <string>

#include "board/BaseBox.h"
#include "board/BoardServices.h"
#include "board/Cage.h"
#include "board/GameKernel.h"
#include "board/Obstacle.h"
#include "board/effect_nodes.h"
#include "engine/actions.h"
#include "engine/armature.h"
#include "engine/particle.h"

using namespace board;

namespace {

constexpr int kZClearEffect = 20;
constexpr int kZPooledBurst = 19;
constexpr float kPooledBurstSeconds = 1.0f;
constexpr int kPopcornKind = 2;
constexpr float kIceHoldSeconds = 0.3f;
constexpr float kIceFadeSeconds = 0.2f;
constexpr int kMaxObstacleSounds = 4;       // berry-block sounds that may start together
constexpr float kObstacleSoundReset = 0.1f;
constexpr float kCloudScale = 2.0f;
constexpr int kFrostedLevel = 3;            // a ring obstacle at this level shows the frosted burst

// The clear skeleton's animation and the two burst pictures of each colour, spelled once: a
// cascade clears dozens of pieces.
struct BurstPictures {
    std::string skeleton = "danxiao";
    std::string animation[kColours + 1];
    std::string first[kColours + 1];
    std::string second[kColours + 1];
    BurstPictures() {
        for (int type = 1; type <= kColours; ++type) {
            animation[type] = "animation" + std::to_string(type);
            first[type] = "ani/danxiao/s1_box" + std::to_string(type) + ".png";
            second[type] = "ani/danxiao/s2_box" + std::to_string(type) + ".png";
        }
    }
};

}  // namespace

void GameKernel::boxAction(int type, int col, int row) {
    const eng::Vec2 at = getPoint(col, row);
    if (type >= 1 && type <= kColours) {
        static const BurstPictures pictures;
        effects::skeleton(boardNode, pictures.skeleton, pictures.animation[type], false, kZClearEffect, at,
                          kEffectSkeletonSeconds);
        effects::pooledBurst(boardNode, kZPooledBurst, at, pictures.first[type], kPooledBurstSeconds);
        effects::pooledBurst(boardNode, kZPooledBurst, at, pictures.second[type], kPooledBurstSeconds);
        return;
    }
    if (type != kSugarType) return;
    const BaseBox* piece = boxes[col][row];
    if (!piece || piece->kind != kPopcornKind) effects::particle(boardNode, "lizi/guojiang2.plist", kZClearEffect, at);
    effects::gatedSound(this, fruitSoundGate, "music/fruit2.mp3", kFruitSoundGateSeconds);
}

void GameKernel::floorAction(int kind, int col, int row) {
    const eng::Vec2 at = getPoint(col, row);
    switch (kind) {
        case 1:
            effects::particle(boardNode, "lizi/guojiang2.plist", kZClearEffect, at);
            break;
        case 3:
            services::playSound("music/niba.mp3");
            effects::particle(boardNode, "lizi/binggan1_0.plist", kZClearEffect, at);
            break;
        case 5:
            services::playSound("music/ice.mp3");
            if (eng::Armature* ice = eng::Armature::create("ice")) {
                ice->setPosition(at);
                boardNode->addChild(ice, kZClearEffect);
                ice->playByIndex(0);
                ice->runAction(eng::Sequence::create(eng::DelayTime::create(kIceHoldSeconds),
                                                     eng::FadeOut::create(kIceFadeSeconds), eng::RemoveSelf::create()));
            }
            break;
        default:
            break;
    }
}

void GameKernel::obstacleAction(int subType, int col, int row) {
    const eng::Vec2 at = getPoint(col, row);
    switch (subType) {
        case 1:
            if (obstacleSoundCount < kMaxObstacleSounds) {
                obstacleSoundCount += 1;
                services::playSound("music/obstacle_1.mp3");
                effects::after(this, kObstacleSoundReset, [this]() { obstacleSoundCount = 0; });
            }
            effects::particle(boardNode, "lizi/lanmeilizi.plist", kZClearEffect, at);
            break;
        case 2: {
            const Obstacle* ring = obstacles[col][row];
            effects::particle(boardNode,
                              ring && ring->level == kFrostedLevel ? "lizi/tiantianquan_xuegao.plist"
                                                                   : "lizi/tiantianquan_fense.plist",
                              kZClearEffect, at);
            services::playSound("music/obstacle_2.mp3");
            break;
        }
        case 3:
            services::playSound("music/soil.mp3");
            break;
        case 5:
            services::playSound("music/yun_2.mp3");
            if (eng::ParticleSystem* cloud = effects::particle(boardNode, "lizi/yun.plist", kZClearEffect, at))
                cloud->setScale(kCloudScale);
            break;
        case 21:
            services::playSound("music/yun_2.mp3");
            effects::particle(boardNode, "lizi/luoboye.plist", kZClearEffect, at);
            break;
        default:
            break;
    }
}

void GameKernel::cageAction(int kind, int col, int row) {
    if (kind != 1) return;
    services::playSound("music/obstacle_2.mp3");
    const Cage* cage = cages[col][row];
    effects::skeleton(boardNode, "cage", cage && cage->level == 2 ? "longzi_2_zha" : "longzi_1_zha", false,
                      kZClearEffect, getPoint(col, row), kEffectSkeletonSeconds);
}

void GameKernel::paopaoAction(int kind, int col, int row) {
    if (kind == 1 || kind == 2) effects::particle(boardNode, "lizi/paopao.plist", kZClearEffect, getPoint(col, row));
    services::playSound("music/fruit1.mp3");
}
