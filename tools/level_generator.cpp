// Writes the regular levels that the pack does not author by hand, so that every level number a
// player can reach has a board: tilecore-levelgen PACK_MAP_DIR OUT_MAP_DIR [FIRST LAST]; with
// --arena first, the 50 arena levels instead: tilecore-levelgen --arena PACK_MAP_DIR OUT_MAP_DIR.
//
// Deterministic: a level's board depends only on its number (no clock, no rand()), so every build
// writes the same files. A number whose map the pack holds is skipped, and a file this generator
// wrote earlier for it is removed, since the pack's own level comes first anyway. What a level
// holds and how its moves are budgeted is level_design.h's.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "level_design.h"

namespace {

constexpr int kFirstLevel = 1;

bool parseLevel(const char* text, int& out) {
    char* end = nullptr;
    const long n = std::strtol(text, &end, 10);
    if (*end != '\0' || n < kFirstLevel || n > levels::kLastLevel) return false;
    out = static_cast<int>(n);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    int first = kFirstLevel, last = levels::kLastLevel;
    const bool arena = argc == 4 && std::string(argv[1]) == "--arena";
    if (arena) {
        last = levels::kLastArenaLevel;
        ++argv;
    } else if ((argc != 3 && argc != 5) ||
               (argc == 5 && (!parseLevel(argv[3], first) || !parseLevel(argv[4], last)))) {
        std::fprintf(stderr,
                     "usage: tilecore-levelgen PACK_MAP_DIR OUT_MAP_DIR [FIRST LAST]  (levels %d..%d)\n"
                     "       tilecore-levelgen --arena PACK_MAP_DIR OUT_MAP_DIR  (arena levels 1..%d)\n",
                     kFirstLevel, levels::kLastLevel, levels::kLastArenaLevel);
        return 2;
    }
    namespace fs = std::filesystem;
    const fs::path pack = argv[1], outDir = argv[2];
    std::error_code ec;
    fs::create_directories(outDir, ec);
    if (ec) {
        std::fprintf(stderr, "tilecore-levelgen: cannot create %s: %s\n", outDir.c_str(), ec.message().c_str());
        return 1;
    }
    int written = 0, kept = 0;
    for (int level = first; level <= last; ++level) {
        const std::string name = "map" + std::to_string(level) + ".tmx";
        const fs::path target = outDir / name;
        if (fs::exists(pack / name)) {
            fs::remove(target, ec);
            ++kept;
            continue;
        }
        const std::string text = levels::designLevel(level, arena).text;
        std::ifstream existing(target, std::ios::binary);
        if (existing) {
            std::ostringstream old;
            old << existing.rdbuf();
            if (old.str() == text) {
                ++written;
                continue;  // unchanged: left alone so its time stamp does not move
            }
        }
        std::ofstream file(target, std::ios::binary | std::ios::trunc);
        file << text;
        if (!file) {
            std::fprintf(stderr, "tilecore-levelgen: cannot write %s\n", target.c_str());
            return 1;
        }
        ++written;
    }
    std::printf("tilecore-levelgen: %d %slevels generated, %d authored by hand\n", written, arena ? "arena " : "",
                kept);
    return 0;
}
