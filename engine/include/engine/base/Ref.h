// Ref: intrusive reference counting shared by every engine object, the autorelease pool that
// the director drains at the end of each frame, and RefPtr for members and containers.
// A new Ref starts with a count of 1 owned by its creator; create() functions hand that
// reference to the pool with autorelease().
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace engine {

class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    void retain();
    void release();
    // Gives up one reference at the next drain of the autorelease pool.
    Ref* autorelease();
    unsigned getReferenceCount() const { return refCount_; }

    // Number of Ref objects alive right now; tests compare it before and after.
    static std::size_t liveCount();

protected:
    Ref();
    virtual ~Ref();

private:
    unsigned refCount_ = 1;
};

class AutoreleasePool {
public:
    static AutoreleasePool& shared();
    void add(Ref* object);
    // Releases everything added so far; objects added while draining wait for the next drain.
    void drain();
    std::size_t size() const { return objects_.size(); }

private:
    std::vector<Ref*> objects_;
};

// Owning pointer that retains what it holds.
template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(T* p) : p_(p) { if (p_) p_->retain(); }
    RefPtr(const RefPtr& o) : p_(o.p_) { if (p_) p_->retain(); }
    RefPtr(RefPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    template <class U>
    RefPtr(const RefPtr<U>& o) : p_(o.get()) { if (p_) p_->retain(); }
    ~RefPtr() { if (p_) p_->release(); }

    RefPtr& operator=(const RefPtr& o) { reset(o.p_); return *this; }
    RefPtr& operator=(RefPtr&& o) noexcept {
        if (this != &o) { T* old = p_; p_ = std::exchange(o.p_, nullptr); if (old) old->release(); }
        return *this;
    }
    RefPtr& operator=(T* p) { reset(p); return *this; }

    void reset(T* p = nullptr) {
        if (p) p->retain();
        T* old = p_;
        p_ = p;
        if (old) old->release();
    }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    bool operator==(const RefPtr& o) const { return p_ == o.p_; }
    bool operator==(const T* o) const { return p_ == o; }

private:
    T* p_ = nullptr;
};

}  // namespace engine
