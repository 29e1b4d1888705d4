/*
 * Finds static Java methods without arguments and calls them, through JNI when a Java VM is set
 * and otherwise through C++ functions registered under the same class, name and signature.
 * getStaticMethod() picks the route and returns an empty StaticMethod on failure; the call methods
 * then follow the route fixed at lookup. With a VM set the registered functions are not consulted,
 * even if Java lacks the method. The VM comes from setJavaVM() or from startEmbeddedJavaVM(),
 * which loads the VM library at run time.
 */
#include "engine/bridge/JavaBridge.h"

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <tuple>
#include <variant>

#include "engine/base/Log.h"

#ifdef ENGINE_HAVE_JNI
#include <jni.h>
#endif

namespace engine {

namespace {

using Key = std::tuple<std::string, std::string, std::string>;
using HostFunction = std::variant<std::function<bool()>, std::function<void()>>;

// The lock covers lookups and edits, not the running of a host function, so such a function may
// itself register or remove methods.
struct Registry {
    std::mutex mutex;
    std::map<Key, HostFunction> methods;
};

Registry& registry() {
    static Registry r;
    return r;
}

// Null selects the host registry in getStaticMethod(). Atomic, because one thread may set it while
// another looks a method up.
std::atomic<void*> g_vm{nullptr};

// "()Z" -> 'Z'; 0 when the method takes arguments or the text is not a signature.
char noArgReturnType(const std::string& signature) {
    // "()Ljava/lang/String;" gives 'L', while "(I)V" gives 0.
    if (signature.size() < 3 || signature.compare(0, 2, "()") != 0) return 0;
    return signature[2];
}

std::string describe(const std::string& classPath, const std::string& name, const std::string& signature) {
    return classPath + "." + name + signature;
}

}  // namespace

// One resolved method: isHost tells whether host or the JNI fields are in use. env and the local
// reference cls belong to the thread that did the lookup, so a JNI method must be called and
// destroyed on that thread, and not kept after a native call from Java has returned.
struct StaticMethod::Impl {
    std::string signature;
    std::string what;  // for log lines
    HostFunction host;
    bool isHost = false;
#ifdef ENGINE_HAVE_JNI
    JNIEnv* env = nullptr;
    jclass cls = nullptr;
    jmethodID method = nullptr;
    ~Impl() {
        // env stays null for a host method. A native thread that does not return to Java would
        // otherwise pile up local references.
        if (env && cls) env->DeleteLocalRef(cls);
    }

    // A Java exception must not stay pending: the next JNI call would abort the VM.
    bool clearException() {
        if (!env->ExceptionCheck()) return false;
        engine::log("java bridge: %s threw an exception", what.c_str());
        // Prints the Java stack trace, so it must come before the exception is cleared.
        env->ExceptionDescribe();
        env->ExceptionClear();
        return true;
    }

