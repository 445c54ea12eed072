/*
 * Opens the ready level or star chest, grants its three cards and plays the deal, then offers a
 * rewarded video for a second deal. The stage field decides what a tap means: tapClaim moves it
 * from 0 to 1 and from 1 to 2, and a video result moves it from 2 to 3. Both deals go through
 * getReward, which grants and saves before it schedules the show in dealShow, and showNextButton
 * ends that show. The full-window blocker is switched on before a show and off once the next
 * button has appeared, so taps made in between do not reach the buttons.
 */
#include "rewards/ChestOpenLayer.h"

#include <iterator>
#include <string>
#include <vector>

#include "app/AudioUtils.h"
#include "app/DataManager.h"
#include "app/JumpScene.h"
#include "app/MyUtils.h"
#include "app/PropSystem.h"
#include "app/SDKUtil.h"
#include "app/SpinAnimation.h"
#include "engine/actions.h"
#include "engine/armature.h"
#include "engine/director.h"
#include "engine/easing.h"
#include "engine/label.h"
#include "engine/log.h"
#include "engine/notification_center.h"
#include "engine/skeleton.h"
#include "engine/sprite.h"
#include "engine/ui_button.h"
#include "engine/ui_layout.h"
#include "engine/ui_layout_panel.h"
#include "hub/LevelScene.h"
#include "levelplay/LevelPopups.h"
#include "rewards/RewardConstants.h"
#include "rewards/RewardPopup.h"

using namespace rewards;

namespace {

// Node names must match those in the loaded layout, since children are found by name alone.
constexpr const char* kPanelName = "layer";
constexpr const char* kBackgroundName = "beijin";
constexpr const char* kCardPicture = "baoxiang/guang231.png";
constexpr const char* kCardBack = "baoxiang/wenhao.png";
constexpr const char* kCountFont = "fonts/shuzilbtn.fnt";
constexpr const char* kCardGlow = "baoxiangpai";
constexpr const char* kClaimArt = "main/btntext/Claim (2).png";
// Indexed by card code, so the order must follow the cases of grantCard: entry 0 is the coin
// picture, entry 5 the one for addOutTool1.
constexpr const char* kIcons[] = {"level/jinbi.png",    "level/aixin.png",    "box/tool_1.png",     "box/tool_2.png",
                                  "box/tool_3.png",     "play/out_tool1.png", "play/out_tool2.png", "play/out_tool3.png"};
constexpr int kIconCount = static_cast<int>(std::size(kIcons));

// Codes of cards 1, 2, 3 by row.
constexpr int kLevelTable[kChestRows][ChestOpenLayer::kCardCount] = {
    {0, 6, 3}, {0, 6, 1}, {0, 3, 1}, {0, 6, 3}, {0, 6, 1}, {0, 6, 3}, {0, 6, 1}, {0, 3, 1}, {0, 6, 3}, {0, 6, 1}};
// Card 2 is code 1 in every row; card 3 is code 5 except in rows 4 and 9, where it is code 6.
constexpr int kStarTable[kChestRows][ChestOpenLayer::kCardCount] = {
    {0, 1, 5}, {0, 1, 5}, {0, 1, 5}, {0, 1, 5}, {0, 1, 6}, {0, 1, 5}, {0, 1, 5}, {0, 1, 5}, {0, 1, 5}, {0, 1, 6}};
// Counts go by card position, not by code: the first card of a level chest is 15 coins whichever
// row applies.
constexpr int kLevelCounts[ChestOpenLayer::kCardCount] = {15, 1, 1};
constexpr int kStarCounts[ChestOpenLayer::kCardCount] = {10, 1, 1};

// Index 0 the level chest, 1 the star chest.
constexpr const char* kSkeletons[] = {"kaixiang1", "kaixiang2"};
// The Events arrays are sent through addUserEvent under "bonus" and the Logs arrays through
// FirebaselogEvent; all keep the same level, star order, because one index k serves them all.
constexpr const char* kOpenEvents[] = {"lv_box_open", "star_box_open"};
constexpr const char* kClaimEvents[] = {"lv_box_claim", "star_box_claim"};
constexpr const char* kAdClickEvents[] = {"lv_box_ad_click", "star_box_ad_click"};
constexpr const char* kAdGetEvents[] = {"lv_box_ad_get", "star_box_ad_get"};
constexpr const char* kShowLogs[] = {"map_level_ad_show", "map_star_ad_show"};
constexpr const char* kClickLogs[] = {"map_level_ad_click", "map_star_ad_click"};
constexpr const char* kGetLogs[] = {"map_level_ad_get", "map_star_ad_get"};

}  // namespace

