/*
 * Keeps the process's Java VM and the app's class loader, and builds calls from C++ into static
 * Java methods on them. A StaticMethod takes its environment from getEnv, its class from findClass
 * and then looks up the method; after a failed step the later ones are skipped. Java exceptions
 * are cleared and logged close to the call that raised them, because few JNI functions may be
 * called while one is pending. Text outside ASCII crosses as UTF-16, since JNI's byte strings are
 * not standard UTF-8.
 */
#include "jni/jni_helper.h"

#include <atomic>
#include <mutex>

#include "engine/director.h"
#include "engine/log.h"

namespace jni {

namespace {

// Atomic because getEnv may read it on one thread while another sets it.
std::atomic<JavaVM*> g_vm{nullptr};

// The mutex guards the loader and its method id together, so a reader does not see one without the
// other.
struct ClassLoaderRef {
    std::mutex mutex;
    jobject loader = nullptr;  // global reference
    jmethodID loadClass = nullptr;
};

ClassLoaderRef& classLoader() {
    static ClassLoaderRef ref;
    return ref;
}

// Detaches a thread that getEnv attached, when that thread ends.
struct ThreadAttachment {
    // Stays null on a thread that was already attached when getEnv first saw it, so such a thread
    // is not detached from here.
    JavaVM* vm = nullptr;
    ~ThreadAttachment() {
        if (vm) vm->DetachCurrentThread();
    }
};
thread_local ThreadAttachment t_attachment;

constexpr char16_t kReplacement = 0xFFFD;

// JNI names classes "java/lang/String", while ClassLoader.loadClass expects "java.lang.String".
std::string dotted(const char* slashName) {
    std::string name(slashName);
    for (char& c : name)
        if (c == '/') c = '.';
    return name;
}

bool isAscii(const char* text) {
    // The cast matters where char is signed: a byte such as 0xC3 would be negative there and pass
    // as ASCII.
    for (const char* p = text; *p; ++p)
        if (static_cast<unsigned char>(*p) >= 0x80) return false;
    return true;
}

}  // namespace

void setJavaVM(JavaVM* vm) { g_vm.store(vm); }
JavaVM* getJavaVM() { return g_vm.load(); }

// An environment belongs to one thread and must not be handed to another. An unattached thread is
// attached on its first call, and later calls on it return early through GetEnv.
JNIEnv* getEnv() {
    JavaVM* vm = g_vm.load();
    if (!vm) return nullptr;
    void* env = nullptr;
    jint rc = vm->GetEnv(&env, JNI_VERSION_1_6);
    if (rc == JNI_OK) return static_cast<JNIEnv*>(env);
    if (rc != JNI_EDETACHED) {
        eng::log("jni: GetEnv failed (%d)", static_cast<int>(rc));
        return nullptr;
    }
    JavaVMAttachArgs args{JNI_VERSION_1_6, const_cast<char*>("tilecore-native"), nullptr};
    // Attached as a daemon, so a native thread that is still running does not hold up the VM's
    // shutdown.
    if (vm->AttachCurrentThreadAsDaemon(&env, &args) != JNI_OK) {
        eng::log("jni: could not attach the calling thread");
        return nullptr;
    }
    t_attachment.vm = vm;
    return static_cast<JNIEnv*>(env);
}

bool isMainThread() { return eng::Director::instance().isMainThread(); }

void setClassLoader(JNIEnv* env, jobject loader) {
    if (!env) return;
    // Drops the old loader first, so a null loader or a failure below leaves none set and
    // findClass falls back to FindClass. It must come before the lock below, because
    // clearClassLoader takes the same mutex, which is not recursive.
    clearClassLoader(env);
    if (!loader) return;
    jclass loaderClass = env->FindClass("java/lang/ClassLoader");
    // The exception test comes first in the condition so that it runs, and clears, even when the
    // class is null.
    if (clearPendingException(env, "java/lang/ClassLoader") || !loaderClass) return;
    jmethodID loadClass = env->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
    env->DeleteLocalRef(loaderClass);
    if (clearPendingException(env, "ClassLoader.loadClass") || !loadClass) return;
    ClassLoaderRef& ref = classLoader();
    std::lock_guard<std::mutex> lock(ref.mutex);
    // The caller's reference may be local, valid on one thread and for a limited time; the global
    // one can be kept and used from other threads.
    ref.loader = env->NewGlobalRef(loader);
    ref.loadClass = loadClass;
}

void useSystemClassLoader(JNIEnv* env) {
    if (!env) return;
    jclass loaderClass = env->FindClass("java/lang/ClassLoader");
    if (clearPendingException(env, "java/lang/ClassLoader") || !loaderClass) return;
    jmethodID getSystem = env->GetStaticMethodID(loaderClass, "getSystemClassLoader", "()Ljava/lang/ClassLoader;");
    jobject loader = nullptr;
    if (!clearPendingException(env, "ClassLoader.getSystemClassLoader") && getSystem) {
        loader = env->CallStaticObjectMethod(loaderClass, getSystem);
        if (clearPendingException(env, "ClassLoader.getSystemClassLoader")) loader = nullptr;
    }
    // Local references are deleted by hand, because a native thread that stays attached does not
    // return to Java, which is when they would be freed.
    env->DeleteLocalRef(loaderClass);
    if (loader) {
        setClassLoader(env, loader);
        env->DeleteLocalRef(loader);
    }
}

void clearClassLoader(JNIEnv* env) {
    ClassLoaderRef& ref = classLoader();
    std::lock_guard<std::mutex> lock(ref.mutex);
    if (ref.loader && env) env->DeleteGlobalRef(ref.loader);
    ref.loader = nullptr;
    ref.loadClass = nullptr;
}

// On a thread attached from native code FindClass does not see the classes of an app's own loader,
// so the stored loader is asked first. The result is a local reference that the caller has to
// delete.
jclass findClass(JNIEnv* env, const char* slashName) {
    if (!env || !slashName) return nullptr;
    jobject loader = nullptr;
    jmethodID loadClass = nullptr;
    {
        ClassLoaderRef& ref = classLoader();
        // Held only while the pair is copied: loadClass runs Java code, which could call back into
        // this file and wait for the same mutex.
        std::lock_guard<std::mutex> lock(ref.mutex);
        loader = ref.loader;
        loadClass = ref.loadClass;
    }
    jclass found = nullptr;
    if (loader) {
        jstring name = env->NewStringUTF(dotted(slashName).c_str());
        if (!clearPendingException(env, slashName) && name) {
            found = static_cast<jclass>(env->CallObjectMethod(loader, loadClass, name));
            if (clearPendingException(env, slashName)) found = nullptr;
        }
        if (name) env->DeleteLocalRef(name);
    } else {
        found = env->FindClass(slashName);
        if (clearPendingException(env, slashName)) found = nullptr;
    }
    return found;
}

// Returns true when an exception was pending, which callers take to mean that the result of the
// last JNI call must not be used.
bool clearPendingException(JNIEnv* env, const char* where) {
    if (!env || !env->ExceptionCheck()) return false;
    env->ExceptionClear();
    eng::log("jni: cleared a Java exception from %s", where ? where : "?");
    return true;
}

std::u16string utf8ToUtf16(std::string_view utf8) {
    std::u16string out;
    // Enough for any input: sequences of one to three bytes give one unit, four bytes give two,
    // and a replacement uses up at least one byte.
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        char32_t cp = 0;
        std::size_t extra = 0;
        // The smallest value that needs a sequence of this length. Bytes C0 80 decode to 0, below
        // 0x80, and are refused as an overlong form.
        char32_t minimum = 0;
        if (c < 0x80) {
            cp = c;
        } else if ((c & 0xE0) == 0xC0) {
            cp = c & 0x1F; extra = 1; minimum = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0F; extra = 2; minimum = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            cp = c & 0x07; extra = 3; minimum = 0x10000;
        } else {
            // A continuation byte without a lead byte, or a byte from 0xF8 up, cannot start a
            // sequence.
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        bool ok = true;
        std::size_t k = 1;
        for (; k <= extra; ++k) {
            // Past the end this reads 0, which is no continuation byte, so a sequence cut off by
            // the end counts as bad.
            unsigned char cc = i + k < utf8.size() ? static_cast<unsigned char>(utf8[i + k]) : 0;
            if ((cc & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            // Each continuation byte adds six bits: E2 82 AC starts with 2, becomes 0x82, then
            // 0x20AC.
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Also refuses values past the Unicode range and encoded surrogates. For E2 41 the loop
        // stopped at k = 1, so only E2 is skipped and 41 still comes out as "A"; a complete but
        // refused sequence is skipped whole.
        if (!ok || cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(kReplacement);
            i += ok ? extra + 1 : k;  // one replacement for the bad sequence; the byte that broke it is read again
            continue;
        }
        if (cp >= 0x10000) {
            // Values above 16 bits become a surrogate pair: 0x1F600 leaves 0xF600, whose top ten
            // bits 0x3D give D83D and low ten bits 0x200 give DE00.
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
        i += extra + 1;
    }
    return out;
}

std::string utf16ToUtf8(const char16_t* text, std::size_t length) {
    std::string out;
    out.reserve(length);
    for (std::size_t i = 0; i < length; ++i) {
        char32_t cp = text[i];
        // The next unit is read only after the length test, so a high surrogate at the very end
        // counts as a lone one.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < length && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            // The reverse of the split above: D83D DE00 gives 0xF400 + 0x200 + 0x10000 = 0x1F600.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = kReplacement;  // a lone surrogate has no UTF-8 form
        }
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            // Three bytes carry 4, 6 and 6 bits: 0x20AC gives E2, 82 and AC.
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

// A null text becomes an empty Java string; a null result therefore means a missing environment or
// a failed creation.
jstring newString(JNIEnv* env, const char* utf8) {
    if (!env) return nullptr;
    const char* text = utf8 ? utf8 : "";
    jstring result = nullptr;
    // NewStringUTF reads modified UTF-8, which matches the standard form for ASCII but not for
    // characters of four bytes, so other text is converted to UTF-16 first.
    if (isAscii(text)) {
        result = env->NewStringUTF(text);
    } else {
        std::u16string wide = utf8ToUtf16(text);
        result = env->NewString(reinterpret_cast<const jchar*>(wide.data()), static_cast<jsize>(wide.size()));
    }
    if (clearPendingException(env, "NewString")) return nullptr;
    return result;
}

std::optional<std::string> toUtf8(JNIEnv* env, jstring text) {
    if (!env || !text) return std::nullopt;
    // Counted in UTF-16 units and passed on, because the characters need not end in a zero.
    jsize length = env->GetStringLength(text);
    const jchar* chars = env->GetStringChars(text, nullptr);
    if (!chars) {
        clearPendingException(env, "GetStringChars");
        return std::nullopt;
    }
    std::string copy = utf16ToUtf8(reinterpret_cast<const char16_t*>(chars), static_cast<std::size_t>(length));
    env->ReleaseStringChars(text, chars);
    return copy;
}

// Holds the environment of the thread that constructs it, so the object must be used and destroyed
// on that same thread.
StaticMethod::StaticMethod(const char* className, const char* name, const char* signature)
    : env_(getEnv()) {
    // Built before the checks, so a log line can name the method, in the form "a/B.go()V", even
    // when the lookup fails.
    where_ = std::string(className ? className : "?") + "." + (name ? name : "?") + (signature ? signature : "");
    if (!env_ || !className || !name || !signature) return;
    class_ = findClass(env_, className);
    if (!class_) return;
    method_ = env_->GetStaticMethodID(class_, name, signature);
    // A method that does not exist raises a Java error, which has to be cleared before the next
    // JNI call.
    if (clearPendingException(env_, where_.c_str())) method_ = nullptr;
}

StaticMethod::~StaticMethod() {
    if (!env_) return;
    // Frees the argument strings at the end of the object's life, so they remain valid through the
    // call they were made for.
    for (jobject local : locals_) env_->DeleteLocalRef(local);
    if (class_) env_->DeleteLocalRef(class_);
}

jstring StaticMethod::text(const char* utf8) { return nullableText(utf8 ? utf8 : ""); }

jstring StaticMethod::nullableText(const char* utf8) {
    // A null text is a valid argument and sets no flag; argumentFailed_ records only a string that
    // could not be created, which would otherwise look like an intended null.
    if (!method_ || !utf8) return nullptr;
    jstring s = newString(env_, utf8);
    if (!s) {
        argumentFailed_ = true;
        return nullptr;
    }
    locals_.push_back(s);
    return s;
}

// The values keep the order of the list, which must match the method's signature, since the array
// passed to JNI carries no types.
std::vector<jvalue> StaticMethod::values(std::initializer_list<Arg> args) const {
    std::vector<jvalue> out;
    out.reserve(args.size());
    for (const Arg& a : args) out.push_back(a.value);
    return out;
}

void StaticMethod::callVoid(std::initializer_list<Arg> args) {
    if (!ready()) return;
    std::vector<jvalue> v = values(args);
    env_->CallStaticVoidMethodA(class_, method_, v.data());
    clearPendingException(env_, where_.c_str());
}

bool StaticMethod::callBoolean(bool neutral, std::initializer_list<Arg> args) {
    if (!ready()) return neutral;
    std::vector<jvalue> v = values(args);
    jboolean answer = env_->CallStaticBooleanMethodA(class_, method_, v.data());
    // Checked before the answer is used, because a call that ended in an exception has no
    // meaningful return value.
    if (clearPendingException(env_, where_.c_str())) return neutral;
    return answer != JNI_FALSE;
}

// Logging can itself throw, for example when memory runs out; the catch keeps that inside, as an
// exception leaving a noexcept function ends the process.
void logEscapedException(const char* where, const char* what) noexcept {
    try {
        eng::log("jni: %s stopped a C++ exception: %s", where ? where : "?", what ? what : "?");
    } catch (...) {
    }
}

}  // namespace jni

// Records the VM when a Java VM loads the library itself (as a phone's host does).
extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    // A VM that is already recorded, such as one made by createEmbeddedVm, is kept.
    if (!jni::getJavaVM()) jni::setJavaVM(vm);
    return JNI_VERSION_1_6;
}