    // Only a boolean method can give true; other types are called for their effect, and false
    // comes back.
    bool callJni(bool wantResult) {
        switch (signature.back()) {
        case 'Z': {
            jboolean r = env->CallStaticBooleanMethod(cls, method);
            // clearException() stands first: r means nothing after a throw, and the exception has
            // to be cleared even when no result is wanted.
            return !clearException() && r == JNI_TRUE && wantResult;
        }
        case 'V': env->CallStaticVoidMethod(cls, method); break;
        case 'B': env->CallStaticByteMethod(cls, method); break;
        case 'C': env->CallStaticCharMethod(cls, method); break;
        case 'S': env->CallStaticShortMethod(cls, method); break;
        case 'I': env->CallStaticIntMethod(cls, method); break;
        case 'J': env->CallStaticLongMethod(cls, method); break;
        case 'F': env->CallStaticFloatMethod(cls, method); break;
        case 'D': env->CallStaticDoubleMethod(cls, method); break;
        default: {  // an object or array
            jobject o = env->CallStaticObjectMethod(cls, method);
            // The object is not used; freeing it at once keeps repeated calls from filling the
            // table of local references.
            if (o) env->DeleteLocalRef(o);
        }
        }
        clearException();
        return false;
    }
#endif
};

// Defined here, where Impl is complete, because unique_ptr needs the full type to destroy it.
StaticMethod::StaticMethod() = default;
StaticMethod::StaticMethod(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
StaticMethod::~StaticMethod() = default;
StaticMethod::StaticMethod(StaticMethod&&) noexcept = default;
StaticMethod& StaticMethod::operator=(StaticMethod&&) noexcept = default;

bool StaticMethod::found() const { return impl_ != nullptr; }

const std::string& StaticMethod::signature() const {
    // Gives the returned reference something lasting to point at when no method was found.
    static const std::string none;
    return impl_ ? impl_->signature : none;
}

// False can mean a Java false, an exception, a missing method or another return type; found()
// singles out the missing method.
bool StaticMethod::callBoolean() {
    if (!impl_) return false;
    if (noArgReturnType(impl_->signature) != 'Z') {
        engine::log("java bridge: %s does not return a boolean", impl_->what.c_str());
        return false;
    }
    // std::get cannot throw here: registerHost() accepts "()Z" for bool functions only, and the
    // signature was checked above.
    if (impl_->isHost) return std::get<std::function<bool()>>(impl_->host)();
#ifdef ENGINE_HAVE_JNI
    return impl_->callJni(true);
#else
    return false;
#endif
}

void StaticMethod::callVoid() {
    if (!impl_) return;
    if (impl_->isHost) {
        // Runs whichever function type is stored; a boolean result is dropped.
        std::visit([](auto& fn) { fn(); }, impl_->host);
        return;
    }
#ifdef ENGINE_HAVE_JNI
    impl_->callJni(false);
#endif
}

// ---------------------------------------------------------------------------------------

void JavaBridge::setJavaVM(void* vm) { g_vm.store(vm); }
void* JavaBridge::getJavaVM() { return g_vm.load(); }

// Tells what was compiled in, not whether a VM is running.
bool JavaBridge::hasJniSupport() {
#ifdef ENGINE_HAVE_JNI
    return true;
#else
    return false;
#endif
}

namespace {

#ifdef ENGINE_HAVE_JNI
// A thread the bridge attached stays attached for its later calls and is detached when it
// ends, so that the VM does not keep a dead thread.
struct AttachedThread {
    // Stays null in a thread that something else attached, which is then left attached.
    JavaVM* vm = nullptr;
    ~AttachedThread() {
        if (vm) vm->DetachCurrentThread();
    }
};
thread_local AttachedThread t_attached;

// Gets the JNI environment of this thread, attaching the thread if needed, then resolves the class
// and the method. A missing class or method gives null without a log line.
std::unique_ptr<StaticMethod::Impl> lookUpJni(JavaVM* vm, const std::string& classPath, const std::string& name,
                                              const std::string& signature) {
    JNIEnv* env = nullptr;
    // An environment is valid in one thread only, so each lookup asks for it again.
    jint rc = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_4);
    if (rc == JNI_EDETACHED) {
        if (vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) {
            engine::log("java bridge: cannot attach this thread to the Java VM");
            return nullptr;
        }
        t_attached.vm = vm;
    } else if (rc != JNI_OK) {
        engine::log("java bridge: the Java VM gives no JNI environment (error %d)", static_cast<int>(rc));
        return nullptr;
    }
    // JNI wants slashes in the name, as in java/lang/String. In an attached thread without a Java
    // caller it searches with the system class loader.
    jclass cls = env->FindClass(classPath.c_str());
    if (!cls) {
        // A failed lookup leaves a Java exception pending, which must be cleared before other JNI
        // calls.
        env->ExceptionClear();
        return nullptr;
    }
    jmethodID method = env->GetStaticMethodID(cls, name.c_str(), signature.c_str());
    if (!method) {
        env->ExceptionClear();
        // No Impl owns cls yet, so it is freed by hand; after success the destructor of Impl does
        // it.
        env->DeleteLocalRef(cls);
        return nullptr;
    }
    auto impl = std::make_unique<StaticMethod::Impl>();
    impl->env = env;
    impl->cls = cls;
    impl->method = method;
    return impl;
}
#endif

}  // namespace

StaticMethod JavaBridge::getStaticMethod(const std::string& classPath, const std::string& name,
                                         const std::string& signature) {
    const std::string what = describe(classPath, name, signature);
    // Refused early, because the calls made later pass no arguments.
    if (noArgReturnType(signature) == 0) {
        engine::log("java bridge: %s: only methods without arguments can be called", what.c_str());
        return {};
    }
    std::unique_ptr<StaticMethod::Impl> impl;
    if (void* vm = g_vm.load()) {
#ifdef ENGINE_HAVE_JNI
        impl = lookUpJni(static_cast<JavaVM*>(vm), classPath, name, signature);
#else
        (void)vm;
        engine::log("java bridge: a Java VM was handed over but this build has no JNI support");
#endif
    } else {
        std::lock_guard<std::mutex> lock(registry().mutex);
        // The three strings must match those registered exactly; dots and slashes are not
        // converted.
        auto it = registry().methods.find(Key{classPath, name, signature});
        if (it != registry().methods.end()) {
            impl = std::make_unique<StaticMethod::Impl>();
            impl->host = it->second;  // a copy: the host may re-register while it runs
            impl->isHost = true;
        }
    }
    if (!impl) return {};
    // Needed on both routes: callBoolean() checks the signature again, and log lines use what.
    impl->signature = signature;
    impl->what = what;
    return StaticMethod(std::move(impl));
}

namespace {
// Both overloads end here. A refusal is logged and leaves an earlier registration in place.
bool registerHost(const std::string& classPath, const std::string& name, const std::string& signature,
                  char expectedReturn, HostFunction fn, bool empty) {
    const std::string what = describe(classPath, name, signature);
    if (empty) {
        engine::log("java bridge: no function given for %s", what.c_str());
        return false;
    }
    // callBoolean() picks the function type by signature alone, so a bool function must come with
    // exactly "()Z" and a void one with "()V".
    if (signature != std::string("()") + expectedReturn) {
        engine::log("java bridge: %s cannot be registered: a %s function has the signature ()%c", what.c_str(),
                    expectedReturn == 'Z' ? "bool" : "void", expectedReturn);
        return false;
    }
    std::lock_guard<std::mutex> lock(registry().mutex);
    // Replaces an earlier function under the same key; a StaticMethod already handed out keeps its
    // own copy.
    registry().methods[Key{classPath, name, signature}] = std::move(fn);
    return true;
}
}  // namespace

bool JavaBridge::registerStaticMethod(const std::string& classPath, const std::string& name,
                                      const std::string& signature, std::function<bool()> fn) {
    // Tested before the call: arguments are evaluated in no fixed order, so a test among them
    // could see fn after the move.
    bool empty = !fn;
    return registerHost(classPath, name, signature, 'Z', std::move(fn), empty);
}

bool JavaBridge::registerStaticMethod(const std::string& classPath, const std::string& name,
                                      const std::string& signature, std::function<void()> fn) {
    bool empty = !fn;
    return registerHost(classPath, name, signature, 'V', std::move(fn), empty);
}

void JavaBridge::unregisterStaticMethod(const std::string& classPath, const std::string& name,
                                        const std::string& signature) {
    std::lock_guard<std::mutex> lock(registry().mutex);
    registry().methods.erase(Key{classPath, name, signature});
}

void JavaBridge::clearRegistry() {
    std::lock_guard<std::mutex> lock(registry().mutex);
    registry().methods.clear();
}

// ---------------------------------------------------------------------------------------

std::string JavaBridge::findJvmLibrary() {
    // Gives the library's path if it is readable under this Java home, otherwise an empty string.
    auto usable = [](const std::string& home) {
        std::string lib = home + "/lib/server/libjvm.so";
        return ::access(lib.c_str(), R_OK) == 0 ? lib : std::string();
    };
    // A JAVA_HOME without a readable library is passed over, and the search goes on through PATH.
    if (const char* home = std::getenv("JAVA_HOME"); home && *home) {
        if (auto lib = usable(home); !lib.empty()) return lib;
    }
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "";
    size_t start = 0;
    // For "/a:/b", of length 5, start takes the values 0 and 3 and ends the loop at 6. An unset
    // PATH gives one empty entry, which is skipped.
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        std::string java = dirs.substr(start, end - start) + "/java";
        char real[PATH_MAX];
        // realpath follows links, so a java link in a shared directory leads to the real program:
        // /opt/jdk/bin/java gives /opt/jdk/bin and then the home /opt/jdk.
        if (end > start && ::access(java.c_str(), X_OK) == 0 && ::realpath(java.c_str(), real)) {
            std::string bin = real;
            bin = bin.substr(0, bin.rfind('/'));            // .../bin
            std::string home = bin.substr(0, bin.rfind('/'));  // the JDK
            if (auto lib = usable(home); !lib.empty()) return lib;
        }
        start = end + 1;
    }
    return {};
}