ChestOpenLayer* ChestOpenLayer::create() { return eng::make<ChestOpenLayer>(); }

// Pure lookup with no state, so the second deal yields the same cards as the first while the
// highest level is unchanged.
ChestOpenLayer::Card ChestOpenLayer::cardFor(int chestKind, int maxLevel, int index) {
    // The empty card is code 0 with count 0, which grants zero coins.
    if (index < 0 || index >= kCardCount) return {};
    // With a hundred levels per row, level 250 gives 249 / 100 = 2, so a level chest deals {0, 3,
    // 1}; level 1001 gives 10 % 10 = 0 and starts the table again.
    int row = (maxLevel - 1) / kLevelsPerRow % kChestRows;
    // Division truncates toward zero, so level 0 already lands on row 0; from level -99 down the
    // remainder can be negative and would index before the table.
    if (row < 0) row = 0;  // a highest level below 1 reads as level 1
    const bool star = chestKind == kStarChestKind;
    return {star ? kStarTable[row][index] : kLevelTable[row][index], star ? kStarCounts[index] : kLevelCounts[index]};
}

void ChestOpenLayer::grantCard(const Card& card, int chestKind) {
    PropSystem* wallet = PropSystem::getInstance();
    switch (card.code) {
        case 0: wallet->coin = MyUtils::saturatingAdd(wallet->coin, card.count); break;
        case 1: {
            DataManager* data = DataManager::getInstance();
            // The card's count plays no part here: the life is set from the maximum life, and the
            // chest kind is passed as the life type.
            data->setLifeType(data->getMaxLife(), chestKind == kStarChestKind ? kStarChestKind : kLevelChestKind);
            break;
        }
        case 2: wallet->addTool1(card.count); break;
        case 3: wallet->addTool2(card.count); break;
        case 4: wallet->addTool3(card.count); break;
        case 5: wallet->addOutTool1(card.count); break;
        case 6: wallet->addOutTool2(card.count); break;
        case 7: wallet->addOutTool3(card.count); break;
        default: eng::log("ChestOpenLayer: no reward of code %d", card.code); break;
    }
}

bool ChestOpenLayer::init() {
    if (!BaseLayer::init()) return false;
    setName(kindName());
    // Must be set before initUi, which picks the skeleton, the log names and the chest's turn
    // through isStar.
    kind = LevelScene::chest_type == kStarChestKind ? kStarChestKind : kLevelChestKind;
    winSize = eng::Director::instance().getVisibleSize();
    blocker = eng::ui::Layout::create();
    blocker->setName("chest_blocker");
    blocker->setContentSize(winSize);
    // Starts off so the closed chest can be tapped; z-order 2000 puts it above the layout that
    // initUi adds, so once enabled it takes touches first.
    blocker->setTouchEnabled(false);
    addChild(blocker, 2000);
    initUi();
    // The nullptr argument selects the overload taking an Object, which checks the video type
    // before anything is paid.
    levelpopup::observeVideo(this, kChestVideo, [this] { videoResult(nullptr); });
    return true;
}

// The video observer captures this, so it must not outlive the layer.
ChestOpenLayer::~ChestOpenLayer() { eng::NotificationCenter::instance().removeAll(this); }

