/*
 * Tests skeleton animations from reading their files to playing them on a node. An atlas gives
 * pages and regions, the data joins them with slots, skins and animations from a JSON text, and a
 * node plays that data on numbered tracks as frames are stepped. Reading fails with null and a log
 * line, while a wrong name given to a node is logged and changes nothing. The last part reads the
 * skeletons of the resource pack and looks for the names expected in them.
 */
#include "engine/skeleton.h"

#include "support/engine_test.h"

namespace {

using eng::SkeletonAnimation;
using eng::SkeletonAtlas;
using eng::SkeletonData;

constexpr int kTrackEffect = 50;  // a second track, as overlays use

class SkeletonTest : public test::EngineTest {
protected:
    // Reads the fixture the way the cache does: atlas, data, then the atlas is dropped.
    SkeletonData* readHero() {
        std::unique_ptr<SkeletonAtlas> atlas = SkeletonAtlas::load(fixturePath("content/hero/skeleton.atlas"));
        if (!atlas) return nullptr;
        // The atlas is destroyed when this returns, so the data must not point into it.
        return SkeletonData::create(*atlas, fixturePath("content/hero/skeleton.json"));
    }
    // Puts the node into a running scene, because its tracks do not advance outside one. If the
    // data cannot be read, the null node is passed on and not added.
    SkeletonAnimation* runningHero() {
        eng::Layer* layer = runEmptyScene();
        SkeletonAnimation* node = SkeletonAnimation::createWithData(readHero());
        if (node) layer->addChild(node);
        return node;
    }
};

TEST_F(SkeletonTest, AtlasKeepsPagesAndRegions) {
    std::unique_ptr<SkeletonAtlas> atlas = SkeletonAtlas::load(fixturePath("content/hero/skeleton.atlas"));
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(atlas->getPages(), std::vector<std::string>{"skeleton.png"});
    ASSERT_EQ(atlas->getRegions().size(), 3u);
    EXPECT_EQ(atlas->findRegion("hat_1")->page, "skeleton.png");
    EXPECT_EQ(atlas->findRegion("hat_2"), nullptr);
    EXPECT_EQ(SkeletonAtlas::load("ani/none/skeleton.atlas"), nullptr);
    // The text starts with an attribute and names no page, so the whole atlas is refused.
    EXPECT_EQ(SkeletonAtlas::parse("size: 1,1\n", "inline"), nullptr);
}

TEST_F(SkeletonTest, DataOutlivesItsAtlas) {
    SkeletonData* data = readHero();  // the atlas is gone by now
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->getSize(), eng::Size(120, 200));
    EXPECT_EQ(data->getBones().size(), 2u);
    ASSERT_EQ(data->getSlots().size(), 3u);
    EXPECT_EQ(data->findSlot("hat")->attachment, "0");
    // An empty name means that the slot shows nothing in the setup pose.
    EXPECT_EQ(data->findSlot("ribbon")->attachment, "");
    const eng::SkeletonAttachment* hat = data->findAttachment("default", "hat", "0");
    ASSERT_NE(hat, nullptr);
    EXPECT_EQ(hat->region, "hat_0");
    EXPECT_EQ(hat->page, "skeleton.png");
    EXPECT_EQ(data->findAttachment("default", "hat", "1")->region, "hat_1");
    // This attachment exists although it has no region. Only its region is empty, which differs
    // from an attachment that is not found.
    EXPECT_EQ(data->findAttachment("default", "ribbon", "box")->region, "");
    // Attachment names and region names are separate: "9" in skin 2 draws the region hat_1.
    EXPECT_EQ(data->findAttachment("2", "hat", "9")->region, "hat_1");
    EXPECT_EQ(data->getEvents(), std::vector<std::string>{"step"});
}

TEST_F(SkeletonTest, AnimationDurationIsTheLatestKey) {
    SkeletonData* data = readHero();
    ASSERT_NE(data, nullptr);
    struct Case {
        const char* name;
        float duration;
    };
    // A length of 0, as "pose" has, is valid; the animation is still found.
    for (const Case& c : {Case{"idle", 1.0f}, Case{"wink", 0.5f}, Case{"exciting", 0.8f}, Case{"pose", 0.0f}}) {
        ASSERT_NE(data->findAnimation(c.name), nullptr) << c.name;
        EXPECT_FLOAT_EQ(data->findAnimation(c.name)->duration, c.duration) << c.name;
    }
}

