/*
 * Shows the quests with their progress, pays a finished one when tapped and leads from an
 * unfinished one to a way of advancing it. The rows are drawn from a copy of the stored counters,
 * and that copy decides what a tap does, while a claim also checks and rewrites the stored value.
 * Playing a video is asynchronous: the request carries this screen's video type, and the observer
 * set up in init brings the result back and redraws the row.
 */
#include "rewards/TaskLayer.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "app/AudioUtils.h"
#include "app/DataManager.h"
#include "app/MyUtils.h"
#include "app/SDKUtil.h"
#include "app/TimeRecorder.h"
#include "engine/actions.h"
#include "engine/director.h"
#include "engine/easing.h"
#include "engine/log.h"
#include "engine/notification_center.h"
#include "engine/timeline.h"
#include "engine/ui_button.h"
#include "engine/ui_loading_bar.h"
#include "engine/ui_page_view.h"
#include "engine/ui_text.h"
#include "hub/HubConstants.h"
#include "hub/HubPopups.h"
#include "hub/LevelScene.h"
#include "hub/RewardingGuard.h"
#include "levelplay/LevelPopups.h"
#include "rewards/RewardPopup.h"

using namespace rewards;

namespace {

constexpr const char* kFinishSound = "music/pet_task_finish.mp3";
// Indexed by quest like kQuestTargets and kQuestCarrots, so the order of all three tables has to
// agree.
constexpr const char* kClaimEvents[kQuests] = {"quest_1_finish", "quest_2_finish", "quest_3_finish"};
constexpr const char* kTickKey = "updateTime";

// The claimed button's swell and shrink; `then` runs after it.
eng::FiniteTimeAction* popAway(eng::FiniteTimeAction* then = nullptr) {
    // The fade first waits out the 0.1 s swell, so it runs together with the 0.2 s shrink. `then`
    // follows the whole spawn, 0.3 s after the start.
    std::vector<eng::FiniteTimeAction*> steps{eng::Spawn::create(
        eng::Sequence::create(eng::ScaleTo::create(kPopSeconds, kPopScale), eng::ScaleTo::create(kShrinkSeconds, 0.0f)),
        eng::Sequence::create(eng::DelayTime::create(kPopSeconds), eng::FadeOut::create(kShrinkSeconds)))};
    if (then) steps.push_back(then);
    return eng::Sequence::create(steps);
}

void showTick(eng::Node* tick) {
    if (!tick) return;
    tick->setVisible(true);
    // Starts three times too large and fully transparent; the tick is opaque after 0.3 s but keeps
    // settling to its normal size until 1 s.
    tick->setScale(kTickStartScale);
    tick->setOpacity(0);
    tick->runAction(eng::Spawn::create(eng::EaseBackOut::create(eng::ScaleTo::create(kTickGrowSeconds, 1.0f)),
                                       eng::FadeIn::create(kTickFadeSeconds)));
}

}  // namespace

TaskLayer* TaskLayer::create() { return eng::make<TaskLayer>(); }

bool TaskLayer::init() {
    if (!BaseLayer::init()) return false;
    setName(kindName());
    // Has to come before initUi, because showRow and the check for the finished bonus read the
    // counters.
    initData();
    initUi();
    // Puts the remaining time on screen at once rather than leaving the layout's own text there
    // until the scheduled tick.
    updateTime(0);
    schedule([this](float dt) { updateTime(dt); }, kTickKey, kTickSeconds);
    levelpopup::observeVideo(this, kVideoQuestVideo, [this] { videoResult(nullptr); });
    return true;
}

// Drops the observers registered for this layer, so a late video notice cannot call into a
// destroyed object.
TaskLayer::~TaskLayer() { eng::NotificationCenter::instance().removeAll(this); }

int TaskLayer::storedCounter(int quest) {
    DataManager* data = DataManager::getInstance();
    if (quest == 0) return data->getCompleteLevel();
    if (quest == 1) return data->getUseTool();
    // Any index other than 0 or 1 ends up at the video counter, here and in storeCounter; callers
    // pass 0 to kQuests - 1.
    return data->getWatchVideo();
}

void TaskLayer::storeCounter(int quest, int value) {
    DataManager* data = DataManager::getInstance();
    if (quest == 0) data->setCompleteLevel(value);
    else if (quest == 1) data->setUseTool(value);
    else data->setWatchVideo(value);
}

