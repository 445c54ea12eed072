/*
 * Plays the bonus that follows a won level and lets the player cut it short. levelComplete waits
 * its way through a celebration and a logo, puts up the skip layer, then starts quembryTime, which
 * spends leftover moves on comets that turn plain pieces into specials. Its last step calls
 * doQuembry, which marks specials and hands them to doClear. The waits between these stages are
 * actions on this node, so a skip tap can cancel the stages that have not begun.
 */
#include "app/AudioUtils.h"
#include "app/DataManager.h"
#include "app/GameScene.h"
#include "app/SDKUtil.h"
#include "app/SettingsKeys.h"
#include "app/SpinAnimation.h"
#include "board/BaseBox.h"
#include "board/GameKernel.h"
#include "engine/actions.h"
#include "engine/clipping_node.h"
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
constexpr const char* kCelebrationSkeleton = "flypig";
constexpr const char* kLogoSkeleton = "quembrytime";
constexpr const char* kCometEffect = "lizi/FX_Hero_Comet.plist";
constexpr const char* kFlashPicture = "lizi/r.png";
constexpr const char* kSkipSound = "music/paoshuiguo.mp3";
constexpr const char* kLandingSound = "music/shengcheng.mp3";
constexpr const char* kWinAdEvent = "sreen_ad_win";

// The costume number of a slot, or no attachment when that costume is not owned.
std::string costume(int worn) { return DataManager::getInstance()->getHat(worn) == 1 ? std::to_string(worn) : ""; }

// A particle effect, or a bare node that keeps its timing when the effect cannot be read.
eng::Node* effectNode(const char* plist) {
    if (eng::ParticleSystem* effect = eng::ParticleSystem::create(plist)) return effect;
    return eng::Node::create();
}
}  // namespace

// Returns (column, row) pairs of ordinary pieces that may be turned into something else. A z-order
// of kReservedZ doubles as a mark that a comet is already meant for that piece, so a later call
// cannot hand out the same one. The result is a snapshot: callers that wait before using a pair
// must look at the cell again.
std::vector<std::pair<int, int>> GameKernel::plainPieces(bool uncovered) {
    std::vector<std::pair<int, int>> out;
    for (int r = 0; r < rows && r < ROWS; ++r)
        for (int c = 0; c < cols && c < COLS; ++c) {
            const BaseBox* b = boxes[c][r];
            if (!b || matchStatus[c][r] > board::kStatusIdle || b->type > board::kMaxMatchType - 1 || b->special != 0 ||
                b->getLocalZOrder() == kReservedZ)
                continue;
            // With uncovered set, a piece under a cage or a paoPao is left out as well; without it
            // such pieces still qualify.
            if (uncovered && (cages[c][r] || paoPaos[c][r])) continue;
            out.emplace_back(c, r);
        }
    return out;
}

// Finds the move counter's position by treating the bar's position as its top centre. A bar of 700
// by 100 at (350, 1200) has its lower left corner at (0, 1100), so a label at (60, 40) inside it
// gives (60, 1140). Without the label the corner itself is returned, and without the bar a default
// point.
eng::Vec2 GameKernel::moveLabelPoint() const {
    if (!topBar) return {};
    const eng::Size bar = topBar->getContentSize();
    eng::Vec2 point = topBar->getPosition() - eng::Vec2(bar.width / 2, bar.height);
    if (const eng::Node* label = topBar->getChildByName(kMoveLabelName)) point = point + label->getPosition();
    return point;
}

// Decides whether a special still has to go off in the bonus. A colour bomb counts only while
// colourLeft() holds. hasSpecial and doQuembry both ask here, so whenever the first reports a
// special the second finds one to mark.
bool GameKernel::bonusSpecialAt(int col, int row) const {
    const BaseBox* b = boxes[col][row];
    if (!b || b->special <= 0) return false;
    return b->special != board::kSpecialColourBomb || colourLeft();
}

