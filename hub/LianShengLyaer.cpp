/*
 * Shows the win streak as a popup: a progress bar with an arrow, and one medal that stands at the
 * place of the stage reached. On opening it reads the current streak and the stage shown last
 * time, and the difference decides whether it hides the track, introduces stage 1, stands still or
 * plays a rise. The new streak is stored before the animation starts, so a popup closed early does
 * not replay it next time. Bar, arrow, medal and labels change in separate timed actions that must
 * stay in step, and leaving goes through close(), which holds the busy guard until the closing
 * frames end.
 */
#include "hub/LianShengLyaer.h"

#include <algorithm>
#include <string>

#include "app/AudioUtils.h"
#include "app/MyUtils.h"
#include "app/SDKUtil.h"
#include "app/SettingsKeys.h"
#include "app/SpinAnimation.h"
#include "engine/actions.h"
#include "engine/easing.h"
#include "engine/particle.h"
#include "engine/skeleton.h"
#include "engine/sprite.h"
#include "engine/timeline.h"
#include "engine/ui_button.h"
#include "engine/ui_loading_bar.h"
#include "hub/HubConstants.h"
#include "hub/HubEffects.h"
#include "hub/LevelScene.h"
#include "hub/RewardingGuard.h"
#include "levelplay/LevelPopups.h"

using namespace hub;

namespace {

constexpr const char* kGlowPicture = "liansheng/guangxiao.png";
constexpr const char* kOpeningBurst = "lizi/jinbi_star.plist";
constexpr const char* kRiseSound = "music/ui_win_streak_grow.mp3";
// Entry stage - 1 is the picture that stands at a stage while the medal is elsewhere. The labels
// below and the percent and offset tables use the same index.
constexpr const char* kSlotNames[kStreakStages] = {"jiangpai1", "jiangpai2", "jiangpai3"};
constexpr const char* kLabelNames[kStreakStages] = {"xia", "zhong", "shang"};
constexpr float kGlowScale = 0.8f;
constexpr float kGlowTurnSeconds = 4.0f;
constexpr float kBarTickSeconds = 0.05f;
constexpr float kHiddenTrackScale = 0.4f;
constexpr int kBarFraction = 5;  // each tick moves a fifth of what is left

// Layout nodes are looked up by name and may be null, so visibility changes go through here.
void show(eng::Node* node, bool on) {
    if (node) node->setVisible(on);
}

}  // namespace

LianShengLyaer* LianShengLyaer::create() { return eng::make<LianShengLyaer>(); }

// Both settings must be read before initUi(), which picks the animation from them and then
// overwrites the stored stage.
bool LianShengLyaer::init() {
    if (!BaseLayer::init()) return false;
    streak = settings::get(settings::kLianshengLevel);
    shownStage = settings::get(settings::kLianshengNowLevel);
    initUi();
    SDKUtil::getInstance()->addUserEvent("bonus", "lianshengshow");
    return true;
}

// Stages count from 1 to kStreakStages. A raw streak must be clamped first, because 0 or 4 would
// index outside the name table.
eng::Node* LianShengLyaer::slot(int stage) const { return bg ? bg->getChildByName(kSlotNames[stage - 1]) : nullptr; }
eng::Node* LianShengLyaer::label(int stage) const { return bg ? bg->getChildByName(kLabelNames[stage - 1]) : nullptr; }