TEST_F(SkeletonTest, OlderObjectFormOfSkinsIsRead) {
    auto atlas = SkeletonAtlas::parse("a.png\nhat_0\n  xy: 0, 0\n", "inline");
    ASSERT_NE(atlas, nullptr);
    // Here the skins are an object keyed by skin, then slot, then attachment, while the newer form
    // is an array whose entries carry a name and their attachments. The inner "name" picks the
    // region, so attachment "0" leads to hat_0.
    SkeletonData* data = SkeletonData::createFromText(
        *atlas, R"({"slots":[{"name":"hat","bone":"root"}],"skins":{"default":{"hat":{"0":{"name":"hat_0"}}}}})",
        "inline");
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->findAttachment("default", "hat", "0")->region, "hat_0");
}

TEST_F(SkeletonTest, BadDescriptionsGiveNullAndOneLogLine) {
    auto atlas = SkeletonAtlas::parse("a.png\n", "inline");
    ASSERT_NE(atlas, nullptr);
    // In turn: a text that is cut off, a root that is not an object, a slot without a name, and
    // animations given as an array.
    for (const char* text : {"{\"slots\": [", "[1, 2]", "{\"slots\": [{\"bone\": \"root\"}]}",
                             "{\"animations\": [\"idle\"]}"}) {
        SCOPED_TRACE(text);
        eng::Log::clear();
        EXPECT_EQ(SkeletonData::createFromText(*atlas, text, "inline"), nullptr);
        EXPECT_EQ(eng::Log::lines().size(), 1u);
    }
    eng::Log::clear();
    // One byte above the limit. The text would be no valid JSON either, but the log names its size
    // as the reason.
    EXPECT_EQ(SkeletonData::createFromText(*atlas, std::string(eng::kMaxSkeletonJsonBytes + 1, ' '), "huge"), nullptr);
    EXPECT_TRUE(eng::Log::containsSubstring("huge is too large"));
    EXPECT_EQ(SkeletonData::create(*atlas, "ani/none/skeleton.json"), nullptr);
    EXPECT_TRUE(eng::Log::contains("SkeletonData: cannot read ani/none/skeleton.json"));
    EXPECT_EQ(SkeletonAnimation::createWithData(nullptr), nullptr);
}

TEST_F(SkeletonTest, AttachmentWithoutRegionIsDroppedAndLogged) {
    auto atlas = SkeletonAtlas::parse("a.png\n", "inline");
    // The atlas has a page but no regions, so attachment "0" finds none. Unlike a malformed text,
    // this costs only the attachment, and the data is still created.
    SkeletonData* data = SkeletonData::createFromText(
        *atlas, R"({"slots":[{"name":"hat"}],"skins":[{"name":"default","attachments":{"hat":{"0":{}}}}]})", "inline");
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->findAttachment("default", "hat", "0"), nullptr);
    EXPECT_TRUE(eng::Log::containsSubstring("1 attachments have no atlas region"));
}

TEST_F(SkeletonTest, DisposedDataStaysAliveForItsNodes) {
    eng::Layer* layer = runEmptyScene();
    SkeletonData* data = readHero();
    // Stands in for a second owner. Once it is released below, the node's own reference is what
    // keeps the data alive.
    data->retain();  // the cache's reference
    SkeletonAnimation* node = SkeletonAnimation::createWithData(data);
    layer->addChild(node);
    data->release();  // the cache disposes of it
    stepFrames(1);
    EXPECT_TRUE(node->setAnimation(0, "idle", true));
    stepSeconds(0.5);
    EXPECT_EQ(node->getCurrentAnimation(0), "idle");
}

TEST_F(SkeletonTest, SetAnimationReplacesTheTrack) {
    SkeletonAnimation* node = runningHero();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getCurrentAnimation(0), "");
    ASSERT_TRUE(node->setAnimation(0, "idle", true));
    EXPECT_EQ(node->getCurrentAnimation(0), "idle");
    EXPECT_TRUE(node->isCurrentLooping(0));
    // Two and a half cycles of the one-second loop; a looping animation does not count as
    // complete, however often it has gone round.
    stepSeconds(2.5);
    EXPECT_EQ(node->getCurrentAnimation(0), "idle");
    EXPECT_FALSE(node->isCurrentComplete(0));
    node->setAnimation(0, "wink", false);
    EXPECT_FALSE(node->isCurrentLooping(0));
    stepSeconds(0.5);
    EXPECT_TRUE(node->isCurrentComplete(0));
    EXPECT_EQ(node->getCurrentAnimation(0), "wink") << "a finished animation holds";
}

