// The engine side of JNI: the process's VM, the calling thread's environment, class lookup through
// the app's class loader, static calls that never leave an exception pending, and text conversion
// that keeps characters outside the basic plane intact.
//
// Every lookup and call clears a pending Java exception at once (logging one line) and reports the
// method as absent, because any further JNI call with one pending is undefined.
#pragma once

#include <jni.h>

#include <exception>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace jni {

void setJavaVM(JavaVM* vm);
JavaVM* getJavaVM();

// The calling thread's environment; a thread the VM does not know is attached (as a daemon, and
// detached again when the thread ends). Null when there is no VM.
JNIEnv* getEnv();
// The engine's main thread (the one that steps the director).
bool isMainThread();

// Keeps a global reference to `loader`, through which findClass looks classes up from any
// attached thread (a native thread's own FindClass only sees the system classes).
void setClassLoader(JNIEnv* env, jobject loader);
// The desktop host's app class loader is the system class loader.
void useSystemClassLoader(JNIEnv* env);
void clearClassLoader(JNIEnv* env);

// A local reference to the class ("com/example/Name"), or null with no exception pending.
jclass findClass(JNIEnv* env, const char* slashName);

// Clears a pending exception and logs one line naming `where`; true when there was one.
bool clearPendingException(JNIEnv* env, const char* where);

// UTF-8 <-> UTF-16. Malformed input bytes become U+FFFD instead of failing the whole text.
std::u16string utf8ToUtf16(std::string_view utf8);
std::string utf16ToUtf8(const char16_t* text, std::size_t length);

// A new local Java string. Null text becomes ""; text outside ASCII goes through UTF-16, since
// NewStringUTF expects modified UTF-8 and would mangle 4-byte characters. Null on failure.
jstring newString(JNIEnv* env, const char* utf8);
// Standard UTF-8 of a Java string (read as UTF-16, so surrogate pairs come out as one 4-byte
// character); nothing when `text` is null or the characters are unavailable (out of memory).
std::optional<std::string> toUtf8(JNIEnv* env, jstring text);

// One argument of a static call.
struct Arg {
    Arg(jint i) { value.i = i; }          // NOLINT: implicit by design
    Arg(jlong j) { value.j = j; }         // NOLINT
    Arg(jboolean z) { value.z = z; }      // NOLINT
    Arg(bool z) { value.z = z ? JNI_TRUE : JNI_FALSE; }  // NOLINT
    Arg(jobject l) { value.l = l; }       // NOLINT
    jvalue value{};
};

// A static method looked up afresh by (class, name, signature). Text arguments made through it are
// released, then the class, when it goes out of scope. When the class or method is missing (or an
// argument could not be made) every call is a no-op answering the neutral value.
class StaticMethod {
public:
    StaticMethod(const char* className, const char* name, const char* signature);
    ~StaticMethod();
    StaticMethod(const StaticMethod&) = delete;
    StaticMethod& operator=(const StaticMethod&) = delete;

    explicit operator bool() const { return method_ != nullptr; }
    JNIEnv* env() const { return env_; }

    // A Java string owned by this call: null text becomes "".
    jstring text(const char* utf8);
    // As text(), but null stays a Java null.
    jstring nullableText(const char* utf8);

    void callVoid(std::initializer_list<Arg> args = {});
    // Any non-zero answer is true; `neutral` when absent or when the method threw.
    bool callBoolean(bool neutral, std::initializer_list<Arg> args = {});

private:
    bool ready() const { return method_ && !argumentFailed_; }
    std::vector<jvalue> values(std::initializer_list<Arg> args) const;

    JNIEnv* env_ = nullptr;
    jclass class_ = nullptr;
    jmethodID method_ = nullptr;
    std::string where_;
    std::vector<jobject> locals_;
    bool argumentFailed_ = false;
};

// Runs fn and swallows any C++ exception with one log line: exported functions use it so that
// nothing is thrown across the JNI boundary.
template <class Fn>
void guarded(const char* where, Fn&& fn) noexcept;

void logEscapedException(const char* where, const char* what) noexcept;

template <class Fn>
void guarded(const char* where, Fn&& fn) noexcept {
    try {
        fn();
    } catch (const std::exception& e) {
        logEscapedException(where, e.what());
    } catch (...) {
        logEscapedException(where, "unknown exception");
    }
}

}  // namespace jni
