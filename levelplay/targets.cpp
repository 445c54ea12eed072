/*
 * Counts the level's collection goals and flies collected pieces to their icons on the top panel.
 * initTarget loads two counters per target and must run first, as the flights aim at the positions
 * it stores. setTarget then matches a piece's code against the open targets and passes it to
 * boxCollect, or to doDouble on a doubled cell. Both lower targetLeft when a flight is set up and
 * targetShown when it lands, so the logic runs ahead of the number on screen. Targetlizi replaces
 * a finished number with a tick.
 */
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/AudioUtils.h"
#include "board/BaseBox.h"
#include "board/GameKernel.h"
#include "board/StepChain.h"
#include "board/effect_nodes.h"
#include "engine/actions.h"
#include "engine/armature.h"
#include "engine/director.h"
#include "engine/easing.h"
#include "engine/label.h"
#include "engine/log.h"
#include "engine/particle.h"
#include "engine/skeleton.h"
#include "engine/sprite.h"
#include "levelplay/LevelDisplay.h"
#include "levelplay/LevelPlayConstants.h"

using namespace levelplay;

namespace {

constexpr const char* kSpoonCopy = "sp_fly_boy";
constexpr const char* kCollectSound = "music/CollectTarget.mp3";
constexpr const char* kArrivalBurst = "zolt5mubiao";
constexpr const char* kTrail = "lizi/tuoweilizi.plist";
constexpr const char* kTick = "play/gouqi.png";
constexpr const char* kTickName = "target_tick";
constexpr const char* kDoubleBadge = "box/double_x2.png";

std::string picture(const char* format, int n) {
    char path[48];
    std::snprintf(path, sizeof path, format, n);
    return path;
}

// initTarget, which scales the icon by this, scales the number under it by the inverse, so both
// uses have to come from the same value.
float iconFactor(int t) { return t == kBigObstacleTarget ? kBigObstacleIconFactor : 1.0f; }

bool isMilk(int code) { return code >= 60 && code <= 69 && code % 10 == 2; }

void playArrivalBurst(eng::Node* parent, const eng::Vec2& at) {
    eng::Armature* burst = eng::Armature::create(kArrivalBurst);
    if (!burst) return;
    burst->setPosition(at);
    parent->addChild(burst, kZArrivalBurst);
    burst->playByIndex(0);
    burst->runAction(board::StepChain::create()->wait(kBurstSeconds)->removeSelf());
}

}  // namespace

// The tens digit picks the family and the last digit the picture within it: 13 gives box/box3.png,
// 32 gives box/floor_21.png, and 42 gives box/obstacle_21.png. An empty result means the type has
// no picture, which initTarget logs and skips.
std::string levelplay::targetIconPicture(int t) {
    const int d = t % 10;
    switch (t / 10) {
        case 1: return picture("box/box%d.png", d);
        case 2: return "box/box101.png";
        case 3: return picture("box/floor_%d1.png", d);
        case 4: return t == 41 ? "box/obstacle_10.png" : picture("box/obstacle_%d1.png", d);
        case 5: return picture("box/task_%d0_mubiao.png", d);
        case 6: return t == 61 ? "box/kala.png" : "box/milk_ball.png";
        case 9: return picture("box/cookie%d.png", d);
        default: break;
    }
    switch (t) {
        case 70: return "box/sugar_target.png";
        case 81: return "box/popcorn.png";
        case 82: return "box/tiao.png";
        case 83: return "box/bigobs_0.png";
        case 84: return "box/jelly_1.png";
        case 88: return "box/grass_bg.png";
        default: return {};
    }
}

