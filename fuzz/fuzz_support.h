// What the fuzz targets share: one engine set up on the bundled pack and a private writable
// folder, a fresh run for each input, and a check that stops the fuzzer with a message.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/clock.h"
#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/random.h"

namespace fuzz {

// 2026-01-01 00:00:00 UTC, so a run does not depend on the day it runs.
inline constexpr int64_t kEpoch = 1767225600;

inline const std::filesystem::path& writableDir() {
    static const std::filesystem::path dir = [] {
        char templ[] = "/tmp/tilecore-fuzz-XXXXXX";
        const char* made = mkdtemp(templ);
        if (!made) std::abort();
        return std::filesystem::path(made);
    }();
    return dir;
}

// A new run on an empty writable folder: a fresh director, log and clock.
inline void freshRun() {
    static const bool once = [] {
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(writableDir(), ec);
        });
        return true;
    }();
    (void)once;
    eng::Director::instance().reset();
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(writableDir(), ec))
        std::filesystem::remove_all(entry.path(), ec);
    eng::FileUtils::setWritablePath(writableDir().string());
    eng::FileUtils::setAssetRoot(std::string(TILECORE_SOURCE_DIR) + "/assets");
    eng::FileUtils::setSearchPaths({TILECORE_GENERATED_ASSETS});
    eng::Clock::setManual(kEpoch);
    eng::Random::seed(1);
    eng::Log::clear();
}

// One input's run: fresh at its start; at its end the objects it left pending release are
// released, so the leak check does not take the last input's for a leak.
struct Run {
    Run() { freshRun(); }
    ~Run() { eng::AutoreleasePool::drain(); }
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;
};

inline std::string text(const uint8_t* data, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

// Writes `content` to `name` in the writable folder and returns its absolute path.
inline std::string writeFile(const std::string& name, const std::string& content) {
    const std::filesystem::path path = writableDir() / name;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
    return path.string();
}

// A broken promise of the code under test: reported like a crash, so the fuzzer keeps the input.
inline void check(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

}  // namespace fuzz
