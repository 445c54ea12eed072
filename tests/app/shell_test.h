// The app shell's fixture: a fresh engine and host record, the bundled pack, and helpers to find
// the screen layer of the running scene and to wait out the boot's preload thread.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "app/LoadingScene.h"
#include "engine/director.h"
#include "engine/log.h"
#include "jni/stand_ins.h"

namespace test {

class ShellTest : public StandInTest {
protected:
    void TearDown() override {
        // The preload thread outlives nothing it touches, but it must not run into the next test.
        LoadingScene::waitForPreloads();
        StandInTest::TearDown();
    }

    // The first child of the running scene as a T, or null.
    template <class T>
    T* screen() {
        eng::Scene* scene = director().getRunningScene();
        if (!scene) return nullptr;
        for (eng::Node* child : scene->getChildren())
            if (T* found = dynamic_cast<T*>(child)) return found;
        return nullptr;
    }

    // Host calls recorded since the last drain whose text starts with `prefix`.
    static std::vector<std::string> callsStartingWith(const std::vector<std::string>& calls, const std::string& prefix) {
        std::vector<std::string> out;
        std::copy_if(calls.begin(), calls.end(), std::back_inserter(out),
                     [&](const std::string& c) { return c.rfind(prefix, 0) == 0; });
        return out;
    }
};

}  // namespace test