#ifdef ENGINE_HAVE_JNI
namespace {
// The VM prints in pieces (a warning, then its end of line, from any of its threads); whole
// lines go to the log.
jint JNICALL logVmOutput(FILE*, const char* format, va_list args) {
    static std::mutex mutex;
    // Holds text that has no end of line yet, shared by the threads of the VM and so guarded by
    // mutex.
    static std::string pending;
    char buffer[1024];
    const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    if (n < 0) return n;
    std::lock_guard<std::mutex> lock(mutex);
    // vsnprintf returns the length it wanted, which can exceed the buffer; at most 1023 characters
    // were really written.
    pending.append(buffer, std::min<size_t>(size_t(n), sizeof buffer - 1));
    // "warn" followed by "ing\n" is logged once, as "warning"; a piece without an end of line
    // waits in pending.
    for (size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1))
        engine::log("java vm: %s", pending.substr(0, end).c_str());
    return n;
}
}  // namespace
#endif

// Starts at most one VM per process and stores it for getStaticMethod(). A failed attempt leaves
// started null, so a later call tries again.
bool JavaBridge::startEmbeddedJavaVM(const std::string& libjvmPath, const std::string& classPath,
                                     std::string* error, const std::vector<std::string>& vmOptions) {
    // Returns false so that an error path can report and leave in one statement.
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        engine::log("java bridge: %s", why.c_str());
        return false;
    };
