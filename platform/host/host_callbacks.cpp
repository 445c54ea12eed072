#include "host/host_callbacks.h"

#include "app/SDKInterface.h"
#include "engine/log.h"
#include "jni/jni_helper.h"
#include "social/FacebookInterface.h"

namespace host {

bool fireHostCallback(const CallbackRequest& r) {
    bool onThread = r.onThread;
    if (r.kind == "social") {
        jni::StaticMethod fire(FBJavaClassName, "fire", "(ILjava/lang/String;Z)V");
        if (!fire) return false;
        fire.callVoid({jint{r.a}, fire.nullableText(r.text ? r.text->c_str() : nullptr), onThread});
        return true;
    }
    jni::StaticMethod fire(SDKJavaClassName, "fire", "(Ljava/lang/String;IIZ)Z");
    if (!fire) return false;
    return fire.callBoolean(false, {fire.text(r.kind.c_str()), jint{r.a}, jint{r.b}, onThread});
}

}  // namespace host
