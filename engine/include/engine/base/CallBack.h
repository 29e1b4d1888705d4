// CallBack: a target object and one of its member functions, called with Args (the sender, a
// dt, ...). A null target or a null member function means no call-back. It is built only from a
// member function whose parameters are exactly Args, on a class the target derives from, so a
// handler of the wrong shape does not compile. Copies share one small immutable binding.
#pragma once

#include <concepts>
#include <cstddef>
#include <memory>

#include "engine/base/Ref.h"

namespace engine {

template <class... Args>
class CallBack {
public:
    CallBack() = default;
    CallBack(std::nullptr_t) {}
    CallBack(std::nullptr_t, std::nullptr_t) {}
    template <class Owner>
    CallBack(std::nullptr_t, void (Owner::*)(Args...)) {}
    template <class Target>
        requires std::derived_from<Target, Ref>
    CallBack(Target*, std::nullptr_t) {}
    template <class Target, class Owner>
        requires std::derived_from<Target, Ref> && std::derived_from<Target, Owner>
    CallBack(Target* target, void (Owner::*method)(Args...)) {
        if (target && method) binding_ = std::make_shared<const Bound<Owner>>(target, target, method);
    }

    explicit operator bool() const { return binding_ != nullptr; }
    // The object the call goes to (null when there is no call-back); owners retain or key on it.
    Ref* target() const { return binding_ ? binding_->target : nullptr; }
    void operator()(Args... args) const {
        if (binding_) binding_->call(args...);
    }
    // Same target and same member function.
    bool operator==(const CallBack& other) const {
        if (!binding_ || !other.binding_) return binding_ == other.binding_;
        return binding_->sameAs(*other.binding_);
    }

private:
    struct Binding {
        explicit Binding(Ref* t) : target(t) {}
        virtual ~Binding() = default;
        virtual void call(Args... args) const = 0;
        virtual bool sameAs(const Binding& other) const = 0;
        Ref* target;
    };
    template <class Owner>
    struct Bound final : Binding {
        Bound(Ref* t, Owner* o, void (Owner::*m)(Args...)) : Binding(t), object(o), method(m) {}
        void call(Args... args) const override { (object->*method)(args...); }
        bool sameAs(const Binding& other) const override {
            const auto* b = dynamic_cast<const Bound*>(&other);
            return b && b->object == object && b->method == method;
        }
        Owner* object;
        void (Owner::*method)(Args...);
    };
    std::shared_ptr<const Binding> binding_;
};

// The (target, member function) pairs an API taking a CallBack<Args...> accepts; APIs that take
// the two as separate arguments use it to stay checked by the compiler.
template <class Target, class Method, class... Args>
concept CallBackParts = std::constructible_from<CallBack<Args...>, Target, Method>;

}  // namespace engine
