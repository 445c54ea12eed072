#include <algorithm>
#include <cstdlib>
#include <string>

#include "app/AudioUtils.h"
#include "app/DataManager.h"
#include "app/PropSystem.h"
#include "app/SDKUtil.h"
#include "board/BaseBox.h"
#include "board/BoardServices.h"
#include "board/Cage.h"
#include "board/Floor.h"
#include "board/GameKernel.h"
#include "board/Obstacle.h"
#include "board/PaoPao.h"
#include "board/effect_nodes.h"
#include "engine/actions.h"
#include "engine/armature.h"
#include "engine/clipping_node.h"
#include "engine/color_layer.h"
#include "engine/easing.h"
#include "engine/label.h"
#include "engine/log.h"
#include "engine/particle.h"
#include "engine/skeleton.h"
#include "engine/sprite.h"
#include "engine/ui_button.h"
#include "engine/ui_text.h"
#include "levelplay/LevelPlayConstants.h"
#include "levelplay/PropLayer.h"

using namespace levelplay;
namespace effects = board::effects;

namespace {
constexpr const char* kToolSnowName = "tool_snow";
constexpr const char* kToolSelectedName = "tool_selected";
constexpr const char* kSnowParticle = "lizi/snow.plist";
constexpr const char* kSelectedParticle = "lizi/particle_selected.plist";
constexpr const char* kDimCell = "grade/bai.png";
constexpr const char* kSpoonCopyName = "sp_fly_boy";
constexpr const char* kFlySound = "music/fly_boy.mp3";
constexpr const char* kToolEvents[kToolSlots] = {"daoju_jiandao", "daoju_yanhua", "daoju_shuihu"};
constexpr const char* kJarPicture = "box/obstacle_10.png";
constexpr int kCopyNone = 0;     // `spoonFlyState`: nothing flies
constexpr int kCopySpecial = 1;  // the cleared special needs no copy
constexpr int kCopyFlies = 2;
const eng::Color4B kToolLockOutline{165, 42, 42, 255};
constexpr int kToolLockOutlineWidth = 2;

std::string toolPicture(int tool) { return "box/tool_" + std::to_string(tool + 1) + ".png"; }

std::string boxPicture(const std::string& prefix, int a) { return "box/" + prefix + std::to_string(a) + ".png"; }
std::string boxPicture(const std::string& prefix, int a, int b) {
    return "box/" + prefix + std::to_string(a) + std::to_string(b) + ".png";
}

int walletCount(int tool) {
    const PropSystem* wallet = PropSystem::getInstance();
    return tool == 0 ? wallet->tool1 : tool == 1 ? wallet->tool2 : wallet->tool3;
}

float narrowScale(float W) { return std::min(1.0f, W / kDesignWidth); }
}  // namespace

void GameKernel::initTool() {
    const float W = visibleSize.width;
    const float x0 = W / 2 - kToolBarHalf;
    const float shift = W < kDesignWidth ? -kBottomPanelShift * (1 - W / kDesignWidth) : 0.0f;
    for (int i = 0; i < kToolSlots; ++i) {
        const eng::Vec2 at{x0 + kToolPos[i].x + shift, kToolPos[i].y};
        eng::ui::Button* button = eng::ui::Button::create(toolPicture(i), toolPicture(i));
        eng::Sprite* badge = eng::Sprite::create(kToolBadgePlus);
        toolButtons[i] = button;
        toolCountBgs[i] = badge;
        toolCountLabels[i] = nullptr;
        if (button) {
            button->setPosition(at);
            button->setName("tool_" + std::to_string(i));
            button->addTouchEventListener([this, i](eng::Widget*, eng::TouchEventType type) {
                if (type == eng::TouchEventType::Began) pressTool(i);
            });
            addChild(button, kZToolBar);
        }
        if (!badge) continue;
        badge->setPosition(at + kToolBadgeOffset);
        addChild(badge, kZToolBar);
        const eng::Size size = badge->getContentSize();
        if (eng::ui::Text* count = eng::ui::Text::create("", kFont, kToolCountFontSize)) {
            count->setPosition(size.width / 2 + kToolCountDx, size.height / 2);
            badge->addChild(count, kZToolLabel);
            toolCountLabels[i] = count;
        }
        if (toolCounts[i] < 0) {
            badge->setVisible(false);
            if (button) {
                button->loadTextures(kToolLocked, kToolLocked);
                button->setTouchEnabled(false);
            }
            if (eng::Label* lock = eng::Label::createWithTTF("Lv." + std::to_string(kToolIntroLevels[i]), kFont,
                                                             kToolLockFontSize)) {
                lock->enableOutline(kToolLockOutline, kToolLockOutlineWidth);
                lock->setPosition(size.width / 2, kToolLockLabelY);
                badge->addChild(lock, kZToolLock, kToolLockName);
            }
        } else if (toolCounts[i] > 0) {
            badge->setTexture(kToolBadgeCount);
            if (toolCountLabels[i]) toolCountLabels[i]->setString(std::to_string(toolCounts[i]));
        }
        if (W < kDesignWidth) {
            badge->setScale(W / kDesignWidth);
            if (button) button->setScale(W / kDesignWidth);
        }
    }
}

