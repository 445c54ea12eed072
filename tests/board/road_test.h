// Helpers of the tests of a move: fixture levels tests/fixtures/levels/road_*.tmx, the board as
// text, scripted spawns and real drags between cells.
#pragma once

#include <string>
#include <vector>

#include "board/NutBox.h"
#include "board_test.h"
#include "engine/random.h"

namespace roadtest {

class RoadTest : public boardtest::BoardTest {
protected:
    void TearDown() override {
        eng::Random::clearScript();
        BoardTest::TearDown();
    }

    // The level road_<name>.tmx, as a level without a tutorial, with input given to the player
    // once the level-start intro (which swallows touches while it shows) is over.
    GameKernel* load(const std::string& name) {
        GameKernel* k = loadFile(fixturePath("levels/road_" + name + ".tmx"), kPlainLevel);
        if (k) startPlay(k);
        return k;
    }
    // Plays the intro and gives input to the test at once, whatever the board: the level start's
    // own hand-over (which reshuffles a board without a move) is left out, as if a start turn ran.
    void startPlay(GameKernel* k) {
        k->startTurnRunning = true;
        stepSeconds(kIntroSeconds);
        eng::Log::clear();
        k->canTouch = true;
    }

    static constexpr int kPlainLevel = 5;
    static constexpr double kIntroSeconds = 3.1;

    // The next new pieces in the order they enter, for levels without sugar or eggs whose spawn
    // weights are 10 for colours 1 to 5: each entry draws the sugar-and-egg roll, then its colour.
    static void scriptSpawns(const std::vector<int>& colours) {
        std::vector<int> values;
        for (int colour : colours) {
            values.push_back(99);
            values.push_back((colour - 1) * 10);
        }
        eng::Random::script(values);
    }

    // A real drag from the centre of one cell to the centre of another.
    void dragCells(GameKernel* k, int fromCol, int fromRow, int toCol, int toRow) {
        drag(k->getPoint(fromCol, fromRow), k->getPoint(toCol, toRow));
    }

    // Steps frames until input is back, at most `seconds`; false when it never came.
    bool waitForInput(GameKernel* k, double seconds = 10.0) {
        const int frames = static_cast<int>(seconds * 60);
        for (int i = 0; i < frames && !k->canTouch; ++i) stepFrames(1);
        return k->canTouch;
    }
};

// Rows top first: a digit the piece's type (X a type-10 box, E an egg, B a colour bomb), '.' an
// empty cell, '-' no cell, '^' a spawn hole, 'x' a blocking hole.
inline std::vector<std::string> picture(GameKernel* k) {
    std::vector<std::string> out;
    for (int r = k->rows - 1; r >= 0; --r) {
        std::string line;
        for (int c = 0; c < k->cols; ++c) {
            const BaseBox* b = k->boxes[c][r];
            char ch = '.';
            if (k->holeMap[c][r] == -1) ch = '-';
            if (k->holeMap[c][r] == -2) ch = '^';
            if (k->holeMap[c][r] == -3) ch = 'x';
            if (b) {
                if (dynamic_cast<const NutBox*>(b)) {
                    ch = 'E';
                } else if (b->type == -1) {
                    ch = 'B';
                } else if (b->type == 10) {
                    ch = 'X';
                } else {
                    ch = static_cast<char>('0' + b->type);
                }
            }
            line += ch;
        }
        out.push_back(line);
    }
    return out;
}

}  // namespace roadtest
