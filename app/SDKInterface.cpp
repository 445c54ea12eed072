/*
 * Carries calls between the engine and the Java host in both directions. Outgoing wrappers build a
 * jni::StaticMethod from a method name and a type signature, then call it with converted
 * arguments; three small helpers cover the common shapes. Incoming callbacks are exported C
 * functions that hand their work to the engine's main thread, where SDKUtil's state is changed.
 */
#include "app/SDKInterface.h"

#include "app/SDKUtil.h"
#include "engine/director.h"
#include "engine/log.h"
#include "jni/jni_helper.h"

// JNI writes class names with slashes. The package and class also appear in the names of the
// exported callbacks below, so moving or renaming the Java class means changing both.
const char* const SDKJavaClassName = "com/quorvalen/QuorvalenSdk";

namespace {

constexpr const char* kIntToVoid = "(I)V";
constexpr const char* kIntToBool = "(I)Z";
constexpr const char* kTextToVoid = "(Ljava/lang/String;)V";
constexpr const char* kTwoTextsToVoid = "(Ljava/lang/String;Ljava/lang/String;)V";
constexpr const char* kNoneToVoid = "()V";

void callWithInt(const char* method, int value) {
    jni::StaticMethod m(SDKJavaClassName, method, kIntToVoid);
    m.callVoid({jint{value}});
}

void callWithText(const char* method, const char* text) {
    jni::StaticMethod m(SDKJavaClassName, method, kTextToVoid);
    m.callVoid({m.text(text)});
}

void callWithNothing(const char* method) {
    jni::StaticMethod m(SDKJavaClassName, method, kNoneToVoid);
    m.callVoid();
}

}  // namespace

void SDKInterface::showInters(int placement) { callWithInt("showInters", placement); }
void SDKInterface::loadInters(int placement) { callWithInt("loadInters", placement); }
void SDKInterface::showNative(int placement) { callWithInt("showNative", placement); }
void SDKInterface::hideNative(int placement) { callWithInt("hideNative", placement); }

bool SDKInterface::hasVideo(int placement) {
    jni::StaticMethod m(SDKJavaClassName, "hasVideo", kIntToBool);
    return m.callBoolean(true, {jint{placement}});
}

void SDKInterface::showVideo(int videoType) { callWithInt("showVideo", videoType); }
// The Java names differ from the wrappers' in places, as here; the string is what the lookup uses,
// so a rename on the C++ side must leave it alone.
void SDKInterface::startLevel(const char* level) { callWithText("UMStartLevel", level); }
void SDKInterface::finishLevel(const char* level) { callWithText("UMFinishLevel", level); }
void SDKInterface::failLevel(const char* level) { callWithText("UMFailLevel", level); }

void SDKInterface::umUserEvent(const char* category, const char* name) {
    jni::StaticMethod m(SDKJavaClassName, "UMUserAgent", kTwoTextsToVoid);
    m.callVoid({m.text(category), m.text(name)});
}

void SDKInterface::dataPoint(const char* funnel, int dayIndex, int highestLevel) {
    // The signature fixes the order: one text, then two ints. The arguments below must follow it,
    // day index before highest level.
    jni::StaticMethod m(SDKJavaClassName, "dataPoint", "(Ljava/lang/String;II)V");
    m.callVoid({m.text(funnel), jint{dayIndex}, jint{highestLevel}});
}

void SDKInterface::dataPointVideo(const char* first, const char* second) {
    jni::StaticMethod m(SDKJavaClassName, "dataPointVideo", kTwoTextsToVoid);
    m.callVoid({m.text(first), m.text(second)});
}

void SDKInterface::firebaselogEvent(const char* event, const char* p1, const char* p2, const char* p3) {
    jni::StaticMethod m(SDKJavaClassName, "FirebaselogEvent",
                        "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V");
    m.callVoid({m.text(event), m.text(p1), m.text(p2), m.text(p3)});
}

void SDKInterface::firebaseSaveDate(const char* saveText) { callWithText("firebaseSaveDate", saveText); }
void SDKInterface::firebaseGetDate() { callWithNothing("firebaseGetDate"); }

bool SDKInterface::isFacebookShare() {
    jni::StaticMethod m(SDKJavaClassName, "isFacebookShare", "()Z");
    return m.callBoolean(false);
}

void SDKInterface::FacebookShare() { callWithNothing("FacebookShare"); }
void SDKInterface::showOpenAd() { callWithNothing("showOpenAd"); }
void SDKInterface::closeOpenAd() { callWithNothing("closeOpenAd"); }

extern "C" {

// The runtime can find this function by its exported name, which is built from package, class and
// method; extern "C" keeps the compiler from altering it.
JNIEXPORT void JNICALL Java_com_quorvalen_QuorvalenSdk_VideoCallBack(JNIEnv*, jclass, jint result, jint extra) {
    jni::guarded("VideoCallBack", [=] {
        // Both numbers are captured by value, because a queued closure runs after this call has
        // returned to Java.
        eng::Director::instance().runOnMain([=] { SDKUtil::getInstance()->OnGetVideoResponse(result, extra); });
    });
}

JNIEXPORT void JNICALL Java_com_quorvalen_QuorvalenSdk_HasCallBack(JNIEnv*, jclass, jint result, jint extra) {
    jni::guarded("HasCallBack", [=] {
        eng::Director::instance().runOnMain([=] {
            eng::log("here here here");
            // Ends in a log line: OnGetHasResponse changes no state, and hasVideo gets its answer
            // directly from its own call.
            SDKUtil::getInstance()->OnGetHasResponse(result, extra);
        });
    });
}

JNIEXPORT void JNICALL Java_com_quorvalen_QuorvalenSdk_AdCallBack(JNIEnv*, jclass) {
    jni::guarded("AdCallBack", [] {
        eng::Director::instance().runOnMain([] {
            eng::log("AdCallBack OK");
            SDKUtil::getInstance()->ownActivity = true;
        });
    });
}

// The argument is ignored, but the symbol has to exist: calling a Java native method that has no
// implementation throws UnsatisfiedLinkError.
JNIEXPORT void JNICALL Java_com_quorvalen_QuorvalenSdk_GetDateCallBack(JNIEnv*, jclass, jlong) {}

}  // extern "C"