void ChestOpenLayer::initUi() {
    const int k = isStar() ? 1 : 0;
    eng::ui::LoadedLayout layout = eng::ui::LayoutLoader::load(kLayout);
    root = layout.root;
    if (root) {
        root->setAnchorPoint({0.5f, 0.5f});
        root->setPosition(winSize.width / 2, winSize.height / 2);
        addChild(root);
    }
    levelpopup::playFrames(layout.timeline, kChestOpenFrom, kChestOpenTo);
    panel = root ? root->getChildByName(kPanelName) : nullptr;
    // A missing panel is logged but not fatal: every later use of panel, chest and the buttons
    // tests for null.
    if (root && !panel) eng::log("ChestOpenLayer: %s has no %s", kLayout, kPanelName);
    eng::Node* background = root ? root->getChildByName(kBackgroundName) : nullptr;
    eng::Node* placeholder = nullptr;
    if (panel) {
        glow = panel->getChildByName("dachao_1");
        closeButton = panel->getChildByName<eng::ui::Button>("Button_x");
        claimButton = panel->getChildByName<eng::ui::Button>("Button_claim");
        videoButton = panel->getChildByName<eng::ui::Button>("Button_video");
        placeholder = panel->getChildByName("xxbaoxiang");
    }
    // Stays hidden until collect reveals it, so the chest cannot be left through it before the
    // first deal has been claimed.
    if (closeButton) closeButton->setVisible(false);
    // The placeholder only marks where the skeleton goes; its position is read below.
    if (placeholder) placeholder->setVisible(false);

    SDKUtil* sdk = SDKUtil::getInstance();
    if (sdk->hasVideo()) sdk->FirebaselogEvent(kShowLogs[k], "", "", "");
    AudioUtils::playSound("music/sfx_chest_land.mp3");

    if (panel)
        if (eng::SkeletonData* data = SpinAnimation::getInstance()->getSkeletonData(kSkeletons[k])) {
            chest = eng::SkeletonAnimation::createWithData(data);
            const eng::Vec2 at = placeholder ? placeholder->getPosition() : eng::Vec2{};
            chest->setPosition(at.x, at.y - kChestDrop);
            chest->setScale(kChestScale);
            if (isStar()) chest->setRotationSkewY(180.0f);
            chest->setAnimation(0, "animation", true);
            // The mixes cover the cycle the chest goes through: idle "animation", "animation2" on
            // opening, "animation3" as cards fly out, then back to idle in collect.
            chest->setMix("animation", "animation2", kChestMixSeconds);
            chest->setMix("animation2", "animation3", kChestMixSeconds);
            chest->setMix("animation3", "animation", kChestMixSeconds);
            panel->addChild(chest);
        }

    const float w = winSize.width;
    // At 0.9 of the design width the panel shrinks to 0.9, the background grows to about 1.11, and
    // the close button is raised by 0.1 * kDesignHeight * kNarrowHeightShare. At 1.1 times the
    // design width only the background is scaled, to 1.1.
    if (w < MyUtils::kDesignWidth) {
        if (panel) panel->setScale(w / MyUtils::kDesignWidth);
        if (background) background->setScale(MyUtils::kDesignWidth / w);
        if (closeButton)
            closeButton->setPositionY(closeButton->getPositionY() +
                                      (1 - w / MyUtils::kDesignWidth) * kDesignHeight * kNarrowHeightShare);
    } else if (background) {
        background->setScale(w / MyUtils::kDesignWidth);
    }

    using rewardpopup::Feedback;
    rewardpopup::onTap(claimButton, Feedback::Squeeze, [this] { tapClaim(); }, true);
    rewardpopup::onTap(videoButton, Feedback::Squeeze, [this] { tapVideo(); }, true);
    rewardpopup::onTap(closeButton, Feedback::Squeeze, [this] {
        // Blocks further taps while the scene change is pending; the callback in leave releases
        // it.
        blocker->setTouchEnabled(true);
        SDKUtil::getInstance()->addInterstitialEvent(kChestLeftInterstitial);
        leave();
    }, true);
}

