// Shared helpers of the board tests: kernels loaded from level text or pack files, and boards
// drawn as text for the match tables.
#pragma once

#include <filesystem>

#include <fstream>
#include <string>
#include <vector>

#include "app/DataManager.h"
#include "app/LoadingScene.h"
#include "app/SettingsKeys.h"
#include "app/SpinAnimation.h"
#include "board/BaseBox.h"
#include "board/BoardServices.h"
#include "board/GameKernel.h"
#include "board/PaoPao.h"
#include "board/SugarBox.h"
#include "engine/armature.h"
#include "engine/object.h"
#include "engine/settings_store.h"
#include "engine/audio_engine.h"
#include "engine/file_utils.h"
#include "engine/texture.h"
#include "support/engine_test.h"

namespace boardtest {

// A kernel that reads one given file instead of the level the home scene chose.
class FileKernel : public GameKernel {
public:
    static inline std::string path;
    static inline int levelNumber = 1;
    void initData() override {
        level = levelNumber;
        loadLevelFile(path);
    }
};

// One cell object of a hand-written level.
struct Cell {
    std::string name;
    int col;
    int row;
};

// A level map text: W = cols + 2, H = rows + 2, objects authored at x = 78(c+1), y = 78(H-1-r).
inline std::string levelText(int cols, int rows, const std::vector<Cell>& cells,
                             const std::string& properties =
                                 R"(<property name="move" value="20"/><property name="show" value="10:10:10:10:10"/>)") {
    const int H = rows + 2;
    std::string text = "<?xml version=\"1.0\"?>\n<map version=\"1.2\" orientation=\"orthogonal\" width=\"" +
                       std::to_string(cols + 2) + "\" height=\"" + std::to_string(H) +
                       "\" tilewidth=\"78\" tileheight=\"78\"><properties>" + properties +
                       "</properties><objectgroup name=\"obj\">";
    for (const Cell& c : cells) {
        text += "<object name=\"" + c.name + "\" x=\"" + std::to_string(78 * (c.col + 1)) + "\" y=\"" +
                std::to_string(78 * (H - 1 - c.row)) + "\" width=\"78\" height=\"78\"/>";
    }
    return text + "</objectgroup></map>\n";
}

class BoardTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        DataManager::getInstance()->init();
        // The loading scene fills the skeleton cache; the board's pieces use these.
        for (const char* name : {"color", "pizza", "yunzhongzi", "kala", "boliqiu", "banbanji", "paopaodiban",
                                 "fengmiguanzi", "girl"}) {
            const std::string folder = std::string("ani/") + name + "/skeleton";
            SpinAnimation::getInstance()->addSkeletonData(name, folder + ".atlas", folder + ".json");
        }
        // ... and registers its frame animations, the bomb's among them.
        for (const char* base : LoadingScene::aniNames) {
            const std::string files(base);
            eng::ArmatureRegistry::instance().addFiles(files + "0.png", files + "0.plist", files + ".ExportJson");
        }
        for (int& w : GameKernel::ProbType) w = 0;
        for (int i = 0; i < 5; ++i) GameKernel::ProbType[i] = 10;
    }
    void TearDown() override {
        kernel_.reset();
        EngineTest::TearDown();
    }

    std::string writeLevel(const std::string& text, const std::string& file = "level.tmx") {
        const std::string p = (writableDir() / file).string();
        std::ofstream(p) << text;
        return p;
    }
    // Builds a kernel from level text in a running scene; null when init fails.
    GameKernel* loadText(const std::string& text, int levelNumber = 1) { return loadFile(writeLevel(text), levelNumber); }
    GameKernel* loadFile(const std::string& p, int levelNumber = 1) {
        FileKernel::path = p;
        FileKernel::levelNumber = levelNumber;
        return keep(eng::make<FileKernel>());
    }
    GameKernel* loadPack(int levelNumber) {
        board::services::setCurLevel(levelNumber);
        return keep(GameKernel::create());
    }
    GameKernel* keep(GameKernel* k) {
        if (!k) return nullptr;
        kernel_ = k;
        eng::Scene* scene = eng::Scene::create();
        scene->addChild(k);
        runScene(scene);
        return k;
    }

    eng::RefPtr<GameKernel> kernel_;
};

// A kernel without a level file, for tests that set the tables by hand.
inline GameKernel* bareKernel(int cols, int rows) {
    auto* k = new GameKernel();
    k->cols = cols;
    k->rows = rows;
    k->autorelease();
    return k;
}

