/*
 * Boots the game as a chain in which each stage starts the next: the bar frame's fade starts the
 * picture timer, the last picture completion starts the armature timer, and the tick after the
 * last armature does the remaining loading and changes the scene. The progress counters decide
 * when a stage ends, and two of them also set the bar. Sound preloading runs beside this on a
 * detached thread that shares just an atomic counter with the main thread. The stages run in this
 * order once per layer, so a picture that never completes would hold up the rest.
 */
#include "app/LoadingScene.h"

#include <chrono>
#include <string>
#include <thread>

#include "app/AudioUtils.h"
#include "app/DataManager.h"
#include "app/GameScene.h"
#include "app/JumpScene.h"
#include "app/ParticalPool.h"
#include "app/SDKUtil.h"
#include "app/SettingsKeys.h"
#include "app/SpinAnimation.h"
#include "app/StartScene.h"
#include "app/TimeRecorder.h"
#include "engine/actions.h"
#include "engine/armature.h"
#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/log.h"
#include "engine/particle.h"
#include "engine/progress_timer.h"
#include "engine/sprite.h"
#include "engine/texture.h"
#include "engine/ui_layout.h"
#include "hub/LevelScene.h"

// Static, because the preload thread may outlive the layer that started it, and atomic, because
// that thread lowers it while the main thread reads it.
std::atomic<int> LoadingScene::runningPreloads{0};

// Requested in this order. "level/0.png" stands here twice, and both entries make a request and
// count as a step of the bar. The number of entries must match kImageCount: a shorter list would
// leave null names at the end.
const std::array<const char*, LoadingScene::kImageCount> LoadingScene::imageNames = {
    "lizi/r.png", "watch a video/dahezi2.png", "watch a video/xiaohez2.png", "level/0.png", "game/add5fly.png",
    "fonts/levelbtn.png", "fonts/ranklbtn.png", "fonts/shuzilbtn.png", "ani/hand/hand001.png",
    "ani/hand/hand002.png", "ani/hand/hand003.png", "level/jinbi.png", "level/aixin.png", "level/aixin2.png",
    "box/tool_1.png", "box/tool_2.png", "box/tool_3.png", "shop/jinbi2.png", "play/out_tool1.png",
    "play/out_tool2.png", "play/out_tool3.png", "level/0.png", "level/1.png", "level/2.png", "level/3.png",
    "level/4.png", "level/5.png", "level/6.png", "level/7.png", "level/8.png", "level/9.png", "level/10.png",
    "level/11.png", "pet/xuanzhuang/2_1.png", "pet/xuanzhuang/0_0.png", "pet/xuanzhuang/0_1.png",
    "pet/xuanzhuang/0_2.png", "pet/xuanzhuang/0_3.png", "pet/xuanzhuang/0_4.png", "pet/xuanzhuang/0_5.png",
    "pet/xuanzhuang/2_0.png", "level/xuanzhuang/suo.png", "level/xuanzhuang/xuanzegou.png", "pet/biaoqian.png",
    "pet/dian.png", "life/tili.png", "pet/xuanzhuang/xuanzegou.png",
};

// Base paths without endings; loadAnimature adds them. "ani/ice/ice" stands for ice0.png,
// ice0.plist and ice.ExportJson in ani/ice. The file name may differ from its folder, as for
// "ani/kanshipre_5/candykanshipreqiqiu", so neither part can be derived from the other.
const std::array<const char*, LoadingScene::kAniCount> LoadingScene::aniNames = {
    "ani/ice/ice",
    "ani/jiangpingzhanshi02/jiangpingzhanshi02",
    "ani/zhizhupadonghua/zhizhupadonghua",
    "ani/zizhuwangpiolie/zizhuwangpiolie",
    "ani/qiqiubaozha/qiqiubaozha",
    "ani/sanjiaojiantou/sanjiaojiantou",
    "ani/guojiangcaochengse/guojiangcaochengse",
    "ani/guojiangcaofense/guojiangcaofense",
    "ani/guojiangcaohongse/guojiangcaohongse",
    "ani/guojiangcaohuangse/guojiangcaohuangse",
    "ani/guojiangcaolanse/guojiangcaolanse",
    "ani/guojiangcaolvse/guojiangcaolvse",
    "ani/guojiangcaoqianlanse/guojiangcaoqianlanse",
    "ani/guojiangcaozise/guojiangcaozise",
    "ani/guojiangcaodaocao/guojiangcaodaocao",
    "ani/guojiangcaoniunai/guojiangcaoniunai",
    "ani/jelly/jelly",
    "ani/candy_aoliao/candy_aoliao",
    "ani/winstar/winstar",
    "ani/kanshipre_5/candykanshipreqiqiu",
    "ani/candyvideo5/candyvideo5",
    "ani/candyadcoin/candyadcoin",
    "ani/zolt5mubiao/zolt5mubiao",
    "ani/candymenzha1/candymenzha1",
    "ani/vipcandy/vipcandy",
    "ani/pigzhadan/pigzhadan",
    "ani/qiaokelitang/qiaokelitang",
    "ani/candyyuansuxiaochu/candyyuansuxiaochu222",
    "ani/ccbean/ccbean",
    "ani/shouliandonghua/shouliandonghua",
    "ani/hengshuxiao/hengshuxiaoshuiguo",
    "ani/shengcdaoju/shengcdaoju",
    "ani/PK/PK",
    "ani/lianshengshengji/level_btn",
    "ani/xingxinghuode/xiao_level",
    "ani/baoxiangpai/baoxiangpai",
};