// One button serves two taps: in stage 0 it opens the chest, in stage 1 it claims the dealt cards.
// In stages 2 and 3 a tap does nothing.
void ChestOpenLayer::tapClaim() {
    if (stage == 1) {
        collect();
        return;
    }
    if (stage != 0) return;
    blocker->setTouchEnabled(true);
    // Set before getReward, because showNextButton later chooses its button by stage.
    stage = 1;
    if (claimButton) claimButton->runAction(eng::FadeOut::create(kFadeSeconds));
    if (glow) glow->runAction(eng::FadeOut::create(kFadeSeconds));
    // Recorded with the cards' grant, whose one save writes both.
    int& ready = isStar() ? LevelScene::chestnumofstar : LevelScene::chestnumoflevel;
    // Must read the ready counter before it is zeroed below, since ready is a reference to the
    // hub's static value.
    DataManager::getInstance()->setBoxChest(kind, ready);
    SDKUtil::getInstance()->addUserEvent("bonus", kOpenEvents[isStar() ? 1 : 0]);
    ready = 0;
    // Moves the hub's tab marker over to the map tab; each link may be missing, in which case the
    // marker stays where it is.
    if (LevelScene* hub = LevelScene::myLevelScene)
        if (eng::Sprite* tabBar = hub->getTabBar())
            if (eng::Node* marker = tabBar->getChildByName(LevelScene::kTabMarkerName))
                if (eng::Node* mapTab = tabBar->getChildByName(LevelScene::kMapTabName))
                    marker->setPosition(mapTab->getPositionX(), 30.0f);
    getReward();
}

// Runs once for the opening tap and once for the video result. The callers set stage first, so
// neither path can reach it twice in one layer.
void ChestOpenLayer::getReward() {
    blocker->setTouchEnabled(true);
    const int maxLevel = DataManager::getInstance()->getMaxLv(0);
    for (int i = 0; i < kCardCount; ++i) {
        cards[i] = cardFor(kind, maxLevel, i);
        grantCard(cards[i], kind);
    }
    // One save after the loop, so the three cards are written together rather than one by one.
    PropSystem::getInstance()->SaveData();
    if (chest) chest->setAnimation(0, "animation2", false);
    // The delay lets the opening animation play before the first card appears. The cards are
    // already paid, so the show carries no reward state.
    runAction(eng::Sequence::create(eng::DelayTime::create(kDealDelay), eng::CallFunc::create([this] { dealShow(); })));
}

void ChestOpenLayer::dealShow() {
    // Without a panel there is nothing to deal onto, but the flow must still reach showNextButton
    // or the blocker would stay on.
    if (!panel) {
        showNextButton();
        return;
    }
    const eng::Size size = panel->getContentSize();
    const float cardY = size.height - kCardsBelowTop;
    const eng::Vec2 chestAt = chest ? chest->getPosition() : eng::Vec2{size.width / 2, cardY};
    for (int i = 0; i < kCardCount; ++i) {
        // The offsets are -1, 0 and 1 times the spacing, which centres the middle card on the
        // panel.
        const eng::Vec2 place{size.width / 2 + kCardSpacing * static_cast<float>(i - 1), cardY};
        eng::Sprite* card = eng::Sprite::create(kCardPicture);
        if (!card) {
            // The last card normally ends the show, so if its picture fails to load the next
            // button has to be brought in here.
            if (i == kCardCount - 1) showNextButton();
            continue;
        }
        // collect shrinks the first deal's cards to nothing but leaves them in the panel; they
        // must go before new ones take the same tags.
        panel->removeChildByTag(kCardTagBase + i);
        card->setPosition(chestAt.x, chestAt.y - kCardStartDrop);
        card->setScale(kCardStartScale);
        // The card starts half a turn round and makes two quarter turns: 180 + 90 + 90 = 360, face
        // on. The back gets its own 180 below to cancel the card's starting turn.
        card->setRotationSkewY(180.0f);
        card->setVisible(false);
        panel->addChild(card, 1, kCardTagBase + i);
        const eng::Size cs = card->getContentSize();
        const eng::Vec2 centre{cs.width / 2, cs.height / 2};
        const int code = cards[i].code;
        if (code >= 0 && code < kIconCount)
            if (eng::Sprite* icon = eng::Sprite::create(kIcons[code])) {
                icon->setPosition(centre);
                card->addChild(icon);
            }
        if (eng::Label* count = eng::Label::createWithBMFont(kCountFont, "x" + std::to_string(cards[i].count))) {
            count->setPosition(cs.width / 2, cs.height / 3);
            card->addChild(count, 1);
        }
        eng::Sprite* back = eng::Sprite::create(kCardBack);
        if (back) {
            back->setPosition(centre);
            back->setRotationSkewY(180.0f);
            // Order 2 keeps the back over the icon and the count until the flip hides it.
            card->addChild(back, 2);
        }
        eng::SkeletonAnimation* box = chest;
        const float fi = static_cast<float>(i);
        const std::string cardSound = "music/sfx_chest_card" + std::to_string(i + 1) + ".mp3";
        // Card i waits i seconds, flies out for 0.3, turns for 0.15, then turns and settles for
        // 0.4, the longest branch being 0.15 + 0.25. That is 0.85 seconds of movement, so each
        // card lands before the next starts, and the last is done 2.85 seconds into the deal.
        std::vector<eng::FiniteTimeAction*> steps = {
            eng::DelayTime::create(fi),
            eng::CallFunc::create([card, box] {
                AudioUtils::playSound("music/sfx_chest_open.mp3");
                if (box) box->setAnimation(0, "animation3", false);
                card->setVisible(true);
            }),
            eng::Spawn::create(eng::ScaleTo::create(0.3, 1.5f),
                               eng::EaseBackOut::create(eng::JumpTo::create(0.3, {size.width / 2, cardY}, 20.0f, 1))),
            eng::RotateYBy::create(0.15, 90.0f),
            eng::CallFunc::create([back] {
                // The card is edge on at this point, so the swap from back to face is not seen.
                if (back) back->setVisible(false);
            }),
            eng::Spawn::create(
                eng::RotateYBy::create(0.15, 90.0f), eng::CallFunc::create([cardSound] { AudioUtils::playSound(cardSound.c_str()); }),
                eng::Sequence::create(eng::MoveBy::create(0.1, {100.0f - 100.0f * fi, 0.0f}), eng::MoveTo::create(0.1, place),
                                      eng::CallFunc::create([card, centre] {
                                          if (eng::Armature* shine = eng::Armature::create(kCardGlow)) {
                                              shine->setPosition(centre);
                                              card->addChild(shine, -1);
                                              shine->playByIndex(0);
                                          }
                                      })),
                eng::Sequence::create(eng::DelayTime::create(0.15), eng::EaseBackOut::create(eng::ScaleTo::create(0.25, 1.0f))))};
        // Only the last card carries this step, which keeps the blocker on until all three are
        // down.
        if (i == kCardCount - 1) steps.push_back(eng::CallFunc::create([this] { showNextButton(); }));
        card->runAction(eng::Sequence::create(steps));
    }
}