TEST_F(SkeletonTest, UnknownNamesAreLoggedNoOps) {
    SkeletonAnimation* node = runningHero();
    node->setAnimation(0, "idle", true);
    node->addAnimation(0, "wink", false);
    // Dropping the earlier lines lets the count below stand for the seven refused calls alone.
    eng::Log::clear();
    EXPECT_FALSE(node->setAnimation(0, "animation9", false));
    EXPECT_FALSE(node->addAnimation(0, "animation9", false));
    EXPECT_FALSE(node->setMix("idle", "animation9", 0.2f));
    EXPECT_FALSE(node->setSkin("7"));
    EXPECT_FALSE(node->setAttachment("cape", "0"));
    EXPECT_EQ(node->findSlot("cape"), nullptr);
    EXPECT_FALSE(node->setAttachment("hat", "77"));
    EXPECT_EQ(eng::Log::lines().size(), 7u);
    EXPECT_TRUE(eng::Log::containsSubstring("no animation \"animation9\""));
    // From here on the state must be as it was before the refused calls: same animation, queue,
    // skin and attachment.
    EXPECT_EQ(node->getCurrentAnimation(0), "idle");
    EXPECT_TRUE(node->isCurrentLooping(0));
    EXPECT_EQ(node->getQueuedCount(0), 1u);
    EXPECT_EQ(node->getSkinName(), "default");
    EXPECT_EQ(node->getAttachment("hat"), "0");
}

TEST_F(SkeletonTest, QueuedAnimationsFollowTheDurations) {
    SkeletonAnimation* node = runningHero();
    node->setAnimation(0, "wink", false);      // 0.5 s
    node->addAnimation(0, "exciting", false);  // 0.8 s
    node->addAnimation(0, "idle", true);
    EXPECT_EQ(node->getQueuedCount(0), 2u);
    // One frame short of the 0.5 s of "wink", that is 29 frames; the hand-over comes with the
    // thirtieth.
    stepSeconds(0.5 - 1.0 / 60);
    EXPECT_EQ(node->getCurrentAnimation(0), "wink");
    stepFrames(1);
    EXPECT_EQ(node->getCurrentAnimation(0), "exciting");
    // The second wait is the length of "exciting" alone, since it starts when "wink" ends.
    stepSeconds(0.8);
    EXPECT_EQ(node->getCurrentAnimation(0), "idle");
    EXPECT_TRUE(node->isCurrentLooping(0));
    EXPECT_EQ(node->getQueuedCount(0), 0u);
}

TEST_F(SkeletonTest, QueuedAfterALoopStartsAtTheEndOfItsCycle) {
    SkeletonAnimation* node = runningHero();
    node->setAnimation(0, "idle", true);  // 1 s cycles
    // Halfway through the second cycle. "wink" has to wait until 2.0 s, so at 1.9 s "idle" still
    // plays.
    stepSeconds(1.5);
    node->addAnimation(0, "wink", false);
    stepSeconds(0.4);
    EXPECT_EQ(node->getCurrentAnimation(0), "idle");
    stepSeconds(0.1);
    EXPECT_EQ(node->getCurrentAnimation(0), "wink");
}

TEST_F(SkeletonTest, AddingToAnEmptyTrackStartsAtOnce) {
    SkeletonAnimation* node = runningHero();
    // There is nothing to wait for, so the animation is current without a frame in between. The
    // lower tracks need not be in use.
    node->addAnimation(3, "wink", false);
    EXPECT_EQ(node->getCurrentAnimation(3), "wink");
}

