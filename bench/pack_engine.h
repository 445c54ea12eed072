// The engine as the benchmarks run it: fresh, on the bundled pack, with the particle pool, the
// effect settings, the popup layouts and the skeletons the loading scene caches, a fixed wall clock and a temporary
// writable folder removed at the end.
#pragma once

#include <stdlib.h>

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <string>

#include "app/DataManager.h"
#include "app/LoadingScene.h"
#include "app/ParticalPool.h"
#include "app/SpinAnimation.h"
#include "engine/clock.h"
#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/log.h"
#include "engine/particle.h"
#include "engine/ui_layout.h"
#include "tilecore_build_paths.h"

namespace bench {

inline constexpr int64_t kEpoch = 1767225600;  // a fixed wall clock, as in the tests

// The calling thread's CPU time, in seconds.
inline double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

class PackEngine {
public:
    PackEngine() {
        eng::Director::instance().reset();
        eng::Log::clear();
        eng::Clock::setManual(kEpoch);
        char templ[] = "/tmp/tilecore-bench-XXXXXX";
        if (const char* dir = mkdtemp(templ)) writable_ = dir;
        eng::FileUtils::setWritablePath(writable_.string());
        eng::FileUtils::setAssetRoot(std::string(buildpaths::kSourceDir) + "/assets");
        DataManager::getInstance()->init();
        ParticalPool::getInstance()->initPool();
        eng::ParticleSystem::preloadFolder(ParticalPool::kEffectFolder);
        eng::ui::LayoutLoader::preloadFolder(LoadingScene::kLayoutFolder);
        for (const char* name : {"color", "pizza", "yunzhongzi", "kala", "boliqiu", "banbanji", "paopaodiban",
                                 "fengmiguanzi", "girl"}) {
            const std::string folder = std::string("ani/") + name + "/skeleton";
            SpinAnimation::getInstance()->addSkeletonData(name, folder + ".atlas", folder + ".json");
        }
    }
    ~PackEngine() {
        eng::Director::instance().reset();
        eng::Clock::useRealTime();
        std::error_code ec;
        if (!writable_.empty()) std::filesystem::remove_all(writable_, ec);
    }
    PackEngine(const PackEngine&) = delete;
    PackEngine& operator=(const PackEngine&) = delete;

    const std::filesystem::path& writable() const { return writable_; }

private:
    std::filesystem::path writable_;
};

}  // namespace bench