void ChestOpenLayer::showNextButton() {
    // After the video deal the video button returns as a claim button: it gets the claim picture,
    // loses its ad sign, and tapVideo treats its tap as leaving.
    eng::ui::Button* button = stage == 3 ? videoButton : claimButton;
    if (button) {
        if (eng::Node* art = button->getChildByName("Claim_5")) rewardpopup::setPicture(art, kClaimArt);
        if (stage == 3)
            if (eng::Node* sign = button->getChildByName("ADS_9")) sign->setVisible(false);
        button->setVisible(true);
    }
    if (glow) glow->runAction(eng::FadeIn::create(kFadeSeconds));
    if (!button) {
        blocker->setTouchEnabled(false);
        return;
    }
    // The blocker is released only when the fade-in ends, so a button still appearing cannot be
    // tapped.
    eng::ui::Layout* guard = blocker;
    button->runAction(eng::Sequence::create(eng::FadeIn::create(kFadeSeconds),
                                            eng::CallFunc::create([guard] { guard->setTouchEnabled(false); })));
}

void ChestOpenLayer::collect() {
    blocker->setTouchEnabled(true);
    // From here tapClaim ignores taps, and a video result becomes payable.
    stage = 2;
    SDKUtil::getInstance()->addUserEvent("bonus", kClaimEvents[isStar() ? 1 : 0]);
    if (panel)
        for (int i = 0; i < kCardCount; ++i)
            if (eng::Node* card = panel->getChildByTag(kCardTagBase + i))
                card->runAction(eng::Sequence::create(eng::DelayTime::create(0.2 + 0.1 * i),
                                                      eng::EaseBackIn::create(eng::ScaleTo::create(0.3, 0.0f))));
    if (chest)
        chest->runAction(eng::Sequence::create(eng::DelayTime::create(0.5),
                                               eng::EaseBackIn::create(eng::ScaleTo::create(0.3, 0.4f)), eng::Hide::create()));
    // Gone at 0.9 seconds and fully back at 1.7, the same moment the video button below reaches
    // full size (0.9 + 0.3 + 0.5).
    if (glow)
        glow->runAction(eng::Sequence::create(eng::DelayTime::create(0.6), eng::EaseBackIn::create(eng::ScaleTo::create(0.3, 0.0f)),
                                              eng::DelayTime::create(0.3),
                                              eng::EaseBackOut::create(eng::ScaleTo::create(0.5, 1.0f))));
    if (!claimButton) return;
    claimButton->runAction(eng::Sequence::create(
        eng::DelayTime::create(0.6), eng::EaseBackIn::create(eng::ScaleTo::create(0.3, 0.0f)), eng::CallFunc::create([this] {
            // Runs at 0.9 seconds, after the chest hid itself at 0.8, so the switch back to idle
            // happens out of sight.
            if (chest) chest->setAnimation(0, "animation", true);
            claimButton->setVisible(false);
            eng::ui::Layout* guard = blocker;
            if (videoButton) {
                videoButton->setScale(0);
                videoButton->setVisible(true);
                videoButton->runAction(eng::Sequence::create(
                    eng::DelayTime::create(0.3), eng::EaseBackOut::create(eng::ScaleTo::create(0.5, 1.0f)),
                    eng::CallFunc::create([guard] { guard->setTouchEnabled(false); })));
            } else {
                // With no video button to wait for, the blocker is released at once and the close
                // button is the way out.
                guard->setTouchEnabled(false);
            }
            if (chest) {
                chest->setVisible(true);
                chest->runAction(eng::EaseBackIn::create(eng::ScaleTo::create(0.5, kChestScale)));
            }
            if (closeButton) {
                closeButton->setOpacity(0);
                closeButton->setVisible(true);
                closeButton->runAction(eng::FadeIn::create(kFadeSeconds));
            }
        })));
}

