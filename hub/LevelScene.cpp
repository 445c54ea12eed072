/*
 * Runs the home screen: a top bar with lives and coins, a tab bar, a page view, and the popups and
 * guides laid over them. init first settles saved state, such as coins not yet paid in and the
 * day's resets, then builds the bars before the labels, tabs and pages that depend on them. After
 * that three timers drive it: updata refreshes the lives clock, updataCoin moves tabs and coins,
 * and updataTool shows rewards. Static members carry requests into it, so a claim left in
 * updateRew and isHasRew is picked up by the next tick. Claimed coins pass from updateRew to
 * fly_coin_num and on to the wallet, while the touch blocker and the rewarding guard hold taps
 * back.
 */
#include "hub/LevelScene.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "app/AudioUtils.h"
#include "app/DataManager.h"
#include "app/GameScene.h"
#include "app/JumpScene.h"
#include "app/LifeSystem.h"
#include "app/MyLabel.h"
#include "app/MyUtils.h"
#include "app/PropSystem.h"
#include "app/SDKUtil.h"
#include "app/SpinAnimation.h"
#include "app/StartScene.h"
#include "app/TimeRecorder.h"
#include "arena/Carnival.h"
#include "engine/actions.h"
#include "engine/armature.h"
#include "engine/clipping_node.h"
#include "engine/color_layer.h"
#include "engine/director.h"
#include "engine/easing.h"
#include "engine/event_dispatcher.h"
#include "engine/keyboard_listener.h"
#include "engine/label.h"
#include "engine/log.h"
#include "engine/particle.h"
#include "engine/settings_store.h"
#include "engine/skeleton.h"
#include "engine/sprite.h"
#include "engine/touch_listener.h"
#include "engine/ui_button.h"
#include "engine/ui_layout.h"
#include "engine/ui_layout_panel.h"
#include "engine/ui_page_view.h"
#include "hub/HubConstants.h"
#include "hub/HubEffects.h"
#include "hub/HubKeys.h"
#include "hub/HubPopups.h"
#include "hub/MainLayer.h"
#include "hub/SetLayer.h"
#include "hub/RewardingGuard.h"
#include "levelplay/LevelPopups.h"
#include "rewards/PetLayer.h"
#include "rewards/TiLiLayer.h"

using namespace hub;

// These statics outlive any one hub scene. init clears those that belong to a single visit, such
// as chest_type and updateRew, while freeBoots and g_bringBoots carry over from one hub to the
// next.
int LevelScene::curLevel = 1;
bool LevelScene::rewarding = false;
bool LevelScene::propshow = false;
bool LevelScene::playNext = false;
bool LevelScene::NewMap = false;
int LevelScene::addstar = 0;
int LevelScene::fly_coin_num = 0;
int LevelScene::freeBoots = 0;
bool LevelScene::g_bringBoots[kBoosterSlots] = {};
bool LevelScene::g_gameRate = false;
int LevelScene::chestnumoflevel = 0;
int LevelScene::chestnumofstar = 0;
int LevelScene::chest_type = 0;
int LevelScene::maxstage[kChampionStages] = {};
// Amounts still to be shown, indexed by reward slot. A slot returns to 0 when its icon lands or,
// for coins, when the amount moves on to fly_coin_num.
int LevelScene::updateRew[kRewardKinds] = {};
bool LevelScene::isHasRew = false;
int LevelScene::m_videoNum = 0;
eng::ui::PageView* LevelScene::m_pageview = nullptr;
LevelScene* LevelScene::myLevelScene = nullptr;
// The page a tab tap asked for. updataCoin takes any negative value as no request, so
// kNoTabRequest has to stay below 0.
int LevelScene::cilk_now = kNoTabRequest;

