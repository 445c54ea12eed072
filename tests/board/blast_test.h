// The fixture of the special-piece tests: small boards drawn as cell codes, loaded as a level
// whose target (colour 8) never spawns, so a level never ends while a test plays it.
#pragma once

#include <sstream>
#include <utility>
#include <string>
#include <vector>

#include "engine/audio_engine.h"
#include "engine/clipping_node.h"
#include "engine/random.h"
#include "road_test.h"

namespace blasttest {

class BlastTest : public roadtest::RoadTest {
protected:
    void SetUp() override {
        RoadTest::SetUp();
        eng::Random::seed(1);  // the flights' heights and colours, the stripes' directions
        // The effect skeletons the loading scene caches besides those of the board's pieces.
        for (auto [name, folder] : {std::pair{"hengshuxiao", "hengshuxiao"}, {"hengshuxiao2", "hengshuxiao2"},
                                    {"boom", "boom_zhadan"}, {"danxiao", "danxiao"}, {"cage", "cage"},
                                    {"color_zhong", "color_zhong"}, {"colorcolor", "colorcolor"},
                                    {"hetishandian", "hetishandian"}}) {
            const std::string path = std::string("ani/") + folder + "/skeleton";
            SpinAnimation::getInstance()->addSkeletonData(name, path + ".atlas", path + ".json");
        }
    }

    // `rows` as boardtest::cellsFromTokens reads them; every cell starts idle, as after a refill.
    // `show` gives the spawn weights, `targets` the level's targets (colour 8 first).
    GameKernel* board(const std::vector<std::string>& rows, const std::string& show = "10:10:10:10:10",
                      const std::string& targets = "18:50") {
        std::istringstream first(rows.at(0));
        int width = 0;
        for (std::string token; first >> token;) ++width;
        const std::string properties = R"(<property name="move" value="20"/><property name="show" value=")" + show +
                                       R"("/><property name="condition" value=")" + targets + R"("/>)";
        GameKernel* k = loadText(
            boardtest::levelText(width, static_cast<int>(rows.size()), boardtest::cellsFromTokens(rows), properties),
            kPlainLevel);
        if (!k) return nullptr;
        startPlay(k);
        for (int c = 0; c < k->cols; ++c)
            for (int r = 0; r < k->rows; ++r) k->matchStatus[c][r] = 1;
        eng::AudioEngine::clearCalls();
        return k;
    }

    // Steps whole frames until `clock` (seconds since the test's own zero) reaches `t`.
    void stepUntil(double& clock, double t) {
        int frames = 0;
        while (clock + frames / 60.0 < t) ++frames;
        stepFrames(frames);
        clock += frames / 60.0;
    }

    static int played(const std::string& path) { return boardtest::soundsPlayed(path); }

    // Children of the board node and of the clip node: what effects leave behind.
    static std::pair<std::size_t, std::size_t> effectNodes(GameKernel* k) {
        return {k->boardNode->getChildrenCount(), k->clipNode->getChildrenCount()};
    }
};

}  // namespace blasttest