#ifdef ENGINE_HAVE_JNI
    static std::mutex startMutex;
    static JavaVM* started = nullptr;
    std::lock_guard<std::mutex> lock(startMutex);
    // The running VM is used again, and the paths and options of this call are ignored. It is
    // stored anew because setJavaVM() may have changed the pointer meanwhile.
    if (started) {
        setJavaVM(started);
        return true;
    }
    // RTLD_NOW makes unresolved symbols fail here instead of at a later call.
    void* lib = ::dlopen(libjvmPath.c_str(), RTLD_NOW | RTLD_GLOBAL);
    if (!lib) return fail("cannot load " + libjvmPath + ": " + ::dlerror());
    using CreateFn = jint (*)(JavaVM**, void**, void*);
    auto create = reinterpret_cast<CreateFn>(::dlsym(lib, "JNI_CreateJavaVM"));
    if (!create) return fail(libjvmPath + " has no JNI_CreateJavaVM");

    // The options hold plain pointers into cp and vmOptions, not copies, so both must live until
    // create() returns.
    std::string cp = "-Djava.class.path=" + classPath;
    // -Xrs leaves SIGINT/SIGTERM to the host program.
    std::vector<JavaVMOption> options = {{const_cast<char*>("-Xrs"), nullptr},
                                         {const_cast<char*>("-Djava.awt.headless=true"), nullptr},
                                         {const_cast<char*>("vfprintf"), reinterpret_cast<void*>(&logVmOutput)}};
    if (!classPath.empty()) options.push_back({const_cast<char*>(cp.c_str()), nullptr});
    for (const std::string& o : vmOptions) options.push_back({const_cast<char*>(o.c_str()), nullptr});
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = jint(options.size());
    args.options = options.data();
    // An unknown option makes the start fail instead of being skipped, so a mistyped entry in
    // vmOptions is noticed.
    args.ignoreUnrecognized = JNI_FALSE;
    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;
    // Success also attaches the calling thread. env is not kept, since lookUpJni() asks for the
    // environment of its own thread.
    jint rc = create(&vm, reinterpret_cast<void**>(&env), &args);
    if (rc != JNI_OK) return fail("the Java VM from " + libjvmPath + " did not start (error " + std::to_string(rc) + ")");
    started = vm;
    setJavaVM(vm);
    return true;
#else
    (void)vmOptions;
    return fail("this build has no JNI support; cannot start " + libjvmPath + " (class path '" + classPath + "')");
#endif
}

}  // namespace engine
