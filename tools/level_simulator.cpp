// Plays every level file of a folder many times through the real turn loop with the host's player
// and reports how the levels play:
//
//   tilecore-levelsim [--arena] [--plays N] [--players random,greedy] [--first A] [--last B]
//                     [--every K] [--moves M] [--jobs J] [--csv FILE] [--plays-csv FILE] MAP_DIR
//
// MAP_DIR holds "map<N>.tmx" files: the pack's assets/map, the build's generated-assets/map, or
// (with --arena, played as arena levels) generated-assets/jiannianhua/map. The rest of the pack
// (pictures, layouts, skeletons) comes from the source tree's assets. Each level is played N times
// (default 4) by each player, seeds 1..N; --every K plays every K-th level only; --moves M starts
// every play with M moves instead of the file's (with a large M, the moves a play needed to win
// measure a level's effort: tools/fit_moves.py turns them into level_tuning.h's ratios); --jobs J
// plays in J processes.
//
// Per level: win rate, mean moves left on a win, mean target progress on a loss, soft locks,
// dead boards and swaps that spent no move, for each player. Printed per 100 levels (arena: per
// tier) with the families that appear and whether the greedy rate lies in its band; written per
// level with --csv and per play with --plays-csv. A soft lock or a dead board is printed with its
// level, player, seed and last move, and makes the exit status 1.
//
// The bands the generator is tuned to, for the greedy player (level_tuning.h):
//   levels 1-200 70-95 %, 201-800 50-85 %, 801-1890 35-75 %; a breather in each chapter (its first
//   level and every 15th) aims 15 points higher; arena levels 1-17, 18-34 and 35-50 at least
//   15 points below the regular stretch they face.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/DataManager.h"
#include "engine/clock.h"
#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/log.h"
#include "host/runner.h"
#include "level_design.h"
#include "level_families.h"
#include "level_play.h"
#include "level_tuning.h"
#include "tilecore_build_paths.h"

namespace fs = std::filesystem;

namespace {

constexpr int kDefaultPlays = 4;
// Levels per row of the printed table for the regular map; arena runs group by tier instead.
constexpr int kRowLevels = 100;
constexpr int kPercent = 100;

// What the command line asked for. Numbers given on the command line are at least 1, so a `moves`
// of 0 can only mean that `--moves` was not given and the files' own budgets hold.
struct Options {
    bool arena = false;
    int plays = kDefaultPlays;
    std::vector<levels::Player> players{levels::Player::Random, levels::Player::Greedy};
    int first = 1;
    // Far above any number `parseInt` accepts, so without `--last` the upper end is open.
    int last = 1 << 30;
    int every = 1;
    int moves = 0;
    int jobs = 1;
    std::string csv;
    std::string playsCsv;
    fs::path dir;
};

// One level played once by one player with one seed. It crosses from worker to parent as a text
// line, which leaves out `result.state`; that text is only printed by the worker itself.
struct Play {
    int level = 0;
    levels::Player player = levels::Player::Random;
    unsigned seed = 0;
    levels::PlayResult result;
};

// What the level file says about itself, read by the parent for the reports; the plays do not use
// it. Fields the file does not mention keep these defaults, so an unreadable file gives an empty
// lead, effort 0 and budget 0.
struct LevelInfo {
    levels::FamilySet families;
    std::string lead;
    double effort = 0;
    bool breather = false;
    int budget = 0;
};

LevelInfo readInfo(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // `m` holds iterators into this string, so it has to stay alive and unchanged while the
    // captures are read.
    const std::string t = text.str();
    LevelInfo info;
    info.families = levels::familiesOfLevel(t);
    std::smatch m;
    // Text such as "lead honey, effort 1.25" gives lead "honey" and effort 1.25. Both are set
    // together or not at all.
    static const std::regex kLead("lead (\\w+), effort ([0-9.]+)");
    if (std::regex_search(t, m, kLead)) {
        info.lead = m[1].str();
        info.effort = std::atof(m[2].str().c_str());
    }
    // Matches only where the word closes an XML comment, so "breather" elsewhere in the file does
    // not count.
    info.breather = t.find(", breather -->") != std::string::npos;
    // The first "move" property wins, and `name` has to come directly before `value`. A file
    // without one leaves the budget at 0.
    static const std::regex kMove("name=\"move\"\\s+value=\"(-?\\d+)\"");
    if (std::regex_search(t, m, kMove)) info.budget = std::atoi(m[1].str().c_str());
    return info;
}

// Collects the level numbers from the file names, cuts them to first..last, and thins them by
// `--every`. A folder that cannot be opened makes the iterator empty through `ec` instead of
// throwing, so the caller sees an empty list.
std::vector<int> levelsIn(const Options& o) {
    std::vector<int> out;
    static const std::regex kName("map(\\d+)\\.tmx");
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(o.dir, ec)) {
        std::smatch m;
        const std::string name = e.path().filename().string();
        // The whole name has to match, which keeps out names like "map12.tmx.bak".
        if (!std::regex_match(name, m, kName)) continue;
        const int n = std::atoi(m[1].str().c_str());
        if (n >= o.first && n <= o.last) out.push_back(n);
    }
    // A directory is listed in no particular order. The stride below and the split among the jobs
    // both go by position, so the list is put in order first.
    std::sort(out.begin(), out.end());
    std::vector<int> picked;
    // Counts positions among the levels found, not level numbers: with `--every 2`, the files 2,
    // 5, 9 and 11 give 2 and 9. The first level in range is always picked.
    for (std::size_t i = 0; i < out.size(); i += static_cast<std::size_t>(o.every)) picked.push_back(out[i]);
    return picked;
}

