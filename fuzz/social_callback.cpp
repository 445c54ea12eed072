// The social plug-in's answers, as the title and the cloud-save popup receive them: any code and
// text (or none). A login is taken only from "success" and an id; the popup merges a cloud copy
// and the player data still loads back as it was saved.
#include "app/DataManager.h"
#include "app/SettingsKeys.h"
#include "app/StartScene.h"
#include "engine/node.h"
#include "fuzz_support.h"
#include "social/FBLoginLink.h"
#include "social/FacebookMgr.h"

namespace {

constexpr const char* kStoredId = "stored-id";
constexpr int kFramesPastThePopupDelay = 31;
constexpr int kCodes[] = {kSocialLoginCode, kSocialLogoutCode, kSocialCloudSaveCode, kSocialCloudSaveFirstLoginCode};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    // First byte: the low two bits pick a code in use, bit 2 sends a null text, bit 3 takes the
    // next four bytes as the code instead.
    const uint8_t head = data[0];
    std::size_t at = 1;
    int code = kCodes[head & 3];
    if ((head & 8) && size >= 5) {
        code = static_cast<int>(static_cast<uint32_t>(data[1]) | static_cast<uint32_t>(data[2]) << 8 |
                                static_cast<uint32_t>(data[3]) << 16 | static_cast<uint32_t>(data[4]) << 24);
        at = 5;
    }
    const bool nullText = head & 4;
    const std::string text = fuzz::text(data + at, size - at);

    const fuzz::Run run;
    DataManager::getInstance()->init();
    settings::set(settings::kUserId, kStoredId);
    eng::Scene* scene = StartScene::createScene();
    eng::Director::instance().replaceScene(scene);
    eng::Director::instance().step(1);
    FBLoginLink* popup = FBLoginLink::create();
    scene->addChild(popup, StartScene::kPopupZOrder);

    const char* sent = nullText ? nullptr : text.c_str();
    FacebookMgr::GetInstance()->OnGetResponse(code, sent);
    eng::Director::instance().step(kFramesPastThePopupDelay);

    const std::string received = nullText ? std::string() : std::string(sent);
    const std::string prefix = StartScene::kLoginSuccessPrefix;
    const bool login = code == kSocialLoginCode && !nullText && received.size() > prefix.size() &&
                       received.compare(0, prefix.size(), prefix) == 0;
    fuzz::check(settings::get(settings::kUserId) == (login ? received.substr(prefix.size()) : kStoredId),
                "the stored id changes only on a login");

    const std::string saved = DataManager::getInstance()->buildSaveText();
    eng::Director::instance().reset();
    eng::FileUtils::setWritablePath(fuzz::writableDir().string());
    DataManager::getInstance()->init();
    fuzz::check(DataManager::getInstance()->buildSaveText() == saved, "the player data loads back as merged");
    return 0;
}
