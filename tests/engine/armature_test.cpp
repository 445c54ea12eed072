/*
 * Checks how armature descriptions are read from JSON into a shared registry, and how an armature
 * plays the movements found there. The first fixture registers one small description before each
 * test, so lookups and counts start from a single known entry. Playback tests place the armature
 * in a running scene, choose a movement by index or name, and step frames to see its position,
 * loop flag and end. The last test uses a fixture that registers nothing, because it counts the
 * entries it loads from the game's content.
 */
#include "engine/armature.h"

#include <fstream>
#include <limits>

#include "engine/file_utils.h"
#include "support/engine_test.h"

namespace {

using eng::Armature;
using eng::ArmatureRegistry;

// The registry is a process-wide singleton, so each test registers the description again in SetUp
// and does not rely on what another test left there.
class ArmatureTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Common stem of the three files: the picture and the frame list add a 0 before their
        // extension, the description does not.
        base_ = fixturePath("content/fx star/winstar");
        ArmatureRegistry::instance().addFiles(base_ + "0.png", base_ + "0.plist", base_ + ".ExportJson");
    }
    // Starts a new empty scene and puts the armature in it, so that stepping frames moves its
    // playback. The layer owns the result. An unregistered name gives null, and callers that
    // expect one assert on that first.
    Armature* running(const std::string& name) {
        eng::Layer* layer = runEmptyScene();
        Armature* a = Armature::create(name);
        if (a) layer->addChild(a);
        return a;
    }
    std::string base_;
};

TEST_F(ArmatureTest, RegistryReadsTheDescriptionAndKeepsTheFiles) {
    const eng::ArmatureDescription* d = ArmatureRegistry::instance().find("winstar");
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->movements.size(), 3u);
    EXPECT_EQ(d->movements[1].name, "2xingxign");
    EXPECT_EQ(d->movements[1].durationFrames, 45);
    EXPECT_TRUE(d->movements[2].loop);
    EXPECT_EQ(d->texture, base_ + "0.png") << "recorded, not checked";
    EXPECT_EQ(d->frameList, base_ + "0.plist");
}

TEST_F(ArmatureTest, UnregisteredNameGivesNull) {
    EXPECT_EQ(Armature::create("pigzhadan"), nullptr);
    EXPECT_TRUE(eng::Log::contains("Armature: \"pigzhadan\" is not registered"));
}

// Each text breaks one rule: JSON cut short, no name, a movement without a name, then durations
// and rates out of range. 3000000000 does not fit in a 32-bit int, while 1000001 and 1001 are one
// above the largest accepted duration and rate. Every one must be refused with a single log line.
TEST_F(ArmatureTest, UnreadableDescriptionsAreSkipped) {
    const std::string bad = (writableDir() / "bad.ExportJson").string();
    for (const char* text : {"{\"name\": \"bad\", \"movements\": [", "{\"movements\": []}",
                             "{\"name\": \"bad\", \"movements\": [{\"duration\": 3}]}",
                             "{\"name\": \"bad\", \"movements\": [{\"name\": \"a\", \"duration\": 1e300}]}",
                             "{\"name\": \"bad\", \"movements\": [{\"name\": \"a\", \"duration\": 3000000000}]}",
                             "{\"name\": \"bad\", \"movements\": [{\"name\": \"a\", \"duration\": 1000001}]}",
                             "{\"name\": \"bad\", \"movements\": [{\"name\": \"a\", \"duration\": -1}]}",
                             "{\"name\": \"bad\", \"frameRate\": 1e300, \"movements\": []}",
                             "{\"name\": \"bad\", \"frameRate\": 1001, \"movements\": []}",
                             "{\"name\": \"bad\", \"frameRate\": 0, \"movements\": []}"}) {
        SCOPED_TRACE(text);
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // it is read back. Opening it again replaces the previous case.
        std::ofstream(bad) << text;
        eng::Log::clear();
        ArmatureRegistry::instance().addFiles("bad0.png", "bad0.plist", bad);
        EXPECT_EQ(eng::Log::lines().size(), 1u);
    }
    ArmatureRegistry::instance().addFiles("x0.png", "x0.plist", "ani/none/none.ExportJson");
    // Only the entry from SetUp remains; neither the broken texts nor the missing file left a
    // partial one.
    EXPECT_EQ(ArmatureRegistry::instance().size(), 1u);
}

