// The social plug-in's answers at the social manager, as the title and the cloud-save popup
// receive them: any code and text (or none). A login is taken only from "success" and an id; the
// popup merges a cloud copy and the player data still loads back as it was saved.
#include "fuzz_support.h"
#include "social_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const fuzz::SocialHead head = fuzz::readSocialHead(data, size);
    const std::string text = fuzz::text(data + head.textFrom, size - head.textFrom);

    const fuzz::Run run;
    fuzz::openTitleWithCloudPopup();
    const char* sent = head.nullText ? nullptr : text.c_str();
    FacebookMgr::GetInstance()->OnGetResponse(head.code, sent);
    eng::Director::instance().step(fuzz::kFramesPastThePopupDelay);
    // The manager takes a C string: what it received ends at the text's first NUL.
    fuzz::checkAfterAnswer(head, sent ? std::string(sent) : std::string());
    return 0;
}