namespace {

constexpr const char* kTopBarPicture = "level/dinglan.png";
constexpr const char* kTabBarPicture = "level/xidlian.png";
constexpr const char* kUnlimitedPicture = "level/wuqiong.png";
constexpr const char* kLivesButtonPicture = "level/add.png";
constexpr const char* kSettingsPicture = "level/mainsetting.png";
constexpr const char* kDividerPicture = "level/fengxi.png";
constexpr const char* kFont = "fonts/GROBOLD.ttf";
constexpr const char* kAmountFont = "fonts/shuzilbtn.fnt";
constexpr const char* kCoinPicture = "level/jinbi.png";
constexpr const char* kRewardGlow = "jiangpingzhanshi02";
constexpr const char* kLandSound = "music/endless_reward.mp3";
constexpr const char* kCoinSound = "music/loop_coin.mp3";
constexpr const char* kChestStencil = "level/anniu.png";
constexpr const char* kPetStencil = "level/anniu.png";
constexpr const char* kGuidePanel = "grade/grade_bg2.png";
constexpr const char* kGuideArrow = "level/jiantou.png";
constexpr const char* kContinuePicture = "main/btn/biglv.png";
constexpr const char* kContinueText = "main/btntext/Continue.png";
constexpr const char* kStarGuideText = "Collect 20 stars to open Star Chest!";
constexpr const char* kPetGuideText = "pets is unclocked! Give it a try!";
constexpr const char* kRedDotSkeleton = "red_point";
// Indexed by page, as kTabNames is, so the order of both has to agree with the page constants.
constexpr const char* kPagePanels[kPageCount] = {"Panel_2", "Panel_3", "Panel_4"};
constexpr const char* kTabNames[kPageCount] = {LevelScene::kMapTabName, LevelScene::kLifeTabName,
                                               LevelScene::kPetTabName};
constexpr const char* kRewardIcons[kRewardIconSlots] = {"box/tool_1.png",    "box/tool_2.png",    "box/tool_3.png",
                                                        "play/out_tool1.png", "play/out_tool2.png", "play/out_tool3.png",
                                                        "level/aixin2.png"};
constexpr eng::Color4B kBarTextColour{152, 76, 2, 255};
constexpr int kFullLives = 5;

// Statics are process state, not engine state; the engine's reset stands for a new run.
[[maybe_unused]] const bool g_resetRegistered = [] {
    // Running this from a namespace-scope initialiser puts the hook in place without anyone having
    // to call for it. The bool exists only to make the lambda run once.
    eng::Director::instance().addResetHook(&LevelScene::resetSharedState);
    return true;
}();

// State 1 is the tab at rest and 2 the raised tab. With an offset of 2, for instance, page 0 at
// rest would be level/home2_1.png.
std::string tabPicture(int page, int state) {
    return "level/home" + std::to_string(page + kTabPictureOffset) + "_" + std::to_string(state) + ".png";
}
std::string tabLabelPicture(int page) { return "level/zi" + std::to_string(page + kTabPictureOffset) + ".png"; }

std::string clockText(int seconds) {
    char text[32];
    // A countdown that has run past its end reads 00:00 and never shows a minus sign. Below an
    // hour 75 gives 01:15; from an hour up 3725 gives 01:02:05.
    seconds = std::max(seconds, 0);
    if (seconds < kSecondsPerHour)
        std::snprintf(text, sizeof text, "%02d:%02d", seconds / kSecondsPerMinute, seconds % kSecondsPerMinute);
    else
        std::snprintf(text, sizeof text, "%02d:%02d:%02d", seconds / kSecondsPerHour,
                      seconds % kSecondsPerHour / kSecondsPerMinute, seconds % kSecondsPerMinute);
    return text;
}

// The amount under a reward icon: a count, or unlimited-life time in whole hours or minutes.
std::string rewardAmountText(int slot, int amount) {
    char text[32];
    // Only the unlimited-lives slot holds seconds, the others hold counts: 3 gives x3 elsewhere,
    // while here 7200 gives 2h and 1800 gives 30:00.
    if (slot != kUnlimitedLivesSlot) std::snprintf(text, sizeof text, "x%d", amount);
    else if (amount >= kSecondsPerHour) std::snprintf(text, sizeof text, "%dh", amount / kSecondsPerHour);
    else std::snprintf(text, sizeof text, "%d:00", amount / kSecondsPerMinute);
    return text;
}

// The coin label's step toward a wallet above it.
int coinStep(int difference) {
    // No step is larger than the difference that selects it, so the label cannot run past the
    // wallet on its way up. A gap of 120 closes in 38 ticks: one step of 20 down to 100, ten of 5
    // to 50, twenty-three of 2 to 4, then four of 1.
    if (difference >= 1001) return 200;
    if (difference >= 501) return 100;
    if (difference >= 101) return 20;
    if (difference >= 51) return 5;
    if (difference > 5) return 2;
    return 1;
}

eng::Label* barLabel(const std::string& text, float size) {
    eng::Label* label = eng::Label::createWithTTF(text, kFont, size);
    if (label) label->setAlignment(eng::TextHAlignment::CENTER);
    return label;
}

// A guide's text panel on its dim layer, scaled down with narrow screens; null without its picture.
eng::Sprite* addGuidePanel(eng::Node* dim, const eng::Vec2& at, float w, const char* text) {
    eng::Sprite* panel = eng::Sprite::create(kGuidePanel);
    // Nothing has been added to the dim layer at this point, and callers have to allow for null,
    // as fristchest does before it hides the panel.
    if (!panel) return nullptr;
    panel->setPosition(at);
    if (w < kDesignWidth) panel->setScale(w / kDesignWidth);
    dim->addChild(panel, 200, "grade_bg");
    if (MyLabel* label = MyLabel::create(text)) {
        label->setPosition(panel->getContentSize().width / 2, panel->getContentSize().height / 2);
        panel->addChild(label, 2);
    }
    return panel;
}

// A guide's arrow, bobbing for ever.
void addGuideArrow(eng::Node* dim, const eng::Vec2& at, float rotation) {
    eng::Sprite* arrow = eng::Sprite::create(kGuideArrow);
    if (!arrow) return;
    arrow->setPosition(at);
    arrow->setRotation(rotation);
    arrow->setScale(kGuideArrowScale);
    dim->addChild(arrow, 200);
    // The two moves cancel out, so the arrow does not drift however long the guide stays up.
    arrow->runAction(eng::RepeatForever::create(
        eng::Sequence::create(eng::MoveBy::create(kGuideArrowBobSeconds, {0, -kGuideArrowBob}),
                              eng::MoveBy::create(kGuideArrowBobSeconds, {0, kGuideArrowBob}))));
}

}  // namespace

// Puts every static of this class back to its starting value. A static added later has to be reset
// here as well, or its value leaks from one run into the next.
void LevelScene::resetSharedState() {
    curLevel = 1;
    guard::releaseAll();
    rewarding = propshow = playNext = NewMap = false;
    addstar = fly_coin_num = freeBoots = 0;
    std::fill(std::begin(g_bringBoots), std::end(g_bringBoots), false);
    g_gameRate = false;
    chestnumoflevel = chestnumofstar = chest_type = 0;
    std::fill(std::begin(maxstage), std::end(maxstage), 0);
    std::fill(std::begin(updateRew), std::end(updateRew), 0);
    isHasRew = false;
    m_videoNum = 0;
    m_pageview = nullptr;
    myLevelScene = nullptr;
    cilk_now = kNoTabRequest;
}

eng::Scene* LevelScene::createScene() {
    eng::Scene* scene = eng::Scene::create();
    if (LevelScene* layer = create()) scene->addChild(layer);
    return scene;
}

LevelScene* LevelScene::create() { return eng::make<LevelScene>(); }

// Fails only when the base layer does; missing pictures leave parts out instead. The order of the
// calls matters: initScroll makes the bars that initTop and initHome hang things on, and initTop
// makes the lives button that initHome gives its tap handler.
bool LevelScene::init() {
    if (!eng::Layer::init()) return false;
    // Whatever the screen before held goes with it: the new hub takes taps once its blocker lifts.
    guard::releaseAll();
    StartScene::mystartScene = nullptr;
    GameScene::myGameScene = nullptr;
    Carnival::myCarnival = nullptr;
    GameScene::g_sceneType = 0;

    myLevelScene = this;
    propshow = false;
    chestnumoflevel = chestnumofstar = chest_type = 0;
    // Has to come before the lines that zero fly_coin_num and updateRew, because it reads both.
    creditUnflownCoins();
    fly_coin_num = 0;
    cilk_now = kNoTabRequest;
    m_pageview = nullptr;
    std::fill(std::begin(updateRew), std::end(updateRew), 0);
    isHasRew = false;
    m_videoNum = settings::get(settings::kMapVideoNum);
    // Stars of a win fly in only on the visit right after it; a star count left from a win whose
    // hub visit showed no fly-in (an early level's straight replay) would show on a later visit.
    if (!playNext) addstar = 0;

    winSize = eng::Director::instance().getVisibleSize();
    // Kept for the whole visit. switchChampionMode and initData judge by this copy, so it has to
    // be filled before they run.
    maxLevel = DataManager::getInstance()->getMaxLv(0);
    curLevel = maxLevel;

    switchChampionMode();
    // Goes before the offline check because on a new day it sets kOnLineGame back to false; the
    // other way round, the day's offer would wait for another visit.
    startQuestDay();
    if (!settings::get(settings::kOnLineGame)) onLineGame();
    AudioUtils::playLevelMusic();

    // Covers the whole screen unseen and starts with its touch on. As long as it is on,
    // onKeyReleased ignores the back key too.
    touchBlocker = eng::ui::Layout::create();
    touchBlocker->setName(kTouchBlockerName);
    touchBlocker->setContentSize(winSize);
    touchBlocker->setOpacity(0);
    touchBlocker->setTouchEnabled(true);
    addChild(touchBlocker, kTouchBlockerZOrder);

    initData();
    initScroll();
    initTop();
    initHome();
    SDKUtil::getInstance()->firebaseSaveDate();

    schedule([this](float dt) { updata(dt); }, "updata", kLivesTickSeconds);
    // This timer and the next one poll, so whoever sets fly_coin_num or isHasRew needs no pointer
    // to the hub and is served within about one kCoinTickSeconds.
    schedule([this](float dt) { updataCoin(dt); }, "updataCoin", kCoinTickSeconds);
    schedule([this](float dt) { updataTool(dt); }, "updataTool", kCoinTickSeconds);
    JumpScene::enterUi(this);

    eng::KeyboardListener* keys = eng::KeyboardListener::create();
    keys->onKeyReleased = [this](int keyCode) { onKeyReleased(keyCode); };
    eng::Director::instance().getEventDispatcher().addListener(keys, this);
    return true;
}

