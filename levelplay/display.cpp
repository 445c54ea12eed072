/*
 * Builds the level's display and keeps it up to date. initUi creates the panels, score bar,
 * character, background and labels, and places what it can when a picture is missing. After that,
 * updateScore moves the shown score towards the real one in steps, and the bar and star marks
 * follow the shown value. setMove refreshes the move count and, at certain counts, brings the
 * warning or the video offer. The functions in the levelplay namespace only turn numbers into
 * positions, steps and percentages and touch no game state.
 */
#include <cstdio>
#include <string>

#include "app/AudioUtils.h"
#include "app/DataManager.h"
#include "app/GameScene.h"
#include "app/MyUtils.h"
#include "app/SDKUtil.h"
#include "app/SettingsKeys.h"
#include "app/SpinAnimation.h"
#include "board/GameKernel.h"
#include "engine/actions.h"
#include "engine/director.h"
#include "engine/easing.h"
#include "engine/label.h"
#include "engine/log.h"
#include "engine/particle.h"
#include "engine/skeleton.h"
#include "engine/sprite.h"
#include "engine/ui_button.h"
#include "engine/ui_loading_bar.h"
#include "hub/SetLayer.h"
#include "levelplay/LevelDisplay.h"
#include "levelplay/LevelPlayConstants.h"

using namespace levelplay;

namespace {

constexpr const char* kTopPanel = "game/shangdiban.png";
constexpr const char* kBottomPanel = "game/diban.png";
constexpr const char* kScoreFrame = "game/game_progress2.png";
constexpr const char* kScoreFill = "game/game_progress.png";
constexpr const char* kStarOff = "game/xingx.png";
constexpr const char* kStarOn = "game/xingxing.png";
constexpr const char* kStarParticle = "lizi/stat1.plist";
constexpr const char* kWarningPicture = "game/5moves.png";
constexpr const char* kWarningSound = "music/5left.mp3";
constexpr const char* kPauseFrame = "game/shezhi1.png";
constexpr const char* kPauseFrameArena = "hard/game/shezhi1.png";
constexpr const char* kPausePressed = "game/shezhi2.png";
constexpr const char* kFirstBackground = "level/bg1_1.png";
constexpr const char* kRankBackground = "level/bg13_1.png";
constexpr int kLastTableLevel = 2400;

std::string number(int n) { return std::to_string(n); }

// Can return null when the label cannot be made, so callers test the result before placing it.
eng::Label* displayLabel(const std::string& text, float size) {
    eng::Label* label = eng::Label::createWithTTF(text, kFont, size);
    if (label) label->setTextColor({kTextColour.r, kTextColour.g, kTextColour.b, 255});
    return label;
}

}  // namespace

namespace levelplay {

// Up to level 100 a picture lasts 20 levels (1 to 5), up to 300 it lasts 50 (6 to 9), and 301 to
// 400 share picture 10. After that it changes every 100 levels in a cycle of 17. Levels below 1
// use picture 1, and levels above kLastTableLevel keep the picture of that level, which is 13.
int backgroundNumber(int level) {
    if (level < 1) return 1;
    if (level > kLastTableLevel) level = kLastTableLevel;
    if (level <= 100) return (level - 1) / 20 + 1;
    if (level <= 300) return (level - 101) / 50 + 6;
    if (level <= 400) return 10;
    const int block = (level - 401) / 100;
    // Levels 401 to 500 are block 0 and give 11; block 6 gives 17, and block 7, from level 1101,
    // wraps round to 1.
    return (block + 10) % 17 + 1;
}

// Spreads n targets evenly around one centre, panelWidth / 2 + kTargetDx. One target sits on the
// centre, two sit half a spacing to either side, and three sit at minus one, zero and plus one
// spacing.
float targetPanelX(float panelWidth, int i, int n) {
    return panelWidth / 2 + kTargetDx - kTargetSpacing / 2 * static_cast<float>(n - 1) +
           kTargetSpacing * static_cast<float>(i);
}

// The step depends on the distance still to go, so a large gain is caught up in large steps and
// the count slows down as it gets near.
int scoreStep(int gap) {
    if (gap <= kScoreGapSmall) return kScoreStepSmall;
    if (gap <= kScoreGapMedium) return kScoreStepMedium;
    if (gap <= kScoreGapLarge) return kScoreStepLarge;
    return kScoreStepHuge;
}

// Gives each star's range about a third of the bar, however far apart the scores lie. With t =
// {1000, 2000, 4000}, a score of 500 gives 16.5, 1500 gives 33 + 33 * 0.5 = 49.5, and 3000 gives
// 66 + 34 * 0.5 = 83.
float scoreBarPercent(float s, const float t[3]) {
    constexpr float kFirst = 33.0f, kSecond = 66.0f, kLast = 34.0f, kFull = 100.0f;
    auto part = [](float from, float to, float v) { return to > from ? (v - from) / (to - from) : 1.0f; };
    if (s < t[0]) return t[0] > 0 ? kFirst * s / t[0] : kFirst;
    if (s < t[1]) return kFirst + kFirst * part(t[0], t[1], s);
    if (s < t[2]) return kSecond + kLast * part(t[1], t[2], s);
    return kFull;
}

}  // namespace levelplay