void TaskLayer::initData() {
    winSize = eng::Director::instance().getVisibleSize();
    for (int i = 0; i < kQuests; ++i) counters[i] = storedCounter(i);
}

void TaskLayer::initUi() {
    eng::ui::LoadedLayout layout = levelpopup::addLayout(this, kLayout);
    timeline = layout.timeline;
    levelpopup::playFrames(timeline, kTaskOpenFrom, kTaskOpenTo);
    if (layout.root) MyUtils::popLayer(layout.root);
    panel = layout.root ? layout.root->getChildByName("bg") : nullptr;
    if (layout.root && !panel) eng::log("TaskLayer: %s has no bg", kLayout);
    if (!panel) return;
    closeButton = panel->getChildByName<eng::ui::Button>("Button_1");
    bonus = panel->getChildByName("glod");
    countdown = panel->getChildByName<eng::ui::Text>("time");
    for (int i = 0; i < kQuests; ++i) {
        Row& row = rows[i];
        row.panel = panel->getChildByName("kuang" + std::to_string(i + 1));
        // A missing row keeps its null pointers, which showRow and getReward test one by one
        // before use.
        if (!row.panel) continue;
        row.button = row.panel->getChildByName<eng::ui::Button>("Button_get");
        row.progress = row.panel->getChildByName<eng::ui::Text>("Text_1");
        row.bar = row.panel->getChildByName<eng::ui::LoadingBar>("LoadingBar");
        row.socket = row.panel->getChildByName("aocao");
        row.tick = row.panel->getChildByName("gou");
        // Passing true lets taps through while LevelScene::rewarding holds, so a finished quest
        // can still be claimed then. tapRow makes that check itself, for the shortcut alone.
        rewardpopup::onTap(row.button, rewardpopup::Feedback::Grow, [this, i] { tapRow(i); }, true);
        showRow(i);
    }
    // Reopening after the last claim shows the end state directly, without the animation that
    // getReward plays.
    if (bonus && std::all_of(std::begin(counters), std::end(counters), [](int c) { return c == kQuestClaimed; })) {
        if (eng::Node* carrot = bonus->getChildByName("btn_luobo")) carrot->setVisible(false);
        if (eng::Node* tick = bonus->getChildByName("gou")) tick->setOpacity(255);
    }
    rewardpopup::onTap(closeButton, rewardpopup::Feedback::Grow, [this] { close(); });
}

void TaskLayer::showRow(int i) {
    const Row& row = rows[i];
    const int target = kQuestTargets[i];
    const int counter = counters[i];
    if (row.progress) {
        char text[32];
        // The cap makes a claimed quest, whose counter is 999, read "10/10" and not "999/10".
        std::snprintf(text, sizeof text, "%d/%d", std::min(counter, target), target);
        row.progress->setString(text);
    }
    // Quest 1 at 3 of 5 fills the bar to 60 percent. The claimed mark of 999 lies above every
    // target, so a claimed row takes the other branch and shows a full bar.
    if (counter < target) {
        if (row.bar) row.bar->setPercent(static_cast<float>(counter) * 100.0f / static_cast<float>(target));
    } else {
        if (row.bar) row.bar->setPercent(100.0f);
        if (row.button) rewardpopup::setPicture(row.button->getChildByName("get"), kGetPicture);
    }
    if (counter == kQuestClaimed) {
        if (row.button) row.button->setVisible(false);
        if (row.socket) row.socket->setVisible(false);
        if (row.tick) row.tick->setVisible(true);
    }
}

void TaskLayer::tapRow(int i) {
    // Must come before the target test, which 999 would pass as well.
    if (counters[i] == kQuestClaimed) return;
    if (counters[i] >= kQuestTargets[i]) {
        getReward(i);
        return;
    }
    // Only the shortcut is held back here, since it starts a video or leaves for another popup;
    // the claim above goes through regardless.
    if (LevelScene::playNext || LevelScene::rewarding) return;
    shortcut(i);
}