TEST_F(SkeletonTest, TracksRunIndependently) {
    SkeletonAnimation* node = runningHero();
    node->setAnimation(0, "idle", true);
    node->setAnimation(kTrackEffect, "wink", false);
    node->addAnimation(kTrackEffect, "exciting", false);
    // Ends "wink" on its own track; the loop on track 0 takes no notice.
    stepSeconds(0.5);
    EXPECT_EQ(node->getCurrentAnimation(kTrackEffect), "exciting");
    EXPECT_EQ(node->getCurrentAnimation(0), "idle");
    EXPECT_TRUE(node->isCurrentLooping(0));
    node->setAnimation(0, "pose", false);
    EXPECT_EQ(node->getCurrentAnimation(kTrackEffect), "exciting");
    // Removes the track itself, not only its animation, and leaves track 0 playing.
    node->clearTrack(kTrackEffect);
    EXPECT_FALSE(node->hasTrack(kTrackEffect));
    EXPECT_EQ(node->getCurrentAnimation(0), "pose");
}

TEST_F(SkeletonTest, TimeScaleSpeedsUpTheClock) {
    SkeletonAnimation* node = runningHero();
    node->setTimeScale(1.6f);
    node->setAnimation(0, "exciting", false);  // 0.8 s at 1.6 = 0.5 s
    node->addAnimation(0, "idle", true);
    // The scale also moves the start of the queued animation: at scale 1 the 0.8 s would take 48
    // frames, at 1.6 they take 30.
    stepSeconds(0.5 - 1.0 / 60);
    EXPECT_EQ(node->getCurrentAnimation(0), "exciting");
    stepFrames(1);
    EXPECT_EQ(node->getCurrentAnimation(0), "idle");
}

TEST_F(SkeletonTest, MixBlendsAndShortensTheHandOver) {
    SkeletonAnimation* node = runningHero();
    ASSERT_TRUE(node->setMix("idle", "exciting", 0.1f));
    EXPECT_FLOAT_EQ(node->getMix("idle", "exciting"), 0.1f);
    // A mix is set for one direction only; the way back still switches at once.
    EXPECT_FLOAT_EQ(node->getMix("exciting", "idle"), 0.0f);
    node->setAnimation(0, "idle", true);
    node->setAnimation(0, "exciting", false);
    // The new animation is current immediately, and the old one is reported as fading out until
    // the 0.1 s are over.
    EXPECT_EQ(node->getMixingFrom(0), "idle");
    stepSeconds(0.1);
    EXPECT_EQ(node->getMixingFrom(0), "");

    node->setMix("wink", "idle", 0.2f);
    node->setAnimation(0, "wink", false);  // 0.5 s, then idle blends in over its last 0.2 s
    node->addAnimation(0, "idle", true);
    // The queued animation starts early by the mix time: 0.5 - 0.2 = 0.3 s. At that point "idle"
    // is already current while "wink" still fades.
    stepSeconds(0.3);
    EXPECT_EQ(node->getCurrentAnimation(0), "idle");
    EXPECT_EQ(node->getMixingFrom(0), "wink");
}

TEST_F(SkeletonTest, SkinsAndAttachments) {
    SkeletonAnimation* node = runningHero();
    EXPECT_EQ(node->getAttachment("hat"), "0") << "setup attachment";
    EXPECT_EQ(node->getAttachment("ribbon"), "");
    EXPECT_FALSE(node->setAttachment("hat", "9")) << "only skin 2 has it";
    ASSERT_TRUE(node->setSkin("2"));
    EXPECT_EQ(node->getSkinName(), "2");
    EXPECT_TRUE(node->setAttachment("hat", "9"));
    EXPECT_EQ(node->getAttachment("hat"), "9");
    EXPECT_TRUE(node->setAttachment("hat", "1")) << "the default skin backs every skin";
    EXPECT_EQ(node->getAttachment("hat"), "1");
    // An empty name clears the slot and succeeds, while an unknown name is refused.
    EXPECT_TRUE(node->setAttachment("hat", ""));
    EXPECT_EQ(node->getAttachment("hat"), "");
    EXPECT_NE(node->findSlot("ribbon"), nullptr);
}

TEST_F(SkeletonTest, ClockStopsOutsideTheSceneAndResumesWhenAddedBack) {
    eng::Layer* layer = runEmptyScene();
    // Holds the node while it has no parent, both before the first addChild and between removal
    // and return.
    eng::RefPtr<SkeletonAnimation> node(SkeletonAnimation::createWithData(readHero()));
    node->setAnimation(0, "idle", true);
    stepSeconds(1);
    EXPECT_FLOAT_EQ(node->getTrackTime(0), 0.0f);
    layer->addChild(node.get());
    stepSeconds(0.5);
    node->removeFromParent();
    stepSeconds(1);
    layer->addChild(node.get());
    stepSeconds(0.25);
    // Only the time in the scene counts: 0.5 + 0.25 = 0.75 s, with the second spent outside left
    // out. The tolerance is there because the time is summed from 45 float steps.
    EXPECT_NEAR(node->getTrackTime(0), 0.75f, 1e-4);
}

}  // namespace

