// Painted cells that act on their pieces once per move: the sugar background coats a plain piece
// with maltose, a dye cell turns its piece into a colour, a special or a one-layer box piece. The
// dye finishes the turn with its own tail.
#include <string>

#include "board/BaseBox.h"
#include "board/BoardServices.h"
#include "board/GameKernel.h"
#include "board/effect_nodes.h"
#include "engine/actions.h"
#include "engine/armature.h"
#include "engine/clipping_node.h"
#include "engine/easing.h"
#include "engine/particle.h"
#include "engine/random.h"
#include "engine/sprite.h"

using namespace board;

namespace {

// The marker animation of a dye cell by its code; codes 1..8 are colours, 9 the sugar type.
const char* dyeMarker(int code) {
    // The order follows the dye code, one entry per colour from code 1: code 3 reads entry 2,
    // guojiangcaohongse.
    static const char* const colours[] = {"guojiangcaohuangse", "guojiangcaochengse", "guojiangcaohongse",
                                          "guojiangcaolanse",   "guojiangcaolvse",    "guojiangcaozise",
                                          "guojiangcaoqianlanse", "guojiangcaofense"};
    if (code >= 1 && code <= kColours) return colours[code - 1];
    if (code == kSugarType) return "guojiangcaodaocao";
    // Codes outside the colours and the sugar type share this marker. The dyes that make a special
    // piece end here, while a box dye never asks, since initSugarBg draws it as a plain sprite.
    return "guojiangcaoniunai";
}

void dyeSparkle(GameKernel& k, const eng::Vec2& at, int picture) {
    effects::pooledBurst(k.boardNode, kZDyeEffect, at, "lizi/" + std::to_string(picture) + ".png", kDyeEffectSeconds);
}

// The splash animation loops, so it would never end by itself; the sequence removes the node after
// kDyeEffectSeconds.
void boxSplash(GameKernel& k, const eng::Vec2& at) {
    eng::Armature* splash = eng::Armature::create("candy_aoliao");
    if (!splash) return;
    splash->setPosition(at);
    splash->playByIndex(0, true);
    k.boardNode->addChild(splash, kZDyeEffect);
    splash->runAction(eng::Sequence::create(eng::DelayTime::create(kDyeEffectSeconds), eng::RemoveSelf::create()));
}

}  // namespace

// Places the markers of both kinds of painted cell and raises hasRanSe when at least one dye cell
// exists; onBoardSettled skips the dye phase without that flag. The closing doSugarBg coats the
// pieces already lying on sugar cells, so the first move starts with them coated.
void GameKernel::initSugarBg() {
    for (int c = 0; c < cols; ++c) {
        for (int r = 0; r < rows; ++r) {
            const eng::Vec2 at = getPoint(c, r);
            if (sugarBg[c][r]) {
                if (eng::Armature* bean = eng::Armature::create("ccbean")) {
                    bean->setPosition(at);
                    bean->playByIndex(0, true);
                    clipNode->addChild(bean, kZMarker);
                }
            }
            const int code = ranSe[c][r];
            if (code < 1) continue;
            hasRanSe = true;
            if (code == kDyeBox) {
                if (eng::Sprite* mark = eng::Sprite::create("box/aoliao11.png")) {
                    mark->setPosition(at);
                    clipNode->addChild(mark, kZDyeMarker);
                }
                // A box dye has just its own mark, without the animated marker or the tub below.
                continue;
            }
            if (eng::Armature* marker = eng::Armature::create(dyeMarker(code))) {
                marker->setPosition(at);
                marker->setScale(kDyeMarkerScale);
                clipNode->addChild(marker, kZMarker);
                // A random whole number of steps, from 0 to kDyeStartSteps - 1, so that
                // neighbouring dye cells do not all animate in unison.
                const double wait = (eng::Random::next() % kDyeStartSteps) * kDyeStartStepSeconds;
                marker->runAction(eng::Sequence::create(eng::DelayTime::create(wait),
                                                        eng::CallFunc::create([marker]() { marker->playByIndex(0, true); })));
            }
            if (eng::Sprite* tub = eng::Sprite::create("box/aocao.png")) {
                tub->setPosition(at);
                clipNode->addChild(tub, kZDyeMarker);
            }
        }
    }
    doSugarBg();
}

void GameKernel::doSugarBg() {
    bool coated = false;
    for (int c = 0; c < cols; ++c) {
        for (int r = 0; r < rows; ++r) {
            BaseBox* piece = boxes[c][r];
            // Empty cells, specials and types past the colours stay uncoated. A piece that has its
            // coat is passed over too, so a repeated pass gives it no second effect and cannot set
            // off the sound.
            if (!sugarBg[c][r] || !piece || piece->sugarCoat || piece->special != 0 || piece->type > kColours) continue;
            piece->setSugar();
            coated = true;
            effects::particle(boardNode, "lizi/caihongt_diban.plist", kZEffect, getPoint(c, r));
        }
    }
    if (coated) services::playSound("music/niba.mp3");
}

// Dyes every piece that can take its cell's code, then always hands the turn to dyeTail, even when
// no piece changed. The caller must therefore return straight after this call and leave the
// remaining checks of the turn to the tail.
void GameKernel::doRanSe() {
    bool dyed = false;
    for (int c = 0; c < cols; ++c) {
        for (int r = 0; r < rows; ++r) {
            const int code = ranSe[c][r];
            BaseBox* piece = boxes[c][r];
            if (code < 1 || !piece) continue;
            // A piece that has the cell's colour is left alone: code 3 over a type 3 piece does
            // nothing. Types past kColours are skipped as well, so a piece turned into a box is
            // not dyed again on the next move.
            if (piece->type == code || piece->type > kColours || piece->special == kSpecialColourBomb) continue;
            int picture = code;
            if (code == kDyeBox) {
                if (piece->special == 0) {
                    piece->type = kBoxType;
                    piece->level = 1;
                    piece->setLevel();
                }
            } else if (code > kDyeBox) {
                // Codes past kDyeBox carry the special's number as their distance from it: kDyeBox
                // + 2 makes special 2. A piece with that special already is skipped, without
                // effect or sound.
                if (piece->special == code - kDyeBox) continue;
                piece->setSpecial(code - kDyeBox);
                picture = kDyeBox + 1;
            } else {
                piece->setType(code, true);
            }
            dyed = true;
            piece->runAction(eng::EaseElasticOut::create(eng::ScaleTo::create(kDyeEffectSeconds, 1.0f), kDyeElasticPeriod));
            const eng::Vec2 at = getPoint(c, r);
            if (code == kDyeBox) boxSplash(*this, at);
            else dyeSparkle(*this, at, picture);
        }
    }
    if (dyed) services::playSound("music/shuichao.mp3");
    // Touches stay off during the effect; dyeTail gives the board back or starts the next pass.
    // The match test here just brings the clear sound forward, and the clearing itself waits for
    // the tail.
    canTouch = false;
    if (matchAll(false)) playClearSoundGated();
    effects::after(this, kDyeTailSeconds, [this]() { dyeTail(); });
}

// Takes over where onBoardSettled returned for the dye. New matches come first, because the dye
// may have lined up colours; then the late phases, the end of the game and the check for a
// playable board follow in the same order as there. Each branch that starts something returns, so
// the board is handed back only when nothing else is running.
void GameKernel::dyeTail() {
    if (matchAll(false)) {
        matchAll(true);
        markObstacle();
        doClear(true);
        return;
    }
    if (lateQuietPhases()) return;
    if (checkGame()) return;
    if (!validateBox()) {
        exchangeBox();
        return;
    }
    doCombo();
    handBoardBack();
}
