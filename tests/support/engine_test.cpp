#include "support/engine_test.h"

#include <unistd.h>

#include "engine/file_utils.h"
#include "engine/random.h"

namespace test {

void EngineTest::SetUp() {
    eng::Director::instance().reset();
    eng::Log::clear();
    eng::Clock::setManual(kTestEpoch);
    eng::Random::clearScript();
    eng::Random::seed(1);
    char templ[] = "/tmp/tilecore-test-XXXXXX";
    char* dir = mkdtemp(templ);
    ASSERT_NE(dir, nullptr);
    writableDir_ = dir;
    eng::FileUtils::setWritablePath(writableDir_.string());
    eng::FileUtils::setAssetRoot(std::string(TILECORE_SOURCE_DIR) + "/assets");
}

void EngineTest::TearDown() {
    eng::Director::instance().reset();
    eng::Clock::useRealTime();
    eng::Random::clearScript();
    std::error_code ec;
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

std::string EngineTest::fixturePath(const std::string& relative) {
    return std::string(TILECORE_SOURCE_DIR) + "/tests/fixtures/" + relative;
}

}  // namespace test
