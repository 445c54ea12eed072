// What the two social-answer targets share: the input's head (the code and whether the text is
// null), the title with the cloud-save popup listening, and the checks once an answer has landed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "app/DataManager.h"
#include "app/SettingsKeys.h"
#include "app/StartScene.h"
#include "engine/node.h"
#include "fuzz_support.h"
#include "social/FBLoginLink.h"
#include "social/FacebookMgr.h"

namespace fuzz {

inline constexpr const char* kStoredId = "stored-id";
inline constexpr int kFramesPastThePopupDelay = 31;

struct SocialHead {
    int code = kSocialLoginCode;
    bool nullText = false;
    std::size_t textFrom = 1;  // where the text's bytes start
};

// First byte: the low two bits pick a code in use, bit 2 sends a null text, bit 3 takes the next
// four bytes as the code instead. Needs at least one byte.
inline SocialHead readSocialHead(const uint8_t* data, std::size_t size) {
    constexpr int kCodes[] = {kSocialLoginCode, kSocialLogoutCode, kSocialCloudSaveCode,
                              kSocialCloudSaveFirstLoginCode};
    SocialHead head;
    head.code = kCodes[data[0] & 3];
    head.nullText = data[0] & 4;
    if ((data[0] & 8) && size >= 5) {
        head.code = static_cast<int>(static_cast<uint32_t>(data[1]) | static_cast<uint32_t>(data[2]) << 8 |
                                     static_cast<uint32_t>(data[3]) << 16 | static_cast<uint32_t>(data[4]) << 24);
        head.textFrom = 5;
    }
    return head;
}

// A loaded player with a stored id, on the title with the cloud-save popup over it.
inline void openTitleWithCloudPopup() {
    DataManager::getInstance()->init();
    settings::set(settings::kUserId, kStoredId);
    eng::Scene* scene = StartScene::createScene();
    eng::Director::instance().replaceScene(scene);
    eng::Director::instance().step(1);
    scene->addChild(FBLoginLink::create(), StartScene::kPopupZOrder);
}

// After the answer `received` (empty for a null text) with `code`: the stored id changed only on a
// login, and the player data loads back as the answer left it.
inline void checkAfterAnswer(const SocialHead& head, const std::string& received) {
    const std::string prefix = StartScene::kLoginSuccessPrefix;
    const bool login = head.code == kSocialLoginCode && !head.nullText && received.size() > prefix.size() &&
                       received.compare(0, prefix.size(), prefix) == 0;
    check(settings::get(settings::kUserId) == (login ? received.substr(prefix.size()) : kStoredId),
          "the stored id changes only on a login");

    const std::string saved = DataManager::getInstance()->buildSaveText();
    eng::Director::instance().reset();
    eng::FileUtils::setWritablePath(writableDir().string());
    DataManager::getInstance()->init();
    check(DataManager::getInstance()->buildSaveText() == saved, "the player data loads back as merged");
}

}  // namespace fuzz
