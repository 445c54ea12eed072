// The save file "data.dat": whatever the file holds, loading never fails, and what was loaded
// saves and loads back to the same data.
#include "app/DataManager.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzz::freshRun();
    fuzz::writeFile(DataManager::kFileName, fuzz::text(data, size));
    DataManager* loaded = DataManager::getInstance();
    loaded->init();
    const std::string first = loaded->buildSaveText();
    loaded->saveData(true);
    fuzz::check(loaded->getsaveDate() == first, "the save writes what was loaded");

    eng::Director::instance().reset();
    eng::FileUtils::setWritablePath(fuzz::writableDir().string());
    DataManager* again = DataManager::getInstance();
    again->init();
    fuzz::check(again->buildSaveText() == first, "a loaded save saves and reloads to the same data");
    return 0;
}