TEST_F(ArmatureTest, TheLargestRateAndDurationLoadAndALongLoopKeepsAnIntFrame) {
    const std::string edge = (writableDir() / "edge.ExportJson").string();
    // Both numbers sit exactly on the accepted limits, which the refused cases of the test before
    // exceed by one.
    std::ofstream(edge) << R"({"name": "edge", "frameRate": 1000,
                              "movements": [{"name": "long", "duration": 1000000, "loop": true}]})";
    ArmatureRegistry::instance().addFiles("edge0.png", "edge0.plist", edge);
    Armature* a = running("edge");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->getDescription().movements[0].durationFrames, 1000000);
    ASSERT_TRUE(a->playByIndex(0));
    // Called directly with one huge step: 3,000,000 s at 1000 frames a second is 3,000,000,000
    // frames, above the int maximum of 2,147,483,647. The frame counts on over all loops and does
    // not wrap at the duration, so it has to stop at that maximum.
    a->update(3.0e6f);  // five weeks of looping at 1000 frames a second
    EXPECT_EQ(a->getCurrentFrame(), std::numeric_limits<int>::max());
    EXPECT_TRUE(a->isPlaying());
}

TEST_F(ArmatureTest, PlayByIndexWithItsOwnOrAGivenLoopFlag) {
    Armature* a = running("winstar");
    ASSERT_NE(a, nullptr);
    // -1 stands for no movement chosen yet.
    EXPECT_EQ(a->getCurrentMovementIndex(), -1);
    ASSERT_TRUE(a->playByIndex(2));
    EXPECT_TRUE(a->isLooping()) << "the movement's own flag";
    // A flag given here overrides the one in the description, and it must not stick: the next play
    // without a flag goes back to the movement's own.
    ASSERT_TRUE(a->playByIndex(0, true));
    EXPECT_TRUE(a->isLooping());
    stepSeconds(2);
    EXPECT_TRUE(a->isPlaying());
    ASSERT_TRUE(a->playByIndex(1));  // replay with another index
    EXPECT_EQ(a->getCurrentMovementName(), "2xingxign");
    EXPECT_FALSE(a->isLooping());
    EXPECT_EQ(a->getCurrentFrame(), 0);
    // The movement is 45 frames long and advances one for each step, so 44 steps leave it
    // unfinished and the next completes it. It then rests on 45, the duration, and does not jump
    // back to 0.
    stepFrames(44);
    EXPECT_FALSE(a->isComplete());
    stepFrames(1);
    EXPECT_TRUE(a->isComplete());
    EXPECT_FALSE(a->isPlaying());
    EXPECT_EQ(a->getCurrentFrame(), 45);
}

TEST_F(ArmatureTest, PlayByName) {
    Armature* a = running("winstar");
    // Movement 2 loops by its own description, so a false result below can only come from the
    // argument.
    ASSERT_TRUE(a->play("3xingxign", false));
    EXPECT_EQ(a->getCurrentMovementIndex(), 2);
    EXPECT_FALSE(a->isLooping());
}

TEST_F(ArmatureTest, UnknownMovementIsALoggedNoOp) {
    Armature* a = running("winstar");
    a->play("1xingxign");
    // Drops earlier lines, so the three counted below come from the three refused calls: an
    // unknown name, index 3 just past the last of three movements, and a negative index.
    eng::Log::clear();
    EXPECT_FALSE(a->play("4xingxign"));
    EXPECT_FALSE(a->playByIndex(3));
    EXPECT_FALSE(a->playByIndex(-1));
    EXPECT_EQ(eng::Log::lines().size(), 3u);
    // A refused call leaves the current movement as it was.
    EXPECT_EQ(a->getCurrentMovementName(), "1xingxign");
}

