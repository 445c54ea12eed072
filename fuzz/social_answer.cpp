// The social plug-in's answers where the host sends them: the library's JNI entry
// Java_org_Plugin_Facebook_FacebookPlugin_nativeCallback, in an embedded VM, with any code and any
// Java string (lone surrogates and NULs included) or a Java null, while the title and the
// cloud-save popup listen. The answer arrives once, as valid UTF-8 that reads back to the Java
// string (a lone surrogate as U+FFFD, the text ending at a NUL), or as null for a Java null; a
// login is taken only from "success" and an id, and the player data still loads back as saved.
#include <jni.h>

#include <string>
#include <vector>

#include "app/Observer.h"
#include "fuzz_support.h"
#include "jni/embedded_vm.h"
#include "jni/jni_helper.h"
#include "social/FacebookMgr.h"
#include "social_support.h"
#include "tilecore_build_paths.h"

extern "C" JNIEXPORT void JNICALL Java_org_Plugin_Facebook_FacebookPlugin_nativeCallback(JNIEnv* env, jclass,
                                                                                         jint code, jstring text);

namespace {

constexpr char16_t kReplacement = 0xFFFD;

// What the social manager passes on, as its observers see it.
struct Answers : Observer {
    void OnNotify(int event, const char* text) override {
        codes.push_back(event);
        texts.push_back(text ? std::string(text) : std::string());
        nulls.push_back(!text);
    }
    std::vector<int> codes;
    std::vector<std::string> texts;
    std::vector<bool> nulls;
};

JNIEnv* vmEnv() {
    static JNIEnv* env = [] {
        if (!jni::createEmbeddedVm({buildpaths::kStandInsClassPath, buildpaths::kLibraryDir, {}})) std::abort();
        return jni::getEnv();
    }();
    return env;
}

// The Java string as the game should read it: up to its first NUL, lone surrogates replaced.
std::u16string expectedUnits(const std::u16string& sent) {
    std::u16string out;
    for (std::size_t i = 0; i < sent.size() && sent[i] != 0; ++i) {
        const char16_t c = sent[i];
        const bool high = c >= 0xD800 && c <= 0xDBFF, low = c >= 0xDC00 && c <= 0xDFFF;
        if (high && i + 1 < sent.size() && sent[i + 1] >= 0xDC00 && sent[i + 1] <= 0xDFFF) {
            out += c;
            out += sent[++i];
        } else {
            out += high || low ? kReplacement : c;
        }
    }
    return out;
}

std::u16string javaUnits(JNIEnv* env, const std::string& utf8) {
    jstring s = jni::newString(env, utf8.c_str());
    if (!s) return u"<no string>";
    const jchar* chars = env->GetStringChars(s, nullptr);
    std::u16string units(reinterpret_cast<const char16_t*>(chars), static_cast<std::size_t>(env->GetStringLength(s)));
    env->ReleaseStringChars(s, chars);
    env->DeleteLocalRef(s);
    return units;
}

// The stand-ins record every host call; one input's calls are dropped at its end, so a long run
// does not grow the record.
void resetHostRecord(JNIEnv* env) {
    jclass hostLog = jni::findClass(env, "tilecore/host/HostLog");
    if (!hostLog) std::abort();
    const jmethodID reset = env->GetStaticMethodID(hostLog, "reset", "()V");
    if (reset) env->CallStaticVoidMethod(hostLog, reset);
    jni::clearPendingException(env, "HostLog.reset");
    env->DeleteLocalRef(hostLog);
}

bool validUtf8(const std::string& text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        const std::size_t n = c < 0x80 ? 1
                              : (c & 0xE0) == 0xC0 ? 2
                              : (c & 0xF0) == 0xE0 ? 3
                              : (c & 0xF8) == 0xF0 ? 4
                                                   : 0;
        if (n == 0 || i + n > text.size()) return false;
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        i += n;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    // After the head (see readSocialHead), the string's UTF-16 units, low byte first.
    const fuzz::SocialHead head = fuzz::readSocialHead(data, size);
    std::u16string sent;
    for (std::size_t at = head.textFrom; at + 1 < size; at += 2)
        sent += static_cast<char16_t>(data[at] | data[at + 1] << 8);

    JNIEnv* env = vmEnv();
    const fuzz::Run run;
    fuzz::openTitleWithCloudPopup();
    Answers answers;
    FacebookMgr::GetInstance()->AddObserver(&answers);

    jstring text = head.nullText ? nullptr
                                 : env->NewString(reinterpret_cast<const jchar*>(sent.data()),
                                                  static_cast<jsize>(sent.size()));
    Java_org_Plugin_Facebook_FacebookPlugin_nativeCallback(env, nullptr, head.code, text);
    if (text) env->DeleteLocalRef(text);
    eng::Director::instance().step(fuzz::kFramesPastThePopupDelay);
    FacebookMgr::GetInstance()->DelObserver(&answers);

    fuzz::check(answers.codes.size() == 1 && answers.codes[0] == head.code, "the answer arrives once, with its code");
    fuzz::check(answers.nulls[0] == head.nullText, "a Java null arrives as null, a string as text");
    const std::string& received = answers.texts[0];
    fuzz::check(validUtf8(received), "the text arrives as valid UTF-8");
    if (!head.nullText)
        fuzz::check(javaUnits(env, received) == expectedUnits(sent), "the text reads back to the string sent");

    fuzz::checkAfterAnswer(head, received);
    resetHostRecord(env);
    return 0;
}
