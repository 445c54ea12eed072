/*
 * Offers the player a gift for watching a video during a level, then pays it out. hasVideo puts a
 * button on the board, a tap on it starts the video through SDKUtil, and videoResult looks up
 * which type of video ran and passes on to rewardGift or extraMovesReward. The flag videoGiftAlt
 * links the two ends: it picks the look of the button and later the gift, so it has to keep its
 * value between offer and reward. Once moves drops below 1, both ends turn to the extra-moves
 * offer instead.
 */
#include "app/AudioUtils.h"
#include "app/DataManager.h"
#include "app/GameScene.h"
#include "app/MyUtils.h"
#include "app/PropSystem.h"
#include "app/SDKUtil.h"
#include "app/SpinAnimation.h"
#include "board/BaseBox.h"
#include "board/GameKernel.h"
#include "engine/actions.h"
#include "engine/armature.h"
#include "engine/director.h"
#include "engine/easing.h"
#include "engine/label.h"
#include "engine/log.h"
#include "engine/particle.h"
#include "engine/random.h"
#include "engine/skeleton.h"
#include "engine/sprite.h"
#include "engine/ui_layout_panel.h"
#include "levelplay/LevelPlayConstants.h"

using namespace levelplay;

namespace {
constexpr const char* kFirstGiftSkeleton = "petgift";
constexpr const char* kSecondGiftSkeleton = "daoju_ad";
constexpr const char* kGiftArmature = "jiangpingzhanshi02";
constexpr const char* kChangeEffect = "lizi/change.plist";
constexpr const char* kFlashPicture = "lizi/r.png";
constexpr const char* kCoinPicture = "level/jinbi.png";
constexpr const char* kCarrotPicture = "pet/luobo.png";
constexpr const char* kCountFont = "fonts/shuzilbtn.fnt";

// Used here only to choose the names of logged events; the gifts are the same in either scene.
bool arena() { return GameScene::g_sceneType == 1; }

void event(const char* category, const char* name) { SDKUtil::getInstance()->addUserEvent(category, name); }
void analytics(const char* name) { SDKUtil::getInstance()->FirebaselogEvent(name, "", "", ""); }

// Ends an effect: wait for hold seconds, fade out, then detach the node from its parent, so
// callers need not keep track of it. A hold of 0 starts the fade at once.
eng::FiniteTimeAction* fadeAndGo(float hold) {
    return eng::Sequence::create(eng::DelayTime::create(hold), eng::FadeOut::create(kGiftFadeSeconds),
                                 eng::RemoveSelf::create());
}
}  // namespace

// Starting with both flags false, the first call with a ready video sets earlyLevel and offers
// gift 3, the second sets videoGiftAlt and offers gift 2, and the third returns early. The result
// is true on every path, so it does not tell a caller whether a button appeared.
bool GameKernel::hasVideo(int videoReady) {
    if (moves < 1) {
        showVideoOutofMove(videoReady);
        return true;
    }
    // Leaving before the flags are touched means that a call without a ready video does not use up
    // one of the offers.
    if (videoReady != 1) return true;
    if (!videoGiftAlt) {
        if (earlyLevel) {
            videoGiftAlt = true;
            // Both offers use the same name, so the earlier button goes before the new one is
            // added.
            if (boardNode) boardNode->removeChildByName(kOfferButtonName);
        } else {
            earlyLevel = true;
        }
    } else {
        if (earlyLevel) return true;
        earlyLevel = true;
    }
    event("bonus", "game_rainbow_show");
    analytics(arena() ? "arena_10moves_prop_show" : "game_10moves_prop_show");
    outOfMovePanel = nullptr;
    if (!boardNode) return true;
    eng::ui::Layout* button = eng::ui::Layout::create();
    if (!button) return true;
    button->setName(kOfferButtonName);
    button->setAnchorPoint({0.5f, 0.5f});
    // The button starts at touchStart with scale 0 and grows there before it jumps to its resting
    // place.
    button->setPosition(touchStart);
    button->setContentSize({kOfferButtonSize, kOfferButtonSize});
    button->setCascadeOpacityEnabled(true);
    button->setTouchEnabled(true);
    button->setScale(0.0f);
    boardNode->addChild(button, kZOfferButton);
    // The first skeleton goes with gift 3, coins and a carrot; the second goes with gift 2, a
    // colour bomb.
    const char* skeleton = videoGiftAlt ? kSecondGiftSkeleton : kFirstGiftSkeleton;
    if (eng::SkeletonData* data = SpinAnimation::getInstance()->getSkeletonData(skeleton)) {
        if (eng::SkeletonAnimation* look = eng::SkeletonAnimation::createWithData(data)) {
            look->setPosition(kOfferButtonSize / 2, 0.0f);
            look->setAnimation(0, "animation2", true);
            look->setScale(visibleSize.width > kDesignWidth ? kOfferSkeletonWide / visibleSize.width : kOfferSkeletonScale);
            button->addChild(look, kZOfferSkeleton);
        }
    } else {
        eng::log("GameKernel: no \"%s\" skeleton, the video offer shows without it", skeleton);
    }
    AudioUtils::playSound("music/spin_1.mp3");
    // The last step pops and jumps at the same time. boardPos is subtracted from the rest point
    // because the button is a child of boardNode and is placed relative to it.
    button->runAction(eng::Sequence::create(
        eng::ScaleTo::create(kOfferGrowSeconds, 1.0f), eng::DelayTime::create(kOfferHoldSeconds),
        eng::Spawn::create(eng::Sequence::create(eng::ScaleTo::create(kOfferPopSeconds, kOfferPopScale),
                                                 eng::ScaleTo::create(kOfferSettleSeconds, 1.0f)),
                           eng::JumpTo::create(kOfferJumpSeconds, kOfferRestPoint - boardPos, kOfferJumpHeight, 1))));
    button->addTouchEventListener([this](eng::Widget* sender, eng::TouchEventType type) {
        MyUtils::TouchCallBack2(sender, type);
        // Only the release of a touch counts, and only while canTouch is set and bonusTime is not.
        // The tap leaves the button in place; videoResult removes it when the reward arrives.
        if (type != eng::TouchEventType::Ended || !canTouch || bonusTime) return;
        if (earlyLevel) {
            event("bonus", "pet_ad_click");
        } else {
            event("bonus", arena() ? "arena_10moves_ad_click" : "10moves_ad_click");
            analytics(arena() ? "arena_10moves_prop_click" : "game_10moves_prop_click");
        }
        SDKUtil::getInstance()->playVideo(this, nullptr, kInLevelOfferVideo);
    });
    return true;
}