// Without a top panel the counters and landing points are still set, so pieces can be collected
// and flown; just the icons and numbers are missing.
void GameKernel::initTarget() {
    const float W = visibleSize.width;
    const float T = topPanel ? topPanel->getContentSize().width : W;
    const float top = topPanel ? topPanel->getPositionY() : visibleSize.height;
    const float h = topPanel ? topPanel->getContentSize().height : 0.0f;
    const int n = targetCount < board::kMaxTargets ? targetCount : board::kMaxTargets;
    for (int i = 0; i < n; ++i) {
        const int t = targets[i].type;
        targetLeft[i] = targetShown[i] = targets[i].count;
        // This takes the panel's y as its top edge. With y at 1000 and a height of 120 the landing
        // point is 880 + kTargetY, level with the icon, which sits at kTargetY inside the panel.
        targetIconPos[i] = {targetPanelX(W, i, n), top - h + kTargetY};
        if (!topPanel) continue;
        const std::string path = targetIconPicture(t);
        eng::Sprite* icon = path.empty() ? nullptr : eng::Sprite::create(path);
        if (!icon) {
            eng::log("GameKernel: target type %d has no icon on the panel", t);
            continue;
        }
        const float b = iconFactor(t);
        icon->setScale(targetIconScale * b);
        icon->setPosition(targetPanelX(T, i, n), kTargetY);
        topPanel->addChild(icon);
        targetIcons[i] = icon;
        eng::Label* label = eng::Label::createWithTTF(std::to_string(targets[i].count), kFont, kTargetFontSize);
        if (!label) continue;
        label->setTextColor({kTextColour.r, kTextColour.g, kTextColour.b, 255});
        // The label is a child of the icon and inherits its scale. Dividing by b leaves
        // targetIconScale * b / b, so the number has the same size under a big obstacle as under
        // the others.
        label->setScale(1.0f / b);
        const eng::Size size = icon->getContentSize();
        label->setPosition(size.width / 2, -size.height / 4);
        icon->addChild(label);
        targetLabels[i] = label;
    }
}

