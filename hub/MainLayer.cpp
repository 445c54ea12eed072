/*
 * Builds the home scene's map page from its layout, fits it to the screen width and connects its
 * buttons, map tap and repeating tick. init runs the steps in a fixed order: the page and play
 * button, the side buttons, the shifts that depend on the width, then the touch listener. The
 * later steps use bg1 without checking it, so init stops when it is missing. After a win initUI
 * only sets a pending flag, and updata starts that job on a later tick. Taps check the static
 * LevelScene::rewarding, and side popups set LevelScene::propshow before they open.
 */
#include "hub/MainLayer.h"

#include <cstdio>

#include "app/DataManager.h"
#include "app/JumpScene.h"
#include "app/SDKUtil.h"
#include "app/SpinAnimation.h"
#include "arena/Carnival.h"
#include "engine/actions.h"
#include "engine/armature.h"
#include "engine/color_layer.h"
#include "engine/director.h"
#include "engine/event_dispatcher.h"
#include "engine/log.h"
#include "engine/skeleton.h"
#include "engine/sprite.h"
#include "engine/touch_listener.h"
#include "engine/ui_button.h"
#include "engine/ui_layout.h"
#include "engine/ui_text.h"
#include "hub/ChapterPicture.h"
#include "hub/ChapterTable.h"
#include "hub/HubConstants.h"
#include "hub/HubKeys.h"
#include "hub/HubPopups.h"
#include "hub/LevelScene.h"
#include "hub/RewardingGuard.h"
#include "levelplay/LevelPopups.h"

using namespace hub;

// The play button of the page built last, reachable without a page pointer. The layout tree owns
// the button, so this pointer must be cleared when the page goes.
eng::ui::Button* MainLayer::paly_btn = nullptr;

namespace {

constexpr const char* kRoleSkeleton = "petskin";
constexpr const char* kLevelFont = "fonts/levelbtn.fnt";
constexpr const char* kChampionFont = "fonts/ranklbtn.fnt";
constexpr const char* kChampionPlayPicture = "level/rankanniu.png";
constexpr const char* kLevelButtonAnimation = "level_btn";
// A common prefix, not a file name: updateLevelLabel appends "0.png", "0.plist" and ".ExportJson"
// to it.
constexpr const char* kLevelButtonFiles = "ani/level_btn/level_btn";
// Node names in the layout. initUI moves each column as a group, so a button added to the layout
// needs its name here to follow its column.
constexpr const char* kLeftButtons[] = {"Button_level", "Button_daily", "Button_video", "Button_rate"};
constexpr const char* kRightButtons[] = {"Button_star", "Button_task", "Button_ls", "Button_hard"};

// The constant exists only so that its initialiser runs at program start and registers the hook. A
// director reset then clears the static pointer, which would otherwise outlive its button.
[[maybe_unused]] const bool g_resetRegistered = [] {
    eng::Director::instance().addResetHook([] { MainLayer::paly_btn = nullptr; });
    return true;
}();

// A side button's popup on the home scene, with `propshow` set first.
void openOnHub(eng::Node* (*factory)(), int tag) {
    if (LevelScene::rewarding || !LevelScene::myLevelScene) return;
    LevelScene::propshow = true;
    hubpopup::openOnHub(factory, tag);
}

// The chest tap: the chest's first-time guide lets it through a `rewarding` hold and is passed
// by it; a chest not ready shows its progress, a ready one opens.
void openChest(int kind) {
    // Kind 1 is the level chest and any other value is handled as the star chest, here and in the
    // choices below.
    const settings::BoolKey& guideKey = kind == 1 ? settings::kFirstLevelChest : settings::kFirstStarChest;
    const bool guidePassed = settings::get(guideKey);
    if (LevelScene::rewarding && guidePassed) return;
    LevelScene* hubLayer = LevelScene::myLevelScene;
    if (!hubLayer) return;
    LevelScene::propshow = true;
    // The guide counts as passed only if it was on screen at the tap; an ordinary tap leaves the
    // stored key alone.
    if (hubLayer->getChildByName(LevelScene::kChestGuideName)) {
        hubLayer->removeChildByName(LevelScene::kChestGuideName);
        settings::set(guideKey, true);
    }
    const int ready = kind == 1 ? LevelScene::chestnumoflevel : LevelScene::chestnumofstar;
    eng::Node* popup = nullptr;
    int tag = kChapterTag;
    if (ready < 1) {
        popup = kind == 1 ? hubpopup::createLevelChestLayer() : hubpopup::createStarChestLayer();
    } else {
        // Set before the popup is created, so the kind is already in place while
        // createChestOpenLayer runs.
        LevelScene::chest_type = kind;
        popup = hubpopup::createChestOpenLayer();
        tag = kChestOpeningTag;
        SDKUtil::getInstance()->addUserEvent("bonus", kind == 1 ? "lv_box_click" : "star_box_click");
    }
    if (popup) hubLayer->addChild(popup, kPopupZOrder, tag);
}

// The leading letter is part of the text given to the bitmap font: levelText(true, 12) gives "s
// 12" and levelText(false, 12) gives "l     12". The longest int still fits the 32 bytes.
std::string levelText(bool champion, int number) {
    char text[32];
    std::snprintf(text, sizeof text, champion ? "s     %d" : "l     %d", number);
    return text;
}

}  // namespace