void GameKernel::initUi() {
    const float W = visibleSize.width;
    const float H = visibleSize.height;

    topPanel = eng::Sprite::create(kTopPanel);
    topBar = topPanel;
    if (topPanel) {
        // Anchored at the top centre, the panel hangs from the screen's upper edge whatever its
        // height; flyExtraMoves relies on this anchor for its target.
        topPanel->setAnchorPoint({0.5f, 1.0f});
        topPanel->setPosition(W / 2, H);
        addChild(topPanel, kZPanels);
    }
    bottomPanel = eng::Sprite::create(kBottomPanel);
    if (bottomPanel) {
        bottomPanel->setAnchorPoint({0.5f, 0.0f});
        bottomPanel->setPosition(W / 2, 0);
        addChild(bottomPanel, kZPanels);
    }
    // Positions inside the panel are measured from its own width, not the screen's.
    const float T = topPanel ? topPanel->getContentSize().width : W;

    scoreBarBg = eng::Sprite::create(kScoreFrame);
    if (scoreBarBg && topPanel) {
        scoreBarBg->setPosition(T / 2 + kScoreBarDx, kScoreBarY);
        topPanel->addChild(scoreBarBg);
        scoreBar = eng::ui::LoadingBar::create(kScoreFill, 0.0f);
        if (scoreBar) {
            const eng::Size frame = scoreBarBg->getContentSize();
            scoreBar->setDirection(eng::ui::BarDirection::Left);
            scoreBar->setPosition(frame.width / 2, frame.height / 2);
            scoreBarBg->addChild(scoreBar);
        }
    }

    if (eng::SkeletonData* data = SpinAnimation::getInstance()->getSkeletonData("girl"); data && topPanel) {
        girl = eng::SkeletonAnimation::createWithData(data);
    }
    if (girl) {
        girl->setAnchorPoint({0.5f, 0.0f});
        girl->setPosition(T / 2 + kGirlDx, kGirlY);
        topPanel->addChild(girl);
        girl->setAnimation(0, "idle", true);
        girl->setMix("idle", "exciting", kMixSeconds);
        DataManager* dm = DataManager::getInstance();
        const int hat = dm->getUseHat();
        // The attachment is named by the hat's number, so hat 3 asks for "3", but only if getHat
        // gives 1 for it.
        girl->setAttachment("hat", dm->getHat(hat) == 1 ? number(hat) : std::string());
    } else {
        eng::log("GameKernel: no \"girl\" skeleton, the display has no character");
    }

    background = eng::Sprite::create(kFirstBackground);
    if (background) {
        background->setPosition(W / 2, H / 2);
        addChild(background, kZBackground);
        // The longest name, "level/bg17.png", has 14 characters and fits with its terminator.
        char path[32];
        std::snprintf(path, sizeof path, "level/bg%d.png", backgroundNumber(level));
        background->setTexture(settings::get(settings::kIsRankModel) ? std::string(kRankBackground) : std::string(path));
    }

    // On the narrower shapes the panel and the background scale in opposite directions: at 0.9 of
    // the design width the panel shrinks to 0.9 and the background grows to about 1.11.
    if (W / H > kTallAspect) {
        if (background) background->setScale(W / kDesignWidth);
    } else {
        if (topPanel) topPanel->setScale(W / kDesignWidth);
        if (background) background->setScale(kDesignWidth / W);
    }
    // Has to follow the uniform scaling above, because it overrides the horizontal scale alone.
    if (W > kWideScreenWidth && topPanel) topPanel->setScaleX(W / kWideScreenWidth);
    // The shift grows with the missing width: at 0.9 of the design width it is a tenth of
    // kBottomPanelShift.
    if (W < kDesignWidth && bottomPanel)
        bottomPanel->setPositionX(bottomPanel->getPositionX() - kBottomPanelShift * (1 - W / kDesignWidth));

    showTarget(0);

    if (!topPanel) {
        eng::log("GameKernel: no top panel, the level shows no score, moves or targets");
        initTarget();
        return;
    }
    // Falls back to the place the score frame would have had, so the labels keep their row without
    // it.
    const eng::Vec2 framePos = scoreBarBg ? scoreBarBg->getPosition() : eng::Vec2(T / 2 + kScoreBarDx, kScoreBarY);
    const float frameWidth = scoreBarBg ? scoreBarBg->getContentSize().width : 0.0f;
    if (eng::Label* levelLabel = displayLabel("Lv:" + number(level), kLevelFontSize)) {
        levelLabel->setAnchorPoint({0.0f, 0.5f});
        // The level label is anchored at its left end and the score label at its right end, so
        // both grow away from the bar as digits are added.
        levelLabel->setPosition(framePos.x + frameWidth / 2 + kLevelLabelGap, kLabelRowY);
        topPanel->addChild(levelLabel);
    }
    scoreLabel = displayLabel("0", kScoreFontSize);
    if (scoreLabel) {
        scoreLabel->setAnchorPoint({1.0f, 0.5f});
        scoreLabel->setPosition(framePos.x - frameWidth / 2 - kScoreLabelGap, kLabelRowY);
        topPanel->addChild(scoreLabel);
    }
    moveLabel = displayLabel(number(moves), kMovesFontSize);
    if (moveLabel) {
        moveLabel->setPosition(T / 2 + kMovesDx, kMovesY);
        // flyExtraMoves looks the label up by this name to find where its picture should land.
        topPanel->addChild(moveLabel, 0, kMoveLabelName);
    }
    if (scoreBarBg) initStar(scoreBarBg);
    initTarget();
}