void LianShengLyaer::initUi() {
    eng::ui::LoadedLayout layout = levelpopup::addLayout(this, kLayout);
    root = layout.root;
    timeline = layout.timeline;
    if (!root) return;
    levelpopup::playFrames(timeline, 0, 50);
    MyUtils::popLayer(root);
    bg = root->getChildByName("bg");
    if (!bg) return;
    bar = bg->getChildByName<eng::ui::LoadingBar>("LoadingBar");
    arrow = bg->getChildByName("jiantou");
    frame = bg->getChildByName("jingdu");
    // Taken before anything moves the arrow. Stage offsets are added to this base, not to the
    // current height, so they do not add up over several moves.
    if (arrow) arrowBaseY = arrow->getPositionY();
    // Both buttons only close the popup. A tap is ignored while the shared busy flag is set.
    for (const char* name : {"Button_x", "Button_get"}) {
        eng::ui::Button* button = bg->getChildByName<eng::ui::Button>(name);
        levelpopup::onTap(button, BaseLayer::TouchCallBack, [this, button] {
            if (LevelScene::rewarding) return;
            button->setTouchEnabled(false);
            close();
        });
    }

    if (eng::SkeletonData* data = SpinAnimation::getInstance()->getSkeletonData(kMedalSkeleton))
        medal = eng::SkeletonAnimation::createWithData(data);
    if (medal) {
        if (eng::Node* first = slot(1)) medal->setPosition(first->getPosition());
        medal->setAnimation(0, medalLook(1), true);
        // Hidden and at scale 0, so that showStage() or showone() can let it pop in. With no
        // streak it simply stays hidden.
        medal->setVisible(false);
        medal->setScale(0);
        bg->addChild(medal, 5, kMedalName);
        const eng::Vec2 centre{medal->getContentSize().width / 2, medal->getContentSize().height / 2};
        // Two glows turn in opposite directions behind the medal. As its children they move, scale
        // and hide with it.
        for (float turn : {360.0f, -360.0f}) {
            if (eng::Sprite* glow = eng::Sprite::create(kGlowPicture)) {
                glow->setScale(kGlowScale);
                glow->setPosition(centre);
                medal->addChild(glow, -1);
                glow->runAction(eng::RepeatForever::create(eng::RotateBy::create(kGlowTurnSeconds, turn)));
            }
        }
        if (eng::ParticleSystem* burst = eng::ParticleSystem::create(kOpeningBurst)) {
            burst->setAutoRemoveOnFinish(true);
            burst->setPosition(centre);
            medal->addChild(burst);
        }
    }

    const int s = streak, n = shownStage;
    // No streak: the stored stage drops too, so the next first win counts as new and gets the
    // stage 1 introduction.
    if (s <= 0) {
        settings::set(settings::kLianshengNowLevel, s);
        for (eng::Node* node : {static_cast<eng::Node*>(bar), arrow, frame}) show(node, false);
        return;
    }
    // Also taken when a longer streak was lost and begun again, for example 3 shown last time and
    // 1 now. With 1 shown already, the code below shows stage 1 without a rise.
    if (s == 1 && n != 1) {
        settings::set(settings::kLianshengNowLevel, 1);
        for (eng::Node* node : {static_cast<eng::Node*>(bar), arrow, frame}) {
            show(node, false);
            if (node) node->setScale(kHiddenTrackScale);
        }
        runAction(eng::Sequence::create(eng::DelayTime::create(1.0), eng::CallFunc::create([this] { showone(); })));
        return;
    }
    // A stage never shown starts the track at stage 1, so the rise shows from there.
    const int k = std::clamp(n, 1, kStreakStages);
    showStage(k);
    // Stored unclamped: a streak of 5 is saved as 5 and clamped to stage 3 at the next opening.
    settings::set(settings::kLianshengNowLevel, s);
    const int target = std::min(s, kStreakStages);
    // Streak 3 after stage 1 rises from 1 to 3. Streak 5 after 4 starts at stage 3 and stays.
    // Streak 5 with nothing shown before starts at 1 and rises to 3, which only the second
    // condition allows.
    if ((s <= kStreakStages && n < s) || (n < 1 && k < target)) showRise(k, target);
}

// Sets the resting picture for stage k, with the medal in place of the slot picture. The medal has
// popped in after 0.7 s, before a rise begins at 1.0 s.
void LianShengLyaer::showStage(int k) {
    barPercent = stagePercent[k - 1];
    if (bar) bar->setPercent(static_cast<float>(barPercent));
    if (arrow) arrow->setPositionY(arrowBaseY + static_cast<float>(stageArrowOffset[k - 1]));
    show(label(k), true);
    show(slot(k), false);
    if (!medal) return;
    if (eng::Node* at = slot(k)) medal->setPosition(at->getPosition());
    medal->setAnimation(0, medalLook(k), true);
    medal->runAction(eng::Sequence::create(eng::DelayTime::create(0.5), eng::Show::create(),
                                           eng::EaseBackOut::create(eng::ScaleTo::create(0.2, 1.0f))));
}