namespace {

// The pack's skeleton folders under "ani/", as the loading scene registers them.
const char* const kPackFolders[] = {
    "color", "color_zhong", "hengshuxiao2", "colorcolor", "hetishandian", "chuizispin", "shaozidonghua",
    "girl", "hengshuxiao", "kala", "cage", "boom_zhadan", "pizza", "paopaodiban", "yunzhongzi",
    "facebooklink", "banbanji", "daoju_ad", "boliqiu", "winbtn", "danxiao", "jiangpai", "kaixiang1",
    "kaixiang2", "guochang", "yaojiang", "fengmiguanzi", "fengche", "hatvideo", "mainbtn", "quembrytime",
    "freebooster", "flypig", "petskin", "petgift", "daiji", "offline", "red_point", "pettip"};

class SkeletonPackTest : public test::EngineTest {
protected:
    // Reads from the pack's own "ani/" folder, not from the fixtures, and gives null when either
    // of the two files cannot be used.
    SkeletonData* read(const std::string& folder) {
        auto atlas = SkeletonAtlas::load("ani/" + folder + "/skeleton.atlas");
        return atlas ? SkeletonData::create(*atlas, "ani/" + folder + "/skeleton.json") : nullptr;
    }
};

TEST_F(SkeletonPackTest, EveryRegisteredSkeletonReadsCleanly) {
    for (const char* folder : kPackFolders) {
        SCOPED_TRACE(folder);
        SkeletonData* data = read(folder);
        ASSERT_NE(data, nullptr);
        EXPECT_FALSE(data->getAnimations().empty());
        // The reader accepts a length of 0, so a pack animation without any duration has to be
        // caught here.
        for (const auto& a : data->getAnimations()) EXPECT_GT(a.duration, 0.0f) << a.name;
    }
    // The log is not cleared between folders, so one message from any of them fails the test. The
    // message part is evaluated only on failure, when there is a first line to show.
    EXPECT_TRUE(eng::Log::lines().empty()) << eng::Log::lines().front();
}

TEST_F(SkeletonPackTest, NamedAnimationsSlotsAndSkinsArePresent) {
    struct Need {
        const char* folder;
        std::vector<std::string> animations;
    };
    // On a node an unknown animation name is only a logged no-op, so a name missing from the pack
    // would otherwise go unnoticed until it is played.
    const std::vector<Need> needs = {
        {"guochang", {"star_ready", "star", "in"}},
        {"girl", {"idle", "wink", "sleep", "wake", "exciting", "sadness"}},
        {"pizza", {"pizza_1", "pizza_1to2", "pizza_8", "pizza_7to8"}},
        {"boliqiu", {"boliqiu_4", "boliqiu_3xunhuan", "boliqiu_2xunhuan2"}},
        {"winbtn", {"winstar", "wincoin2", "windaoju", "kongxiangzi"}},
        {"hengshuxiao", {"animation1", "animation8"}},
        {"daiji", {"animation"}},
    };
    for (const Need& n : needs) {
        SCOPED_TRACE(n.folder);
        SkeletonData* data = read(n.folder);
        ASSERT_NE(data, nullptr);
        for (const std::string& a : n.animations) EXPECT_NE(data->findAnimation(a), nullptr) << a;
    }
    for (const char* folder : {"girl", "petskin", "flypig"}) {
        SCOPED_TRACE(folder);
        SkeletonData* data = read(folder);
        for (const char* slot : {"hat", "ribbon"}) {
            for (const char* costume : {"0", "19", "39"}) {
                // Looked up in the default skin because it backs the others, so a costume found
                // there can be set whichever skin is active.
                EXPECT_NE(data->findAttachment(eng::kDefaultSkinName, slot, costume), nullptr) << slot << costume;
            }
        }
    }
    EXPECT_NE(read("girl")->findSkin("2"), nullptr);
}

}  // namespace