void GameKernel::levelComplete() {
    AudioUtils::playBonusMusic();
    // Each stage is started from the callback of the one before, so the three waits add up and
    // nothing of a later stage exists until its turn comes.
    runAction(eng::Sequence::create(eng::DelayTime::create(kBonusStartSeconds), eng::CallFunc::create([this] {
        bonusTime = true;
        if (girl) girl->setAnimation(0, "exciting", true);
        // The skeletons are decoration: when one cannot be loaded the chain goes on with the same
        // timing.
        if (eng::SkeletonData* data = SpinAnimation::getInstance()->getSkeletonData(kCelebrationSkeleton)) {
            if (eng::SkeletonAnimation* pig = eng::SkeletonAnimation::createWithData(data)) {
                pig->setAnchorPoint({0.5f, 0.5f});
                pig->setPosition(visibleSize.width * 0.5f, kCelebrationY);
                addChild(pig, kZCelebration);
                pig->setAnimation(0, "win", false);
                DataManager* dm = DataManager::getInstance();
                pig->setAttachment("hat", costume(dm->getUseHat()));
                pig->setAttachment("ribbon", costume(dm->getUseWei()));
            }
        } else {
            eng::log("GameKernel: no \"flypig\" skeleton, the bonus runs without its celebration");
        }
        runAction(eng::Sequence::create(eng::DelayTime::create(kCelebrationSeconds), eng::CallFunc::create([this] {
            if (eng::SkeletonData* data = SpinAnimation::getInstance()->getSkeletonData(kLogoSkeleton)) {
                if (eng::SkeletonAnimation* logo = eng::SkeletonAnimation::createWithData(data)) {
                    logo->setAnchorPoint({0.5f, 0.5f});
                    logo->setPosition(visibleSize.width / 2, visibleSize.height / 2);
                    logo->setScale(boardScale);
                    addChild(logo, kZFlight);
                    logo->setAnimation(0, "logo", false);
                }
            }
            if (GameScene::g_sceneType == 1 || level >= kWinInterstitialFromLevel ||
                settings::get(settings::kIsRankModel)) {
                SDKUtil::getInstance()->addInterstitialEvent(kLevelWonInterstitial);
                SDKUtil::getInstance()->FirebaselogEvent(kWinAdEvent, "", "", "");
            }
            runAction(eng::Sequence::create(eng::DelayTime::create(kCelebrationSeconds), eng::CallFunc::create([this] {
                // The skip layer goes up before the comets start, so a tap during
                // kSkipToCometsSeconds also cancels their start.
                AudioUtils::playSound(kSkipSound);
                TapToSkip();
                runAction(eng::Sequence::create(eng::DelayTime::create(kSkipToCometsSeconds),
                                                eng::CallFunc::create([this] { quembryTime(); })));
            })));
        })));
    })));
}

// Picks all target pieces at once, then launches one comet per leftover move, kCometGapSeconds
// apart. The moves are taken at launch, not here, so a skip in the middle finds in moves exactly
// those not yet spent. With no moves left there are no comets and only the final step runs.
void GameKernel::quembryTime() {
    const int n = moves;
    std::vector<std::pair<int, int>> candidates = plainPieces(false);
    for (int i = 0; i < n; ++i) {
        const int r1 = eng::Random::next();
        if (candidates.empty()) break;
        const int pick = eng::Random::next() % static_cast<int>(candidates.size());
        const auto [col, row] = candidates[pick];
        // Erasing the pair keeps two comets of this run from sharing a piece; the reserved z-order
        // does the same towards other callers of plainPieces.
        candidates.erase(candidates.begin() + pick);
        boxes[col][row]->setLocalZOrder(kReservedZ);
        // The remainder gives a kind from 1 to 3: a draw of 7 leaves 1 and makes kind 2.
        const int kind = r1 % 3 + 1;
        runAction(eng::Sequence::create(eng::DelayTime::create(i * kCometGapSeconds), eng::CallFunc::create([this, col, row, kind] {
            moves -= 1;
            setMove(moves);
            ++bonusComets;
            score += kPointsPerComet;
            shownScore += kShownPointsPerComet;
            const eng::Vec2 label = moveLabelPoint();
            const eng::Vec2 start(getActualPoint(label).x, label.y);
            eng::Node* comet = effectNode(kCometEffect);
            comet->setPosition(start);
            addChild(comet, kZFlight);
            comet->runAction(eng::Sequence::create(
                eng::JumpTo::create(kCometJumpSeconds, getActualPoint(getPoint(col, row)), kCometJumpHeight, 1),
                eng::CallFunc::create([this, col, row, kind] {
                    // Comets can land close together, so the gate lets the landing sound through
                    // once and holds back the rest until kSpawnGateSeconds have passed.
                    if (!spawnSoundGate) {
                        AudioUtils::playSound(kLandingSound);
                        spawnSoundGate = true;
                        runAction(eng::Sequence::create(eng::DelayTime::create(kSpawnGateSeconds),
                                                        eng::CallFunc::create([this] { spawnSoundGate = false; })));
                    }
                    // The cell is read again at landing, because the piece chosen at the start may
                    // have gone while the comet waited and flew. An empty cell gets neither
                    // special nor flash.
                    BaseBox* piece = boxes[col][row];
                    if (!piece) return;
                    // Back at its resting z-order the piece is no longer reserved.
                    piece->setLocalZOrder(kRestZ);
                    piece->setSpecial(kind);
                    if (kind == board::kSpecialBomb) piece->primed = true;
                    piece->runAction(eng::Sequence::create(eng::DelayTime::create(kLandingWait),
                                                           eng::ScaleTo::create(kLandingPopSeconds, kLandingPop),
                                                           eng::ScaleTo::create(kLandingBackSeconds, 1.0f)));
                    if (!clipNode) return;
                    if (eng::Sprite* flash = eng::Sprite::create(kFlashPicture)) {
                        flash->setOpacity(kLandingFlashOpacity);
                        flash->setPosition(getPoint(col, row));
                        clipNode->addChild(flash, kZLandingFlash);
                        flash->runAction(eng::Sequence::create(
                            eng::EaseIn::create(
                                eng::Sequence::create(eng::ScaleTo::create(kLandingFlashSeconds, kLandingFlashScale),
                                                      eng::Spawn::create(eng::ScaleTo::create(kLandingFlashSeconds,
                                                                                              kLandingFlashEndScale),
                                                                         eng::FadeOut::create(kLandingFlashSeconds))),
                                kLandingFlashEase),
                            eng::RemoveSelf::create()));
                    }
                }),
                eng::DelayTime::create(kCometTailSeconds), eng::RemoveSelf::create()));
        })));
    }
    // Comet i starts after i gaps, so with 5 moves the last one starts at 4 gaps and this step
    // comes one gap plus kFinalStepAfterComets later, leaving it time to land.
    runAction(eng::Sequence::create(eng::DelayTime::create(n * kCometGapSeconds + kFinalStepAfterComets),
                                    eng::CallFunc::create([this] {
                                        // When every move became a comet, moves is 0 here and
                                        // drops to -1. The counter on screen stays at 0, while
                                        // checkGame reads the negative value as a bonus already
                                        // played.
                                        moves -= 1;
                                        if (moves >= 0) setMove(moves);
                                        doQuembry();
                                    })));
}