// Moves from stage k to stage s. The whole sequence hangs on the arrow's action: bar and sound
// start at 1.0 s, the arrow arrives at 1.5 s, the target's picture has shrunk away at 2.0 s and
// the medal then takes its place.
void LianShengLyaer::showRise(int k, int s) {
    if (!arrow) return;
    arrow->runAction(eng::Sequence::create(
        eng::DelayTime::create(1.0), eng::CallFunc::create([this, s] {
            // The target must be set before the timer runs, since updata() stops as soon as the
            // bar has reached it.
            barTarget = stagePercent[s - 1];
            schedule([this](float dt) { updata(dt); }, "updata", kBarTickSeconds);
            AudioUtils::playSound(kRiseSound);
        }),
        eng::MoveTo::create(0.5, {arrow->getPositionX(), arrowBaseY + static_cast<float>(stageArrowOffset[s - 1])}),
        eng::CallFunc::create([this, k, s] {
            eng::Node* to = slot(s);
            if (!to) return;
            to->runAction(eng::Sequence::create(eng::EaseBackIn::create(eng::ScaleTo::create(0.5, 0.0f)),
                                                eng::CallFunc::create([this, k, s, to] {
                                                    // The picture at the old stage returns because the
                                                    // medal leaves it. Pictures and labels change over
                                                    // even when the medal could not be loaded.
                                                    show(slot(k), true);
                                                    show(to, false);
                                                    show(label(k), false);
                                                    show(label(s), true);
                                                    if (!medal) return;
                                                    medal->runAction(eng::EaseBackOut::create(eng::ScaleTo::create(0.5, 1.0f)));
                                                    medal->setPosition(to->getPosition());
                                                    medal->setAnimation(0, medalLook(s), true);
                                                    sparkleAtCentre(medal);
                                                })));
        })));
}

void LianShengLyaer::showone() {
    if (frame) {
        // The frame grows while still hidden and appears only at full size, whereas the arrow
        // below is shown first and grows in view.
        frame->runAction(eng::Sequence::create(eng::ScaleTo::create(0.2, 1.0f), eng::CallFunc::create([this] {
                                                   show(bar, true);
                                                   show(frame, true);
                                               })));
    }
    if (!arrow) return;
    arrow->runAction(eng::Sequence::create(
        eng::DelayTime::create(0.1), eng::CallFunc::create([this] {
            show(arrow, true);
            show(label(1), true);
            eng::Node* first = slot(1);
            if (!first) return;
            first->runAction(eng::Sequence::create(eng::EaseBackIn::create(eng::ScaleTo::create(0.5, 0.0f)),
                                                   eng::CallFunc::create([this, first] {
                                                       first->setVisible(false);
                                                       if (!medal) return;
                                                       medal->setPosition(first->getPosition());
                                                       medal->setVisible(true);
                                                       medal->setAnimation(0, medalLook(1), true);
                                                       medal->runAction(eng::EaseBackOut::create(eng::ScaleTo::create(0.5, 1.0f)));
                                                       sparkleAtCentre(medal);
                                                   })));
        }),
        eng::ScaleTo::create(0.2, 1.0f)));
}

// Eases the bar towards its target. With 30 left the steps are 6, 4, 4, 3, 2, 2 and then nine of
// 1, so it takes 15 ticks or 0.75 s.
void LianShengLyaer::updata(float) {
    if (barPercent < barTarget) {
        // With less than 5 left the division gives 0, and without the minimum of 1 the bar would
        // never arrive and the timer never stop.
        const int step = std::max(1, (barTarget - barPercent) / kBarFraction);
        barPercent = std::min({barPercent + step, barTarget, 100});
    }
    if (bar) bar->setPercent(static_cast<float>(barPercent));
    if (barPercent >= barTarget) unschedule("updata");
}

void LianShengLyaer::close() {
    // Held through the closing frames and released before the removal, because the layer may no
    // longer exist after removeFromParent().
    guard::raise(this);
    levelpopup::playClosing(timeline, 60, 80, [this] {
        guard::release(this);
        removeFromParent();
    });
}