// Goes by the type SDKUtil holds at this moment; the argument is unused, and a type other than
// these two has no effect.
void GameKernel::videoResult(eng::Object*) {
    const VideoType type = SDKUtil::getInstance()->videoType;
    if (type == kInLevelOfferVideo) {
        videoResult();
    } else if (type == kExtraMovesVideo) {
        // A late reward, after the player gave up or bought the moves, finds no offer open.
        if (!outOfMoveOffer || moves >= 1) {
            eng::log("GameKernel: an extra-moves video came with no offer open; nothing granted");
            return;
        }
        // Counted after the guard, so a late video does not raise the number.
        outOfMoveVideos += 1;
        videoResult();
    }
}

void GameKernel::videoResult() {
    // The move count decides before the video type: below 1, only an extra-moves video pays, and
    // the button and the gift are left alone.
    if (moves < 1) {
        if (SDKUtil::getInstance()->videoType == kExtraMovesVideo) extraMovesReward();
        return;
    }
    AudioUtils::playSound("music/spill.mp3");
    if (boardNode) boardNode->removeChildByName(kOfferButtonName);
    if (earlyLevel) {
        event("bonus", "pet_ad_get");
    } else {
        event("bonus", arena() ? "arena_10moves_ad_get" : "10moves_ad_get");
        analytics(arena() ? "arena_10moves_prop_get" : "game_10moves_prop_get");
    }
    rewardGift(videoGiftAlt ? 2 : 3);
}

// Each part has its own null check, so the piece still changes when the particles or the flash
// cannot be created. The effects are added to this node and not to boardNode, so the point must be
// in this node's coordinates and belong to the same cell.
void GameKernel::changeToColourBomb(int col, int row, const eng::Vec2& at) {
    if (eng::ParticleSystem* change = eng::ParticleSystem::create(kChangeEffect)) {
        change->setPosition(at);
        addChild(change, kZFlight);
        change->runAction(eng::Sequence::create(eng::DelayTime::create(kChangeEffectSeconds), eng::RemoveSelf::create()));
    }
    if (BaseBox* piece = boxes[col][row]) {
        // Takes back the kReservedZ that rewardGift put on the piece.
        piece->setLocalZOrder(kRestZ);
        piece->setSpecial(board::kSpecialColourBomb);
    }
    if (eng::Sprite* flash = eng::Sprite::create(kFlashPicture)) {
        flash->setOpacity(kChangeFlashOpacity);
        flash->setPosition(at);
        addChild(flash, kZFlight);
        // The easing spans growing and shrinking as one motion; RemoveSelf stays outside it and
        // runs last.
        flash->runAction(eng::Sequence::create(
            eng::EaseIn::create(
                eng::Sequence::create(eng::ScaleTo::create(kChangeFlashGrowSeconds, kChangeFlashScale),
                                      eng::Spawn::create(eng::ScaleTo::create(kChangeFlashFadeSeconds, 0.0f),
                                                         eng::FadeOut::create(kChangeFlashFadeSeconds))),
                kChangeFlashEase),
            eng::RemoveSelf::create()));
    }
}