// Marks at most kSpecialsPerPass specials, from the highest row index down, and clears them
// together. Those beyond the limit wait for a later pass, which checkGame starts as long as
// hasSpecial finds one.
void GameKernel::doQuembry() {
    bonusTime = true;
    int marked = 0;
    for (int r = (rows < ROWS ? rows : ROWS) - 1; r >= 0 && marked < kSpecialsPerPass; --r)
        for (int c = 0; c < cols && c < COLS && marked < kSpecialsPerPass; ++c)
            if (bonusSpecialAt(c, r)) {
                matchStatus[c][r] = board::kStatusClear;
                ++marked;
            }
    doClear(true);
}

// Covers the screen with a touch layer whose tap ends the bonus and shows the win. Any layer left
// from an earlier call is removed first, so there is one at most.
void GameKernel::TapToSkip() {
    canTouch = true;
    removeChildByName(kSkipName);
    const float W = visibleSize.width;
    const float H = visibleSize.height;
    eng::ui::Layout* skip = eng::ui::Layout::create();
    if (!skip) return;
    skip->setName(kSkipName);
    skip->setContentSize(visibleSize);
    // The anchor and the position cancel out: a fifth of the height up, less 0.2 of the layer's
    // own height, puts its lower edge at 0. The layer thus fills the screen, and the label inside
    // can use screen coordinates.
    skip->setAnchorPoint({0.5f, 0.2f});
    skip->setPosition(W * 0.5f, H / 5);
    skip->setTouchEnabled(true);
    addChild(skip, kZFlight);
    if (eng::Label* text = eng::Label::createWithTTF(kSkipText, kFont, kSkipFontSize)) {
        text->enableOutline(kSkipOutline, kSkipOutlineWidth);
        text->setPosition(W * 0.5f, H / 5);
        skip->addChild(text);
        text->runAction(eng::RepeatForever::create(eng::Sequence::create(
            eng::Spawn::create(eng::ScaleTo::create(kSkipPulseSeconds, kSkipPulseScale), eng::FadeIn::create(kSkipFadeSeconds)),
            eng::Spawn::create(eng::ScaleTo::create(kSkipPulseSeconds, 1.0f),
                               eng::FadeTo::create(kSkipFadeSeconds, kSkipDimOpacity)))));
    }
    skip->addTouchEventListener([this](eng::Widget* sender, eng::TouchEventType type) {
        if (type != eng::TouchEventType::Ended) return;
        // Once the result is up, the tap does no more than remove the layer.
        if (!resultShown) {
            if (moves >= 1) {
                // Moves that had no comet yet are paid in points instead. If 3 of 8 have been
                // launched, the other 5 earn 5 * kPointsPerSkippedMove.
                score += moves * kPointsPerSkippedMove;
                moves = 0;
                setMove(0);
            }
            gameOver = true;
            // Cancels the waiting comets and the final step, which would otherwise go on changing
            // moves and the board behind the result. It has to come before showWin, or it would
            // also stop actions that showWin starts on this node.
            stopAllActions();
            showWin();
        }
        // Touch goes off first so a second tap cannot get in before the removal, which is left to
        // an action because the layer's own listener is still running.
        sender->setTouchEnabled(false);
        sender->runAction(eng::RemoveSelf::create());
    });
}