MainLayer* MainLayer::create() { return eng::make<MainLayer>(); }

bool MainLayer::init() {
    if (!eng::Layer::init()) return false;
    // Cleared before the build steps, because initUI may set one of these flags.
    pendingDaily = pendingStarFly = pendingNewLevel = false;
    winSize = eng::Director::instance().getVisibleSize();
    initMainUi();
    // initMainUi returns nothing, so a failed load shows only as a null root or bg1. A missing
    // play button does not fail the page.
    if (!root || !bg1) return false;
    initLeftUi();
    initRightUi();
    initUI();
    addListen();
    return true;
}

MainLayer::~MainLayer() {
    // A later hub whose page fails to build must not fly its rewards to a button that is gone.
    if (paly_btn == playButton) paly_btn = nullptr;
}

void MainLayer::initMainUi() {
    eng::ui::LoadedLayout layout = eng::ui::LayoutLoader::load(kLayout);
    if (!layout) return;
    root = layout.root;
    // With the anchor in the middle, the shrink for narrow screens below keeps the page centred.
    root->setAnchorPoint({0.5f, 0.5f});
    root->setPosition(winSize.width / 2, winSize.height / 2);
    addChild(root);
    bg1 = root->getChildByName("bg1");
    if (!bg1) {
        eng::log("MainLayer: %s has no \"bg1\"", kLayout);
        return;
    }
    eng::ColorLayer* area = eng::ColorLayer::create(eng::Color4B{0, 0, 0, 0}, kMapTapRect.size.width, kMapTapRect.size.height);
    area->setName(kTapAreaName);
    area->setPosition(kMapTapRect.origin);
    bg1->addChild(area);
    tapArea = area;

    DataManager* data = DataManager::getInstance();
    // Slot 0 holds the regular level and slot 2 the champion level. Both are copied once here, so
    // a later change in DataManager does not reach these members by itself.
    maxLevel = data->getMaxLv(0);
    championLevel = data->getMaxLv(2);

    background = root->getChildByName<eng::Sprite>("background");
    showChapterBackground(LevelScene::NewMap ? chapterEndedBefore(maxLevel) : chapterOfLevel(maxLevel));

    eng::Node* stand = bg1->getChildByName("pingchang_1");
    if (stand) stand->setVisible(false);
    if (eng::SkeletonData* skin = SpinAnimation::getInstance()->getSkeletonData(kRoleSkeleton)) {
        if ((role = eng::SkeletonAnimation::createWithData(skin))) {
            bg1->addChild(role, -1, kRoleName);
            role->setAnchorPoint({0.5f, 0.5f});
            role->setAnimation(0, "idle", true);
            role->setScale(kRoleScale);
            if (stand) role->setPosition(stand->getPositionX(), stand->getPositionY() - kRoleDrop);
            // Two costume pieces are worn together, so setMainSkin is called once for each.
            setMainSkin(data->getUseHat());
            setMainSkin(data->getUseWei());
        }
    }

    const float w = winSize.width;
    // On a wide screen only the background grows. On a narrow one the whole root shrinks and the
    // background is scaled by the inverse: at 0.8 of the design width root gets 0.8 and the
    // background 1.25, which cancel to 1.
    if (w > kDesignWidth) {
        if (background) background->setScale(w / kDesignWidth);
    } else {
        if (background) background->setScale(kDesignWidth / w);
        root->setScale(w / kDesignWidth);
    }

    playButton = bg1->getChildByName<eng::ui::Button>("Button_play");
    // The page stays usable without the button: playButton, paly_btn and levelLabel remain null,
    // and the code here that uses them tests for that.
    if (!playButton) {
        eng::log("MainLayer: %s has no \"Button_play\"", kLayout);
        return;
    }
    levelpopup::onTap(playButton, [] {
        if (!LevelScene::playNext && !LevelScene::rewarding) hubpopup::openOnHub(hubpopup::createPlayLayer, kLevelStartTag);
    });
    paly_btn = playButton;
    playPose = playButton->getPosition();
    levelLabel = playButton->getChildByName<eng::ui::TextBMFont>("levelnum");
}