LevelScene::~LevelScene() {
    // The home scene is replaced before the next screen initialises, and that screen clears the
    // pointer; a home scene torn down with the engine must not leave it dangling.
    if (myLevelScene == this) myLevelScene = nullptr;
    // A newer hub may already have put its own page view here, so the pointer is cleared only
    // while it is still this one's.
    if (m_pageview == pageView) m_pageview = nullptr;
}

void LevelScene::creditUnflownCoins() {
    // Coins a claim queued are saved with it; a hub replaced before their flight leaves them
    // queued. The wallet takes them now, or its next save would write the balance without them.
    const int unflown = std::max(updateRew[kCoinSlot], 0) + std::max(fly_coin_num, 0);
    // Negative amounts have counted as 0. With 50 waiting in the coin slot and 30 already handed
    // to the flight, 80 are paid in; with nothing waiting the wallet is not saved.
    if (unflown <= 0) return;
    PropSystem* wallet = PropSystem::getInstance();
    wallet->coin = MyUtils::saturatingAdd(wallet->coin, unflown);
    wallet->SaveData();
}

// Brings the saved champion flag into line with maxLevel. Outside the mode it makes sure a stage
// list can be read, and turns the mode on from kFirstChampionLevel; inside the mode, progress no
// higher than kLastRegularLevel turns it off again.
void LevelScene::switchChampionMode() {
    const bool champion = settings::get(settings::kIsRankModel);
    if (!champion) {
        if (!getStage()) generateStages();
        // While playNext is set the switch is put off to a later visit.
        if (maxLevel >= kFirstChampionLevel && !playNext) settings::set(settings::kIsRankModel, true);
        return;
    }
    if (maxLevel <= kLastRegularLevel) {
        settings::set(settings::kIsRankModel, false);
        DataManager::getInstance()->setMaxLv(2, 1);
        DataManager::getInstance()->saveData();
        curLevel = maxLevel;
        settings::set(settings::kStageLevelPlist, "");
        return;
    }
    if (!getStage()) generateStages();
}

void LevelScene::startQuestDay() {
    // Gates the whole reset, so another visit on the same day keeps the quest counts.
    if (!TimeRecorder::startNewDay(settings::kTaskLastDate)) return;
    DataManager* data = DataManager::getInstance();
    data->setCompleteLevel(0);
    data->setUseTool(0);
    data->setWatchVideo(0);
    data->saveData();
    settings::set(settings::kOnLineGame, false);
    settings::set(settings::kTodayPetVideo, kTodayPetVideos);
}

void LevelScene::initData() {
    // Level and video are tested first, so a visit that fails either leaves startNewDay uncalled
    // and the day's renewal open for a later one.
    if (maxLevel < kMapVideoFirstLevel || !SDKUtil::getInstance()->hasVideo()) return;
    if (!TimeRecorder::startNewDay(settings::kMapVideoLastDate)) return;
    settings::set(settings::kMapVideoNum, kDailyMapVideos);
}

// Reads the comma-separated stage list into maxstage and returns false when there is none. With
// kStageBlock at 10, the text 4,,27 would give 4, 11 and 27 if all are regular levels: the blank
// entry reads as 0 and falls back to 10 * 1 + 1.
bool LevelScene::getStage() {
    const std::string text = settings::get(settings::kStageLevelPlist);
    if (text.empty()) return false;
    std::string buffer;
    int j = 0;
    // An entry with no level file behind it (no number, 0, past the regular track) would start a
    // champion level without a board: it plays the first level of its block instead.
    auto take = [&] {
        const int level = std::atoi(buffer.c_str());
        if (level >= 1 && level <= kLastRegularLevel) {
            maxstage[j] = level;
        } else {
            maxstage[j] = kStageBlock * j + 1;
            eng::log("LevelScene: champion stage %d \"%s\" is no regular level; level %d is played", j + 1,
                     buffer.c_str(), maxstage[j]);
        }
        ++j;
        buffer.clear();
    };
    for (char c : text) {
        // Once every slot is filled a comma no longer ends an entry, and the rest only collects in
        // the buffer, so a list that is too long cannot write past maxstage.
        if (c == ',' && j < kChampionStages) take();
        else buffer += c;
    }
    // The last entry has no comma behind it and is taken here, unless the slots are already full.
    if (j < kChampionStages) take();
    return true;
}

// Appends one level, with a comma only between entries: 12 added to 7 gives 7,12. maxstage is not
// touched, so getStage has to run before the new entry shows there.
void LevelScene::setStage(int level) {
    std::string text = settings::get(settings::kStageLevelPlist);
    if (!text.empty()) text += ',';
    text += std::to_string(level);
    settings::set(settings::kStageLevelPlist, text);
}

void LevelScene::generateStages() { levelpopup::renewStageList(); }

