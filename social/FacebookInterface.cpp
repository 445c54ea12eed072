#include "social/FacebookInterface.h"

#include <optional>
#include <string>

#include "engine/director.h"
#include "jni/jni_helper.h"
#include "social/FacebookMgr.h"

const char* const FBJavaClassName = "org/Plugin/Facebook/FacebookPlugin";

void FacebookInterface::login(int code, const char* permissions) {
    jni::StaticMethod m(FBJavaClassName, "login", "(ILjava/lang/String;)V");
    m.callVoid({jint{code}, m.nullableText(permissions)});
}

void FacebookInterface::logout() {
    jni::StaticMethod m(FBJavaClassName, "logout", "(I)V");
    m.callVoid({jint{kSocialLogoutCode}});
}

bool FacebookInterface::isLogin() {
    jni::StaticMethod m(FBJavaClassName, "isLogin", "()Z");
    return m.callBoolean(false);
}

extern "C" JNIEXPORT void JNICALL Java_org_Plugin_Facebook_FacebookPlugin_nativeCallback(JNIEnv* env, jclass,
                                                                                         jint code, jstring text) {
    jni::guarded("nativeCallback", [&] {
        // Copied before the Java characters are released: the copy is what gets delivered or
        // queued. Characters that cannot be had (out of memory) are passed on as null.
        std::optional<std::string> copy = jni::toUtf8(env, text);
        eng::Director::instance().runOnMain([code, copy = std::move(copy)] {
            FacebookMgr::GetInstance()->OnGetResponse(code, copy ? copy->c_str() : nullptr);
        });
    });
}
