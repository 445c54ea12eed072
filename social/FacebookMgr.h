// The social manager: asks the plug-in to log in or out, logs every answer and passes it on to the
// observers as (code, text). Created on first use and kept for the process; a director reset
// forgets the observers (tests register stack objects).
#pragma once

#include "app/Subject.h"
#include "engine/object.h"

// Codes the plug-in echoes with its answers.
inline constexpr int kSocialLoginCode = 0;
inline constexpr int kSocialLogoutCode = 2;
inline constexpr int kSocialCloudSaveCode = 10086;
inline constexpr int kSocialCloudSaveFirstLoginCode = 10087;

class FacebookMgr : public eng::Object, public Subject {
public:
    static FacebookMgr* GetInstance();

    bool IsLogin() const;
    void Login();
    void Logout();
    // Every answer of the plug-in; `text` may be null and is valid only during the call.
    void OnGetResponse(int code, const char* text);

private:
    FacebookMgr() = default;
};