void GameKernel::pressTool(int tool) {
    if (!canTouch || bonusTime || tool < 0 || tool >= kToolSlots) return;
    if (selectedTool != -1) {
        toolOver();
        return;
    }
    AudioUtils::playClickSound();
    if (isGrade && getChildByName("grade_clip")) {
        isGrade = false;
        removeChildByName("grade_clip");
        if (getChildByName("grade_hand")) {
            if (boardNode) boardNode->setLocalZOrder(0);
            removeChildByName("grade_hand");
        }
        if (getChildByName("grade_cicle")) removeChildByName("grade_cicle");
        showGrade();
    }
    if (toolCounts[tool] != 0) {
        selectedTool = tool;
        perpareTool();
        return;
    }
    eng::log("go to buy tools");
    if (PropLayer* shop = PropLayer::create()) {
        addChild(shop, kZToolShop);
        shop->setTools(tool);
    }
}

void GameKernel::perpareTool() {
    if (selectedTool < 0 || selectedTool >= kToolSlots) return;
    const float W = visibleSize.width;
    eng::Sprite* mask = eng::Sprite::create();
    if (mask) {
        mask->setContentSize(visibleSize);
        mask->setPosition(W / 2, visibleSize.height / 2);
        mask->setOpacity(0);
        mask->setVisible(false);
        addChild(mask, kZToolMask);
        mask->runAction(eng::FadeTo::create(kToolMaskFadeIn, kToolMaskOpacity));
    }
    toolMask = mask;
    eng::ui::Button* button = toolButtons[selectedTool];
    if (button) {
        button->runAction(eng::ScaleTo::create(kToolScaleSeconds, kToolPickScale * narrowScale(W)));
        button->setLocalZOrder(kZToolPicked);
    }
    if (toolCountBgs[selectedTool]) toolCountBgs[selectedTool]->setLocalZOrder(kZToolPickedBadge);
    if (eng::ParticleSystem* snow = effects::particle(this, kSnowParticle, kZToolSnow, {W / 2, kToolSnowY}))
        snow->setName(kToolSnowName);
    if (button) {
        if (eng::ParticleSystem* ring = effects::particle(this, kSelectedParticle, kZToolSelected, button->getPosition())) {
            ring->setName(kToolSelectedName);
            ring->setScale(kToolSelectedScale);
        }
    }
    unschedule(board::kHintTimerKey);
    initToolBg();
    if (pauseButton) pauseButton->setTouchEnabled(false);
}

void GameKernel::initToolBg() {
    if (!toolBgMask && boardNode) {
        eng::ColorLayer* dark = eng::ColorLayer::create({0, 0, 0, 0});
        eng::Layer* stencil = eng::Layer::create();
        for (int c = 0; c < cols && stencil; ++c) {
            for (int r = 0; r < rows; ++r) {
                if (holeMap[c][r] != 0 && beltIndex[c][r] == 0) continue;
                if (eng::Sprite* cell = eng::Sprite::create(kDimCell)) {
                    cell->setPosition(getPoint(c, r));
                    cell->setScale(kToolDimCellScale);
                    stencil->addChild(cell);
                }
            }
        }
        eng::ClippingNode* clip = dark && stencil ? eng::ClippingNode::create(stencil) : nullptr;
        if (clip) {
            dark->setScale(kMaskLayerScale);
            clip->setInverted(true);
            clip->setAlphaThreshold(kStencilAlphaThreshold);
            clip->addChild(dark);
            boardNode->addChild(clip, kZToolDim);
            toolBgMask = dark;
        }
    }
    if (toolBgMask) toolBgMask->runAction(eng::FadeTo::create(kToolDimSeconds, kToolDimOpacity));
}

