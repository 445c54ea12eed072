// The board's own logic on a full 9 by 11 board, without animation frames: no frame is stepped
// inside a timed span, so what is timed is the deciding, not the playing of the movements.
// - BM_BoardMatchScanQuiet: the settle's question "does anything match?" on a board where
//   nothing does, so every cell is asked.
// - BM_BoardMatchMark: marking every match of a board with runs of 3, 4 and 5, an L and a square.
// - BM_BoardClearPass: the clear pass over those marks (scores, removals, new specials), without
//   the refill.
// - BM_BoardRefillPlan: planning the refill of the cells that pass emptied and starting the falls.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>
#include <vector>

#include "board/BaseBox.h"
#include "board/GameKernel.h"
#include "engine/clipping_node.h"
#include "engine/director.h"
#include "engine/node.h"
#include "engine/object.h"
#include "pack_engine.h"

namespace {

constexpr int kCols = 9;
constexpr int kRows = 11;
constexpr int kPieceZ = 5;
constexpr int kSettleFrames = 15;  // long enough for every removed piece to leave the board

// Rows top first, one colour digit a cell. No run and no square: (c + 2r) mod 5 never repeats
// along a row or a column.
std::vector<std::string> quietPicture() {
    std::vector<std::string> rows;
    for (int r = kRows - 1; r >= 0; --r) {
        std::string line;
        for (int c = 0; c < kCols; ++c) line += static_cast<char>('1' + (c + 2 * r) % 5);
        rows.push_back(line);
    }
    return rows;
}

// The quiet board with a row of 4, a column of 5, an L, a row of 3 and a square planted in it.
std::vector<std::string> matchedPicture() {
    std::vector<std::string> rows = quietPicture();
    auto put = [&rows](int c, int r, char colour) { rows[kRows - 1 - r][c] = colour; };
    for (int c = 0; c < 4; ++c) put(c, 0, '1');
    for (int r = 3; r < 8; ++r) put(8, r, '2');
    for (int i = 0; i < 3; ++i) {
        put(1 + i, 4, '3');
        put(1, 4 + i, '3');
    }
    for (int c = 3; c < 6; ++c) put(c, 9, '4');
    put(5, 1, '5');
    put(6, 1, '5');
    put(5, 2, '5');
    put(6, 2, '5');
    return rows;
}

std::string levelText(const std::vector<std::string>& picture) {
    const int height = kRows + 2;
    std::string text = "<?xml version=\"1.0\"?>\n<map version=\"1.2\" orientation=\"orthogonal\" width=\"" +
                       std::to_string(kCols + 2) + "\" height=\"" + std::to_string(height) +
                       "\" tilewidth=\"78\" tileheight=\"78\"><properties><property name=\"move\" value=\"20\"/>"
                       "<property name=\"show\" value=\"10:10:10:10:10\"/></properties><objectgroup name=\"obj\">";
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c)
            text += "<object name=\"" + std::string(1, picture[kRows - 1 - r][c]) + "\" x=\"" +
                    std::to_string(78 * (c + 1)) + "\" y=\"" + std::to_string(78 * (height - 1 - r)) +
                    "\" width=\"78\" height=\"78\"/>";
    return text + "</objectgroup></map>\n";
}

// A kernel that reads the board's own level file.
class PictureKernel : public GameKernel {
public:
    static inline std::string path;
    void initData() override {
        level = 1;
        loadLevelFile(path);
    }
};

// A running level scene whose board shows a picture, and the way back to it after a pass.
class Board {
public:
    explicit Board(const std::vector<std::string>& picture) : picture_(picture) {
        PictureKernel::path = (engine_.writable() / "board.tmx").string();
        std::ofstream(PictureKernel::path) << levelText(picture);
        for (int& w : GameKernel::ProbType) w = 0;
        for (int i = 0; i < 5; ++i) GameKernel::ProbType[i] = 10;
        kernel_ = eng::make<PictureKernel>();
        if (!kernel_) return;
        eng::Scene* scene = eng::Scene::create();
        scene->addChild(kernel_.get());
        eng::Director::instance().replaceScene(scene);
        eng::Director::instance().step(1);
    }
    GameKernel* kernel() { return kernel_.get(); }

    // Lets the removed pieces go, then puts the picture's pieces back, every cell idle.
    void restore() {
        GameKernel* k = kernel_.get();
        eng::Director::instance().step(kSettleFrames);
        k->stopAllActions();
        std::vector<eng::Node*> pieces;
        for (eng::Node* child : k->clipNode->getChildren())
            if (dynamic_cast<BaseBox*>(child)) pieces.push_back(child);
        for (eng::Node* piece : pieces) piece->removeFromParent();
        for (int c = 0; c < kCols; ++c) {
            for (int r = 0; r < kRows; ++r) {
                BaseBox* b = BaseBox::create(picture_[kRows - 1 - r][c] - '0', c, r);
                b->setPosition(k->getPoint(c, r));
                k->clipNode->addChild(b, kPieceZ);
                k->boxes[c][r] = b;
                k->matchStatus[c][r] = 1;
            }
        }
    }

private:
    bench::PackEngine engine_;
    std::vector<std::string> picture_;
    eng::RefPtr<GameKernel> kernel_;
};

void BM_BoardMatchScanQuiet(benchmark::State& state) {
    Board board(quietPicture());
    GameKernel* k = board.kernel();
    if (!k || k->matchAll(false)) {
        state.SkipWithError("the quiet board does not load quiet");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(k->matchAll(false));
}
BENCHMARK(BM_BoardMatchScanQuiet)->Unit(benchmark::kMicrosecond);

void BM_BoardMatchMark(benchmark::State& state) {
    Board board(matchedPicture());
    GameKernel* k = board.kernel();
    if (!k) {
        state.SkipWithError("the board does not load");
        return;
    }
    for (auto _ : state) {
        for (int c = 0; c < kCols; ++c)
            for (int r = 0; r < kRows; ++r) k->matchStatus[c][r] = 1;
        k->matchAll(true);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BoardMatchMark)->Unit(benchmark::kMicrosecond);

// The pass, or the pass and then the refill, on a freshly marked board each iteration.
void timeClear(benchmark::State& state, bool refill) {
    Board board(matchedPicture());
    GameKernel* k = board.kernel();
    if (!k) {
        state.SkipWithError("the board does not load");
        return;
    }
    int marked = 0;
    for (auto _ : state) {
        state.PauseTiming();
        board.restore();
        k->matchAll(true);
        marked = 0;
        for (int c = 0; c < kCols; ++c)
            for (int r = 0; r < kRows; ++r) marked += k->matchStatus[c][r] >= 3;
        if (refill) {
            k->doClear(false);
            state.ResumeTiming();
            k->fillBox();
        } else {
            state.ResumeTiming();
            k->doClear(false);
        }
    }
    state.counters["marked_cells"] = marked;
}

void BM_BoardClearPass(benchmark::State& state) { timeClear(state, false); }
void BM_BoardRefillPlan(benchmark::State& state) { timeClear(state, true); }
BENCHMARK(BM_BoardClearPass)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BoardRefillPlan)->Unit(benchmark::kMicrosecond);

}  // namespace
