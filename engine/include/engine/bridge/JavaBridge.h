// JavaBridge: calls static no-argument methods of the Java host by class path, name and
// signature ("()Z" returns a bool, "()V" nothing). Once a Java VM has handed itself over
// the calls go through JNI; without one they go to functions the host registered in-process.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// A looked-up static method. found() is false when the class or the method with that
// signature does not exist; calling such a method does nothing and returns false.
// Call it on the thread that looked it up (a JNI environment belongs to one thread).
class StaticMethod {
public:
    StaticMethod();
    ~StaticMethod();
    StaticMethod(StaticMethod&&) noexcept;
    StaticMethod& operator=(StaticMethod&&) noexcept;
    StaticMethod(const StaticMethod&) = delete;
    StaticMethod& operator=(const StaticMethod&) = delete;

    bool found() const;
    explicit operator bool() const { return found(); }
    const std::string& signature() const;

    // For "()Z" methods: the method's answer; false when not found, for another
    // signature, or when the Java method threw (the exception is logged and cleared).
    bool callBoolean();
    // For "()V" methods; any method that was found may be called this way.
    void callVoid();

    struct Impl;
    explicit StaticMethod(std::unique_ptr<Impl> impl);

private:
    std::unique_ptr<Impl> impl_;
};

// Finds the host's static methods: through JNI while a Java VM is set, otherwise in the
// registry the host filled. Holds no Java objects between calls.
class JavaBridge {
public:
    // Called from JNI_OnLoad with the JavaVM*; null switches back to the in-process registry.
    static void setJavaVM(void* vm);
    static void* getJavaVM();
    // Whether this build can talk JNI at all.
    static bool hasJniSupport();

    // Class paths use slashes ("com/example/Host"). Never fails loudly: a missing class or
    // method gives a StaticMethod that is not found.
    static StaticMethod getStaticMethod(const std::string& classPath, const std::string& name,
                                        const std::string& signature);

    // In-process host methods. The function's type fixes the signature: a bool function is
    // "()Z", a void one "()V"; registering with any other signature is refused (logged,
    // returns false). Registering the same class, name and signature again replaces it.
    static bool registerStaticMethod(const std::string& classPath, const std::string& name,
                                     const std::string& signature, std::function<bool()> fn);
    static bool registerStaticMethod(const std::string& classPath, const std::string& name,
                                     const std::string& signature, std::function<void()> fn);
    static void unregisterStaticMethod(const std::string& classPath, const std::string& name,
                                       const std::string& signature);
    static void clearRegistry();

    // Starts a Java VM inside this process from the libjvm at `libjvmPath` (loaded at run time)
    // and hands it to setJavaVM; for desktop hosts that run a Java host class, and for tests.
    // `vmOptions` go to the VM as given (for example "-Xcheck:jni"). What the VM itself prints
    // goes to the engine's log, a line at a time. Only one VM per process ever: later calls
    // hand over the first VM and ignore their options. False with the reason in *error when
    // it cannot.
    static bool startEmbeddedJavaVM(const std::string& libjvmPath, const std::string& classPath,
                                    std::string* error = nullptr, const std::vector<std::string>& vmOptions = {});
    // The libjvm of $JAVA_HOME, else of the java on the PATH; empty when there is none.
    static std::string findJvmLibrary();
};

}  // namespace engine
