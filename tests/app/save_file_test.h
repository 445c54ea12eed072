// The save file's fixture: the writable folder's files by name, and a restart that loads them as a
// new run of the game would.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "app/DataManager.h"
#include "engine/file_utils.h"
#include "support/engine_test.h"

namespace savetest {

class SaveFileTest : public test::EngineTest {
protected:
    std::string pathOf(const std::string& name) const { return (writableDir() / name).string(); }

    void writeFile(const std::string& name, const std::string& text) const {
        std::ofstream(pathOf(name), std::ios::binary) << text;
    }

    // Both read the folder as the end of the current frame leaves it.
    std::string readFile(const std::string& name) const {
        commitFrame();
        return writableFileText(name);
    }

    bool exists(const std::string& name) const {
        commitFrame();
        return std::filesystem::exists(pathOf(name));
    }

    // A new run: a fresh instance that loads the writable folder's files.
    DataManager* restart() {
        director().reset();
        eng::FileUtils::setWritablePath(writableDir().string());
        DataManager* data = DataManager::getInstance();
        data->init();
        return data;
    }

    static DataManager* data() { return DataManager::getInstance(); }
};

}  // namespace savetest