void TaskLayer::shortcut(int i) {
    if (i == kVideoQuest) {
        SDKUtil* sdk = SDKUtil::getInstance();
        if (sdk->hasVideo()) {
            sdk->addUserEvent("bonus", "quest_ad_click");
            sdk->playVideo(this, nullptr, kVideoQuestVideo);
            return;
        }
        const eng::Size size = panel->getContentSize();
        rewardpopup::showMessage(tipHolder, panel, {size.width / 2, size.height / 2 + kTaskMessageRise}, SDKUtil::kVideoNotReadyText);
        return;
    }
    LevelScene* hub = LevelScene::myLevelScene;
    // removeFromParent may drop the last reference to this layer while its method is still
    // running. The extra reference keeps the object alive until the function returns.
    eng::RefPtr<TaskLayer> keep(this);
    removeFromParent();
    if (LevelScene::m_pageview) LevelScene::m_pageview->scrollToPage(hub::kMapPage);
    if (hub)
        if (eng::Node* start = hubpopup::createPlayLayer()) hub->addChild(start, hub::kPopupZOrder, hub::kLevelStartTag);
}

// The stored counter is checked besides the copy, so a claim written since this screen read its
// counters is not paid again. Whether the target was reached is not tested here; tapRow does that
// before calling.
void TaskLayer::getReward(int i) {
    if (counters[i] == kQuestClaimed || storedCounter(i) == kQuestClaimed) return;
    // The claim is written and saved first, so the show below cannot lose or repeat it.
    counters[i] = kQuestClaimed;
    storeCounter(i, kQuestClaimed);
    DataManager* data = DataManager::getInstance();
    SDKUtil* sdk = SDKUtil::getInstance();
    sdk->addUserEvent("bonus", kClaimEvents[i]);
    data->setLoBo(1, kQuestCarrots[i]);
    bool all = true;
    // Reads the counters after this claim was stored, so the last of the three claims finds them
    // all marked. Claiming quest 2 last pays 2 carrots and then 5 more. The early return above
    // keeps the bonus from being paid twice.
    for (int q = 0; q < kQuests; ++q) all = all && storedCounter(q) == kQuestClaimed;
    if (all) {
        sdk->addUserEvent("bonus", "quest_all_finish");
        data->setLoBo(1, kAllQuestsCarrots);
    }
    data->saveData();

    AudioUtils::playSound(kFinishSound);
    Row& row = rows[i];
    if (row.button) {
        // The button stays on screen while it shrinks, so its touches are turned off first.
        row.button->setTouchEnabled(false);
        row.button->runAction(popAway());
    }
    if (row.socket) {
        eng::Node* button = row.button;
        eng::Node* socket = row.socket;
        eng::Node* tick = row.tick;
        // Button and socket run the same 0.3 s animation, so a single callback on the socket can
        // hide both and bring in the tick.
        row.socket->runAction(popAway(eng::CallFunc::create([button, socket, tick] {
            if (button) button->setVisible(false);
            socket->setVisible(false);
            showTick(tick);
        })));
    }
    if (all && bonus)
        if (eng::Node* carrot = bonus->getChildByName("btn_luobo")) {
            eng::Node* tick = bonus->getChildByName("gou");
            carrot->runAction(popAway(eng::CallFunc::create([carrot, tick] {
                carrot->setVisible(false);
                showTick(tick);
            })));
        }
}

void TaskLayer::updateTime(float) {
    if (!countdown) return;
    // A getCurTime of 82800 leaves 3600 seconds, shown as "01:00:00"; a negative remainder shows
    // as zero through clockText.
    countdown->setString("Fresh in : " + rewardpopup::clockText(kSecondsPerDay - TimeRecorder::getCurTime()));
}

void TaskLayer::videoResult(eng::Object*) {
    // Leaves the row alone when the SDK's current video type belongs to another screen.
    if (SDKUtil::getInstance()->videoType != kVideoQuestVideo) return;
    runAction(eng::Sequence::create(eng::DelayTime::create(kTaskVideoDelay),
                                    eng::CallFunc::create([this] { videoResult(); })));
}

void TaskLayer::videoResult() {
    SDKUtil::getInstance()->addUserEvent("bonus", "quest_ad_finish");
    // Nothing is counted here: the stored value is only read again, so the watched video must have
    // been added to it by now. At the target, showRow switches the button to the claim picture and
    // the next tap pays.
    counters[kVideoQuest] = storedCounter(kVideoQuest);
    showRow(kVideoQuest);
}

void TaskLayer::close() {
    if (closing) return;
    closing = true;
    if (closeButton) closeButton->setTouchEnabled(false);
    // The hold covers the closing frames. It is released while this layer still exists, and the
    // removal comes last because it may destroy the object the callback works on.
    guard::raise(this);
    levelpopup::playClosing(timeline, kTaskCloseFrom, kTaskCloseTo, [this] {
        guard::release(this);
        LevelScene::propshow = false;
        removeFromParent();
    });
}