TEST_F(ArmatureTest, ResetEmptiesTheRegistry) {
    // The registry belongs to no scene or node, so it is the director's reset that has to empty
    // it.
    director().reset();
    EXPECT_EQ(ArmatureRegistry::instance().find("winstar"), nullptr);
}

}  // namespace

namespace {

// Kept apart from the fixture above, whose own entry would interfere with the total counted here.
class ArmaturePackTest : public test::EngineTest {};

TEST_F(ArmaturePackTest, EveryRegisteredArmatureLoads) {
    // The file stem is not always the folder name, as in the entries for level_btn and xiao_level,
    // so full stems are listed.
    const char* const bases[] = {
        "ani/ice/ice", "ani/jiangpingzhanshi02/jiangpingzhanshi02", "ani/zhizhupadonghua/zhizhupadonghua",
        "ani/zizhuwangpiolie/zizhuwangpiolie", "ani/qiqiubaozha/qiqiubaozha", "ani/sanjiaojiantou/sanjiaojiantou",
        "ani/guojiangcaochengse/guojiangcaochengse", "ani/guojiangcaofense/guojiangcaofense",
        "ani/guojiangcaohongse/guojiangcaohongse", "ani/guojiangcaohuangse/guojiangcaohuangse",
        "ani/guojiangcaolanse/guojiangcaolanse", "ani/guojiangcaolvse/guojiangcaolvse",
        "ani/guojiangcaoqianlanse/guojiangcaoqianlanse", "ani/guojiangcaozise/guojiangcaozise",
        "ani/guojiangcaodaocao/guojiangcaodaocao", "ani/guojiangcaoniunai/guojiangcaoniunai", "ani/jelly/jelly",
        "ani/candy_aoliao/candy_aoliao", "ani/winstar/winstar", "ani/kanshipre_5/candykanshipreqiqiu",
        "ani/candyvideo5/candyvideo5", "ani/candyadcoin/candyadcoin", "ani/zolt5mubiao/zolt5mubiao",
        "ani/candymenzha1/candymenzha1", "ani/vipcandy/vipcandy", "ani/pigzhadan/pigzhadan",
        "ani/qiaokelitang/qiaokelitang", "ani/candyyuansuxiaochu/candyyuansuxiaochu222", "ani/ccbean/ccbean",
        "ani/shouliandonghua/shouliandonghua", "ani/hengshuxiao/hengshuxiaoshuiguo", "ani/shengcdaoju/shengcdaoju",
        "ani/PK/PK", "ani/lianshengshengji/level_btn", "ani/xingxinghuode/xiao_level", "ani/baoxiangpai/baoxiangpai"};
    for (const char* base : bases) {
        std::string b = base;
        // The frame list is tested here because registering records its path even when the file is
        // absent, and the log would stay empty.
        EXPECT_TRUE(eng::FileUtils::isFileExist(b + "0.plist")) << b;
        ArmatureRegistry::instance().addFiles(b + "0.png", b + "0.plist", b + ".ExportJson");
    }
    EXPECT_TRUE(eng::Log::lines().empty());
    // Equal to the number of stems above, which also shows that no two descriptions share a name
    // and replace each other.
    EXPECT_EQ(ArmatureRegistry::instance().size(), 36u);
    for (const char* name : {"jelly", "ice", "level_btn", "xiao_level", "baoxiangpai", "candyyuansuxiaochu222"}) {
        ASSERT_NE(ArmatureRegistry::instance().find(name), nullptr) << name;
        EXPECT_GE(ArmatureRegistry::instance().find(name)->movements.size(), 1u) << name;
    }
    EXPECT_GE(ArmatureRegistry::instance().find("pigzhadan")->movements.size(), 8u);
    // Not added to a scene: choosing a movement works without one, and only the names are tested
    // here.
    Armature* star = Armature::create("winstar");
    ASSERT_NE(star, nullptr);
    for (const char* m : {"1xingxign", "2xingxign", "3xingxign"}) EXPECT_TRUE(star->play(m)) << m;
}

}  // namespace