void GameKernel::toolOver() {
    if (selectedTool == -1) return;
    const int tool = selectedTool;
    auto deselect = [this, tool] {
        const float scale = narrowScale(visibleSize.width);
        if (eng::ui::Button* button = toolButtons[tool]) {
            button->setLocalZOrder(kZToolBar);
            button->runAction(eng::ScaleTo::create(kToolScaleSeconds, scale));
        }
        if (toolCountBgs[tool]) toolCountBgs[tool]->setLocalZOrder(kZToolBar);
        selectedTool = -1;
    };
    if (toolMask) {
        toolMask->runAction(eng::Sequence::create(eng::FadeTo::create(kToolMaskFadeOut, 0), eng::CallFunc::create(deselect),
                                                  eng::RemoveSelf::create()));
        toolMask = nullptr;
        schedule([this](float dt) { showTip(dt); }, board::kHintTimerKey, kHintSeconds);
        removeChildByName(kToolSnowName);
        removeChildByName(kToolSelectedName);
        if (toolBgMask) toolBgMask->runAction(eng::FadeTo::create(kToolDimSeconds, 0));
    } else {
        deselect();
    }
    if (pauseButton) pauseButton->setTouchEnabled(true);
}

void GameKernel::useTool(int col, int row) {
    const int tool = selectedTool;
    if (tool < 0 || tool >= kToolSlots || col < 0 || col >= cols || row < 0 || row >= rows) return;
    toolCounts[tool] -= 1;
    if (eng::ui::Text* count = toolCountLabels[tool]) count->setString(std::to_string(toolCounts[tool]));
    if (toolCounts[tool] == 0) {
        if (toolCountBgs[tool]) toolCountBgs[tool]->setTexture(kToolBadgePlus);
        if (toolCountLabels[tool]) toolCountLabels[tool]->setString("");
    }
    for (int i = 0; i < kToolSlots; ++i)
        if (toolButtons[i] && toolCounts[i] >= 0) toolButtons[i]->setTouchEnabled(true);
    if (pauseButton) pauseButton->setTouchEnabled(true);

    SDKUtil* sdk = SDKUtil::getInstance();
    sdk->addUserEvent("use", kToolEvents[tool]);
    if (tool == 0) sdk->FireSelectContent("use", "item1");
    PropSystem* wallet = PropSystem::getInstance();
    if (tool == 0) wallet->addTool1(-1);
    else if (tool == 1) wallet->addTool2(-1);
    else wallet->addTool3(-1);
    if (isGrade && boardNode && boardNode->getChildByName("grade_clip")) {
        isGrade = false;
        boardNode->setLocalZOrder(0);
        boardNode->removeChildByName("grade_clip");
        if (boardNode->getChildByName("grade_hand")) boardNode->removeChildByName("grade_hand");
    }

    const eng::Vec2 cell = getPoint(col, row);
    const eng::Vec2 below{cell.x, cell.y - kToolSkeletonDrop};
    if (tool == 0) {
        AudioUtils::playSound("music/tool_0.mp3");
        beltStepDue = true;
        markAvail(col, row, 0);
        effects::after(this, kToolStartSeconds, [this, below] {
            effects::skeleton(boardNode, "shaozi", "animation", false, kZToolSkeleton, below,
                              kSpoonCopySeconds + kSpoonClearSeconds + kSpoonGoneSeconds);
        });
        effects::after(this, kToolStartSeconds + kSpoonCopySeconds, [this, col, row] { spoonCopy(col, row); });
        effects::after(this, kToolStartSeconds + kSpoonCopySeconds + kSpoonClearSeconds,
                       [this, col, row] { spoonClear(col, row); });
    } else if (tool == 1) {
        effects::after(this, kToolStartSeconds, [this, below] {
            effects::skeleton(boardNode, "chuizi", "hammer", false, kZToolSkeleton, below, kHammerSeconds);
            AudioUtils::playSound("music/tool_1.mp3");
        });
        effects::after(this, kHammerShockSeconds, [this, cell] {
            MapShock(kHammerShockKind, kHammerShockDirection);
            if (!board::services::skeletonData("hengshuxiao")) return;
            const eng::Vec2 at = getActualPoint(cell);
            const int first = std::rand() % kHammerBeamAnimations + 1;
            if (eng::SkeletonAnimation* across = effects::skeleton(this, "hengshuxiao", "animation" + std::to_string(first),
                                                                   false, kZHammerBeam, at, kHammerBeamSeconds))
                across->setRotation(kHammerBeamTurn);
            const int second = std::rand() % kHammerBeamAnimations + 1;
            effects::skeleton(this, "hengshuxiao", "animation" + std::to_string(second), false, kZHammerBeam, at,
                              kHammerBeamSeconds);
        });
        effects::after(this, kHammerMarkSeconds, [this, col, row] { markColAndCol(col, row); });
        effects::after(this, kHammerClearSeconds, [this] { doClear(true); });
    } else {
        effects::after(this, kToolStartSeconds, [this, cell] {
            AudioUtils::playSound("music/tool_2.mp3");
            shuffleByTool = true;
            effects::skeleton(boardNode, "fengche", "animation", true, kZToolSkeleton, cell,
                              kWindmillShuffleSeconds);
        });
        effects::after(this, kWindmillShuffleSeconds, [this] { exchangeBox(); });
    }

    DataManager* data = DataManager::getInstance();
    if (data->getUseTool() < kDailyToolUses && data->getMaxLv(0) >= kDailyToolFromLevel)
        data->setUseTool(data->getUseTool() + 1);
    wallet->SaveData();
    sdk->firebaseSaveDate();
}

