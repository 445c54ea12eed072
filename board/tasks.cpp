// Task pieces: a picture under floor tiles, won in the clear pass that takes the last floor over
// its cells; it then turns, grows, flashes and flies to the target panel.
#include <string>

#include "board/BoardServices.h"
#include "board/GameKernel.h"
#include "engine/actions.h"
#include "engine/armature.h"
#include "engine/sprite.h"

using namespace board;

namespace {

std::string taskPicture(int type) { return "box/task_" + std::to_string(type) + ".png"; }
std::string taskNodeName(int id) { return "orange_" + std::to_string(id); }

// The picture a turning task piece ends on; 0 for the pieces that do not turn.
int turnedPicture(int type) {
    if (type == 23 || type == 24) return 22;
    if (type == 31 || type == 32) return 34;
    return 0;
}

}  // namespace

void GameKernel::initOrange() {
    orangeCount = 0;
    for (int c = 0; c < cols; ++c)
        for (int r = 0; r < rows; ++r) orangeCount = std::max(orangeCount, taskValue[c][r]);
    for (int id = 1; id <= orangeCount; ++id) {
        int type = 0;
        bool found = false;
        eng::Vec2 sum;
        int cells = 0;
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < cols; ++c) {
                if (taskValue[c][r] != id) continue;
                if (!found) type = taskType[c][r];
                found = true;
                sum = sum + getPoint(c, r);
                ++cells;
            }
        }
        // Without its picture the piece is still there, unseen, to be uncovered and collected.
        eng::Node* picture = eng::Sprite::create(taskPicture(type));
        if (!picture) picture = eng::Node::create();
        if (!picture) continue;
        picture->setPosition(cells > 0 ? sum * (1.0f / static_cast<float>(cells)) : eng::Vec2());
        picture->setOpacity(0);
        boardNode->addChild(picture, kZTask, taskNodeName(id));
        picture->runAction(eng::Sequence::create(eng::DelayTime::create(kTaskShowDelaySeconds),
                                                 eng::FadeIn::create(kTaskFadeSeconds)));
    }
}

void GameKernel::doOrange() {
    for (int i = 0; i < orangeCount; ++i) checkOrange(i);
}

void GameKernel::checkOrange(int index) {
    if (index < 0 || !boardNode) return;
    const int id = index + 1;
    int type = 0;
    bool found = false;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            if (taskValue[c][r] != id) continue;
            if (floors[c][r]) return;
            if (!found) type = taskType[c][r];
            found = true;
        }
    }
    eng::Node* covered = boardNode->getChildByName(taskNodeName(id));
    if (!covered) return;
    services::playSound("music/task_1.mp3");
    const int shown = type % 2 == 1 ? type + 1 : type;
    // The kernel layer is not scaled with the board: the flight starts at the piece's screen point.
    const eng::Vec2 at = getActualPoint(covered->getPosition());
    eng::Sprite* picture = eng::Sprite::create(taskPicture(shown));
    if (picture) {
        picture->setPosition(at);
        picture->setOpacity(kTaskFlightOpacity);
        addChild(picture, kZTaskFlight);
        auto grow = eng::Spawn::create(eng::ScaleTo::create(kTaskTurnSeconds, kTaskGrowScale),
                                       eng::FadeIn::create(kTaskTurnSeconds));
        if (const int turned = turnedPicture(type)) {
            // Straightened and swapped at the end of the turn, so the turn shows the first picture.
            picture->runAction(eng::Sequence::create(
                eng::Spawn::create(eng::RotateBy::create(kTaskTurnSeconds, kTaskTurnDegrees), grow),
                eng::CallFunc::create([picture, turned]() {
                    picture->setRotation(0);
                    picture->setTexture(taskPicture(turned));
                })));
        } else {
            picture->runAction(grow);
        }
    }
    if (eng::Armature* flash = eng::Armature::create("jiangpingzhanshi02")) {
        flash->playByIndex(0, false);
        flash->setPosition(covered->getPosition());
        flash->setScale(kTaskFlashScale);
        flash->setOpacity(kTaskFlashOpacity);
        boardNode->addChild(flash, kZTaskFlash);
        flash->runAction(eng::Sequence::create(eng::ScaleTo::create(kTaskTurnSeconds, kTaskFlashGrowScale),
                                               eng::DelayTime::create(kTaskFlashHoldSeconds),
                                               eng::FadeOut::create(kTaskFlashFadeSeconds), eng::RemoveSelf::create()));
    }
    setTarget(0, 0, kTargetTask + type / 10, picture);
    covered->removeFromParent();
}
