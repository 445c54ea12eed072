/*
 * Exercises the shared skeleton cache: data is registered under a key from an atlas and a JSON
 * file, looked up by that key, and dropped with the whole cache. Registration returns false and
 * leaves the cache as it was when the key is taken or a file cannot be read. Nodes are built from
 * the looked-up data and must outlive the cache. As the instance is shared, the tests that count
 * entries rely on starting with an empty cache.
 */
#include "app/SpinAnimation.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "support/engine_test.h"

namespace {

// The pack's 39 skeletons by key and folder, as the boot scene registers them.
const std::pair<const char*, const char*> kPackSkeletons[] = {
    {"color", "color"},
    {"color_zhong", "color_zhong"},
    {"hengshuxiao2", "hengshuxiao2"},
    {"colorcolor", "colorcolor"},
    {"hetishandian", "hetishandian"},
    {"chuizi", "chuizispin"},
    {"shaozi", "shaozidonghua"},
    {"girl", "girl"},
    {"hengshuxiao", "hengshuxiao"},
    {"kala", "kala"},
    {"cage", "cage"},
    {"boom", "boom_zhadan"},
    {"pizza", "pizza"},
    {"paopaodiban", "paopaodiban"},
    {"yunzhongzi", "yunzhongzi"},
    {"facebooklink", "facebooklink"},
    {"banbanji", "banbanji"},
    {"daoju_ad", "daoju_ad"},
    {"boliqiu", "boliqiu"},
    {"winbtn", "winbtn"},
    {"danxiao", "danxiao"},
    {"jiangpai", "jiangpai"},
    {"kaixiang1", "kaixiang1"},
    {"kaixiang2", "kaixiang2"},
    {"anipig", "guochang"},
    {"yaojiang", "yaojiang"},
    {"fengmiguanzi", "fengmiguanzi"},
    {"fengche", "fengche"},
    {"hatvideo", "hatvideo"},
    {"mainbtn", "mainbtn"},
    {"quembrytime", "quembrytime"},
    {"freebooster", "freebooster"},
    {"flypig", "flypig"},
    {"petskin", "petskin"},
    {"petgift", "petgift"},
    {"daiji", "daiji"},
    {"offline", "offline"},
    {"red_point", "red_point"},
    {"pettip", "pettip"},
};

// The path comes from the folder, not the key: the key chuizi has the folder chuizispin, so its
// atlas is ani/chuizispin/skeleton.atlas.
std::string atlasOf(const std::string& folder) { return "ani/" + folder + "/skeleton.atlas"; }
std::string jsonOf(const std::string& folder) { return "ani/" + folder + "/skeleton.json"; }

class SpinAnimationTest : public test::EngineTest {
protected:
    // A failed registration is reported with its key and the loop goes on, so one broken skeleton
    // does not hide the next. The keys must still be free, since a taken key also makes
    // addSkeletonData return false.
    static void registerPack() {
        for (const auto& [key, folder] : kPackSkeletons)
            EXPECT_TRUE(SpinAnimation::getInstance()->addSkeletonData(key, atlasOf(folder), jsonOf(folder))) << key;
    }
};

TEST_F(SpinAnimationTest, EveryPackSkeletonRegistersAndMakesANode) {
    registerPack();
    SpinAnimation* cache = SpinAnimation::getInstance();
    EXPECT_EQ(cache->size(), 39u);
    eng::Layer* layer = runEmptyScene();
    for (const auto& [key, folder] : kPackSkeletons) {
        eng::SkeletonData* data = cache->getSkeletonData(key);
        // An ASSERT rather than an EXPECT, because the lines below dereference the data.
        ASSERT_NE(data, nullptr) << key;
        EXPECT_EQ(data->getSource(), jsonOf(folder));
        EXPECT_NE(data->findSlot("body"), nullptr) << key;
        auto* node = eng::SkeletonAnimation::createWithData(data);
        ASSERT_NE(node, nullptr) << key;
        layer->addChild(node);
    }
    // This entry's key is anipig and its folder guochang, and no entry has guochang as its key, so
    // a hit here could only come from a lookup by folder.
    EXPECT_EQ(cache->getSkeletonData("guochang"), nullptr) << "looked up by key, not by folder";
    EXPECT_NE(cache->getSkeletonData("anipig"), nullptr);
}

TEST_F(SpinAnimationTest, UnknownNameIsNull) {
    EXPECT_EQ(SpinAnimation::getInstance()->getSkeletonData("nothing"), nullptr);
}

TEST_F(SpinAnimationTest, TheFirstDataUnderANameStays) {
    SpinAnimation* cache = SpinAnimation::getInstance();
    ASSERT_TRUE(cache->addSkeletonData("fx", atlasOf("girl"), jsonOf("girl")));
    eng::SkeletonData* first = cache->getSkeletonData("fx");
    // The kala files are readable, so only the taken name can make this call fail.
    EXPECT_FALSE(cache->addSkeletonData("fx", atlasOf("kala"), jsonOf("kala")));
    EXPECT_EQ(cache->getSkeletonData("fx"), first);
    EXPECT_EQ(first->getSource(), jsonOf("girl"));
    EXPECT_EQ(cache->size(), 1u);
}

TEST_F(SpinAnimationTest, UnreadableFilesStoreNothing) {
    SpinAnimation* cache = SpinAnimation::getInstance();
    EXPECT_FALSE(cache->addSkeletonData("none", atlasOf("none"), jsonOf("none")));
    // Here the atlas can be read and only the JSON is missing, so a half-loaded pair must not be
    // stored either.
    EXPECT_FALSE(cache->addSkeletonData("half", atlasOf("girl"), jsonOf("none")));
    EXPECT_EQ(cache->getSkeletonData("none"), nullptr);
    EXPECT_EQ(cache->getSkeletonData("half"), nullptr);
    EXPECT_EQ(cache->size(), 0u);
    EXPECT_TRUE(eng::Log::contains("SkeletonData: cannot read ani/none/skeleton.json"));
}

TEST_F(SpinAnimationTest, DestroyLeavesNodesAliveAndALaterCacheEmpty) {
    registerPack();
    eng::Layer* layer = runEmptyScene();
    auto* girl = eng::SkeletonAnimation::createWithData(SpinAnimation::getInstance()->getSkeletonData("girl"));
    ASSERT_NE(girl, nullptr);
    layer->addChild(girl);
    // Copied into a string of its own, so the name stays valid whatever the destroy calls below
    // release.
    const std::string firstAnimation = girl->getData()->getAnimations().at(0).name;

    SpinAnimation::destroy();
    SpinAnimation::destroy();  // nothing left to destroy
    EXPECT_TRUE(girl->setAnimation(0, firstAnimation, true)) << "the node keeps its own data";
    stepFrames(10);

    SpinAnimation* fresh = SpinAnimation::getInstance();
    EXPECT_EQ(fresh->size(), 0u);
    EXPECT_EQ(fresh->getSkeletonData("girl"), nullptr);
    registerPack();
    EXPECT_EQ(fresh->size(), 39u);
    // The node still holds the old data, so its address cannot have been reused, and differing
    // pointers prove a second parse.
    EXPECT_NE(SpinAnimation::getInstance()->getSkeletonData("girl"), girl->getData()) << "parsed afresh";
}

TEST_F(SpinAnimationTest, ADirectorResetDestroysTheCache) {
    SpinAnimation::getInstance()->addSkeletonData("girl", atlasOf("girl"), jsonOf("girl"));
    director().reset();
    // The entry added above would make this 1 if the cache had survived the reset.
    EXPECT_EQ(SpinAnimation::getInstance()->size(), 0u);
}

}  // namespace