// Kind 2 changes a random piece on the board, kind 3 shows and pays coins and a carrot, and any
// other kind does nothing.
void GameKernel::rewardGift(int kind) {
    if (kind == 2) {
        std::vector<std::pair<int, int>> candidates = plainPieces(true);
        // With no candidate the gift ends here, which also keeps the modulo below from dividing by
        // zero. With 5 candidates, a draw of 12 picks index 2.
        if (candidates.empty()) return;
        const auto [col, row] = candidates[eng::Random::next() % static_cast<int>(candidates.size())];
        boxes[col][row]->setLocalZOrder(kReservedZ);
        changeToColourBomb(col, row, getActualPoint(getPoint(col, row)));
        return;
    }
    if (kind != 3) return;
    AudioUtils::playSound("music/get_coin.mp3");
    const eng::Size window = eng::Director::instance().getWinSize();
    const eng::Vec2 centre(window.width / 2, window.height / 2);
    if (eng::ui::Layout* dim = eng::ui::Layout::create()) {
        dim->setContentSize(window);
        dim->setBackGroundColorType(eng::ui::BackgroundType::Solid);
        dim->setBackGroundColor({0, 0, 0});
        dim->setBackGroundColorOpacity(kDimOpacity);
        dim->setTouchEnabled(true);
        addChild(dim, kZGiftDim);
        dim->runAction(fadeAndGo(kGiftDimSeconds));
    }
    if (eng::Armature* show = eng::Armature::create(kGiftArmature)) {
        show->setPosition(centre);
        show->setScale(kGiftShowStartScale);
        addChild(show, kZGift);
        show->playByIndex(0, true);
        show->runAction(eng::Sequence::create(eng::ScaleTo::create(kGiftShowGrowSeconds, kGiftShowScale),
                                              fadeAndGo(kGiftShowHoldSeconds)));
    }
    // Falls back to an empty node when the picture cannot be loaded, so the callers still have
    // something to run actions on. That matters for the coin, whose action pays the reward.
    // Cascading opacity lets the count fade together with its picture.
    auto item = [this](const char* picture, const eng::Vec2& at, const char* count, float countY) -> eng::Node* {
        eng::Sprite* sprite = eng::Sprite::create(picture);
        eng::Node* node = sprite ? static_cast<eng::Node*>(sprite) : eng::Node::create();
        node->setPosition(at);
        node->setCascadeOpacityEnabled(true);
        addChild(node, kZGift);
        if (eng::Label* label = eng::Label::createWithBMFont(kCountFont, count)) {
            label->setPosition(node->getContentSize().width / 2, countY);
            node->addChild(label, kZGiftCount);
        }
        return node;
    };
    // The count texts are fixed here while the coins paid come from kGiftCoins, so a change to one
    // needs the other.
    eng::Node* coin = item(kCoinPicture, centre - eng::Vec2(kGiftItemDx, 0), "x10", 0.0f);
    eng::Node* carrot = item(kCarrotPicture, centre + eng::Vec2(kGiftItemDx, 0), "x1", kGiftCarrotCountY);
    carrot->runAction(eng::Sequence::create(eng::ScaleTo::create(kGiftPopSeconds, kGiftPopScale),
                                            eng::ScaleTo::create(kGiftSettleSeconds, 1.0f), fadeAndGo(kGiftHoldSeconds)));
    // The payment is a step of the coin's own sequence, made after pop, settle and hold, so the
    // coin must keep running until then. The carrot waits equally long, and both start fading
    // together.
    coin->runAction(eng::Sequence::create(
        eng::ScaleTo::create(kGiftPopSeconds, kGiftPopScale), eng::ScaleTo::create(kGiftSettleSeconds, kGiftCoinRestScale),
        eng::DelayTime::create(kGiftHoldSeconds), eng::CallFunc::create([] {
            PropSystem::getInstance()->coin = MyUtils::saturatingAdd(PropSystem::getInstance()->coin, kGiftCoins);
            DataManager::getInstance()->setLoBo(1, 1);
            // Saving comes after both amounts are updated, so one save covers them.
            PropSystem::getInstance()->SaveData();
            SDKUtil::getInstance()->FireEarnCurrency("coin", kGiftCoins);
        }),
        fadeAndGo(0.0f)));
}