void GameKernel::spoonCopy(int col, int row) {
    if (!boardNode) return;
    std::string picture;
    eng::Node* covered = nullptr;
    BaseBox* piece = boxes[col][row];
    if (PaoPao* bubble = paoPaos[col][row]) {
        eng::log("----waring---->>>%d, %d<<<", bubble->kind, bubble->level);
        if (bubble->level == 1) {
            picture = boxPicture("paopao_", bubble->kind, 1);
            covered = bubble;
            spoonFlyState = kCopyFlies;
        } else {
            spoonFlyState = kCopyNone;
        }
    } else if (Obstacle* obstacle = obstacles[col][row]) {
        eng::log("----waring---->>>%d, %d<<<", obstacle->subType, obstacle->level);
        const int kind = obstacle->kind;
        if (kind == 0) {
            if (obstacle->level == 1) {
                const int sub = obstacle->subType;
                picture = sub == 5   ? "box/obstacle_51.png"
                          : sub == 1 ? kJarPicture
                          : sub == 2 ? "box/obstacle_21.png"
                                     : boxPicture("obstacle_", sub, obstacle->level);
                covered = obstacle;
                spoonFlyState = kCopyFlies;
            } else {
                spoonFlyState = kCopyNone;
            }
        } else if (kind == 1) {
            if (obstacle->subType != 1) {
                picture = "box/milk_ball.png";
                spoonFlyState = kCopyFlies;
            } else if (obstacle->level >= 2) {
                picture = "box/kala.png";
                spoonFlyState = kCopyFlies;
            } else {
                spoonFlyState = kCopyNone;
            }
        } else if (kind != 5 && kind != 8) {
            spoonFlyState = kCopyNone;
        }
    } else if (piece && cages[col][row]) {
        eng::log("----waring---->>>%d, %d<<<", piece->type, piece->level);
        spoonFlyState = kCopyNone;
    } else if (piece) {
        eng::log("----waring---->>>%d, %d<<<", piece->type, piece->level);
        if (piece->type <= board::kMaxMatchType) {
            if (piece->kind == 0)
                picture = piece->sugarCoat ? boxPicture("sugar_", piece->type)
                                           : boxPicture("box", piece->type);
            else if (piece->kind == 1) picture = "box/sugar_box.png";
            else if (piece->kind == 2) picture = "box/popcorn.png";
            covered = piece;
            spoonFlyState = kCopyFlies;
        } else if (piece->kind == 0 && piece->level == 1) {
            picture = boxPicture("box", piece->type, piece->level);
            covered = piece;
            spoonFlyState = kCopyFlies;
        } else if (piece->kind == 2) {
            picture = "box/jelly_1.png";
            covered = piece;
            spoonFlyState = kCopyFlies;
        } else {
            spoonFlyState = kCopyNone;
        }
    }
    if (picture.empty()) return;
    eng::Sprite* copy = eng::Sprite::create(picture);
    if (!copy) return;
    const eng::Vec2 at = getPoint(col, row);
    copy->setPosition(at);
    copy->setScale(picture == kJarPicture ? kSpoonCopyScaleJar : 1.0f);
    boardNode->addChild(copy, kZSpoonCopy, kSpoonCopyName);
    if (covered) covered->setVisible(false);
    if (!piece || covered != piece || piece->special == board::kSpecialNone) return;
    spoonFlyState = kCopySpecial;
    switch (piece->special) {
        case board::kSpecialRow: copy->setTexture(boxPicture("box_heng", piece->type)); break;
        case board::kSpecialColumn: copy->setTexture(boxPicture("box_shu", piece->type)); break;
        case board::kSpecialBomb:
            copy->setVisible(false);
            if (eng::Armature* boom = eng::Armature::create("pigzhadan")) {
                boom->setPosition(at);
                boardNode->addChild(boom, kZSpoonCopy);
                boom->playByIndex(piece->type - 1, false);
                boom->runAction(eng::Sequence::create(eng::DelayTime::create(kSpoonSpecialLookSeconds),
                                                      eng::RemoveSelf::create()));
            }
            break;
        case board::kSpecialColourBomb:
            copy->setVisible(false);
            effects::skeleton(boardNode, "fengche", "animation", true, kZSpoonCopy, at, kSpoonSpecialLookSeconds);
            break;
        default: break;
    }
}