void LevelScene::initScroll() {
    const float w = winSize.width, h = winSize.height;
    topBar = eng::Sprite::create(kTopBarPicture);
    tabBar = eng::Sprite::create(kTabBarPicture);
    if (!topBar || !tabBar) {
        eng::log("LevelScene: the bar pictures are missing");
        // Empty sprites stand in for missing pictures, because the code below and in the later
        // init steps uses both bars without testing them.
        if (!topBar) topBar = eng::Sprite::create();
        if (!tabBar) tabBar = eng::Sprite::create();
    }
    // Anchored at the middle of its top edge, so that scaling on a narrow screen leaves no gap at
    // the screen's edge. The tab bar does the same from its bottom edge.
    topBar->setAnchorPoint({0.5f, 1.0f});
    topBar->setPosition(w / 2, h);
    addChild(topBar, kBarZOrder, kTopBarName);
    tabBar->setAnchorPoint({0.5f, 0.0f});
    tabBar->setPosition(w / 2, 0);
    addChild(tabBar, kBarZOrder, kTabBarName);
    if ((unlimitedSign = eng::Sprite::create(kUnlimitedPicture))) {
        // Shares its place with the lives count; updata shows one and hides the other.
        unlimitedSign->setPosition(kLifeLabelPos);
        unlimitedSign->setVisible(false);
        topBar->addChild(unlimitedSign);
    }

    if (eng::ui::LoadedLayout layout = eng::ui::LayoutLoader::load(kPageLayout)) {
        // The member remembers this hub's own page view for the destructor to compare with the
        // static one.
        m_pageview = pageView = layout.root->getChildByName<eng::ui::PageView>("PageView_1");
        addChild(layout.root);
    }
    if (m_pageview) {
        m_pageview->setContentSize(winSize);
        m_pageview->setSwallowTouches(true);
        m_pageview->addEventListener(
            [this](eng::Node* sender, eng::ui::ScrollEventType type) { pageViewMoveCallback(sender, type); });
    } else {
        eng::log("LevelScene: %s has no page view \"PageView_1\"", kPageLayout);
    }

    eng::ui::Layout* guard = eng::ui::Layout::create();
    guard->setContentSize(tabBar->getContentSize());
    guard->setAnchorPoint({0.5f, 0.0f});
    guard->setPosition(w / 2, 0);
    guard->setBackGroundColor({0, 0, 0});
    guard->setOpacity(0);
    guard->setTouchEnabled(true);
    addChild(guard, kTabBarGuardZOrder);

    if (w <= kDesignWidth) {
        topBar->setScale(w / kDesignWidth);
        tabBar->setScale(w / kDesignWidth);
    }
}

void LevelScene::initTop() {
    if ((livesButton = eng::ui::Button::create(kLivesButtonPicture, kLivesButtonPicture))) {
        livesButton->setName(kLivesButtonName);
        livesButton->setPosition(kLivesButtonPos);
        topBar->addChild(livesButton);
    }
    if ((lifeLabel = barLabel("5", kLifeFontSize))) {
        lifeLabel->setPosition(kLifeLabelPos);
        topBar->addChild(lifeLabel, 10, kLifeLabelName);
    }
    if ((timeLabel = barLabel("Full", kBarFontSize))) {
        timeLabel->setPosition(kTimeLabelPos);
        timeLabel->setTextColor(kBarTextColour);
        topBar->addChild(timeLabel, 10, kTimeLabelName);
    }
    // Starts at the wallet's amount, which already includes what creditUnflownCoins paid in, so
    // the label has nothing to count on arrival.
    shownCoins = PropSystem::getInstance()->coin;
    if ((coinLabel = barLabel(std::to_string(shownCoins), kBarFontSize))) {
        coinLabel->setPosition(kCoinLabelPos);
        coinLabel->setTextColor(kBarTextColour);
        topBar->addChild(coinLabel, 10, kCoinLabelName);
    }
    // Fills the lives labels at once, without waiting for the first kLivesTickSeconds.
    updata(0);
}

void LevelScene::initHome() {
    if ((settingsButton = eng::ui::Button::create(kSettingsPicture, kSettingsPicture))) {
        settingsButton->setName(kSettingsButtonName);
        settingsButton->setPosition(kSettingsPos);
        topBar->addChild(settingsButton, 2);
    }
    const float w = winSize.width;
    const eng::Size bar = tabBar->getContentSize();
    const float c = bar.width / 2;
    // The screen width is thought of as four equal columns, with the tabs in the middle of the
    // second, third and fourth. With screen and bar both 720 wide, they stand at 270, 450 and 630.
    const float tabX[kPageCount] = {c - w / 8, c + w / 8, c + 3 * w / 8};
    for (int page = 0; page < kPageCount; ++page) {
        const std::string picture = tabPicture(page, 1);
        // A tab without its picture stays null while the others keep their places, which is why
        // animateTabs, placeRedDot and openpet test the entry before using it.
        if (!(tabs[page] = eng::ui::Button::create(picture, picture))) continue;
        tabs[page]->setPosition(tabX[page], kTabDownY);
        tabBar->addChild(tabs[page], 2, kTabNames[page]);
    }
    if (eng::SkeletonData* data = SpinAnimation::getInstance()->getSkeletonData(kRedDotSkeleton); data && tabs[kPetPage]) {
        if (eng::SkeletonAnimation* dot = eng::SkeletonAnimation::createWithData(data)) {
            dot->setAnimation(0, "animation", true);
            // Starts hidden, and openpet hides it again if it has been shown by then.
            dot->setVisible(false);
            tabs[kPetPage]->addChild(dot, 1, kRedDotName);
            placeRedDot();
        }
    }
    if ((tabMarker = eng::Sprite::create(tabLabelPicture(kMapPage)))) {
        tabMarker->setPosition(tabX[kMapPage], kTabMarkerY);
        tabBar->addChild(tabMarker, 2, kTabMarkerName);
    }

    levelpopup::onTap(settingsButton, [this] { onSettingsTapped(); });
    levelpopup::onTap(livesButton, [this] { onLivesTapped(); });
    for (int page = 0; page < kPageCount; ++page) levelpopup::onTap(tabs[page], [this, page] { onTabTapped(page); });

    for (int i = 0; i + 1 < kPageCount; ++i) {
        if (eng::Sprite* divider = eng::Sprite::create(kDividerPicture)) {
            // Halfway between neighbouring tabs, at 360 and 540 in the 720 example.
            divider->setPosition((tabX[i] + tabX[i + 1]) / 2, bar.height / 2 - kDividerDrop);
            tabBar->addChild(divider, 1);
        }
    }

    // Without a page view no pages are made, so later methods test mapPage, lifeCasePage and
    // petPage before using them.
    if (!m_pageview) return;
    auto panel = [](int page) { return m_pageview->getChildByName(kPagePanels[page]); };
    if ((mapPage = MainLayer::create())) {
        if (eng::Node* p = panel(kMapPage)) p->addChild(mapPage);
    }
    lifeCasePage = TiLiLayer::create();
    if (eng::Node* p = panel(kLifeCasePage); p && lifeCasePage) p->addChild(lifeCasePage);
    petPage = PetLayer::create();
    if (eng::Node* p = panel(kPetPage); p && petPage) p->addChild(petPage);
}