// Returns true when the piece belongs to a target that was still open. One piece can credit
// several targets, since the loop goes on after a match. The passed node itself flies for the
// types in the fifties and for 82; the other types fly a new picture and leave the node alone.
bool GameKernel::setTarget(int col, int row, int c, eng::Node* node) {
    if (targetCount < 1) return false;
    const bool onBoard = col >= 0 && col < COLS && row >= 0 && row < ROWS;
    const eng::Vec2 cellPoint = getActualPoint(getPoint(col, row));
    auto dropSpoonCopy = [this](int t) {
        if (t == 23 || t == 43 || !boardNode) return;
        if (eng::Node* copy = boardNode->getChildByName(kSpoonCopy)) copy->removeFromParent();
    };
    // The picture is placed and added before boxCollect, which starts actions on it. A picture
    // that could not be created still earns the credit, because boxCollect treats null as an
    // immediate landing.
    auto flyNew = [&](int i, eng::Node* pic, int z) {
        if (pic) {
            pic->setPosition(cellPoint);
            addChild(pic, z);
        }
        boxCollect(i, col, row, c, pic, 0.0f);
    };
    bool matched = false;
    const int n = targetCount < board::kMaxTargets ? targetCount : board::kMaxTargets;
    for (int i = 0; i < n; ++i) {
        const int t = targets[i].type;
        const int family = t / 10;
        const int d = t % 10;
        const bool open = targetLeft[i] > 0;
        // For these types the piece's own node would have made the flight. Once the target is full
        // no flight will remove it, so it is taken off here and the target counts as unmatched.
        if (family == 5 && c == t && !open) {
            if (node) node->removeFromParent();
            continue;
        }
        if (!open) continue;
        switch (family) {
            case 1:
                if (c != d) break;
                matched = true;
                // doDouble goes through the targets itself, so after a true result the loop must
                // stop or the piece would be credited again. On false, for example with no marker
                // sprite, the piece gets the single credit below.
                if (onBoard && doubleBg[col][row] == 1 && doDouble(col, row, c)) return true;
                dropSpoonCopy(t);
                flyNew(i, BaseBox::create(c, 0, 0), kZFlight);
                break;
            case 2:
                if (c != t) break;
                matched = true;
                dropSpoonCopy(t);
                flyNew(i, eng::Sprite::create("box/box101.png"), kZFlight);
                break;
            case 3: {
                if (c != t) break;
                matched = true;
                eng::Sprite* pic = eng::Sprite::create(d == 1 ? std::string("box/ball.png") : picture("box/floor_%d1.png", d));
                int z = kZFlight;
                if (pic && d == 1) pic->setName("fly_ball_" + std::to_string(col) + "_" + std::to_string(row));
                if (d != 1) z = kZFloorFlight;
                // The floor under a cleared cell is credited a moment later, after its own effect.
                eng::RefPtr<eng::Node> keep(pic);
                runAction(eng::Sequence::create(eng::DelayTime::create(kFloorCreditDelay),
                                                eng::CallFunc::create([this, keep, i, col, row, c, z, cellPoint] {
                                                    if (keep) {
                                                        keep->setPosition(cellPoint);
                                                        addChild(keep.get(), z);
                                                    }
                                                    boxCollect(i, col, row, c, keep.get(), 0.0f);
                                                })));
                break;
            }
            case 4:
                if (c != t) break;
                matched = true;
                dropSpoonCopy(t);
                flyNew(i, eng::Sprite::create(d == 1 ? std::string("box/obstacle_10.png") : picture("box/obstacle_%d1.png", d)),
                       kZFlight);
                spoonFlyState = 1;
                break;
            case 5:
                if (c != t) break;
                matched = true;
                if (node && node->getParent() != this) {
                    // The node moves from its old parent to the kernel. The reference keeps it
                    // alive between the two, and its world position is read before removal because
                    // the conversion needs the old parent. Without this the piece would jump at
                    // take-off.
                    eng::RefPtr<eng::Node> keep(node);
                    const eng::Vec2 world = node->getParent() ? node->getParent()->convertToWorldSpace(node->getPosition())
                                                              : cellPoint;
                    node->removeFromParent();
                    node->setPosition(convertToNodeSpace(world));
                    addChild(node, kZFlight);
                }
                boxCollect(i, col, row, c, node, kTaskFlightDelay);
                break;
            case 6:
                if (c != t) break;
                matched = true;
                dropSpoonCopy(t);
                if (t == 61) {
                    flyNew(i, eng::Sprite::create("box/kala.png"), kZFlight);
                } else if (t == 62) {
                    eng::Sprite* milk = eng::Sprite::create("box/milk_ball.png");
                    if (milk) {
                        milk->setScale(kMilkScale);
                        milk->setPosition(cellPoint.x, cellPoint.y - kMilkDrop);
                        addChild(milk, kZFlight);
                    }
                    boxCollect(i, col, row, c, milk, 0.0f);
                }
                break;
            case 7:
                // One target of type 70 collects the codes 70 to 79, and the last digit picks the
                // box that flies: 74 flies box 4.
                if (t != 70 || c < 70 || c > 79) break;
                matched = true;
                dropSpoonCopy(t);
                flyNew(i, BaseBox::create(c % 10, 0, 0), kZFlight);
                break;
            case 8:
                if (c != t || t == 88) break;
                matched = true;
                if (t == 83) {
                    eng::Vec2 sum;
                    int cells = 0;
                    // A big obstacle covers several cells, so the picture starts from the average
                    // of the cells that share its id: with x values 100, 140, 100 and 140 it
                    // starts at 120. Off the board no cell is read and the start falls back to
                    // cellPoint.
                    for (int x = 0; x < cols && onBoard; ++x)
                        for (int y = 0; y < rows; ++y)
                            if (bigObsId[x][y] == bigObsId[col][row]) {
                                sum = sum + getActualPoint(getPoint(x, y));
                                ++cells;
                            }
                    eng::Sprite* pic = eng::Sprite::create("box/bigobs_0.png");
                    if (pic) {
                        pic->setPosition(cells > 0 ? sum * (1.0f / static_cast<float>(cells)) : cellPoint);
                        addChild(pic, kZFlight);
                    }
                    boxCollect(i, col, row, c, pic, 0.0f);
                    break;
                }
                dropSpoonCopy(t);
                if (t == 82) {
                    if (node && node->getParent() != this) {
                        eng::RefPtr<eng::Node> keep(node);
                        node->removeFromParent();
                        node->setPosition(cellPoint);
                        addChild(node, kZFlight);
                    }
                    boxCollect(i, col, row, c, node, 0.0f);
                } else if (t == 81) {
                    flyNew(i, eng::Sprite::create("box/popcorn.png"), kZFlight);
                } else if (t == 84) {
                    flyNew(i, eng::Sprite::create("box/jelly_1.png"), kZFlight);
                } else {
                    matched = false;
                }
                break;
            case 9:
                if (c != t) break;
                matched = true;
                flyNew(i, eng::Sprite::create(picture("box/cookie%d.png", d)), kZFlight);
                break;
            default:
                break;
        }
    }
    if (!matched) return false;
    bool anyOpen = false;
    // This reads targetLeft, so bonusTime can be set while the last pictures are still in the air.
    for (int i = 0; i < n; ++i) anyOpen = anyOpen || targetLeft[i] > 0;
    if (!anyOpen) bonusTime = true;
    return true;
}

