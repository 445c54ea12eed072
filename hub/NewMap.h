// The new-chapter popup, opened by the after-win chain when a win opened a chapter (and at the
// start of champion mode): the chapter's picture with the player's pet and a filling title bar,
// and a share of a screenshot through the host.
#pragma once

#include <string>

#include "app/BaseLayer.h"

namespace eng {
class SkeletonAnimation;
class Timeline;
namespace ui {
class LoadingBar;
}
}  // namespace eng

class NewMap : public BaseLayer {
public:
    static constexpr const char* kLayout = "csb/Newmap.csb";
    static constexpr const char* kScreenshotFile = "chapter_share.png";
    static constexpr const char* kShareFailedText =
        "Sharing Failed! Facebook is not installed on your phone. Try it later.";

    static NewMap* create();
    bool init() override;
    const char* kindName() const override { return "NewMap"; }

    void updata(float dt);
    void setMainSkin(int skin);
    void close();

    int getChapter() const { return chapter; }
    int getFillPercent() const { return fillPercent; }

private:
    void share();

    eng::Node* root = nullptr;
    eng::Timeline* timeline = nullptr;
    eng::Node* bg = nullptr;
    eng::Node* di = nullptr;
    eng::ui::LoadingBar* titleBar = nullptr;
    eng::Node* closeButton = nullptr;
    eng::SkeletonAnimation* pet = nullptr;
    eng::Node* tipHolder = nullptr;
    int fillPercent = 0;
    int chapter = 0;
    bool shareReady = true;
    std::string screenshotPath;
};
