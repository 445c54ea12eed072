// A level file as the board loads it, and as the validator checks it: whatever the file holds,
// neither fails, and a file the validator passes is one the board loads.
#include "app/DataManager.h"
#include "board/GameKernel.h"
#include "board/LevelValidator.h"
#include "engine/node.h"
#include "engine/object.h"
#include "fuzz_support.h"

namespace {

class FileKernel : public GameKernel {
public:
    static inline std::string path;
    static inline bool loaded = false;
    void initData() override {
        level = 1;
        loaded = loadLevelFile(path);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const fuzz::Run run;
    DataManager::getInstance()->init();
    FileKernel::path = fuzz::writeFile("level.tmx", fuzz::text(data, size));
    FileKernel::loaded = false;
    const bool valid = validateLevel(FileKernel::path).empty();
    if (GameKernel* kernel = eng::make<FileKernel>()) {
        eng::Scene* scene = eng::Scene::create();
        scene->addChild(kernel);
        eng::Director::instance().replaceScene(scene);
        eng::Director::instance().step(2);
    }
    if (valid) fuzz::check(FileKernel::loaded, "a level the validator passes loads");
    return 0;
}