void MainLayer::initLeftUi() {
    levelButton = bg1->getChildByName<eng::ui::Button>("Button_level");
    dailyButton = bg1->getChildByName<eng::ui::Button>("Button_daily");
    videoButton = bg1->getChildByName<eng::ui::Button>("Button_video");
    rateButton = bg1->getChildByName<eng::ui::Button>("Button_rate");
    levelpopup::onTap(levelButton, [] { openChest(1); });
    levelpopup::onTap(dailyButton, [] { openOnHub(hubpopup::createDailyLayer, kDailyTag); });
    levelpopup::onTap(videoButton, [] { openOnHub(hubpopup::createWatchVideo, kVideoBoxTag); });
    levelpopup::onTap(rateButton, [] { openOnHub(hubpopup::createTupLayer, kQuestTag); });
}

void MainLayer::initRightUi() {
    starButton = bg1->getChildByName<eng::ui::Button>("Button_star");
    taskButton = bg1->getChildByName<eng::ui::Button>("Button_task");
    streakButton = bg1->getChildByName<eng::ui::Button>("Button_ls");
    hardButton = bg1->getChildByName<eng::ui::Button>("Button_hard");
    levelpopup::onTap(starButton, [] { openChest(2); });
    levelpopup::onTap(taskButton, [] { openOnHub(hubpopup::createTaskLayer, kQuestTag); });
    levelpopup::onTap(streakButton, [] { openOnHub(hubpopup::createLianShengLyaer, kQuestTag); });
    levelpopup::onTap(hardButton, [] {
        if (!LevelScene::rewarding) leaveForArena(nullptr);
    });
    // Needs the buttons of both columns, so it comes after initLeftUi and the lookups above. It
    // also precedes initUI, which shifts buttons relative to where they stand.
    applyVisibility();
    // Brings the red dot up to date at once instead of one period later. No pending job can start
    // here, since initUI has not set its flags yet.
    updata(0);
    schedule([this](float dt) { updata(dt); }, "updata", kPageTickSeconds);
}

void MainLayer::initUI() {
    const float w = winSize.width;
    if (w > kDesignWidth) {
        // Half of the extra width lies on each side, so a screen 100 units wider than the design
        // moves the columns 50 units outwards.
        const float d = (w - kDesignWidth) / 2;
        for (const char* name : kLeftButtons)
            if (eng::Node* b = bg1->getChildByName(name)) b->setPosition(b->getPosition() + eng::Vec2{-d, -kSideButtonDrop});
        for (const char* name : kRightButtons)
            if (eng::Node* b = bg1->getChildByName(name)) b->setPosition(b->getPosition() + eng::Vec2{d, -kSideButtonDrop});
    } else {
        // Half the height freed by shrinking root, divided by the scale because positions are in
        // root's units. At scale 0.8 this is 0.2 * 0.5 / 0.8 = 0.125 of the design height, or 0.1
        // on screen. At exactly the design width it is 0.
        const float v = (1 - w / kDesignWidth) * kDesignHeight * 0.5f * kDesignWidth / w;
        for (const auto* column : {&kLeftButtons, &kRightButtons})
            for (const char* name : *column)
                if (eng::Node* b = bg1->getChildByName(name)) b->setPositionY(b->getPositionY() + v);
        if (playButton) playButton->setPositionY(playButton->getPositionY() - v);
    }

    const bool champion = settings::get(settings::kIsRankModel);
    // After a win the label starts one level behind, so with maxLevel 8 it reads 7 until
    // updateLevelLabel shows 8. Exactly one of the two jobs is marked; the star fly-in needs new
    // stars and a level above 4.
    if (LevelScene::playNext) {
        showLevel(false, 0);
        if (levelLabel) levelLabel->setString(champion ? levelText(true, championLevel - 1) : levelText(false, maxLevel - 1));
        if (LevelScene::addstar > 0 && maxLevel > 4) pendingStarFly = true;
        else pendingNewLevel = true;
    } else {
        showLevel(champion, champion ? championLevel : maxLevel);
        runAction(eng::Sequence::create(eng::DelayTime::create(kIdleChainDelay),
                                        eng::CallFunc::create([this] { runIdlePopupChain(); })));
    }
    initChests();
}