void GameKernel::initStar(eng::Node* frame) {
    if (!frame) return;
    const eng::Size size = frame->getContentSize();
    // The marks stand at the thirds where scoreBarPercent puts the star scores, less a small
    // inset: for a frame 300 wide, at 100, 200 and 300 minus kStarInset.
    const float xs[3] = {size.width / 3 - kStarInset, 2 * size.width / 3 - kStarInset, size.width - kStarInset};
    for (int k = 0; k < 3; ++k) {
        starSprites[k] = eng::Sprite::create(kStarOff);
        if (!starSprites[k]) continue;
        starSprites[k]->setPosition(xs[k], size.height / 2);
        // Tag 0 means not yet lit; stepShownScore sets it to 1.
        starSprites[k]->setTag(0);
        frame->addChild(starSprites[k], kZStarMark);
    }
}

void GameKernel::updateScore(float) {
    stepShownScore();
    stepToolCounter();
}

void GameKernel::stepShownScore() {
    if (shownScore >= score) return;
    shownScore += scoreStep(score - shownScore);
    if (scoreLabel) scoreLabel->setString(number(shownScore));
    const float s = static_cast<float>(shownScore);
    if (scoreBar) scoreBar->setPercent(scoreBarPercent(s, starScores));
    // Goes through all three marks, because one large step can pass more than one star score. The
    // tag lets a mark light up and burst only once.
    for (int k = 0; k < 3; ++k) {
        eng::Sprite* mark = starSprites[k];
        if (s < starScores[k] || !mark || mark->getTag() != 0) continue;
        mark->setTag(1);
        // Follows the shown score, so stars can lag behind while the label is still counting up.
        stars = k + 1;
        mark->setTexture(kStarOn);
        if (!scoreBarBg) continue;
        if (eng::ParticleSystem* burst = eng::ParticleSystem::create(kStarParticle)) {
            burst->setScale(kStarParticleScale);
            // The mark's position can be used as it is, since the mark and the burst are both
            // children of the score frame.
            burst->setPosition(mark->getPosition());
            burst->setAutoRemoveOnFinish(true);
            scoreBarBg->addChild(burst, 1);
        }
    }
}