void LevelScene::placeRedDot() {
    // The dot's place is a share of the tab's content size, so it is worked out again after
    // animateTabs has swapped the tab's picture, which may change that size.
    eng::ui::Button* pet = tabs[kPetPage];
    eng::Node* dot = pet ? pet->getChildByName(kRedDotName) : nullptr;
    if (!dot) return;
    const eng::Size size = pet->getContentSize();
    dot->setPosition(size.width * kRedDotPlace, size.height * kRedDotPlace);
}

void LevelScene::updata(float) {
    LifeSystem* lives = LifeSystem::getInstance();
    // isTimeOne separates counted lives, shown as a number, from unlimited time, shown by the sign
    // in the same place.
    if (lives->isTimeOne) {
        if (lifeLabel) {
            lifeLabel->setVisible(true);
            lifeLabel->setString(std::to_string(lives->life));
        }
        if (unlimitedSign) unlimitedSign->setVisible(false);
        if (!timeLabel) return;
        // With 3 lives, an interval of 1800 and 600 seconds gone, the label reads 20:00. Below
        // full lives with timeNow at 0 neither branch applies, and the label keeps its last text.
        if (lives->life <= kFullLives - 1 && lives->timeNow != 0) timeLabel->setString(clockText(lives->lifeInterval - lives->timeNow));
        else if (lives->life >= kFullLives) timeLabel->setString("Full");
        return;
    }
    if (lifeLabel) lifeLabel->setVisible(false);
    if (unlimitedSign) unlimitedSign->setVisible(true);
    if (!timeLabel) return;
    // With timeNow at 0 the subtraction would yield the whole of timeOver, so 00:00 is shown
    // instead.
    timeLabel->setString(lives->timeNow != 0 ? clockText(lives->timeOver - lives->timeNow) : clockText(0));
}

// Raises the tab of the new page and lowers the one shown before. The loop finds the tab to lower
// through shownPage, so that field may be updated only after the loop. If the page is already the
// shown one, the first branch wins and its tab is not lowered.
void LevelScene::animateTabs(int page, bool tapped) {
    for (int t = 0; t < kPageCount; ++t) {
        eng::ui::Button* tab = tabs[t];
        if (!tab) continue;
        if (t == page) {
            tab->stopAllActions();
            const std::string up = tabPicture(t, 2);
            tab->loadTextures(up, up);
            const float x = tab->getPositionX();
            auto placeMarker = [this, t, x] {
                if (!tabMarker) return;
                tabMarker->setTexture(tabLabelPicture(t));
                tabMarker->setPosition(x, kTabMarkerY);
                tabMarker->setVisible(true);
            };
            auto redDot = [this, t] {
                if (t == kPetPage) placeRedDot();
            };
            eng::FiniteTimeAction* rise = eng::EaseBackOut::create(eng::MoveTo::create(kTabRiseSeconds, {x, kTabUpY}));
            // After a tap the marker moves at once, and the last callback clears the request once
            // the rise and the settling time are over. After a swipe there is no request to clear,
            // and the marker waits for the rise to finish.
            if (tapped) {
                if (tabMarker) tabMarker->setVisible(false);
                tab->runAction(eng::ScaleTo::create(kTabRiseSeconds, 1.0f));
                placeMarker();
                tab->runAction(eng::Sequence::create(rise, eng::CallFunc::create(redDot),
                                                     eng::DelayTime::create(kTabSettleSeconds),
                                                     eng::CallFunc::create([this] {
                                                         tabAnimating = false;
                                                         cilk_now = kNoTabRequest;
                                                     })));
            } else {
                tab->runAction(eng::Sequence::create(rise, eng::CallFunc::create([placeMarker, redDot] {
                                                         placeMarker();
                                                         redDot();
                                                     })));
            }
        } else if (t == shownPage) {
            // Also drops a settle callback still pending from an earlier tap, which would
            // otherwise end the tabAnimating state of the newer one too soon.
            tab->stopAllActions();
            const std::string down = tabPicture(t, 1);
            tab->loadTextures(down, down);
            tab->runAction(eng::MoveTo::create(kTabRiseSeconds, {tab->getPositionX(), kTabDownY}));
        }
    }
    shownPage = page;
}

void LevelScene::updataCoin(float) {
    // Carries out a tap's request once, since animateTabs then makes shownPage equal to cilk_now.
    // The other branch lets the raised tab follow swipes and rests while a tap is in progress;
    // otherwise a tap scrolling from page 0 to page 2 could raise tab 1 on the way.
    if (tabAnimating && shownPage != cilk_now && cilk_now >= 0) {
        animateTabs(cilk_now, true);
    } else if (!tabAnimating && m_pageview && cilk_now < 0) {
        const int current = std::max(m_pageview->getCurrentPageIndex(), 0);
        if (current != shownPage) animateTabs(current, false);
    }
    // Runs before countCoins, so the label is already on hold when the wallet grows and does not
    // start climbing ahead of the first coin.
    if (fly_coin_num != 0) startCoinFlight();
    countCoins();
}