void GameKernel::spoonClear(int col, int row) {
    doClear(true);
    if (!boardNode) return;
    eng::Node* copy = boardNode->getChildByName(kSpoonCopyName);
    if (copy && (spoonFlyState == kCopyNone || spoonFlyState == kCopySpecial)) {
        AudioUtils::playSound(kFlySound);
        copy->removeFromParent();
        copy = nullptr;
    }
    if (copy) {
        AudioUtils::playSound(kFlySound);
        const float H = visibleSize.height;
        const int a = std::rand();
        const int b = std::rand();
        copy->runAction(eng::Sequence::create(
            eng::Spawn::create(
                eng::EaseSineIn::create(eng::ScaleTo::create(kSpoonFlySeconds, kSpoonFlyScale)),
                eng::EaseSineIn::create(eng::RotateBy::create(
                    kSpoonFlySeconds, -(kSpoonFlyTurnBase + static_cast<float>(b % kSpoonFlyTurnRange)))),
                eng::EaseSineInOut::create(eng::JumpBy::create(
                    kSpoonFlySeconds, {-static_cast<float>(a % kSpoonFlyRange), -kSpoonFlyDrop - H / 2}, H / 2, 1))),
            eng::RemoveSelf::create()));
    }
    eng::Node* shown = boxes[col][row];
    if (!shown) shown = floors[col][row];
    if (!shown) shown = obstacles[col][row];
    if (!shown) shown = paoPaos[col][row];
    if (shown) shown->setVisible(true);
}

void GameKernel::stepToolCounter() {
    if (moves < 1) return;
    for (int i = 0; i < kToolSlots; ++i) {
        if (toolCounts[i] < 0 || toolCounts[i] >= walletCount(i)) continue;
        toolCounts[i] += 1;
        if (toolCountLabels[i]) toolCountLabels[i]->setString(std::to_string(toolCounts[i]));
        if (toolCountBgs[i]) toolCountBgs[i]->setTexture(kToolBadgeCount);
        if (selectedTool == -1 && !bonusTime) {
            selectedTool = i;
            perpareTool();
        }
        return;
    }
}

void GameKernel::showToolTip() {
    if (moves != kToolTipMoves || bonusTime) return;
    int tool = -1;
    if (level >= kToolTipAllFrom) {
        if (toolCounts[0] >= 0 || toolCounts[1] >= 0 || toolCounts[2] >= 0) {
            do tool = std::rand() % 3;
            while (toolCounts[tool] < 0);
        }
    } else if (level >= kToolTipTwoFrom) {
        if (toolCounts[0] >= 1 || toolCounts[1] >= 1) {
            do tool = std::rand() % 2;
            while (toolCounts[tool] < 0);
        }
    } else if (level >= kToolTipSpoonFrom) {
        if (toolCounts[0] >= 0) tool = 0;
    }
    if (tool < 0 || !toolButtons[tool]) return;
    eng::ui::Button* button = toolButtons[tool];
    gradeTip(button->getPosition(), {visibleSize.width / 2, visibleSize.height / 2}, kToolTipScale, kToolTipScale);
    button->runAction(eng::Repeat::create(
        eng::Sequence::create(eng::DelayTime::create(kToolTipWait), eng::ScaleTo::create(kToolTipGrowSeconds, kToolTipGrow),
                              eng::RotateTo::create(kToolTipTurnSeconds, kToolTipTurns[0]),
                              eng::RotateTo::create(kToolTipTurnSeconds, kToolTipTurns[1]),
                              eng::RotateTo::create(kToolTipTurnSeconds, kToolTipTurns[2]),
                              eng::ScaleTo::create(kToolTipGrowSeconds, 1.0f)),
        kToolTipWiggles));
}