// Other screens look the animations up by key; entry 25's key differs from its folder.
const std::array<SkeletonEntry, LoadingScene::kSkeletonCount> LoadingScene::skeletonNames = {{
    {"color", "color"},           {"color_zhong", "color_zhong"},   {"hengshuxiao2", "hengshuxiao2"},
    {"colorcolor", "colorcolor"}, {"hetishandian", "hetishandian"}, {"chuizi", "chuizispin"},
    {"shaozi", "shaozidonghua"},  {"girl", "girl"},                 {"hengshuxiao", "hengshuxiao"},
    {"kala", "kala"},             {"cage", "cage"},                 {"boom", "boom_zhadan"},
    {"pizza", "pizza"},           {"paopaodiban", "paopaodiban"},   {"yunzhongzi", "yunzhongzi"},
    {"facebooklink", "facebooklink"}, {"banbanji", "banbanji"},     {"daoju_ad", "daoju_ad"},
    {"boliqiu", "boliqiu"},       {"winbtn", "winbtn"},             {"danxiao", "danxiao"},
    {"jiangpai", "jiangpai"},     {"kaixiang1", "kaixiang1"},       {"kaixiang2", "kaixiang2"},
    {"anipig", "guochang"},       {"yaojiang", "yaojiang"},         {"fengmiguanzi", "fengmiguanzi"},
    {"fengche", "fengche"},       {"hatvideo", "hatvideo"},         {"mainbtn", "mainbtn"},
    {"quembrytime", "quembrytime"}, {"freebooster", "freebooster"}, {"flypig", "flypig"},
    {"petskin", "petskin"},       {"petgift", "petgift"},           {"daiji", "daiji"},
    {"offline", "offline"},       {"red_point", "red_point"},       {"pettip", "pettip"},
}};

namespace {

// Width at which neither background nor logo is scaled.
constexpr float kDesignWidth = 720.0f;
constexpr float kTextY = 255.0f;
constexpr float kBarUnderY = 250.0f;
constexpr float kBarY = 257.0f;
constexpr int kTextZOrder = 2;
constexpr float kFadeSeconds = 0.2f;
constexpr float kStartWaitSeconds = 0.1f;  // after the bar's frame has faded in
constexpr const char* kImageKey = "loadImage";
constexpr const char* kAniKey = "loadAnimature";
constexpr int kFirstLevel = 1;
constexpr float kFirstArmatureDelaySeconds = 2 * LoadingScene::kStepSeconds;
constexpr std::chrono::milliseconds kPreloadPollInterval{1};

// Pictures and armatures weigh the same: 47 steps give about 56.6 percent, and 83 give 100.
float barPercent(int steps) { return static_cast<float>(steps) * 100.0f / static_cast<float>(LoadingScene::kBarSteps); }

}  // namespace

eng::Scene* LoadingScene::createScene() {
    eng::Scene* scene = eng::Scene::create();
    // If the layer cannot be made, the caller still gets a scene, but an empty one in which no
    // loading starts.
    if (LoadingScene* layer = eng::make<LoadingScene>()) scene->addChild(layer);
    return scene;
}

