/*
 * Offers more moves when they run out, and delivers them. showVideoOutofMove builds the panel with
 * its three ways on: giving up leads to the lose layer, buying takes coins and leads to add5Step,
 * and the video button, wired in the first offer only, asks for an ad. extraMovesReward clears the
 * offer away and also goes to add5Step. outOfMoveVideos ties it together: it selects layout, price
 * and video, and later whether a colour bomb comes with the moves.
 */
#include <memory>

#include "app/AudioUtils.h"
#include "app/GameScene.h"
#include "app/MyLabel.h"
#include "app/MyUtils.h"
#include "app/PropSystem.h"
#include "app/SDKUtil.h"
#include "app/SettingsKeys.h"
#include "board/BaseBox.h"
#include "board/GameKernel.h"
#include "engine/actions.h"
#include "engine/color_layer.h"
#include "engine/easing.h"
#include "engine/log.h"
#include "engine/particle.h"
#include "engine/random.h"
#include "engine/skeleton.h"
#include "engine/sprite.h"
#include "engine/timeline.h"
#include "engine/ui_button.h"
#include "engine/ui_image.h"
#include "engine/ui_layout.h"
#include "engine/ui_layout_panel.h"
#include "engine/ui_page_view.h"
#include "levelplay/LevelPlayConstants.h"
#include "levelplay/LevelPopups.h"
#include "levelplay/LoseLayer.h"

using namespace levelplay;

namespace {
constexpr const char* kOutOfMoveSound = "music/outofmove.mp3";
constexpr const char* kAddFlyPicture = "game/add5fly.png";
constexpr const char* kMovesFivePicture = "main/tool/moves5.png";
constexpr const char* kBombCometEffect = "lizi/FX_Hero_Comet2.plist";

bool arena() { return GameScene::g_sceneType == 1; }

// The level scene's coin bar over the offer while it is up, back under the level after.
void raiseCoinBar(bool up) {
    if (!GameScene::myGameScene) return;
    if (eng::ui::Button* bar = GameScene::myGameScene->getCoinBar()) {
        bar->setLocalZOrder(up ? kZCoinBarRaised : 0);
        bar->setTouchEnabled(up);
    }
}

// Searches depth first and tests each child before going into it; the root's own name is not
// tested. A null root gives null, so a button that was not found can be passed straight in.
eng::Node* findNamed(eng::Node* root, const std::string& name) {
    if (!root) return nullptr;
    for (eng::Node* child : root->getChildren()) {
        if (child->getName() == name) return child;
        if (eng::Node* found = findNamed(child, name)) return found;
    }
    return nullptr;
}

// A bare node keeps the flight's timing when its picture is missing.
eng::Node* pictureOrNode(const char* path) {
    if (eng::Sprite* sprite = eng::Sprite::create(path)) return sprite;
    return eng::Node::create();
}
}  // namespace