void ChestOpenLayer::tapVideo() {
    // In stage 3 this button is the final claim; those cards are already granted, so all that
    // remains is to leave.
    if (stage != 2) {
        leave();
        return;
    }
    SDKUtil* sdk = SDKUtil::getInstance();
    const int k = isStar() ? 1 : 0;
    if (sdk->hasVideo()) {
        sdk->addUserEvent("bonus", kAdClickEvents[k]);
        sdk->FirebaselogEvent(kClickLogs[k], "", "", "");
        // Nothing is granted here; payment waits for the result that the observer set up in init
        // delivers.
        sdk->playVideo(this, nullptr, kChestVideo);
        return;
    }
    // The stage stays 2, so the player can try again or close.
    levelpopup::showLoadingMessage(tipHolder, panel, levelpopup::centreX(panel), videoButton);
}

void ChestOpenLayer::videoResult(eng::Object*) {
    if (SDKUtil::getInstance()->videoType == kChestVideo) videoResult();
}

void ChestOpenLayer::videoResult() {
    // A repeated result finds stage 3 and a result after leaving finds the flag set, so neither
    // pays.
    if (stage != 2 || leaving) return;
    if (closeButton)
        closeButton->runAction(eng::Sequence::create(eng::FadeOut::create(kFadeSeconds), eng::Hide::create()));
    if (videoButton) videoButton->runAction(eng::FadeOut::create(kFadeSeconds));
    if (glow) glow->runAction(eng::FadeOut::create(kFadeSeconds));
    stage = 3;
    const int k = isStar() ? 1 : 0;
    SDKUtil::getInstance()->addUserEvent("bonus", kAdGetEvents[k]);
    SDKUtil::getInstance()->FirebaselogEvent(kGetLogs[k], "", "", "");
    getReward();
}

void ChestOpenLayer::leave() {
    // The flag is never reset, so a second tap cannot start another scene change.
    if (leaving) return;
    leaving = true;
    // The callback holds its own reference to the blocker and does not capture this, so it does
    // not depend on the layer still being alive when it runs.
    eng::RefPtr<eng::ui::Layout> guard(blocker);
    JumpScene::leaveUi(eng::CallFunc::create([guard] {
        guard->setTouchEnabled(false);
        eng::Director::instance().replaceScene(LevelScene::createScene());
    }));
}
