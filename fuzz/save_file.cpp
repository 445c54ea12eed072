// The save file "data.dat": whatever the file holds, loading never fails, and what was loaded
// saves and loads back to the same data. The one change a reload makes on purpose: a costume list
// left empty by a file that does not parse is replaced by the normal list, once.
#include "app/DataManager.h"
#include "fuzz_support.h"

namespace {

std::string reload() {
    eng::Director::instance().reset();
    eng::FileUtils::setWritablePath(fuzz::writableDir().string());
    DataManager* again = DataManager::getInstance();
    again->init();
    again->saveData(true);
    return again->getsaveDate();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const fuzz::Run run;
    fuzz::writeFile(DataManager::kFileName, fuzz::text(data, size));
    DataManager* loaded = DataManager::getInstance();
    loaded->init();
    const std::string first = loaded->buildSaveText();
    // A file that does not parse leaves both lists empty.
    const bool hatListLoaded = first.find("\"hatlist\":\"\"") == std::string::npos;
    loaded->saveData(true);
    fuzz::check(loaded->getsaveDate() == first, "the save writes what was loaded");

    const std::string second = reload();
    if (hatListLoaded) fuzz::check(second == first, "a loaded save saves and reloads to the same data");
    fuzz::check(reload() == second, "a reloaded save reloads to the same data");
    return 0;
}