// Books one credit for target i and flies pic to its icon. A given pic must already be in the
// scene, since actions are run on it, and it is removed after landing. With a null pic the landing
// happens at once and the delay is ignored.
void GameKernel::boxCollect(int i, int col, int row, int c, eng::Node* pic, float delay) {
    if (i < 0 || i >= board::kMaxTargets) return;
    const eng::Vec2 dest = targetIconPos[i];
    const eng::Vec2 p = getPoint(col, row);
    // Pieces right of the middle bend left and the rest bend right, which turns the curve toward
    // the middle: with 9 columns, 0 to 4 bend right and 5 to 8 bend left.
    const float m = col > cols / 2 ? -kFlightSideOffset : kFlightSideOffset;
    const eng::Vec2 end(dest.x, dest.y + kFlightEndRise);
    // This has to come before the milk test, which looks at the count after the credit: going from
    // 1 to 0 plays the milk flight, from 0 to -1 the plain one.
    targetLeft[i] -= 1;
    const float K = c == kBigObstacleTarget ? kBigObstacleIconFactor : 1.0f;
    const bool milk = isMilk(c) && targetLeft[i] >= 0;
    constexpr float kBigScale = 3.0f, kMidScale = 2.0f, kMilkFlightScale = 1.3f;
    const float v = milk ? kMilkFlightScale : kBigScale;
    const float u = milk ? kMilkFlightScale : kMidScale;
    const float S = boardScale;
    // Adds 0 to kFlightJitterSteps - 1 extra time steps, so pieces collected together need not all
    // land together.
    const int r = std::rand() % kFlightJitterSteps;

    auto arrival = [this, i, K, end] {
        targetShown[i] -= 1;
        board::effects::gatedSound(this, collectSoundGate, kCollectSound, kCollectGateSeconds);
        if (targetLabels[i]) targetLabels[i]->setString(std::to_string(targetShown[i]));
        if (targetIcons[i]) {
            constexpr float kGrowSeconds = 0.12f, kBackSeconds = 0.1f;
            // The pulse ends on the same scale initTarget gave the icon, including the big
            // obstacle factor; another end value would leave the icon resized.
            const float pulse = targetIconScale * kIconPulse * K, back = targetIconScale * K;
            targetIcons[i]->runAction(
                board::StepChain::create()->scaleTo(kGrowSeconds, pulse, pulse)->scaleTo(kBackSeconds, back, back));
        }
        if (targetShown[i] == 0) Targetlizi(i);
        playArrivalBurst(this, end);
    };
    if (!pic) {
        arrival();
        return;
    }
    // This extra opening is for milk alone: in 0.3 seconds it jumps to 150 above its cell and
    // turns once. The trail is a child of the picture, so it follows the flight and goes away with
    // it.
    auto start = [this, pic, milk, col, row] {
        if (!milk) return;
        constexpr float kRise = 150.0f, kHop = 20.0f, kSeconds = 0.3f, kTurn = 360.0f, kTrailScale = 0.5f;
        const eng::Vec2 cell = getActualPoint(getPoint(col, row));
        pic->runAction(eng::EaseBackOut::create(eng::JumpTo::create(kSeconds, {cell.x, cell.y + kRise}, kHop, 1)));
        pic->runAction(eng::RotateBy::create(kSeconds, kTurn));
        if (eng::ParticleSystem* trail = eng::ParticleSystem::create(kTrail)) {
            trail->setScale(kTrailScale);
            const eng::Size size = pic->getContentSize();
            trail->setPosition(size.width / 2, size.height / 2);
            trail->setAutoRemoveOnFinish(true);
            pic->addChild(trail, -1);
        }
    };
    constexpr float kHopSeconds = 0.3f, kHopHeight = 30.0f, kWobble = 0.1f, kSettle = 0.05f;
    constexpr float kPopSeconds = 0.1f, kGrowSeconds = 0.3f, kHoldSeconds = 0.4f, kShrinkSeconds = 0.2f,
                    kLandSeconds = 0.4f, kFlightEase = 1.1f;
    // The parts run side by side. The curve waits kFlightHoldSeconds while the piece hops and
    // wobbles, and the scale steps take 1.4 seconds in all: at board scale 1 an ordinary piece
    // grows to 3, settles at 2, shrinks to 0.8 and lands at 1.2.
    auto* flight = eng::Spawn::create(
        eng::CallFunc::create(start),
        eng::Sequence::create(eng::DelayTime::create(kFlightHoldSeconds),
                              eng::BezierTo::create(kFlightBaseSeconds + kFlightJitterSeconds * r,
                                                    {p.x + m, p.y + kFlightRise},
                                                    {dest.x + kFlightControlDx, dest.y + kFlightControlDy}, end)),
        eng::JumpBy::create(kHopSeconds, {0, 5}, kHopHeight, 1),
        eng::Sequence::create(eng::RotateTo::create(kWobble, 10), eng::RotateTo::create(kWobble, -10),
                              eng::RotateTo::create(kWobble, 8), eng::RotateTo::create(kWobble, -8),
                              eng::RotateTo::create(kSettle, 0)),
        eng::Sequence::create(eng::ScaleTo::create(kPopSeconds, K * v * S),
                              eng::EaseBackInOut::create(eng::ScaleTo::create(kGrowSeconds, K * u * S)),
                              eng::DelayTime::create(kHoldSeconds), eng::ScaleTo::create(kShrinkSeconds, K * 0.8f * S),
                              eng::ScaleTo::create(kLandSeconds, K * 1.2f * S)));
    pic->runAction(board::StepChain::create()
                       ->wait(delay)
                       ->then(eng::EaseIn::create(flight, kFlightEase))
                       ->then(eng::CallFunc::create(arrival))
                       ->removeSelf());
}

