/*
 * Checks the particle system: reading settings from a plist, its run from start to finish, its
 * texture, and its use with pools, actions and moving parents. Two fixture files serve most cases,
 * a burst that ends by itself and a snow effect that does not. A system ages only while it is in
 * the running tree, so the tests add it to a layer and step simulated time before looking at its
 * state. Settings are kept after the first successful read, which the caching tests prove by
 * rewriting the file in between.
 */
#include "engine/particle.h"

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/action.h"
#include "engine/file_utils.h"
#include "engine/texture.h"
#include "support/engine_test.h"

namespace {

using eng::ParticleSystem;

// Burst fixture: duration 0.5 s, life 0.3 s + 0.2 s variance, so it is over at 1.0 s.
constexpr double kBurstEndSeconds = 1.0;

// A straight move, enough to show the system follows actions.
class MoveAction : public eng::IntervalAction {
public:
    // The action is handed to the autorelease pool before it is returned, so callers do not
    // release it.
    static MoveAction* create(double seconds, eng::Vec2 delta) {
        auto* a = new MoveAction();
        a->initWithDuration(seconds);
        a->delta_ = delta;
        a->autorelease();
        return a;
    }
    void startWithTarget(eng::Node* target) override {
        IntervalAction::startWithTarget(target);
        // The start point is read when the action starts, not when it is made, so the move begins
        // wherever the node is by then.
        from_ = target->getPosition();
    }
    // Each position is worked out from the start point rather than added to the last one, so
    // rounding does not build up and t = 1 gives from_ + delta_.
    void update(double t) override { target_->setPosition(from_ + delta_ * float(t)); }

private:
    eng::Vec2 from_, delta_;
};

class ParticleTest : public test::EngineTest {
protected:
    // Makes a new system on each call and leaves it outside the tree, so its time does not run
    // until a test adds it.
    ParticleSystem* burst() { return ParticleSystem::create(fixturePath("content/burst.plist")); }
};

TEST_F(ParticleTest, ReadsItsSettings) {
    ParticleSystem* p = burst();
    ASSERT_NE(p, nullptr);
    EXPECT_FLOAT_EQ(p->getDuration(), 0.5f);
    EXPECT_FLOAT_EQ(p->getLife(), 0.3f);
    EXPECT_FLOAT_EQ(p->getLifeVar(), 0.2f);
    EXPECT_FLOAT_EQ(p->getEmissionRate(), 40.0f);
    EXPECT_EQ(p->getTotalParticles(), 30);
    EXPECT_EQ(p->getPositionType(), ParticleSystem::PositionType::Grouped);
    EXPECT_EQ(p->getTexturePath(), fixturePath("content/star.png")) << "beside the plist";

    ParticleSystem* snow = ParticleSystem::create(fixturePath("content/snow.plist"));
    ASSERT_NE(snow, nullptr);
    EXPECT_EQ(snow->getPositionType(), ParticleSystem::PositionType::Free);
    EXPECT_FLOAT_EQ(snow->getEmissionRate(), ParticleSystem::kDefaultTotalParticles / 2.0f);

    p->setPositionType(ParticleSystem::PositionType::Relative);
    p->setEmissionRate(5);
    // A path set by hand is kept exactly as given; unlike the one read from the file, it is not
    // placed beside the plist.
    p->setTexturePath("lizi/jelly111.png");
    EXPECT_EQ(p->getPositionType(), ParticleSystem::PositionType::Relative);
    EXPECT_FLOAT_EQ(p->getEmissionRate(), 5.0f);
    EXPECT_EQ(p->getTexturePath(), "lizi/jelly111.png");
}

TEST_F(ParticleTest, TakesATextureFromTheCacheAndKeepsItsPictureWhenTheCacheHasNone) {
    // Puts a 32 x 32 picture under this name in the cache, for addImage() to return below.
    eng::TextureCache::instance().registerPicture("ani/danxiao/s1_box3.png", {32, 32});
    ParticleSystem* p = burst();
    EXPECT_EQ(p->getTexture(), nullptr) << "a file names its picture by path only";
    eng::Texture* box = eng::TextureCache::instance().addImage("ani/danxiao/s1_box3.png");
    p->setTexture(box);
    EXPECT_EQ(p->getTexture(), box);
    EXPECT_EQ(p->getTexturePath(), "ani/danxiao/s1_box3.png");
    EXPECT_NE(eng::dumpTree(p).find("texture=ani/danxiao/s1_box3.png"), std::string::npos);

    // Cleared so that the count below covers only what the refused texture logs.
    eng::Log::clear();
    // The cache has no such picture, so this passes null. The system keeps the box and logs one
    // line instead of losing its texture.
    p->setTexture(eng::TextureCache::instance().find("ani/danxiao/none.png"));
    EXPECT_EQ(p->getTexture(), box);
    EXPECT_EQ(eng::Log::lines().size(), 1u);

    p->setTexturePath("lizi/jelly111.png");
    EXPECT_EQ(p->getTexture(), nullptr) << "a new path drops the old picture";
    EXPECT_EQ(p->getTexturePath(), "lizi/jelly111.png");
}

TEST_F(ParticleTest, MissingOrMalformedFileGivesNull) {
    EXPECT_EQ(ParticleSystem::create("lizi/none.plist"), nullptr);
    // Comparing the whole log shows that the failure is reported once, with the path.
    EXPECT_EQ(eng::Log::lines(), std::vector<std::string>{"ParticleSystem: cannot read lizi/none.plist"});
    for (const char* file : {"content/level_csv.tmx", "content/rewards.xml"}) {
        SCOPED_TRACE(file);
        // Each file gets an empty log, so the one expected line must come from its own failure.
        eng::Log::clear();
        EXPECT_EQ(ParticleSystem::create(fixturePath(file)), nullptr);
        EXPECT_EQ(eng::Log::lines().size(), 1u);
    }
}

TEST_F(ParticleTest, FinishesAfterDurationPlusLongestLifeAndRemovesItself) {
    eng::Layer* layer = runEmptyScene();
    ParticleSystem* p = burst();
    p->setAutoRemoveOnFinish(true);
    layer->addChild(p);
    // Emission ends here, but a particle born last can live 0.3 + 0.2 = 0.5 s more, so the system
    // must stay in the tree.
    stepSeconds(0.5);
    EXPECT_FALSE(p->isActive()) << "emission ends with the duration";
    EXPECT_EQ(p->getParent(), layer) << "its particles still live";
    // Stops one frame short of the end: at 60 frames a second, 1.0 - 1/60 s is 59 frames in all,
    // and the next step is the 60th.
    stepSeconds(kBurstEndSeconds - 0.5 - 1.0 / 60);
    EXPECT_EQ(p->getParent(), layer);
    stepFrames(1);
    // Asked of the layer and not of p, which may already be freed once the layer lets go of it.
    EXPECT_EQ(layer->getChildrenCount(), 0u);
}

TEST_F(ParticleTest, WithoutAutoRemoveAFinishedSystemStays) {
    eng::Layer* layer = runEmptyScene();
    ParticleSystem* p = burst();
    layer->addChild(p);
    // Two seconds is well past the end at 1.0 s. Finishing alone does not take a system out of its
    // parent; that needs the auto-remove flag.
    stepSeconds(2);
    EXPECT_TRUE(p->isFinished());
    EXPECT_EQ(p->getParent(), layer);
}

TEST_F(ParticleTest, InfiniteDurationNeverFinishes) {
    eng::Layer* layer = runEmptyScene();
    ParticleSystem* p = ParticleSystem::create(fixturePath("content/snow.plist"));
    p->setAutoRemoveOnFinish(true);
    layer->addChild(p);
    stepSeconds(600);
    EXPECT_TRUE(p->isActive());
    EXPECT_EQ(p->getParent(), layer);
    // An endless effect ends only when told to. Stopping ends emission, the particles still alive
    // run out, and auto-remove then works as it does for a burst.
    p->stopSystem();
    stepSeconds(2);
    EXPECT_EQ(layer->getChildrenCount(), 0u) << "stopped, it ends one life later";
}

TEST_F(ParticleTest, RestartRunsTheEffectAgain) {
    eng::Layer* layer = runEmptyScene();
    ParticleSystem* p = burst();
    layer->addChild(p);
    stepSeconds(2);
    ASSERT_TRUE(p->isFinished());
    // The restart happens in place: the system keeps its parent and its clock returns to 0.
    p->resetSystem();
    EXPECT_TRUE(p->isActive());
    EXPECT_FALSE(p->isFinished());
    EXPECT_DOUBLE_EQ(p->getElapsed(), 0.0);
    // 0.25 s is within the 0.5 s of emission; the 2 s stepped next go past the end at 1.0 s again.
    stepSeconds(0.25);
    EXPECT_TRUE(p->isActive());
    stepSeconds(2);
    EXPECT_TRUE(p->isFinished()) << "the second run ends as the first did";
}

// A file is read once until the director resets: a burst made again takes the settings read
// the first time, even when the file has changed since; a file that does not read is not kept.
TEST_F(ParticleTest, ReadsEachSettingsFileOnceUntilAReset) {
    const std::string path = (writableDir() / "fx.plist").string();
    auto writeDuration = [&](const char* duration) {
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before the next create() reads it. Opening it again replaces the old content.
        std::ofstream(path) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                            << "<key>duration</key><real>" << duration << "</real></dict></plist>\n";
    };
    EXPECT_EQ(ParticleSystem::create(path), nullptr) << "missing";
    writeDuration("0.5");
    ParticleSystem* first = ParticleSystem::create(path);
    ASSERT_NE(first, nullptr) << "a missing file is tried again";
    writeDuration("2.0");
    ParticleSystem* again = ParticleSystem::create(path);
    ASSERT_NE(again, nullptr);
    // The file says 2.0 by now; 0.5 shows that the settings came from the first read.
    EXPECT_FLOAT_EQ(again->getDuration(), 0.5f);
    // The reset forgets the stored settings, so the next create() goes back to the file. The
    // earlier systems are not used after this.
    director().reset();
    ParticleSystem* afterReset = ParticleSystem::create(path);
    ASSERT_NE(afterReset, nullptr);
    EXPECT_FLOAT_EQ(afterReset->getDuration(), 2.0f);
}

// A preloaded folder is read once, its settings files only: a burst made afterwards takes the
// settings read then, even when its file has changed since.
TEST_F(ParticleTest, APreloadedFolderIsReadOnceAndOnlyItsSettingsFiles) {
    const std::filesystem::path pack = writableDir() / "pack";
    // The folder has to exist first, because opening a file stream does not create directories.
    std::filesystem::create_directories(pack / "fx");
    auto write = [&](const char* name, const char* duration) {
        std::ofstream(pack / "fx" / name) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                                         << "<key>duration</key><real>" << duration << "</real></dict></plist>\n";
    };
    write("a.plist", "0.5");
    write("b.plist", "0.25");
    // The content is as valid as that of the other two, so only the file's name can keep it out of
    // the count.
    write("notes.txt", "1.0");
    // From here the relative path "fx" leads into the temporary folder.
    eng::FileUtils::setAssetRoot(pack.string());
    EXPECT_EQ(ParticleSystem::preloadFolder("fx"), 2);
    // A missing folder counts as 0 files and is not fatal.
    EXPECT_EQ(ParticleSystem::preloadFolder("missing/"), 0);
    write("a.plist", "2.0");
    ParticleSystem* a = ParticleSystem::create("fx/a.plist");
    ASSERT_NE(a, nullptr);
    EXPECT_FLOAT_EQ(a->getDuration(), 0.5f);
}

TEST_F(ParticleTest, PooledSystemSurvivesOutsideTheTreeAndRunsWhenReAdded) {
    eng::Layer* layer = runEmptyScene();
    // The RefPtr plays the pool: its reference keeps the system alive after the layer gives up its
    // own.
    eng::RefPtr<ParticleSystem> pooled(burst());
    layer->addChild(pooled.get());
    stepSeconds(0.2);
    pooled->removeFromParent();  // with cleanup, as a pool hands it back
    // Five seconds would be far past the end at 1.0 s if time still ran for a system outside the
    // tree.
    stepSeconds(5);
    EXPECT_FALSE(pooled->isFinished()) << "no clock outside the tree";
    layer->addChild(pooled.get());
    // Starts the burst again from zero, so the full kBurstEndSeconds has to pass before it removes
    // itself.
    pooled->resetSystem();
    pooled->setAutoRemoveOnFinish(true);
    stepSeconds(kBurstEndSeconds);
    EXPECT_EQ(pooled->getParent(), nullptr);
    EXPECT_EQ(pooled->referenceCount(), 1) << "only the pool holds it";
}

TEST_F(ParticleTest, FollowsActionsAndAMovingParent) {
    eng::Layer* layer = runEmptyScene();
    ParticleSystem* comet = burst();
    layer->addChild(comet);
    comet->runAction(MoveAction::create(0.4, {100, 50}));
    // Exactly the length of the move, so the action has reached its end and the position is the
    // whole delta.
    stepSeconds(0.4);
    EXPECT_EQ(comet->getPosition(), eng::Vec2(100, 50));

    eng::Node* sprite = eng::Node::create();
    layer->addChild(sprite);
    ParticleSystem* trail = ParticleSystem::create(fixturePath("content/snow.plist"));
    sprite->addChild(trail);
    sprite->runAction(MoveAction::create(0.3, {0, 150}));
    stepSeconds(0.3);
    // The trail is never moved itself. It sits at the sprite's origin, so its world position is
    // wherever the sprite has gone.
    EXPECT_EQ(trail->convertToWorldSpace({0, 0}), eng::Vec2(0, 150));
    EXPECT_TRUE(trail->isActive());
}

}  // namespace

namespace {

class ParticlePackTest : public test::EngineTest {};

TEST_F(ParticlePackTest, ClearBurstOfThePoolIsAFiniteEffect) {
    // The path is relative here, not built with fixturePath().
    ParticleSystem* p = ParticleSystem::create("lizi/jichuxiao.plist");
    ASSERT_NE(p, nullptr);
    // A system with the infinite duration does not finish by itself, so auto-remove would not take
    // it out of the tree for reuse.
    EXPECT_NE(p->getDuration(), eng::kParticleDurationInfinite) << "a pooled burst must end";
    EXPECT_EQ(p->getTexturePath(), "lizi/jichuxiao.png");
}

}  // namespace