bool LoadingScene::init() {
    if (!eng::Layer::init()) return false;
    // Every start begins here, before the settings or the save file are written.
    eng::FileUtils::createWritableFolder();
    // The counters must be zero before initUi, which sets up the actions that start the loading.
    nextPicture = 0;
    picturesLoaded = 0;
    animationsLoaded = 0;
    initUi();
    return true;
}

// A missing picture leaves a gap on the screen but does not stop the boot; each sprite is checked
// before use, and the loading has its own fallback for a missing bar frame.
void LoadingScene::initUi() {
    eng::Size visible = eng::Director::instance().getVisibleSize();
    float w = visible.width, h = visible.height;
    eng::Sprite* background = eng::Sprite::create("home.png");
    if (background) {
        background->setPosition(w / 2, h / 2);
        addChild(background, 0);
    }
    eng::Sprite* logo = eng::Sprite::create("logo.png");
    if (logo) {
        eng::Size size = logo->getContentSize();
        // Half the logo's size in from the left and top edges puts its corner in the corner of the
        // screen.
        logo->setPosition(size.width / 2, h - size.height / 2);
        addChild(logo, 0);
    }
    // One of the two is scaled, never both. At a width of 1080 the background grows by 1.5 and the
    // logo keeps its size; at 640 the logo shrinks to about 0.89 and the background stays as it
    // is.
    if (w > kDesignWidth) {
        if (background) background->setScale(w / kDesignWidth);
    } else if (logo) {
        logo->setScale(w / kDesignWidth);
    }

    eng::Sprite* text = eng::Sprite::create("loading_txt.png");
    if (text) {
        text->setPosition(w / 2, kTextY);
        // Starts invisible, as the bar frame does, so that the two fade in together. The bar
        // itself needs no fade, since it starts at zero percent.
        text->setOpacity(0);
        addChild(text, kTextZOrder);
    }
    eng::Sprite* under = eng::Sprite::create("loading_under.png");
    if (under) {
        under->setPosition(w / 2, kBarUnderY);
        under->setOpacity(0);
        addChild(under, 0);
    }
    if (eng::Sprite* top = eng::Sprite::create("loading_top.png")) {
        // Stays null when its picture is missing, which is why the later stages test it before
        // setting a percentage. The layer keeps it alive as a child.
        loadingBar = eng::ProgressTimer::create(top);
        loadingBar->setType(eng::ProgressTimer::Type::BAR);
        loadingBar->setPosition(w / 2, kBarY);
        // The midpoint on the left edge and a change rate along x alone make the bar grow from
        // left to right at full height.
        loadingBar->setMidpoint({0.0f, 0.5f});
        loadingBar->setBarChangeRate({1.0f, 0.0f});
        loadingBar->setPercentage(0.0f);
        addChild(loadingBar, 0);
    }

    // Asked for before the loading begins; loadComplete closes it again on both of its routes.
    SDKUtil::getInstance()->showOpenAd();

    if (text) text->runAction(eng::FadeIn::create(kFadeSeconds));
    // This starts the repeating picture timer, 0.3 s after the actions begin: 0.2 s of fade and
    // 0.1 s of waiting.
    eng::CallFunc* startLoading =
        eng::CallFunc::create([this] { schedule([this](float dt) { loadImage(dt); }, kImageKey, kStepSeconds); });
    // The loading starts from the bar frame's fade; without the frame it starts as late anyway.
    eng::Node* clock = under ? static_cast<eng::Node*>(under) : this;
    clock->runAction(eng::Sequence::create(eng::FadeIn::create(kFadeSeconds), eng::DelayTime::create(kStartWaitSeconds),
                                           startLoading));

    // Raised before the thread exists. If the thread raised it itself, waitForPreloads could read
    // zero in between and return while the preload was about to start.
    ++runningPreloads;
    std::thread([] {
        updateInfo();
        // The last thing the thread touches: a waiter may end the process right after it.
        --runningPreloads;
    }).detach();
}

// Polls the counter because a detached thread cannot be joined. It blocks the calling thread, and
// returns at once when nothing is running.
void LoadingScene::waitForPreloads() {
    while (runningPreloads.load() > 0) std::this_thread::sleep_for(kPreloadPollInterval);
}

void LoadingScene::updateInfo() {
    AudioUtils::init();
    eng::log("updateInfo!!");
}