void GameKernel::Targetlizi(int i) {
    if (i < 0 || i >= board::kMaxTargets) return;
    if (targetLabels[i]) targetLabels[i]->setVisible(false);
    if (girl) {
        girl->setMix("idle", "exciting", kMixSeconds);
        girl->setMix("exciting", "idle", kMixSeconds);
        // While goals remain the girl plays "exciting" once and returns to idle; once bonusTime is
        // set she idles once and then stays excited in a loop.
        if (!bonusTime) {
            girl->setAnimation(0, "exciting", false);
            girl->addAnimation(0, "idle", true);
        } else {
            girl->setAnimation(0, "idle", false);
            girl->addAnimation(0, "exciting", true);
        }
    }
    eng::Node* holder = targetLabels[i] ? targetLabels[i]->getParent() : targetIcons[i];
    // A double credit lands twice; the target gets one tick.
    if (!holder || holder->getChildByName(kTickName)) return;
    eng::Sprite* tick = eng::Sprite::create(kTick);
    if (!tick) return;
    tick->setName(kTickName);
    if (targetLabels[i]) tick->setPosition(targetLabels[i]->getPosition());
    // The tick inherits the icon's scale, and the big obstacle's icon has its own factor, so its
    // tick is sized separately.
    if (targets[i].type == kBigObstacleTarget) tick->setScale(kTickScaleBigObstacle);
    holder->addChild(tick, kZTick);
}

