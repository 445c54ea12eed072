// What one save costs, in a temporary folder: all of it (the text of the 22 members, the synced
// temporary file, keeping the previous file as the backup and the rename over "data.dat", waited
// for), and the part a frame pays (the text and the hand-over to the save writer, which writes
// behind it and joins the saves that pile up).
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "app/DataManager.h"
#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/save_journal.h"

namespace {

// A player some way into the game: every member set, a few spare lives.
DataManager* loadedPlayer(const std::string& folder) {
    eng::Director::instance().reset();
    eng::FileUtils::setWritablePath(folder);
    DataManager* d = DataManager::getInstance();
    d->init();
    d->setMaxLv(0, 412);
    d->setMoney(18250);
    d->setMaxStar(1030);
    for (int i = 0; i < 6; ++i) d->setTool(i, 3 + i);
    for (int i = 0; i < 5; ++i) d->setLifeType(i, 1 + i % 2);
    return d;
}

std::string makeTempFolder() {
    char templ[] = "/tmp/tilecore-save-bench-XXXXXX";
    const char* dir = mkdtemp(templ);
    return dir ? std::string(dir) : std::string();
}

// Saves of a new coin count, each followed by `commit`.
template <class Commit>
void runSaves(benchmark::State& state, Commit commit) {
    const std::string folder = makeTempFolder();
    if (folder.empty()) {
        state.SkipWithError("no temporary folder");
        return;
    }
    DataManager* d = loadedPlayer(folder);
    int coins = 0;
    for (auto _ : state) {
        d->setMoney(++coins);
        d->saveData(true);
        commit();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(d->getsaveDate().size()));
    eng::Director::instance().reset();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}

void BM_SaveDataWithAtomicRename(benchmark::State& state) { runSaves(state, [] { eng::SaveJournal::flush(); }); }
// Wall time: the syncs wait on the disk, not the processor.
BENCHMARK(BM_SaveDataWithAtomicRename)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_SaveDataHandOver(benchmark::State& state) { runSaves(state, [] { eng::SaveJournal::commitPending(); }); }
// Wall time as well: a frame that waited for the disk would show it here.
BENCHMARK(BM_SaveDataHandOver)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_SaveTextOnly(benchmark::State& state) {
    const std::string folder = makeTempFolder();
    if (folder.empty()) {
        state.SkipWithError("no temporary folder");
        return;
    }
    DataManager* d = loadedPlayer(folder);
    for (auto _ : state) benchmark::DoNotOptimize(d->buildSaveText());
    eng::Director::instance().reset();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}
BENCHMARK(BM_SaveTextOnly)->Unit(benchmark::kMicrosecond);

}  // namespace