// The coin bar and the dim go up before the layout is loaded, so the failure branch has to take
// both down again. While outOfMoveVideos is 0 the first offer is shown, with its opening
// animation; afterwards the later one, held still.
void GameKernel::showVideoOutofMove(int) {
    raiseCoinBar(true);
    // The old message holder was a child of an earlier panel and went with it, so the pointer must
    // not carry over into this offer.
    outOfMovePanel = nullptr;
    AudioUtils::playSound(kOutOfMoveSound);
    if (eng::ColorLayer* dim = eng::ColorLayer::create({0, 0, 0, 0})) {
        dim->setName(kOfferDimName);
        addChild(dim, kZOfferDim);
        dim->runAction(eng::FadeTo::create(kOfferDimInSeconds, kOfferDimOpacity));
    }
    const bool first = outOfMoveVideos == 0;
    eng::ui::LoadedLayout layout = eng::ui::LayoutLoader::load(first ? kFirstOfferLayout : kLaterOfferLayout);
    if (!layout) {
        // Without its buttons the offer could never close: the level is lost as if given up.
        eng::log("GameKernel: the out-of-moves offer cannot be shown; the level is lost");
        removeChildByName(kOfferDimName);
        raiseCoinBar(false);
        addResultDim();
        if (LoseLayer* lose = LoseLayer::create()) addChild(lose, kZPopup);
        return;
    }
    eng::Node* panel = layout.root;
    if (layout.timeline) {
        if (first) layout.timeline->play(0, kFirstOfferFrames);
        else layout.timeline->pause();
    }
    panel->setName(kOfferPanelName);
    panel->setAnchorPoint({0.5f, 0.5f});
    panel->setPosition(visibleSize.width / 2, visibleSize.height / 2);
    addChild(panel, kZOfferPanel);
    MyUtils::popLayer(panel);
    outOfMoveOffer = true;
    if (girl) {
        // The blend time has to be set before the animation changes, or the switch to "sadness"
        // would not use it.
        girl->setMix("idle", "sadness", kMixSeconds);
        girl->setAnimation(0, "sadness", false);
    }
    AudioUtils::playSound("music/fuhuo_1.mp3");
    const int streak = settings::get(settings::kLianshengLevel);

    eng::ui::Button* giveUp = levelpopup::findButton(panel, "Button_1");
    eng::ui::Button* video = levelpopup::findButton(panel, "Button_2");
    eng::ui::Button* buy = levelpopup::findButton(panel, "Button_3");
    // The tap handlers run long after this method has returned and each holds its own copy of the
    // captures. The shared pointer makes them all see one flag.
    auto closing = std::make_shared<bool>(false);
    // The first tap that closes the offer takes all three buttons away, so nothing else acts
    // while the panel goes.
    auto close = [this, closing, giveUp, video, buy] {
        *closing = true;
        outOfMoveOffer = false;
        for (eng::ui::Button* b : {giveUp, video, buy})
            if (b) b->setTouchEnabled(false);
    };
    auto fadeDim = [this](float seconds) {
        // The dim is looked up by name when the fade starts, since it may not have been created.
        if (eng::Node* dim = getChildByName(kOfferDimName))
            dim->runAction(eng::Sequence::create(eng::FadeOut::create(seconds), eng::RemoveSelf::create()));
    };

    levelpopup::onTap(giveUp, [this, panel, streak, closing, close, fadeDim] {
        if (*closing) return;
        if (!arena()) {
            auto* pages = dynamic_cast<eng::ui::PageView*>(findNamed(panel, "PageView_1"));
            // With a winning streak at stake the first tap does not give up: it scrolls to the
            // second page and leaves the offer open. Once the page index is no longer -1, the next
            // tap goes through.
            if (pages && pages->getCurrentPageIndex() == -1 && streak >= 1 && pages->getPages().size() > 1) {
                pages->getPages()[1]->setVisible(true);
                pages->scrollToPage(1);
                return;
            }
            if (pages && !pages->getPages().empty()) pages->getPages()[0]->setVisible(false);
            // Giving up ends the streak. The arena skips this whole block, so there a single tap
            // closes the offer and the streak stays.
            settings::set(settings::kLianshengLevel, 0);
            settings::set(settings::kLianshengNowLevel, 0);
        }
        close();
        raiseCoinBar(false);
        fadeDim(kGiveUpFadeSeconds);
        panel->runAction(eng::Sequence::create(
            eng::EaseIn::create(eng::ScaleTo::create(kGiveUpShrinkSeconds, 0.0f), kPanelEaseRate),
            eng::CallFunc::create([this] {
                // The lose layer comes from a callback after the shrinking, so it does not appear
                // on top of a panel that is still closing.
                addResultDim();
                AudioUtils::playSound(kOutOfMoveSound);
                if (LoseLayer* lose = LoseLayer::create()) addChild(lose, kZPopup);
            }),
            eng::RemoveSelf::create()));
    });

    levelpopup::onTap(buy, [this, panel, closing, close, fadeDim] {
        if (*closing) return;
        // The price follows the count before this purchase. The first one raises it from 0 to 1,
        // and from then on the later layout and price apply.
        const int price = outOfMoveVideos == 0 ? kExtraMovesPrice : kExtraMovesLaterPrice;
        PropSystem* wallet = PropSystem::getInstance();
        // Too few coins leave the offer open with its buttons working, because nothing has been
        // closed or charged yet.
        if (wallet->coin < price) return;
        close();
        outOfMoveVideos += 1;
        if (girl) girl->setAnimation(0, "idle", true);
        wallet->coin -= price;
        // The coins are saved at the tap, while the moves follow only when the panel has finished
        // closing.
        wallet->SaveData();
        SDKUtil::getInstance()->FireSpendCurrency("item_step", "coin", price);
        fadeDim(kBuyCloseSeconds);
        panel->runAction(eng::Sequence::create(
            eng::EaseIn::create(eng::Spawn::create(eng::FadeOut::create(kBuyCloseSeconds),
                                                   eng::MoveBy::create(kBuyCloseSeconds, {0.0f, -kBuyDrop}),
                                                   eng::ScaleTo::create(kBuyCloseSeconds, 0.5f)),
                                kPanelEaseRate),
            eng::CallFunc::create([this] {
                raiseCoinBar(false);
                add5Step();
            }),
            eng::RemoveSelf::create()));
        if (price == kExtraMovesLaterPrice) AudioUtils::playSound("music/spill.mp3");
        SDKUtil::getInstance()->addUserEvent("use", "daoju_3step_coin");
    });

    if (first) {
        levelpopup::onTap(video, [this, panel, video, closing] {
            if (*closing) return;
            SDKUtil* sdk = SDKUtil::getInstance();
            if (sdk->hasVideo() && outOfMoveVideos == 0) {
                sdk->addUserEvent("bonus", arena() ? "arena_lose_ad_click" : "lose_ad_click");
                sdk->FirebaselogEvent(arena() ? "arena_lose_ad_click" : "game_lose_ad_click", "", "", "");
                // The offer is not closed here, so its buttons still work if no reward comes;
                // extraMovesReward removes the panel itself.
                sdk->playVideo(this, nullptr, kExtraMovesVideo);
                return;
            }
            // Repeated taps replace the message instead of stacking copies of it.
            if (outOfMovePanel) outOfMovePanel->removeFromParent();
            eng::ui::Layout* holder = eng::ui::Layout::create();
            outOfMovePanel = holder;
            if (!holder) return;
            holder->setPosition(panel->getContentSize().width / 2, video->getPositionY() - kNotReadyBelowButton);
            panel->addChild(holder, kZNotReady);
            if (MyLabel* message = MyLabel::createFail(SDKUtil::kVideoNotReadyText)) holder->addChild(message);
        });
    } else if (auto* coin = dynamic_cast<eng::ui::ImageView*>(findNamed(buy, "coin"))) {
        coin->loadTexture(kLaterPricePicture);
    }
}