// Pays fly_coin_num into the wallet and lets coins fly to the top bar as a show. The amount is
// saved before any coin moves and the field is zeroed right after, so a hub torn down in
// mid-flight neither loses it nor has creditUnflownCoins add it again.
void LevelScene::startCoinFlight() {
    guard::raise(this);
    coinCountUp = false;
    PropSystem* wallet = PropSystem::getInstance();
    wallet->coin = MyUtils::saturatingAdd(wallet->coin, fly_coin_num);
    wallet->SaveData();
    fly_coin_num = 0;
    opentouch(true);
    // The bar's position is the middle of its top edge, so half its height down is its centre
    // line; the coins end slightly right of the middle.
    const eng::Vec2 target{topBar->getPositionX() + 0.02f * topBar->getContentSize().width,
                           topBar->getPositionY() - 0.5f * topBar->getContentSize().height};
    // Coins land in the order they start; a coin without its picture is left out, so the first
    // and the last of those made start the count and end the flight.
    std::vector<std::pair<int, eng::Sprite*>> coins;
    for (int i = 0; i < kFlyingCoins; ++i)
        if (eng::Sprite* coin = eng::Sprite::create(kCoinPicture)) coins.emplace_back(i, coin);
    auto endFlight = [this] {
        coinCountUp = true;
        guard::release(this);
        opentouch(false);
    };
    if (coins.empty()) {
        eng::log("LevelScene: no coin picture %s; the coins are credited without their flight", kCoinPicture);
        // The guard and the blocker are already on, and no coin will land to lift them.
        endFlight();
        return;
    }
    const int firstCoin = coins.front().first, lastCoin = coins.back().first;
    for (auto [i, coin] : coins) {
        coin->setName(kFlyingCoinName);
        // The remainder runs from 0 to kCoinSpread - 1, which scatters the coins to both sides of
        // the screen's middle.
        coin->setPosition(winSize.width / 2 + kCoinSpread / 2 - std::rand() % kCoinSpread, kCoinStartY);
        coin->setScale(0);
        addChild(coin, kPopupZOrder);
        // Waited twice, before the drop and again before the flight, so coin i lands 0.4 +
        // kCoinFlightSeconds + 2 * stagger after the start. At 0.05 a coin, coin 3 would land 0.3
        // seconds after coin 0.
        const float stagger = kCoinStagger * static_cast<float>(i);
        auto land = [this, i, firstCoin, lastCoin, endFlight] {
            AudioUtils::playSound(kCoinSound);
            // If only one coin could be made it is both first and last, so the count starts and
            // the flight ends together.
            if (i == firstCoin) coinCountUp = true;
            if (i == lastCoin) endFlight();
        };
        coin->runAction(eng::Sequence::create(
            eng::DelayTime::create(stagger), eng::CallFunc::create([coin] {
                coin->runAction(eng::RepeatForever::create(eng::RotateYBy::create(kCoinSpinSeconds, 180.0f)));
                coin->runAction(eng::ScaleTo::create(0.3, 1.0f));
            }),
            eng::MoveBy::create(0.4, {0, -kCoinDrop}), eng::DelayTime::create(stagger),
            eng::EaseBackIn::create(eng::MoveTo::create(kCoinFlightSeconds, target)), eng::CallFunc::create(land),
            eng::RemoveSelf::create()));
    }
}

// Moves the coin label one step toward the wallet. Going down needs no leave, so spending shows
// straight away; going up waits for coinCountUp, which startCoinFlight withholds until the first
// coin lands.
void LevelScene::countCoins() {
    const int coins = PropSystem::getInstance()->coin;
    if (shownCoins > coins) shownCoins -= kCoinLabelDown;
    else if (shownCoins < coins && coinCountUp) shownCoins += coinStep(coins - shownCoins);
    else return;
    if (coinLabel) coinLabel->setString(std::to_string(shownCoins));
}

eng::Vec2 LevelScene::playButtonInHub() const {
    // The button sits on the map page, which the page view and the layout's scaling move: its
    // world position, brought into this layer, is where the icons land on every screen width.
    if (MainLayer::paly_btn && MainLayer::paly_btn->getParent())
        return convertToNodeSpace(MainLayer::paly_btn->getParent()->convertToWorldSpace(MainLayer::paly_btn->getPosition()));
    // Without a placed button the map page's own figure serves, and without a map page the centre
    // of the screen.
    return mapPage ? mapPage->getPlayPose() : eng::Vec2{winSize.width / 2, winSize.height / 2};
}

void LevelScene::bouncePlayButton() {
    eng::ui::Button* play = MainLayer::paly_btn;
    // Played before the test, so a landing is heard even when there is no button to bounce.
    AudioUtils::playSound(kLandSound);
    if (!play || !play->getParent()) return;
    play->runAction(eng::Sequence::create(eng::ScaleTo::create(0.1, kRewardLandScale),
                                          eng::EaseBackOut::create(eng::ScaleTo::create(0.2, 1.0f))));
    if (eng::ParticleSystem* burst = sparkleAtCentre(play)) burst->setScale(kSparkleScale);
}

void LevelScene::updataTool(float) {
    if (!isHasRew) return;
    guard::raise(this);  // the display holds the guard its writer handed on until it ends
    SDKUtil::getInstance()->firebaseSaveDate();
    // Cleared before the display is built, so the next tick does not start a second one over the
    // first.
    isHasRew = false;
    int shown = 0;
    for (int j = 0; j < kRewardIconSlots; ++j)
        if (updateRew[j] >= 1) ++shown;
    if (shown > 0) opentouch(true);
    // One share of time for each icon and one extra: two icons at 0.5 seconds would hand over
    // after 1.5.
    const float handOver = kRewardPerIconSeconds * static_cast<float>(shown) + kRewardPerIconSeconds;
    // Without coins the display ends here. With coins, the guard and the blocker are left to
    // endFlight in startCoinFlight, so that taps do not come back between the icons and the coins.
    if (updateRew[kCoinSlot] == 0) {
        runAction(eng::Sequence::create(eng::DelayTime::create(handOver), eng::CallFunc::create([this] {
                                            guard::release(this);
                                            opentouch(false);
                                        })));
    }
    const eng::Vec2 centre{winSize.width / 2, winSize.height / 2};
    // Worked out once, so that all icons aim at the same point.
    const eng::Vec2 landing = playButtonInHub();
    int k = 0;
    for (int j = 0; j < kRewardIconSlots; ++j) {
        if (updateRew[j] < 1) continue;
        eng::Sprite* icon = eng::Sprite::create(kRewardIcons[j]);
        if (!icon) {
            // Cleared as if it had landed. k does not advance, so the next icon takes the free
            // resting place.
            updateRew[j] = 0;
            continue;
        }
        const eng::Vec2 rest = centre + kRewardRest[std::min(k, kRewardIconSlots - 1)];
        icon->setName(kRewardIconName);
        icon->setScale(0);
        icon->setPosition(rest.x, rest.y - kRewardRiseFrom);
        // Where icons overlap, the lower slot lies on top.
        addChild(icon, kRewardIconTopZ - j);
        const eng::Size size = icon->getContentSize();
        if (eng::Armature* glow = eng::Armature::create(kRewardGlow)) {
            glow->setScale(kRewardGlowScale);
            glow->setPosition(size.width / 2, size.height / 2);
            icon->addChild(glow, -1);
            glow->playByIndex(0);
        }
        if (eng::Label* amount = eng::Label::createWithBMFont(kAmountFont, rewardAmountText(j, updateRew[j]))) {
            amount->setPosition(size.width / 2, kRewardAmountY);
            icon->addChild(amount);
        }
        icon->setCascadeOpacityEnabled(true);
        const float fk = static_cast<float>(k);
        auto land = [j] {
            updateRew[j] = 0;
            bouncePlayButton();
        };
        // Icon k waits 0.05k + 0.4 seconds, rises for 0.05k + 0.3, rests for 0.1k + 0.5 and flies
        // for 0.03k + 0.4, in all 1.6 + 0.23k. The first lands after 1.6 seconds and the third
        // after 2.06, so the landings follow one another, each with its own sound and bounce.
        icon->runAction(eng::Sequence::create(
            eng::DelayTime::create(0.05 * fk + 0.4),
            eng::Spawn::create(eng::MoveBy::create(0.05 * fk + 0.3, {0, kRewardRiseFrom}),
                               eng::EaseBackOut::create(eng::ScaleTo::create(0.3, kRewardIconScale))),
            eng::DelayTime::create(0.1 * fk + 0.5),
            eng::Spawn::create(eng::ScaleTo::create(0.03 * fk + 0.4, kRewardLandScale),
                               eng::EaseBackIn::create(eng::MoveTo::create(0.03 * fk + 0.4, landing))),
            eng::CallFunc::create(land), eng::RemoveSelf::create()));
        ++k;
    }
    if (updateRew[kCoinSlot] >= 1) {
        // The amount stays in updateRew until the hand-over, and the next updataCoin tick finds it
        // in fly_coin_num. One of the two holds it throughout, so creditUnflownCoins can still pay
        // it in if the hub is replaced meanwhile.
        runAction(eng::Sequence::create(eng::DelayTime::create(handOver), eng::CallFunc::create([] {
                                            fly_coin_num = updateRew[kCoinSlot];
                                            updateRew[kCoinSlot] = 0;
                                        })));
    }
}

