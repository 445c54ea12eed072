/*
 * Gives a test a fresh engine and a temporary folder of its own, and clears both away afterwards.
 * The touch and key helpers go straight to the event dispatcher without stepping a frame, while
 * runScene steps one so that the new scene is running when it returns.
 */
#include "support/engine_test.h"

#include <unistd.h>

#include <fstream>
#include <sstream>

#include "engine/file_utils.h"
#include "engine/random.h"
#include "engine/save_journal.h"

namespace test {

void EngineTest::SetUp() {
    // Comes first because a reset may itself write saves: here they still go to the old writable
    // path, not into the new test's folder.
    eng::Director::instance().reset();
    // What a frame saves is on disk when the frame returns; the save writer's own tests turn it off.
    eng::SaveJournal::setWriteThrough(true);
    eng::Log::clear();
    eng::Clock::setManual(kTestEpoch);
    eng::Random::clearScript();
    eng::Random::seed(1);
    // mkdtemp writes the chosen name over the six X's, so this must be a writable array and not a
    // pointer to a literal.
    char templ[] = "/tmp/tilecore-test-XXXXXX";
    char* dir = mkdtemp(templ);
    ASSERT_NE(dir, nullptr);
    writableDir_ = dir;
    eng::FileUtils::setWritablePath(writableDir_.string());
    eng::FileUtils::setAssetRoot(std::string(TILECORE_SOURCE_DIR) + "/assets");
    eng::FileUtils::setSearchPaths({TILECORE_GENERATED_ASSETS});
}

void EngineTest::TearDown() {
    // Resets before the folder is removed, so that anything the reset writes is deleted with it.
    eng::Director::instance().reset();
    eng::Clock::useRealTime();
    eng::Random::clearScript();
    std::error_code ec;
    // The path is empty when mkdtemp failed, since TearDown runs even after a fatal failure in
    // SetUp. With the error code, a failed removal does not throw.
    if (!writableDir_.empty()) std::filesystem::remove_all(writableDir_, ec);
}

void EngineTest::runScene(eng::Scene* scene) {
    director().replaceScene(scene);
    stepFrames(1);
}

eng::Layer* EngineTest::runEmptyScene() {
    eng::Scene* scene = eng::Scene::create();
    eng::Layer* layer = eng::Layer::create();
    scene->addChild(layer);
    runScene(scene);
    return layer;
}

void EngineTest::touchBegin(float x, float y) { director().getEventDispatcher().touchBegan({x, y}); }
void EngineTest::touchMove(float x, float y) { director().getEventDispatcher().touchMoved({x, y}); }
void EngineTest::touchEnd(float x, float y) { director().getEventDispatcher().touchEnded({x, y}); }
void EngineTest::touchCancel(float x, float y) { director().getEventDispatcher().touchCancelled({x, y}); }

void EngineTest::tap(float x, float y) {
    touchBegin(x, y);
    touchEnd(x, y);
}

void EngineTest::tapNode(const eng::Node* node) {
    if (!node) {
        ADD_FAILURE() << "tapNode: null node";
        return;
    }
    eng::Rect box = node->getWorldBoundingBox();
    tap(box.midX(), box.midY());
}

void EngineTest::drag(const eng::Vec2& from, const eng::Vec2& to, int steps) {
    if (steps < 1) steps = 1;
    touchBegin(from.x, from.y);
    for (int i = 1; i <= steps; ++i) {
        // From x = 0 to x = 100 in five steps the moves land on 20, 40, 60, 80 and 100, so the
        // last move is already where the touch ends.
        eng::Vec2 p = from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps));
        touchMove(p.x, p.y);
    }
    touchEnd(to.x, to.y);
}

void EngineTest::pressBack() { director().getEventDispatcher().keyReleased(eng::kKeyBack); }

std::string EngineTest::writableFileText(const std::string& name) const {
    std::ifstream in(writableDir_ / name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void EngineTest::commitFrame() { eng::SaveJournal::flush(); }

std::string EngineTest::fixturePath(const std::string& relative) {
    return std::string(TILECORE_SOURCE_DIR) + "/tests/fixtures/" + relative;
}

}  // namespace test