// Removes panel and dim at once, without the closing animation of the other two ways, and lowers
// the coin bar before the moves fly in.
void GameKernel::extraMovesReward() {
    SDKUtil* sdk = SDKUtil::getInstance();
    sdk->addUserEvent("bonus", arena() ? "arena_lose_ad_get" : "lose_ad_get");
    sdk->FirebaselogEvent(arena() ? "arena_lose_ad_get" : "lose_ad_get", "", "", "");
    outOfMoveOffer = false;
    removeChildByName(kOfferPanelName);
    removeChildByName(kOfferDimName);
    raiseCoinBar(false);
    add5Step();
}

// Flies the pictures in, counts the extra moves up one at a time and then returns control.
// Pictures that are missing change nothing in the timing, because the counting hangs on the node
// and not on its image.
void GameKernel::add5Step() {
    AudioUtils::playSound("music/add5move.mp3");
    const float W = visibleSize.width;
    eng::Node* fly = pictureOrNode(kAddFlyPicture);
    // Half the width puts the picture just outside the screen at both ends: one 200 wide travels
    // from -100 to W + 100.
    const float half = fly->getContentSize().width / 2;
    fly->setPosition(-half, kAddFlyY);
    addChild(fly, kZAddFly);
    fly->runAction(eng::Sequence::create(eng::MoveTo::create(kAddFlySeconds, {W + half, kAddFlyY}), eng::RemoveSelf::create()));

    const eng::Vec2 label = moveLabelPoint();
    eng::Node* five = pictureOrNode(kMovesFivePicture);
    five->setPosition(-half, kAddFlyY);
    five->setScale(kMovesFiveScale);
    addChild(five, kZMovesFive);
    // Each move is a delay followed by a callback, so the counter visibly climbs by one per
    // kMoveTickSeconds.
    std::vector<eng::FiniteTimeAction*> ticks;
    for (int i = 0; i < kExtraMoves; ++i) {
        ticks.push_back(eng::DelayTime::create(kMoveTickSeconds));
        ticks.push_back(eng::CallFunc::create([this] {
            moves += 1;
            if (girl) girl->setAnimation(0, "idle", true);
            setMove(moves);
        }));
    }
    five->runAction(eng::Sequence::create(
        eng::MoveTo::create(kMovesFiveInSeconds, {W / 2, kAddFlyY}), eng::DelayTime::create(kMovesFiveHoldSeconds),
        eng::Spawn::create(eng::ScaleTo::create(kMovesFiveJumpSeconds, kMovesFiveEndScale),
                           eng::JumpTo::create(kMovesFiveJumpSeconds, label, kMovesFiveJumpHeight, 1)),
        eng::Spawn::create(eng::ScaleTo::create(kMovesFiveOutSeconds, 0.0f), eng::FadeOut::create(kMovesFiveOutSeconds),
                           eng::Sequence::create(ticks)),
        eng::CallFunc::create([this] {
            // Touch returns only if validateBox accepts the board; otherwise exchangeBox takes
            // over and canTouch is not set here.
            if (validateBox()) canTouch = true;
            else exchangeBox();
        }),
        eng::RemoveSelf::create()));

    // A purchase has already raised the count when this runs, so the one that reaches
    // kBombGrantFrom brings the bomb itself. The board may also have no plain piece left, and then
    // the moves come alone.
    if (outOfMoveVideos < kBombGrantFrom) return;
    std::vector<std::pair<int, int>> candidates = plainPieces(false);
    if (candidates.empty()) return;
    const auto [col, row] = candidates[eng::Random::next() % static_cast<int>(candidates.size())];
    // The comet starts only after kBombCometDelay, so the piece is reserved now to keep
    // plainPieces from offering it again meanwhile.
    boxes[col][row]->setLocalZOrder(kReservedZ);
    runAction(eng::Sequence::create(eng::DelayTime::create(kBombCometDelay), eng::CallFunc::create([this, col, row] {
        eng::Node* comet = eng::ParticleSystem::create(kBombCometEffect);
        if (!comet) comet = eng::Node::create();
        comet->setPosition(visibleSize.width / 2, visibleSize.height + kBombCometAbove);
        addChild(comet, kZFlight);
        comet->runAction(eng::Sequence::create(
            eng::MoveTo::create(kBombCometSeconds, getPoint(col, row)),
            eng::CallFunc::create([this, col, row] { changeToColourBomb(col, row, getPoint(col, row)); }),
            eng::DelayTime::create(kCometTailSeconds), eng::RemoveSelf::create()));
    })));
}