// Credits kDoubleCredits pieces to each open target of the colour and flies that many pieces.
// False means the cell is off the board, is not doubled or has no marker; nothing has changed
// then, so setTarget can go on with its single credit.
bool GameKernel::doDouble(int col, int row, int colour) {
    if (col < 0 || col >= COLS || row < 0 || row >= ROWS) return false;
    eng::Sprite* marker = doubleBgSprites[col][row];
    if (doubleBg[col][row] == 0 || !marker) return false;
    constexpr float kTurnSeconds = 1.0f, kTurn = 180.0f;
    marker->runAction(eng::RotateBy::create(kTurnSeconds, kTurn));
    const eng::Vec2 cell = getActualPoint(getPoint(col, row));
    const eng::Vec2 p = getPoint(col, row);
    const int n = targetCount < board::kMaxTargets ? targetCount : board::kMaxTargets;
    for (int i = 0; i < n; ++i) {
        const int t = targets[i].type;
        if (t / 10 != 1 || t % 10 != colour || targetLeft[i] <= 0) continue;
        spoonFlyState = 0;
        if (eng::Sprite* badge = eng::Sprite::create(kDoubleBadge)) {
            constexpr float kBadgeScale = 0.85f, kGrow = 0.2f, kWait = 0.2f, kFade = 0.5f, kRise = 40.0f;
            badge->setOpacity(kDoubleBadgeOpacity);
            badge->setScale(0.0f);
            badge->setPosition(cell.x, cell.y - kDoubleBadgeDrop);
            addChild(badge, kZDoubleBadge);
            badge->runAction(eng::Sequence::create(
                eng::ScaleTo::create(kGrow, kBadgeScale), eng::DelayTime::create(kWait),
                eng::Spawn::create(eng::FadeOut::create(kFade), eng::MoveBy::create(kFade, {0, kRise})),
                eng::RemoveSelf::create()));
        }
        // Taken off in one go before any piece lands. With one left and two credited the count
        // becomes -1, which the tests for above zero or for zero and below still read as finished.
        targetLeft[i] -= kDoubleCredits;
        const eng::Vec2 dest = targetIconPos[i];
        const eng::Vec2 end(getActualPoint(dest).x, dest.y + kFlightEndRise);
        const int r = std::rand() % kFlightJitterSteps;
        for (int k = 0; k < kDoubleCredits; ++k) {
            BaseBox* piece = BaseBox::create(colour, 0, 0);
            if (!piece) continue;
            piece->setPosition(cell);
            addChild(piece, k == 0 ? kZDoubleFirst : kZFlight);
            auto arrival = [this, i, end] {
                if (targetShown[i] > 0) targetShown[i] -= 1;
                if (targetLabels[i]) targetLabels[i]->setString(std::to_string(targetShown[i]));
                if (targetIcons[i]) {
                    constexpr float kPulse = 0.08f, kElasticPeriod = 0.3f, kBig = 1.0f, kBack = 0.8f;
                    targetIcons[i]->runAction(eng::EaseElasticInOut::create(
                        eng::Sequence::create(eng::ScaleTo::create(kPulse, kBig), eng::ScaleTo::create(kPulse, kBack)),
                        kElasticPeriod));
                }
                AudioUtils::playSound(kCollectSound);
                if (targetLeft[i] <= 0) Targetlizi(i);
                playArrivalBurst(this, end);
            };
            constexpr float kSplitSeconds = 0.2f, kSplitScale = 0.75f, kPause = 0.05f, kEase = 1.5f;
            const float dx = k == 0 ? -kDoubleSplit : kDoubleSplit;
            piece->runAction(eng::Sequence::create(
                eng::EaseIn::create(
                    eng::Sequence::create(
                        eng::Spawn::create(eng::MoveBy::create(kSplitSeconds, {dx, -kDoubleSplit}),
                                           eng::ScaleTo::create(kSplitSeconds, kSplitScale)),
                        eng::DelayTime::create(kPause),
                        eng::BezierTo::create(kDoubleBaseSeconds + kFlightJitterSeconds * r,
                                              {p.x - kDoubleControlDx, p.y + kDoubleControlDy},
                                              {dest.x + kDoubleEndControl, dest.y + kDoubleEndControl}, end)),
                    kEase),
                eng::CallFunc::create(arrival), eng::RemoveSelf::create()));
        }
    }
    return true;
}