// Keeps a sideways page drag from also scrolling the page's own content. The life page is stopped
// as soon as scrolling begins, the map only after the container has moved more than
// kDragTolerance, so a slightly slanting drag still scrolls the map.
void LevelScene::pageViewMoveCallback(eng::Node*, eng::ui::ScrollEventType type) {
    if (!m_pageview) return;
    switch (type) {
    case eng::ui::ScrollEventType::ScrollingBegan:
        if (shownPage == kLifeCasePage && lifeCasePage) lifeCasePage->setScrollTouchable(false);
        if (shownPage == kMapPage) dragStartX = m_pageview->getInnerContainerPosition().x;
        break;
    case eng::ui::ScrollEventType::Scrolling:
        if (shownPage == kMapPage && mapPage &&
            std::abs(m_pageview->getInnerContainerPosition().x - dragStartX) > kDragTolerance)
            mapPage->setScrollTouchable(false);
        break;
    case eng::ui::ScrollEventType::ScrollingEnded:
        // Done whichever page is up, since shownPage may have changed during the drag.
        if (lifeCasePage) lifeCasePage->setScrollTouchable(true);
        break;
    default:
        break;
    }
}

void LevelScene::onSettingsTapped() {
    if (rewarding) return;
    propshow = true;
    if (SetLayer* popup = SetLayer::create()) addChild(popup, kPopupZOrder, kSettingsTag);
}

void LevelScene::onLivesTapped() {
    propshow = true;
    if (rewarding) return;
    // The popup opens only while lives are counted and not full; full or unlimited lives lead to
    // the tip below.
    if (settings::get(settings::kLife) != kFullLives && LifeSystem::getInstance()->isTimeOne) {
        if (eng::Node* popup = hubpopup::createLifeLayer()) addChild(popup, kPopupZOrder, kLivesTag);
        return;
    }
    // Takes away the tip of an earlier tap, so that quick tapping does not pile them up.
    if (tipHolder) tipHolder->removeFromParent();
    tipHolder = eng::Node::create();
    tipHolder->setPosition(topBar->getContentSize().width / 2, (livesButton ? livesButton->getPositionY() : 0) - kFullTipDrop);
    topBar->addChild(tipHolder, 2);
    if (MyLabel* tip = MyLabel::createFail(kLivesFullText)) tipHolder->addChild(tip);
}

void LevelScene::onTabTapped(int page) {
    // The shown tab has to be ignored: with shownPage equal to cilk_now, updataCoin would not call
    // animateTabs, and nothing would then end tabAnimating.
    if (rewarding || page == shownPage || !m_pageview) return;
    // With the pet guide up, this is the tap it asks for, so the guide goes first and would
    // otherwise lie over the pet page.
    if (page == kPetPage && getChildByName(kPetGuideName)) {
        removeChildByName(kPetGuideName);
        if (!settings::get(settings::kPetGuide) && petPage) petPage->openPet(0);
    }
    m_pageview->scrollToPage(page);
    // Only noted here; the tab rises on the next updataCoin tick. Both fields have to be set
    // together, since a request without tabAnimating matches neither branch there.
    cilk_now = page;
    tabAnimating = true;
}

void LevelScene::onKeyReleased(int keyCode) {
    if (keyCode != eng::kKeyBack) return;
    // The key is held back along with taps, so that leaving the hub cannot cut a reward display
    // short.
    if (rewarding || (touchBlocker && touchBlocker->isTouchEnabled())) return;
    // One press closes one popup, the first in kBackKeyOrder that is present.
    for (int tag : kBackKeyOrder) {
        if (eng::Node* popup = getChildByTag(tag)) {
            popup->removeFromParent();
            return;
        }
    }
    // Either of these still being up keeps the key from leaving the hub.
    if (getChildByTag(kChestOpeningTag) || getChildByTag(kWardrobeTag)) return;
    JumpScene::leaveUi(eng::CallFunc::create(
        [] { eng::Director::instance().replaceScene(StartScene::createScene()); }));
}

// The name reads the other way round: true makes the blocker take the touches and so shuts the hub
// off, false gives the taps back. The null test allows calls before init has made the blocker.
void LevelScene::opentouch(bool on) {
    if (touchBlocker) touchBlocker->setTouchEnabled(on);
}

void LevelScene::onLineGame() {
    if (DataManager::getInstance()->getMaxLv(0) < kOfflineRewardFirstLevel) {
        // Set without an offer, so init does not come back here until startQuestDay clears the
        // flag on a new day.
        settings::set(settings::kOnLineGame, true);
        return;
    }
    // Leaves the flag unset, so the next visit tries again.
    if (!SDKUtil::getInstance()->hasVideo()) return;
    settings::set(settings::kOnLineGame, true);
    propshow = true;
    if (eng::Node* popup = hubpopup::createOffLineLayer()) addChild(popup, kPopupZOrder, kOfflineTag);
}