// The tests use n while the label shows moves, so a caller has to update moves before the call, as
// flyExtraMoves does.
void GameKernel::setMove(int n) {
    const float W = visibleSize.width;
    const float H = visibleSize.height;
    if (moveLabel) {
        if (n == kWarningMoves && !bonusTime && boardNode) {
            if (eng::Sprite* warning = eng::Sprite::create(kWarningPicture)) {
                warning->setPosition(W + kWarningOffset, H - kWarningBelowTop);
                boardNode->addChild(warning, kZWarning);
                // Slides in from beyond the right edge, stays, and leaves the same way: with W =
                // 720 and an offset of 200, x goes from 920 to 520 and back to 920.
                warning->runAction(eng::Sequence::create(
                    eng::EaseIn::create(eng::MoveTo::create(kWarningSlideSeconds, {W - kWarningOffset, H - kWarningBelowTop}),
                                        kWarningEaseRate),
                    eng::DelayTime::create(kWarningStaySeconds),
                    eng::EaseOut::create(eng::MoveTo::create(kWarningSlideSeconds, {W + kWarningOffset, H - kWarningBelowTop}),
                                         kWarningEaseRate),
                    eng::RemoveSelf::create()));
            }
            // Outside the picture's test, so the warning is heard even when the picture is
            // missing.
            AudioUtils::playSound(kWarningSound);
        }
        moveLabel->setString(number(moves));
    }
    if (bonusTime) return;
    const bool arena = GameScene::g_sceneType == 1;
    bool offer = false;
    // earlyLevel remembers that the early offer was made and so shuts out the late one. In the
    // arena both offers come without a level limit.
    if (n == kOfferMovesLate && !earlyLevel && (arena || level >= kOfferLateFromLevel)) offer = true;
    if (n == kOfferMovesEarly && (arena || level >= kOfferEarlyFromLevel)) {
        earlyLevel = true;
        offer = true;
    }
    if (offer) hasVideo(SDKUtil::getInstance()->hasVideo() ? 1 : 0);
}

void GameKernel::initPause() {
    const float W = visibleSize.width;
    eng::Sprite* frame = eng::Sprite::create(GameScene::g_sceneType == 1 ? kPauseFrameArena : kPauseFrame);
    pauseButton = eng::ui::Button::create(kPausePressed, kPausePressed);
    // The frame is added first, so that the button, at the same z-order, is drawn over it. Both
    // are scaled down together on narrow screens to stay aligned.
    for (eng::Node* node : {static_cast<eng::Node*>(frame), static_cast<eng::Node*>(pauseButton)}) {
        if (!node) continue;
        node->setPosition(kPausePos);
        if (W < kDesignWidth) node->setScale(W / kDesignWidth);
        addChild(node, kZPanels);
    }
    if (!pauseButton) return;
    pauseButton->addTouchEventListener([this](eng::Widget* sender, eng::TouchEventType type) {
        MyUtils::TouchCallBack2(sender, type);
        // The shared touch handler gets each event, but the settings open only on release, and not
        // while the board refuses touches or the end bonus runs.
        if (type != eng::TouchEventType::Ended || !canTouch || bonusTime) return;
        if (SetLayer* settingsPopup = SetLayer::create()) addChild(settingsPopup, kZSettings, kSettingsTag);
    });
}