void LoadingScene::loadImage(float) {
    // The tick after the last request ends the timer. Completions may still be outstanding then,
    // because nextPicture counts requests and picturesLoaded counts arrivals.
    if (nextPicture >= static_cast<int>(kImageCount)) {
        unschedule(kImageKey);
        return;
    }
    // Copied, because nextPicture has usually moved on by the time the completion runs.
    int index = nextPicture;
    eng::RefPtr<LoadingScene> self(this);
    eng::TextureCache::instance().addImageAsync(
        imageNames[static_cast<std::size_t>(index)],
        [self, index](eng::Texture* texture) { self->loadingCallBack(texture, index); });
    ++nextPicture;
}

// Neither argument is looked at: a completion counts whatever texture it brings, and in whatever
// order it arrives.
void LoadingScene::loadingCallBack(eng::Texture*, int) {
    ++picturesLoaded;
    if (loadingBar) loadingBar->setPercentage(barPercent(picturesLoaded));
    // Equality holds for one completion only, the 47th, so the armature timer is scheduled once.
    if (picturesLoaded == static_cast<int>(kImageCount)) {
        // The switches must be in place before any music starts.
        AudioUtils::readSwitches();
        // First tick on the next frame: the completions run before the timers of the same frame,
        // which already count this frame's time, so the bar would never rest on the pictures.
        schedule([this](float dt) { loadAnimature(dt); }, kAniKey, kStepSeconds, eng::kRepeatForever,
                 kFirstArmatureDelaySeconds);
    }
}

void LoadingScene::loadAnimature(float) {
    // The timer ticks 37 times: 36 register an armature and the last one finishes. That extra tick
    // lets the full bar show before the long work in loadComplete holds up the frame.
    if (animationsLoaded >= static_cast<int>(kAniCount)) {
        // Stopped before loadComplete, so that the final stage cannot be entered a second time.
        unschedule(kAniKey);
        loadComplete();
        return;
    }
    std::string base = aniNames[static_cast<std::size_t>(animationsLoaded)];
    eng::ArmatureRegistry::instance().addFiles(base + "0.png", base + "0.plist", base + ".ExportJson");
    ++animationsLoaded;
    // picturesLoaded stays at 47 during this stage, so the bar goes on from 48 steps, about 57.8
    // percent, to 100.
    if (loadingBar) loadingBar->setPercentage(barPercent(picturesLoaded + animationsLoaded));
}

// Runs as one call on the main thread. The pools, layouts, save data and skeletons come before the
// choice of scene, so the next scene is created with them in place.
void LoadingScene::loadComplete() {
    eng::log("------- loadComplete ------");
    ParticalPool::getInstance()->initPool();
    eng::ParticleSystem::preloadFolder(ParticalPool::kEffectFolder);
    eng::ui::LayoutLoader::preloadFolder(kLayoutFolder);
    DataManager::getInstance()->init();
    SpinAnimation* skeletons = SpinAnimation::getInstance();
    for (const SkeletonEntry& entry : skeletonNames) {
        // The folder gives the path and the key gives the name for lookups: "chuizi" is loaded
        // from ani/chuizispin.
        std::string folder = std::string("ani/") + entry.folder;
        skeletons->addSkeletonData(entry.key, folder + "/skeleton.atlas", folder + "/skeleton.json");
    }

    SDKUtil* sdk = SDKUtil::getInstance();
    // Set until the first level has been entered. The callback clears it together with the scene
    // change, so a process that ends before then takes this route again at its next start.
    if (settings::get(settings::kIsOneComeOn1Level)) {
        JumpScene::leaveUi(eng::CallFunc::create([] {
            settings::set(settings::kIsOneComeOn1Level, false);
            eng::Director::instance().replaceScene(GameScene::createScene());
            LevelScene::curLevel = kFirstLevel;
        }));
        // Outside the callback, so this does not depend on when the cover runs it. The date is
        // recorded on this route alone, and later starts leave it as it is.
        TimeRecorder::recordCurrentDate(settings::kNewLoginTime.name);
        settings::set(settings::kNewPlayer, true);
        // The level is passed as text here and as text and number below; the literals must agree
        // with kFirstLevel.
        sdk->addUserEvent("LEVEL", "1");
        sdk->FireLevelUp("1", kFirstLevel);
    } else {
        eng::Director::instance().replaceScene(StartScene::createScene());
    }
    sdk->closeOpenAd();
    sdk->dataPoint("Load_Complete");
}