void LevelScene::addGuide(eng::Node* stencil, const char* name, eng::Node* dim) {
    eng::ClippingNode* clip = eng::ClippingNode::create(stencil);
    clip->setContentSize(winSize);
    // Inverted, the clip draws the dim layer everywhere except where the stencil is, and that gap
    // is the hole.
    clip->setInverted(true);
    clip->setAlphaThreshold(0.5f);
    clip->addChild(dim, 1, "layer");
    addChild(clip, kGuideZOrder, name);
    // The fade is only for the eye: the listener below does not look at opacity and holds touches
    // back from the start.
    dim->setOpacity(0);
    dim->runAction(eng::FadeTo::create(kGuideFadeSeconds, kGuideDim));

    // Offered touches before what lies under the guide: only those inside the hole get through.
    eng::TouchListener* listener = eng::TouchListener::create();
    listener->setSwallowTouches(true);
    // Decided afresh for each touch. The stencil's box can be compared with a point in this layer
    // because the clip is added without a position of its own. The stencil is read for as long as
    // the guide is up, so it has to live as long as the dim layer.
    listener->onBegan = [this, stencil, listener](const eng::Touch& touch) {
        const eng::Vec2 p = convertToNodeSpace(touch.location);
        const eng::Rect hole = stencil->getBoundingBox();
        listener->setSwallowTouches(!hole.containsPoint(p));
        return true;
    };
    listener->onEnded = [](const eng::Touch&) {};
    eng::Director::instance().getEventDispatcher().addListener(listener, dim);
}

void LevelScene::fristchest(int kind) {
    const float w = winSize.width;
    // Kind 1 puts the hole near the left edge, any other kind the same distance in from the right.
    eng::Vec2 hole{kind == 1 ? kChestHoleInset : w - kChestHoleInset, w > kDesignWidth ? kChestHoleWideY : kChestHoleY};
    if (w <= kDesignWidth) {
        // With s for w / kDesignWidth, this is kDesignHeight / 2 * (2 - s) + s *
        // kChestHoleNarrowRise. At s = 1 the hole lies the full rise above half the design height;
        // at s = 0.5 it lies at 0.75 of that height plus half the rise.
        hole.y = (1 - w / kDesignWidth) * kDesignHeight * 0.5f + (w * kChestHoleNarrowRise / kDesignWidth + kDesignHeight / 2);
        const float inset = w * kChestHoleInset / kDesignWidth;
        hole.x = kind == 1 ? inset : w - inset;
    }
    eng::Sprite* stencil = eng::Sprite::create(kChestStencil);
    // addGuide uses the stencil without testing it, so it may not be null.
    if (!stencil) stencil = eng::Sprite::create();
    stencil->setPosition(hole);
    if (w < kDesignWidth) stencil->setScale(w / kDesignWidth);

    eng::ColorLayer* dim = eng::ColorLayer::create(eng::Color4B{0, 0, 0, 0});
    const eng::Size size = dim->getContentSize();
    const float panelY = size.height / 2 + kGuidePanelRise;
    eng::Sprite* panel = addGuidePanel(dim, {size.width / 2, panelY}, w, kStarGuideText);
    // Halfway between hole and panel: heights of 900 and 700 put the arrow at 800.
    addGuideArrow(dim, {hole.x, (hole.y + panelY) / 2}, 0);
    eng::ui::Button* next = eng::ui::Button::create(kContinuePicture, kContinuePicture);
    if (next) {
        next->setName("Button_continue");
        next->setPosition(size.width / 2, size.height / 2 - kGuidePanelRise);
        dim->addChild(next, 2);
        if (eng::Sprite* text = eng::Sprite::create(kContinueText)) {
            text->setPosition(next->getContentSize().width / 2, next->getContentSize().height / 2);
            text->setScale(kGuideArrowScale);
            next->addChild(text);
        }
        levelpopup::onTap(next, [this] {
            removeChildByName(kChestGuideName);
            settings::set(settings::kFirstStarChest, true);
            if (eng::Node* popup = hubpopup::createPlayLayer()) addChild(popup, kPopupZOrder, kLevelStartTag);
        });
    }
    // Only the dimming, the hole and the arrow stay in view, so the way on is a tap through the
    // hole.
    if (kind == 1) {
        if (panel) panel->setVisible(false);
        if (next) next->setVisible(false);
    }
    addGuide(stencil, kChestGuideName, dim);
}

void LevelScene::openpet() {
    eng::ui::Button* pet = tabs[kPetPage];
    if (pet) {
        if (eng::Node* dot = pet->getChildByName(kRedDotName); dot && dot->isVisible()) dot->setVisible(false);
    }
    const float w = winSize.width;
    const eng::Vec2 tab = pet ? pet->getPosition() : eng::Vec2{};
    // The tab's position counts from the bar's lower left corner, while the bar's own is the
    // middle of its bottom edge. Taking off half the bar's width brings the tab into this layer's
    // coordinates.
    eng::Vec2 hole{tabBar->getPositionX() - tabBar->getContentSize().width / 2 + tab.x + kPetHoleShift.x,
                   tabBar->getPositionY() + tab.y + kPetHoleShift.y};
    if (w < kDesignWidth) {
        // The bar shrinks about the middle of its bottom edge, so x is scaled about w / 2 and y
        // from 0. On a screen 400 wide, at half the design width, a hole worked out at 300, 80
        // ends up at 250, 40.
        hole.x = w / 2 + w * (hole.x - w / 2) / kDesignWidth;
        hole.y = hole.y * w / kDesignWidth;
    }
    eng::Sprite* stencil = eng::Sprite::create(kPetStencil);
    if (!stencil) stencil = eng::Sprite::create();
    stencil->setPosition(hole);
    stencil->setScale(w < kDesignWidth ? kPetHoleScale * w / kDesignWidth : kPetHoleScale);

    eng::ColorLayer* dim = eng::ColorLayer::create(eng::Color4B{0, 0, 0, 0});
    const eng::Size size = dim->getContentSize();
    addGuidePanel(dim, {size.width / 2, size.height / 2}, w, kPetGuideText);
    addGuideArrow(dim, {hole.x, hole.y + kPetArrowRise}, 180);  // pointing down at the tab
    // onTabTapped looks for this name to take the guide down again.
    addGuide(stencil, kPetGuideName, dim);
}
