/*
 * Reference counting inside the object, with a pool for delayed releases: autorelease() hands one
 * reference to the pool, and drain() gives it up.
 */
#include "engine/base/Ref.h"

#include <cassert>

namespace engine {

namespace {
std::size_t g_live = 0;
}

Ref::Ref() { ++g_live; }
Ref::~Ref() { --g_live; }

std::size_t Ref::liveCount() { return g_live; }

void Ref::retain() {
    assert(refCount_ > 0 && "retain of a freed object");
    ++refCount_;
}

void Ref::release() {
    assert(refCount_ > 0 && "release of a freed object");
    if (--refCount_ == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::shared().add(this);
    return this;
}

AutoreleasePool& AutoreleasePool::shared() {
    static AutoreleasePool pool;
    return pool;
}

void AutoreleasePool::add(Ref* object) { objects_.push_back(object); }

void AutoreleasePool::drain() {
    std::vector<Ref*> batch;
    // Swapped out first: a destructor may autorelease more objects, which then wait for the next
    // drain.
    batch.swap(objects_);
    for (Ref* o : batch) o->release();
}

}  // namespace engine
