/*
 * Builds a chapter's clipped picture and the costumed pet on it, and resizes panels in place. The
 * sprite addChapterPicture returns sits inside the clipping node, so a pet that addChapterPet puts
 * on it is cut to the same frame and moves with it. Costumes are read from DataManager once, as
 * the pet is made.
 */
#include "hub/ChapterPicture.h"

#include <cstdlib>
#include <string>

#include "app/DataManager.h"
#include "app/SpinAnimation.h"
#include "engine/clipping_node.h"
#include "engine/skeleton.h"
#include "engine/sprite.h"
#include "hub/ChapterTable.h"
#include "hub/HubConstants.h"

namespace hub {

namespace {

constexpr const char* kFramePicture = "xuanguan/chambg.png";
constexpr const char* kPetSkeleton = "petskin";
constexpr int kPetSpread = 334;  // points across which the pet may stand
constexpr float kPetDrop = 350.0f;

}  // namespace

eng::Sprite* addChapterPicture(eng::Node* frame, int chapter) {
    if (!frame) return nullptr;
    // Chapters count from 1 here but from 0 in the table: chapter 18 asks for index 17, which
    // wraps to bg1.
    eng::Sprite* picture = eng::Sprite::create(chapterBackground(chapter - 1));
    if (!picture) return nullptr;
    eng::Sprite* stencil = eng::Sprite::create(kFramePicture);
    // An empty sprite stands in for a missing frame picture, so the stencil is never null below.
    if (!stencil) stencil = eng::Sprite::create();
    const eng::Vec2 centre{frame->getContentSize().width / 2, frame->getContentSize().height / 2};
    stencil->setPosition(centre);
    eng::ClippingNode* clip = eng::ClippingNode::create(stencil);
    clip->setInverted(false);
    clip->setAlphaThreshold(0.5f);
    picture->setPosition(centre);
    clip->addChild(picture);
    frame->addChild(clip, 100, "grade_clip");
    return picture;
}

eng::SkeletonAnimation* addChapterPet(eng::Node* picture) {
    eng::SkeletonData* data = SpinAnimation::getInstance()->getSkeletonData(kPetSkeleton);
    eng::SkeletonAnimation* pet = data ? eng::SkeletonAnimation::createWithData(data) : nullptr;
    if (!pet || !picture) return nullptr;
    const eng::Size size = picture->getContentSize();
    // The offset runs from -167 to 166 points around the centre.
    const float x = size.width / 2 + static_cast<float>(std::rand() % kPetSpread - kPetSpread / 2);
    pet->setPosition(x, size.height / 2 - kPetDrop);
    pet->setAnimation(0, "idle", true);
    picture->addChild(pet);
    dressCostume(pet, DataManager::getInstance()->getUseHat());
    dressCostume(pet, DataManager::getInstance()->getUseWei());
    if (x > size.width / 2) pet->setRotationSkewY(kMirrored);
    return pet;
}

void dressCostume(eng::SkeletonAnimation* pet, int costume) {
    // A costume not owned leaves the pet as it was.
    if (!pet || DataManager::getInstance()->getHat(costume) != 1) return;
    pet->setAttachment(costume >= kHatCostumes ? "ribbon" : "hat", std::to_string(costume));
}

void scaleAboutCentre(eng::Node* panel, float scale) {
    if (!panel) return;
    const eng::Size size = panel->getContentSize();
    const eng::Vec2 pivot = panel->getAnchorPointInPoints();
    const eng::Vec2 centre{size.width / 2, size.height / 2};
    panel->setScale(scale);
    // Makes up for scaling about the anchor: a 720 by 1280 panel anchored at its corner and scaled
    // to 0.9 moves by (36, 64). It expects a panel still at scale 1, since a second call would add
    // its shift to the first.
    panel->setPosition(panel->getPosition() + (centre - pivot) * (1 - scale));
}

}  // namespace hub
