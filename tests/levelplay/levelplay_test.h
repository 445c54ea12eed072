// Shared helpers of the level-play tests: small levels with given targets, and the texts and
// pictures a player would see.
#pragma once

#include <string>
#include <vector>

#include "board/board_test.h"
#include "engine/label.h"
#include "engine/log.h"
#include "engine/sprite.h"
#include "jni/jni_helper.h"
#include "jni/stand_ins.h"
#include "tilecore_build_paths.h"

namespace leveltest {

// The level-start intro keeps input off for this long (its wait, plus a frame).
inline constexpr double kIntroSeconds = 3.1;
// Long enough for every target flight to land.
inline constexpr double kFlightSeconds = 3.0;

// Level properties with the given targets ("13:5,31:2") and moves.
inline std::string properties(const std::string& condition, int moves = 20) {
    return "<property name=\"move\" value=\"" + std::to_string(moves) +
           "\"/><property name=\"show\" value=\"10:10:10:10:10\"/><property name=\"star\" value=\"1000:2500:4000\"/>"
           "<property name=\"condition\" value=\"" + condition + "\"/>";
}

// Every label text under `root`, in drawing order.
inline std::vector<std::string> labelTexts(eng::Node* root) {
    std::vector<std::string> out;
    root->visitInDrawOrder([&](eng::Node* n) {
        if (auto* label = dynamic_cast<eng::Label*>(n)) out.push_back(label->getString());
    });
    return out;
}

// Direct children of `parent` showing `picture`.
inline std::vector<eng::Sprite*> spritesOf(eng::Node* parent, const std::string& picture) {
    std::vector<eng::Sprite*> out;
    for (eng::Node* n : parent->getChildren())
        if (auto* s = dynamic_cast<eng::Sprite*>(n); s && s->getPicturePath() == picture) out.push_back(s);
    return out;
}

// Level text of a board drawn as cell tokens (see boardtest::cellsFromTokens) with the given
// targets and moves.
inline std::string tokenLevel(const std::vector<std::string>& tokens, const std::string& condition, int moves = 20) {
    int cols = 0;
    for (std::size_t at = 0; at < tokens[0].size();) {
        while (at < tokens[0].size() && tokens[0][at] == ' ') ++at;
        if (at >= tokens[0].size()) break;
        ++cols;
        while (at < tokens[0].size() && tokens[0][at] != ' ') ++at;
    }
    return boardtest::levelText(cols, static_cast<int>(tokens.size()), boardtest::cellsFromTokens(tokens),
                                properties(condition, moves));
}

// What the stand-in's showVideo answers when it should send no callback of its own.
inline constexpr int kNoVideoAnswer = -2147483647 - 1;

class LevelPlayTest : public boardtest::BoardTest {
protected:
    // These tests send each video's answer themselves. Alone they run without the Java VM; once a
    // test of this process has started it, the stand-in would answer inside showVideo, so it is
    // told to answer nothing, whatever the test before left behind.
    void SetUp() override {
        BoardTest::SetUp();
        if (jni::getJavaVM()) answerNoVideo();
    }
    // For a test that reads the host calls: the VM started, the stand-in's record clean.
    static void useHost() {
        ASSERT_NE(test::javaVmWith(buildpaths::kStandInsClassPath), nullptr);
        answerNoVideo();
    }
    static void answerNoVideo() {
        test::resetHost();
        test::setHostVideoResult(kNoVideoAnswer);
    }
    void TearDown() override {
        if (jni::getJavaVM()) test::resetHost();
        BoardTest::TearDown();
    }
    // The display without its character, as when the "girl" skeleton is missing.
    static void removeCharacter(GameKernel* k) {
        ASSERT_NE(k->girl, nullptr);
        k->girl->removeFromParent();
        k->girl = nullptr;
    }
    // A 5 x 5 level with the given targets and cell objects.
    GameKernel* level(const std::string& condition, const std::vector<boardtest::Cell>& cells = {}, int moves = 20,
                      int number = 1) {
        return loadText(boardtest::levelText(5, 5, cells, properties(condition, moves)), number);
    }
};

}  // namespace leveltest