void MainLayer::leaveForArena(eng::Node* holder) {
    LevelScene* hubLayer = LevelScene::myLevelScene;
    guard::handOn(holder, hubLayer);
    // The callback holds the hub pointer, not the page, and releases the guard before replaceScene
    // takes the hub's scene away.
    JumpScene::leaveUi(eng::CallFunc::create([hubLayer] {
        guard::release(hubLayer);
        eng::Director::instance().replaceScene(Carnival::createScene());
    }));
}

void MainLayer::showChapterBackground(int chapter) {
    if (background) background->setTexture(chapterBackground(chapter));
}

void MainLayer::showLevel(bool champion, int number) {
    if (levelLabel) {
        levelLabel->setFntFile(champion ? kChampionFont : kLevelFont);
        levelLabel->setString(levelText(champion, number));
    }
    // The regular picture is never loaded back, so a button once switched to the champion look
    // keeps it for the life of the page.
    if (champion && playButton) playButton->loadTextures(kChampionPlayPicture, kChampionPlayPicture);
}

void MainLayer::addListen() {
    eng::TouchListener* listener = eng::TouchListener::create();
    // The touch is converted into bg1's space, so the test stays right when root is centred or
    // scaled.
    auto inside = [this](const eng::Touch& touch) {
        return kMapTapRect.containsPoint(bg1->convertToNodeSpace(touch.location));
    };
    listener->onBegan = [this, inside](const eng::Touch& touch) {
        if (LevelScene::rewarding || !inside(touch)) return false;
        // Every accepted press arms the tap again. A setScrollTouchable(false) between press and
        // lift cancels it, and the lift then opens nothing.
        mapTapArmed = true;
        return true;
    };
    listener->onEnded = [this, inside](const eng::Touch& touch) {
        // rewarding is tested again because a hold may begin while the finger is down.
        if (!inside(touch) || LevelScene::rewarding || !mapTapArmed) return;
        hubpopup::openOnHub(hubpopup::createLevelMap, kChapterTag);
        mapTapArmed = false;
    };
    eng::Director::instance().getEventDispatcher().addListener(listener, this);
}

void MainLayer::updata(float) {
    updateRedDot();
    if (pendingStarFly) {
        // Each flag is cleared before its job runs, so a job may set a flag again for a later
        // tick. With the star fly-in and the daily reward both pending, the second waits for the
        // next tick.
        pendingStarFly = false;
        starchest();
    } else if (pendingNewLevel) {
        pendingNewLevel = false;
        newlevel();
    } else if (pendingDaily) {
        pendingDaily = false;
        opendaily();
    }
}

void MainLayer::setMainSkin(int costume) { dressCostume(role, costume); }

void MainLayer::updateLevelLabel() {
    // The burst is the hub's own frame animation, registered the first time a new level shows.
    eng::ArmatureRegistry& armatures = eng::ArmatureRegistry::instance();
    if (!armatures.find(kLevelButtonAnimation))
        armatures.addFiles(kLevelButtonFiles + std::string("0.png"), kLevelButtonFiles + std::string("0.plist"),
                           kLevelButtonFiles + std::string(".ExportJson"));
    if (playButton) {
        if (eng::Armature* burst = eng::Armature::create(kLevelButtonAnimation)) {
            burst->setPosition(playButton->getContentSize().width / 2, playButton->getContentSize().height / 2);
            playButton->addChild(burst, 5);
            burst->playByIndex(0);
        }
    }
    // The move to champion levels happens once: the setting stays true afterwards and blocks this
    // branch. The member championLevel is set by hand because it was read when the page was built.
    if (maxLevel > kLastRegularLevel && !settings::get(settings::kIsRankModel)) {
        DataManager::getInstance()->setMaxLv(2, 1);
        DataManager::getInstance()->saveData();
        championLevel = 1;
        settings::set(settings::kIsRankModel, true);
        SDKUtil::getInstance()->addUserEvent("Champion", "1");
    }
    // Read after the block above, which may just have switched the mode, so the label shows
    // champion level 1 at once.
    const bool champion = settings::get(settings::kIsRankModel);
    showLevel(champion, champion ? championLevel : maxLevel);
}
