// The reward popups' fixture: the reward pages' (hub_rewards_test.h) with the chest and box
// skeletons, an idle home scene of a level-60 player to open the popups on, and helpers to drive
// the host's video answers and read what the save file holds.
#pragma once

#include <gmock/gmock.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/PropSystem.h"
#include "app/SDKUtil.h"
#include "app/SettingsKeys.h"
#include "engine/clock.h"
#include "hub/HubConstants.h"
#include "hub_rewards_test.h"
#include "levelplay/LevelPopups.h"

namespace rewardtest {

// The stand-in's showVideo then answers nothing; the test answers later itself.
inline constexpr int kNoAnswer = -2147483647 - 1;

class RewardTest : public rewardstest::HubRewardsTest {
protected:
    void SetUp() override {
        HubRewardsTest::SetUp();
        for (const char* name : {"kaixiang1", "kaixiang2", "freebooster", "mainbtn"}) {
            const std::string folder = std::string("ani/") + name + "/skeleton";
            SpinAnimation::getInstance()->addSkeletonData(name, folder + ".atlas", folder + ".json");
        }
        DataManager::getInstance()->setMaxLv(0, 60);
        home = openIdleHub();
        test::drainHostCalls();
    }

    // A new T on the home layer at z-order 500 with `tag`, as the hub opens it.
    template <class T>
    T* open(int tag) {
        T* popup = T::create();
        home->addChild(popup, hub::kPopupZOrder, tag);
        openedKinds[popup] = popup->kindName();
        return popup;
    }
    template <class T = eng::Node>
    static T* find(eng::Node* root, const std::string& name) {
        return levelpopup::find<T>(root, name);
    }
    // The popup opened by open() is still on the hub. A removed popup is gone, so its address may
    // name a newer node: the kind recorded at the opening tells them apart.
    bool isUp(const eng::Node* popup) const {
        auto opened = openedKinds.find(popup);
        if (opened == openedKinds.end()) return false;
        for (eng::Node* child : home->getChildren())
            if (child == popup && opened->second == child->kindName()) return true;
        return false;
    }

    // Videos: answered at once (the stand-in's default) or held until answer().
    static void videoReady(bool ready) { test::setHostAnswer("hasVideo", ready); }
    static void holdVideoAnswers() { test::setHostVideoResult(kNoAnswer); }
    void answer(int result, int type) {
        test::fireSdkCallback("video", result, type, false);
        stepFrames(1);
    }

    // A member of the save file as it stands on disk, as a killed process would leave it.
    int saved(const char* member) const {
        commitFrame();
        std::ifstream in(writableDir() / "data.dat");
        std::stringstream text;
        text << in.rdbuf();
        const nlohmann::json save = nlohmann::json::parse(text.str(), nullptr, false);
        return save.is_object() && save.contains(member) && save[member].is_number_integer() ? save[member].get<int>() : -1;
    }
    // Whether the settings file on disk holds an int key with the value.
    bool storedOnDisk(const std::string& key, int value) const {
        commitFrame();
        std::ifstream in(writableDir() / "settings.txt");
        std::stringstream text;
        text << in.rdbuf();
        return text.str().find("i\t" + key + "\t" + std::to_string(value) + "\n") != std::string::npos;
    }
    static std::vector<int> queued() {
        return std::vector<int>(std::begin(LevelScene::updateRew), std::end(LevelScene::updateRew));
    }
    static void clearQueue() {
        for (int& slot : LevelScene::updateRew) slot = 0;
        LevelScene::isHasRew = false;
    }
    // Sets the manual clock to a local date and time (UTC).
    static void setDate(int year, int month, int day, int hour, int minute, int second) {
        std::tm t{};
        t.tm_year = year - 1900;
        t.tm_mon = month - 1;
        t.tm_mday = day;
        t.tm_hour = hour;
        t.tm_min = minute;
        t.tm_sec = second;
        eng::Clock::setManual(static_cast<int64_t>(timegm(&t)));
    }

    LevelScene* home = nullptr;

private:
    std::map<const eng::Node*, std::string> openedKinds;
};

}  // namespace rewardtest