// A pack whose level folder is MAP_DIR: every other entry of the source tree's assets linked in.
fs::path overlayPack(const Options& o, const fs::path& root) {
    const fs::path assets = fs::path(buildpaths::kSourceDir) / "assets";
    std::error_code ec;
    fs::create_directories(root, ec);
    const char* replaced = o.arena ? "jiannianhua" : "map";
    for (const fs::directory_entry& e : fs::directory_iterator(assets, ec))
        if (e.path().filename() != replaced) fs::create_directory_symlink(e.path(), root / e.path().filename(), ec);
    if (o.arena) {
        // Here only the inner map folder is replaced, so its parent has to be a real directory
        // whose other entries are linked one by one. Linking the parent whole would bring the
        // source tree's arena map along.
        fs::create_directories(root / "jiannianhua", ec);
        for (const fs::directory_entry& e : fs::directory_iterator(assets / "jiannianhua", ec))
            if (e.path().filename() != "map") fs::create_symlink(e.path(), root / "jiannianhua" / e.path().filename(), ec);
        // The target is made absolute because a relative link is resolved from the folder the link
        // lies in, not from the working directory, and would miss a MAP_DIR given as a relative
        // path.
        fs::create_directory_symlink(fs::absolute(o.dir), root / "jiannianhua" / "map", ec);
    } else {
        fs::create_directory_symlink(fs::absolute(o.dir), root / "map", ec);
    }
    return root;
}

// The thirteen fields here, `parsePlayLine` and the head of the `--plays-csv` table have to keep
// the same order. Example: "7,greedy,2,1,1,0,0,0,18,5,1.000,0,3/4>3/5" is level 7 won with seed 2
// after 18 moves with 5 left. Progress is cut to three decimals, so later means rest on the
// rounded value, even with a single job.
std::string playLine(const Play& p) {
    const levels::PlayResult& r = p.result;
    char line[256];
    std::snprintf(line, sizeof line, "%d,%s,%u,%d,%d,%d,%d,%d,%d,%d,%.3f,%d,%s", p.level, levels::playerName(p.player), p.seed,
                  r.board, r.won, r.lost, r.softLock, r.deadBoard, r.moves, r.movesLeft, r.progress, r.unspent,
                  r.lastMove.c_str());
    return line;
}

// Reads back a line of `playLine`. On false `p` may be partly filled, and the caller drops it.
bool parsePlayLine(const std::string& line, Play& p) {
    char player[16] = {}, last[64] = {};
    int board = 0, won = 0, lost = 0, lock = 0, dead = 0;
    // The widths leave room for the closing zero in `player[16]` and `last[64]`. The flags are
    // read as ints because `%d` cannot write into a bool.
    const int n = std::sscanf(line.c_str(), "%d,%15[a-z],%u,%d,%d,%d,%d,%d,%d,%d,%lf,%d,%63s", &p.level, player, &p.seed,
                              &board, &won, &lost, &lock, &dead, &p.result.moves, &p.result.movesLeft,
                              &p.result.progress, &p.result.unspent, last);
    // Twelve fields are enough: a play without a last move ends in a comma, the thirteenth field
    // then matches nothing, and `last` stays empty. A line broken off earlier is refused.
    if (n < 12) return false;
    p.player = std::string(player) == "greedy" ? levels::Player::Greedy : levels::Player::Random;
    p.result.board = board;
    p.result.won = won;
    p.result.lost = lost;
    p.result.softLock = lock;
    p.result.deadBoard = dead;
    p.result.lastMove = last;
    return true;
}