// Fills a bare kernel from text rows, top row first:
//   '1'-'8' colour, 'a'-'h' the same colours falling, 'B' colour bomb, 'X' type-10 box,
//   'S' sugar box, 'P' popcorn box, 'o' type-1 piece under a bubble, 'p' primed type-1 bomb,
//   '.' no piece.
inline void drawBoard(GameKernel* k, const std::vector<std::string>& picture) {
    const int rows = static_cast<int>(picture.size());
    for (int line = 0; line < rows; ++line) {
        const int r = rows - 1 - line;
        for (int c = 0; c < static_cast<int>(picture[line].size()); ++c) {
            const char ch = picture[line][c];
            BaseBox* b = nullptr;
            if (ch >= '1' && ch <= '8') b = BaseBox::create(ch - '0', c, r);
            if (ch >= 'a' && ch <= 'h') {
                b = BaseBox::create(ch - 'a' + 1, c, r);
                b->moving = true;
            }
            if (ch == 'B') {
                b = BaseBox::create(10, c, r);
                b->setSpecial(4);
            }
            if (ch == 'X') b = BaseBox::create(10, c, r);
            if (ch == 'S') b = SugarBox::create(SugarBox::kSugarBox, c, r);
            if (ch == 'P') b = SugarBox::create(SugarBox::kPopcornBox, c, r);
            if (ch == 'o' || ch == 'p') b = BaseBox::create(1, c, r);
            if (ch == 'o') {
                k->paoPaos[c][r] = PaoPao::create(1, 1);
                k->addChild(k->paoPaos[c][r]);
            }
            if (ch == 'p') b->primed = true;
            if (b) k->addChild(b);
            k->boxes[c][r] = b;
        }
    }
}

// The match statuses as text rows, top row first.
inline std::vector<std::string> statusRows(GameKernel* k) {
    std::vector<std::string> out;
    for (int r = k->rows - 1; r >= 0; --r) {
        std::string line;
        for (int c = 0; c < k->cols; ++c) line += static_cast<char>('0' + k->matchStatus[c][r]);
        out.push_back(line);
    }
    return out;
}

// The cells of a picture of pieces, top row first: a digit is a piece of that type, anything else
// leaves the cell to the other objects (or to the random fill).
inline std::vector<Cell> pieceCells(const std::vector<std::string>& picture) {
    std::vector<Cell> out;
    const int rows = static_cast<int>(picture.size());
    for (int line = 0; line < rows; ++line)
        for (int c = 0; c < static_cast<int>(picture[line].size()); ++c)
            if (picture[line][c] >= '1' && picture[line][c] <= '9')
                out.push_back({std::string(1, picture[line][c]), c, rows - 1 - line});
    return out;
}

// How often the sound file was started since the audio record was last cleared.
inline int soundsPlayed(const std::string& path) {
    int n = 0;
    for (const auto& call : eng::AudioEngine::calls(eng::AudioEngine::Op::Play)) n += call.path == path;
    return n;
}

// The numbers N of the pack's level files "map/mapN.tmx", in order; the numbering may have gaps.
inline constexpr int kMaxPackLevel = 99;
// The pack's own, hand-made levels; the generated ones (read after the pack) are not counted.
inline bool packHasLevel(int n) {
    std::error_code ec;
    return std::filesystem::is_regular_file(
        std::filesystem::path(eng::FileUtils::getAssetRoot()) / ("map/map" + std::to_string(n) + ".tmx"), ec);
}
inline std::vector<int> packLevels() {
    std::vector<int> out;
    for (int n = 1; n <= kMaxPackLevel; ++n)
        if (packHasLevel(n)) out.push_back(n);
    return out;
}

// Stores every tutorial of the pack and every tool presentation as done: a player that plays any
// match (the soak, the pack-level tests) would otherwise meet a tutorial that lets through only its
// own move, or a tool step it never takes.
inline void markTutorialsDone() {
    for (int n : {1, 2, 3, 4, 7, 8, 13, 16, 25, 31, 41, 51})
        eng::SettingsStore::instance().setBool(settings::gradeKeyForLevel(n), true);
    for (const settings::BoolKey& key : settings::kGradeTool) settings::set(key, true);
}

