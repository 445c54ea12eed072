// The cloud-save link popup, opened by the title after a login with a new user id: a black layer
// that swallows every touch, registered with the social manager, which asks the host for the
// cloud copy of the save. The merge of the copy into the player data joins it with the cloud save.
#pragma once

#include "app/Observer.h"
#include "engine/node.h"

class FBLoginLink : public eng::Layer, public Observer {
public:
    static constexpr const char* kLayout = "csb/facebook_link.csb";
    static constexpr uint8_t kBackdropAlpha = 160;

    static FBLoginLink* create();
    bool init() override;
    ~FBLoginLink() override;
    const char* kindName() const override { return "FBLoginLink"; }

    void OnNotify(int event, const char* text) override;
};