// One worker: plays its share of the levels and writes one line per play to `out`.
void work(const Options& o, const std::vector<int>& levelList, int job, const fs::path& out) {
    // `mkdtemp` writes the final name into this array, so it cannot be a string literal. Each
    // worker has its own folder, which keeps the stored settings of parallel jobs apart.
    char templ[] = "/tmp/tilecore-levelsim-XXXXXX";
    const char* dir = mkdtemp(templ);
    if (!dir) return;
    const fs::path temp = dir;
    eng::Director::instance().reset();
    eng::Log::clear();
    eng::Clock::setManual(0);
    eng::FileUtils::setWritablePath((temp / "writable").string());
    std::error_code ec;
    fs::create_directories(temp / "writable", ec);
    // The pack has to be in place before the data manager starts and the skeletons are cached,
    // since both belong to the setup `playLevel` expects.
    eng::FileUtils::setAssetRoot(overlayPack(o, temp / "pack").string());
    eng::FileUtils::setSearchPaths({});
    DataManager::getInstance()->init();
    levels::cacheBoardSkeletons();
    levels::markGuidesSeen();
    if (!levels::startHostStandIns()) std::fprintf(stderr, "tilecore-levelsim: no Java VM: video offers will show\n");
    host::InputSink input;
    auto step = [] { eng::Director::instance().step(1); };
    std::ofstream file(out);
    // Levels are dealt out in turn: with 10 levels and 3 jobs, job 1 takes positions 1, 4 and 7.
    // Each job thus gets levels from the whole range, and a job numbered beyond the list plays
    // nothing.
    for (std::size_t i = static_cast<std::size_t>(job); i < levelList.size(); i += static_cast<std::size_t>(o.jobs)) {
        for (levels::Player player : o.players) {
            for (int seed = 1; seed <= o.plays; ++seed) {
                levels::PlayOptions po;
                po.player = player;
                po.seed = static_cast<unsigned>(seed);
                po.arena = o.arena;
                // 0 passes through and leaves the file's own budget in force.
                po.moveBudget = o.moves;
                levels::resetHostStandIns();
                Play p{levelList[i], player, po.seed, levels::playLevel(levelList[i], po, input, step)};
                file << playLine(p) << "\n";
                // Reported at once, because the board's state is not part of the written line and
                // would be gone once the worker ends.
                if (p.result.softLock || p.result.deadBoard) {
                    std::fprintf(stderr, "level %d, %s player, seed %u: %s after move %d %s\n%s", p.level,
                                 levels::playerName(player), p.seed, p.result.softLock ? "soft lock" : "dead board",
                                 p.result.moves, p.result.lastMove.c_str(), p.result.state.c_str());
                }
            }
        }
        // Written out after each level, so a worker that dies later still leaves the plays of its
        // finished levels for the parent to count.
        file.flush();
    }
    eng::Director::instance().reset();
    eng::Clock::useRealTime();
    // Removes the links of the overlay pack, not what they point to: `remove_all` does not follow
    // symbolic links, so MAP_DIR and the source assets stay.
    fs::remove_all(temp, ec);
}

// Sums over plays, from which the rates are worked out on request. Keeping sums and not means lets
// rows and totals be added up from smaller tallies, each play weighing the same.
struct Tally {
    int plays = 0, wins = 0, losses = 0, locks = 0, dead = 0, unspent = 0, boards = 0;
    double movesLeft = 0, progress = 0;
    void add(const levels::PlayResult& r) {
        ++plays;
        boards += r.board;
        wins += r.won;
        // Every play not won counts here, so also one stopped by a soft lock, a dead board or the
        // move cap, and not just those with `r.lost`. Wins and losses therefore add up to plays.
        losses += !r.won;
        locks += r.softLock;
        dead += r.deadBoard;
        unspent += r.unspent;
        // Moves left are summed over wins and progress over the other plays; `meanLeft` and
        // `meanProgress` divide by those same counts. With none to divide by, they give 0.
        if (r.won) movesLeft += r.movesLeft;
        if (!r.won) progress += r.progress;
    }
    double winRate() const { return plays ? static_cast<double>(wins) / plays : 0; }
    double meanLeft() const { return wins ? movesLeft / wins : 0; }
    double meanProgress() const { return losses ? progress / losses : 0; }
};