// Takes one picture of the manifest out of the pack for the rest of the test: the asset root
// becomes `folder`, holding the manifest without that line, and the pack's files are still found
// through the search paths. The next test's set-up gives the whole pack back.
inline void losePicture(const std::filesystem::path& folder, const std::string& path) {
    const std::string root = eng::FileUtils::getAssetRoot();
    std::ifstream in(root + "pictures.txt");
    std::filesystem::create_directories(folder);
    std::ofstream out(folder / "pictures.txt");
    for (std::string line; std::getline(in, line);)
        if (line.rfind(path + " ", 0) != 0) out << line << "\n";
    out.close();
    std::vector<std::string> paths = eng::FileUtils::getSearchPaths();
    paths.insert(paths.begin(), root);
    eng::FileUtils::setAssetRoot(folder.string());
    eng::FileUtils::setSearchPaths(paths);
    eng::TextureCache::instance().removeAllTextures();
}

// A 4 by 4 board without a match, top row first.
inline const std::vector<std::string> kQuietBoard{"1234", "3412", "1234", "3412"};

// Level text of a board of pieces plus cell objects. An object takes its cell from the piece
// drawn there, except the ones that lie under or over a piece (floors, cages, bubbles, honey and
// double cells). `properties` are added to "move" 20 and "show" for colours 1 to 5.
inline std::string levelWith(const std::vector<std::string>& pieces, const std::vector<Cell>& objects,
                             const std::string& properties = "") {
    auto overlay = [](const std::string& name) {
        for (const char* p : {"floor_", "cage_", "paopao_", "grass_bg", "double_bg", "pp_bg"})
            if (name.rfind(p, 0) == 0) return true;
        return false;
    };
    std::vector<Cell> cells;
    for (const Cell& piece : pieceCells(pieces)) {
        bool taken = false;
        for (const Cell& o : objects) taken = taken || (o.col == piece.col && o.row == piece.row && !overlay(o.name));
        if (!taken) cells.push_back(piece);
    }
    cells.insert(cells.end(), objects.begin(), objects.end());
    const int cols = pieces.empty() ? 0 : static_cast<int>(pieces[0].size());
    return levelText(cols, static_cast<int>(pieces.size()), cells,
                     R"(<property name="move" value="20"/><property name="show" value="10:10:10:10:10"/>)" + properties);
}

// A "condition" property of one target.
inline std::string condition(int code, int count) {
    return "<property name=\"condition\" value=\"" + std::to_string(code) + ":" + std::to_string(count) + "\"/>";
}

}  // namespace boardtest

namespace boardtest {

// The cells of a level drawn as cell codes, top row first: one token a cell separated by blanks,
// each token the cell's codes joined by '+' ("13+floor_11" a type-1 bomb on a floor); "." is a
// cell without piece.
inline std::vector<Cell> cellsFromTokens(const std::vector<std::string>& picture) {
    std::vector<Cell> cells;
    const int rows = static_cast<int>(picture.size());
    for (int line = 0; line < rows; ++line) {
        const int r = rows - 1 - line;
        std::size_t start = 0;
        int c = 0;
        const std::string& text = picture[line];
        while (start < text.size()) {
            while (start < text.size() && text[start] == ' ') ++start;
            if (start >= text.size()) break;
            std::size_t end = text.find(' ', start);
            if (end == std::string::npos) end = text.size();
            std::string token = text.substr(start, end - start);
            if (token == ".") token = "0";
            for (std::size_t from = 0;;) {
                const std::size_t plus = token.find('+', from);
                cells.push_back({token.substr(from, plus - from), c, r});
                if (plus == std::string::npos) break;
                from = plus + 1;
            }
            ++c;
            start = end;
        }
    }
    return cells;
}

// The honey cells as text rows, top row first: 'h' honey, '.' none.
inline std::vector<std::string> honeyRows(GameKernel* k) {
    std::vector<std::string> out;
    for (int r = k->rows - 1; r >= 0; --r) {
        std::string line;
        for (int c = 0; c < k->cols; ++c) line += k->grassBg[c][r] ? 'h' : '.';
        out.push_back(line);
    }
    return out;
}

// The obstacle hits as text rows, top row first.
inline std::vector<std::string> hitRows(GameKernel* k) {
    std::vector<std::string> out;
    for (int r = k->rows - 1; r >= 0; --r) {
        std::string line;
        for (int c = 0; c < k->cols; ++c) line += static_cast<char>('0' + k->obstacleHit[c][r]);
        out.push_back(line);
    }
    return out;
}

}  // namespace boardtest
