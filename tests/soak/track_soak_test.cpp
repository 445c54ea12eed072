// Plays a sample spread over the whole generated track and every arena level with the host's
// player through the real turn loop, the random mover on one seed and the greedy player on
// another, and checks that every play ends without a soft lock, a board left without a move, or a
// matching swap that spent no move. The sample is cut in slices, one test each, so they run side
// by side.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "host/runner.h"
#include "level_design.h"
#include "level_play.h"
#include "soak/level_player_test.h"

namespace {

constexpr int kRegularSlices = 6;
constexpr int kArenaSlices = 2;
constexpr int kRegularStride = 18;  // every 18th level from the first generated one, and the last: 104 levels

struct Slice {
    bool arena;
    int index;  // plays levels whose position in the sample is index mod the slice count
};

void PrintTo(const Slice& slice, std::ostream* out) { *out << (slice.arena ? "arena" : "regular") << " slice " << slice.index; }

std::vector<int> sampleLevels(const Slice& slice) {
    std::vector<int> all;
    if (slice.arena) {
        for (int n = 1; n <= levels::kLastArenaLevel; ++n) all.push_back(n);
    } else {
        for (int n = levels::kFirstTrackLevel; n <= levels::kLastLevel; n += kRegularStride) all.push_back(n);
        all.push_back(levels::kLastLevel);
    }
    const int slices = slice.arena ? kArenaSlices : kRegularSlices;
    std::vector<int> mine;
    for (std::size_t i = static_cast<std::size_t>(slice.index); i < all.size(); i += static_cast<std::size_t>(slices))
        mine.push_back(all[i]);
    return mine;
}

class TrackSoakTest : public test::LevelPlayerTest, public testing::WithParamInterface<Slice> {};

TEST_P(TrackSoakTest, EveryPlayEndsWithoutASoftLockOrADeadBoard) {
    const Slice slice = GetParam();
    host::InputSink input;
    const struct {
        levels::Player player;
        unsigned seed;
    } plays[] = {{levels::Player::Random, 1}, {levels::Player::Greedy, 2}};
    int ended = 0, total = 0;
    for (int level : sampleLevels(slice)) {
        for (const auto& p : plays) {
            levels::PlayOptions options;
            options.player = p.player;
            options.seed = p.seed;
            options.arena = slice.arena;
            const levels::PlayResult r = levels::playLevel(level, options, input, [this] { stepFrames(1); });
            test::drainHostCalls();
            const std::string where = std::string(slice.arena ? "arena " : "") + "level " + std::to_string(level) + ", " +
                                      levels::playerName(p.player) + " player, seed " + std::to_string(p.seed) +
                                      ", after move " + std::to_string(r.moves) + " " + r.lastMove;
            ASSERT_TRUE(r.board) << where;
            EXPECT_FALSE(r.softLock) << where << ": input did not come back\n" << r.state;
            EXPECT_FALSE(r.deadBoard) << where << ": input came back on a board without a move\n" << r.state;
            EXPECT_EQ(r.unspent, 0) << where << ": matching swaps that spent no move";
            ended += r.won || r.lost;
            ++total;
        }
    }
    EXPECT_EQ(ended, total) << "every play ends in a win or a loss within its moves";
}

std::vector<Slice> slices() {
    std::vector<Slice> out;
    for (int i = 0; i < kRegularSlices; ++i) out.push_back({false, i});
    for (int i = 0; i < kArenaSlices; ++i) out.push_back({true, i});
    return out;
}

INSTANTIATE_TEST_SUITE_P(Track, TrackSoakTest, testing::ValuesIn(slices()), [](const testing::TestParamInfo<Slice>& info) {
    return std::string(info.param.arena ? "Arena" : "Regular") + std::to_string(info.param.index);
});

}  // namespace