// The first band that holds the level, or null when none does.
const levels::Band* bandOf(int level) {
    for (const levels::Band& b : levels::kBands)
        if (level >= b.first && level <= b.last) return &b;
    return nullptr;
}

// Takes a whole decimal number from `low` to 1000000 and leaves `out` alone otherwise. "12x" fails
// on the rest after the digits, an empty text reads as 0 and fails against a `low` of 1, and an
// overflowing number is clamped by `strtol` to a value outside the range.
bool parseInt(const char* text, int& out, int low) {
    char* end = nullptr;
    const long n = std::strtol(text, &end, 10);
    if (*end != '\0' || n < low || n > 1000000) return false;
    out = static_cast<int>(n);
    return true;
}

int usage() {
    std::fprintf(stderr,
                 "usage: tilecore-levelsim [--arena] [--plays N] [--players random,greedy] [--first A] [--last B]\n"
                 "                         [--every K] [--moves M] [--jobs J] [--csv FILE] [--plays-csv FILE] MAP_DIR\n");
    return 2;
}

}  // namespace

// Reads the options, picks the levels, has the workers play them into one file per job, then reads
// those files back and reports. A single job takes the same way through a file, so the tables are
// made alike for any number of jobs. Exit status 2 is a wrong command line, 1 a run that could not
// start or that met a soft lock or dead board.
int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // An option that needs a value but stands last matches no branch below and ends in the
        // usage text.
        const bool more = i + 1 < argc;
        if (a == "--arena") {
            o.arena = true;
        } else if (a == "--plays" && more) {
            if (!parseInt(argv[++i], o.plays, 1)) return usage();
        } else if (a == "--first" && more) {
            if (!parseInt(argv[++i], o.first, 1)) return usage();
        } else if (a == "--last" && more) {
            if (!parseInt(argv[++i], o.last, 1)) return usage();
        } else if (a == "--every" && more) {
            if (!parseInt(argv[++i], o.every, 1)) return usage();
        } else if (a == "--moves" && more) {
            if (!parseInt(argv[++i], o.moves, 1)) return usage();
        } else if (a == "--jobs" && more) {
            if (!parseInt(argv[++i], o.jobs, 1)) return usage();
        } else if (a == "--csv" && more) {
            o.csv = argv[++i];
        } else if (a == "--plays-csv" && more) {
            o.playsCsv = argv[++i];
        } else if (a == "--players" && more) {
            const std::string list = argv[++i];
            o.players.clear();
            // The names are looked up inside the text, so the order they are given in does not
            // matter: random always plays, and stands in the CSV columns, before greedy.
            if (list.find("random") != std::string::npos) o.players.push_back(levels::Player::Random);
            if (list.find("greedy") != std::string::npos) o.players.push_back(levels::Player::Greedy);
            if (o.players.empty()) return usage();
        } else if (a.rfind("--", 0) != 0 && o.dir.empty()) {
            o.dir = a;
        } else {
            return usage();
        }
    }
    if (o.dir.empty()) return usage();
    const std::vector<int> levelList = levelsIn(o);
    if (levelList.empty()) {
        std::fprintf(stderr, "tilecore-levelsim: no map<N>.tmx in %s\n", o.dir.c_str());
        return 1;
    }
    std::map<int, LevelInfo> info;
    for (int n : levelList) info[n] = readInfo(o.dir / ("map" + std::to_string(n) + ".tmx"));

    char templ[] = "/tmp/tilecore-levelsim-out-XXXXXX";
    const char* outDir = mkdtemp(templ);
    if (!outDir) return 1;
    std::vector<pid_t> children;
    for (int job = 0; job < o.jobs; ++job) {
        const fs::path out = fs::path(outDir) / ("plays" + std::to_string(job) + ".csv");
        // A single job plays in this process, without a fork. With more, each child sets up the
        // engine in its own memory, and the parent never starts it.
        if (o.jobs == 1) {
            work(o, levelList, job, out);
            break;
        }
        const pid_t pid = fork();
        if (pid == 0) {
            work(o, levelList, job, out);
            // `_exit` skips the flushing of stdio buffers and the exit handlers inherited from the
            // parent, so pending output is pushed out by hand. The plays file is already closed,
            // as its stream ended with `work`.
            std::fflush(nullptr);
            _exit(0);
        }
        if (pid > 0) children.push_back(pid);
    }
    // The files are complete only once their writers have ended, so no reading starts before this.
    for (pid_t pid : children) waitpid(pid, nullptr, 0);

    std::vector<Play> plays;
    for (int job = 0; job < o.jobs; ++job) {
        std::ifstream in(fs::path(outDir) / ("plays" + std::to_string(job) + ".csv"));
        for (std::string line; std::getline(in, line);) {
            Play p;
            if (parsePlayLine(line, p)) plays.push_back(p);
        }
    }
    std::error_code ec;
    fs::remove_all(outDir, ec);
    // The files come in job by job, with the levels interleaved. Sorting gives the per-play table
    // the same order whatever the number of jobs.
    std::sort(plays.begin(), plays.end(), [](const Play& a, const Play& b) {
        return std::tie(a.level, a.player, a.seed) < std::tie(b.level, b.player, b.seed);
    });

    if (!o.playsCsv.empty()) {
        std::ofstream out(o.playsCsv);
        out << "level,player,seed,board,won,lost,soft_lock,dead_board,moves,moves_left,progress,unspent,last_move,"
               "budget,lead,effort,breather\n";
        for (const Play& p : plays) {
            const LevelInfo& li = info[p.level];
            // Adds the four level columns after the fields of `playLine`, in the order of the head
            // above.
            out << playLine(p) << ',' << li.budget << ',' << li.lead << ',' << li.effort << ',' << li.breather << "\n";
        }
    }

    // Per level and player.
    std::map<int, std::map<levels::Player, Tally>> perLevel;
    for (const Play& p : plays) perLevel[p.level][p.player].add(p.result);
    if (!o.csv.empty()) {
        std::ofstream out(o.csv);
        out << "level,families,moves,breather";
        for (levels::Player pl : o.players) {
            const std::string n = levels::playerName(pl);
            out << ',' << n << "_win_rate," << n << "_moves_left," << n << "_loss_progress," << n << "_soft_locks," << n
                << "_dead_boards," << n << "_unspent";
        }
        out << "\n";
        for (auto& [level, byPlayer] : perLevel) {
            const LevelInfo& li = info[level];
            out << level << ',' << levels::familyNames(li.families) << ',' << li.budget << ',' << li.breather;
            for (levels::Player pl : o.players) {
                // Makes an empty tally for a player without plays on this level, so the cells come
                // out as zeros and stay under the right head.
                const Tally& t = byPlayer[pl];
                char cells[160];
                std::snprintf(cells, sizeof cells, ",%.3f,%.2f,%.3f,%d,%d,%d", t.winRate(), t.meanLeft(), t.meanProgress(),
                              t.locks, t.dead, t.unspent);
                out << cells;
            }
            out << "\n";
        }
    }

    // Rows of 100 levels (arena: its tiers).
    struct Row {
        int first, last;
        std::map<levels::Player, Tally> tally;
        levels::FamilySet families;
        int levelsIn = 0;
    };
    std::vector<Row> rows;
    // Finds the row of a level or adds it. Level 250 gives 249 / 100 * 100 + 1 = 201, so row
    // 201-300. In arena runs the last tier is cut at the last arena level. The reference holds
    // only until the next call, since adding a row may move the others.
    auto rowOf = [&](int level) -> Row& {
        const int first = o.arena ? (level - 1) / levels::kArenaTierLevels * levels::kArenaTierLevels + 1
                                  : (level - 1) / kRowLevels * kRowLevels + 1;
        const int last = o.arena ? std::min(levels::kLastArenaLevel, first + levels::kArenaTierLevels - 1) : first + kRowLevels - 1;
        for (Row& r : rows)
            if (r.first == first) return r;
        rows.push_back({first, last, {}, {}, 0});
        return rows.back();
    };
    for (auto& [level, byPlayer] : perLevel) {
        Row& r = rowOf(level);
        ++r.levelsIn;
        r.families |= info[level].families;
        for (auto& [pl, t] : byPlayer) {
            Tally& sum = r.tally[pl];
            sum.plays += t.plays;
            sum.wins += t.wins;
            sum.losses += t.losses;
            sum.locks += t.locks;
            sum.dead += t.dead;
            sum.unspent += t.unspent;
            sum.movesLeft += t.movesLeft;
            sum.progress += t.progress;
        }
    }
    std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.first < b.first; });
    std::printf("%-11s %6s %7s %7s %6s %6s %5s %5s %5s  %-6s %s\n", "levels", "played", "greedy", "random", "g.left", "r.left",
                "locks", "dead", "free", "band", "families");
    // Index 0 is the greedy player and 1 the random one, as in the breather tallies further down.
    // Losses and progress are not summed here, because the closing line does not print them.
    Tally all[2];
    bool problems = false;
    for (const Row& r : rows) {
        // A player who was not asked to play gets an empty tally, and its columns show zeros.
        auto get = [&](levels::Player pl) {
            auto it = r.tally.find(pl);
            return it == r.tally.end() ? Tally{} : it->second;
        };
        const Tally g = get(levels::Player::Greedy), rnd = get(levels::Player::Random);
        for (const Tally* t : {&g, &rnd}) {
            Tally& sum = all[t == &g ? 0 : 1];
            sum.plays += t->plays;
            sum.wins += t->wins;
            sum.locks += t->locks;
            sum.dead += t->dead;
            sum.unspent += t->unspent;
            sum.movesLeft += t->movesLeft;
        }
        std::string band = "-";
        // The band is meant for the greedy player on the files' own budgets, so `--moves`, arena
        // levels and runs without that player show "-".
        if (!o.arena && g.plays > 0 && o.moves == 0) {
            // The band of the row's first level judges the whole row, breathers included. The rate
            // is pooled over all greedy plays in the row, and both ends of the band count as
            // inside.
            if (const levels::Band* b = bandOf(r.first)) band = g.winRate() >= b->low && g.winRate() <= b->high ? "ok" : "OUT";
        }
        char range[24];
        std::snprintf(range, sizeof range, "%d-%d", r.first, r.last);
        std::printf("%-11s %6d %6.1f%% %6.1f%% %6.1f %6.1f %5d %5d %5d  %-6s %d: %s\n", range, r.levelsIn,
                    kPercent * g.winRate(), kPercent * rnd.winRate(), g.meanLeft(), rnd.meanLeft(), g.locks + rnd.locks,
                    g.dead + rnd.dead, g.unspent + rnd.unspent, band.c_str(), static_cast<int>(r.families.count()),
                    levels::familyNames(r.families).c_str());
        problems = problems || g.locks + rnd.locks + g.dead + rnd.dead > 0;
    }
    std::printf("%-11s %6d %6.1f%% %6.1f%% %6.1f %6.1f %5d %5d %5d\n", "all", static_cast<int>(perLevel.size()),
                kPercent * all[0].winRate(), kPercent * all[1].winRate(), all[0].meanLeft(), all[1].meanLeft(),
                all[0].locks + all[1].locks, all[0].dead + all[1].dead, all[0].unspent + all[1].unspent);
    // The breathers against the other levels, where the files say which they are.
    Tally breathers[2], others[2];
    int breatherLevels = 0;
    for (auto& [level, byPlayer] : perLevel) {
        breatherLevels += info[level].breather;
        for (auto& [pl, t] : byPlayer) {
            // Win rates are all that is printed from these, so only plays and wins are added up.
            Tally& sum = (info[level].breather ? breathers : others)[pl == levels::Player::Greedy ? 0 : 1];
            sum.plays += t.plays;
            sum.wins += t.wins;
        }
    }
    // Without a level marked as a breather there is nothing to compare, and the line is left out.
    if (breatherLevels > 0) {
        std::printf("breathers   %6d %6.1f%% %6.1f%%   (the other levels: %.1f%% and %.1f%%)\n", breatherLevels,
                    kPercent * breathers[0].winRate(), kPercent * breathers[1].winRate(), kPercent * others[0].winRate(),
                    kPercent * others[1].winRate());
    }
    return problems ? 1 : 0;
}
