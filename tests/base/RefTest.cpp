/*
 * The tests follow reference counts through the autorelease pool and RefPtr, using the count of
 * live objects to see when something is really freed. Each compares with a count taken at its
 * start, so objects alive before it do not matter.
 */
#include <gtest/gtest.h>

#include "engine/base/Ref.h"

namespace {

class Probe : public engine::Ref {
public:
    static Probe* create() {
        auto* p = new Probe();
        p->autorelease();
        return p;
    }
};

TEST(Ref, AutoreleasedObjectDiesAtDrainUnlessRetained) {
    auto before = engine::Ref::liveCount();
    Probe* kept = Probe::create();
    Probe::create();
    // The object now has two references, the pool's and this one; the drain takes the first and
    // leaves exactly one.
    kept->retain();
    EXPECT_EQ(engine::Ref::liveCount(), before + 2);
    engine::AutoreleasePool::shared().drain();
    EXPECT_EQ(engine::Ref::liveCount(), before + 1);
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    kept->release();
    EXPECT_EQ(engine::Ref::liveCount(), before);
}

TEST(Ref, RefPtrRetainsAndReleases) {
    auto before = engine::Ref::liveCount();
    {
        engine::RefPtr<Probe> a(Probe::create());
        // With the pool's reference gone, the counts below come from the RefPtrs alone.
        engine::AutoreleasePool::shared().drain();
        ASSERT_EQ(a->getReferenceCount(), 1u);
        engine::RefPtr<Probe> b = a;
        EXPECT_EQ(a->getReferenceCount(), 2u);
        b.reset();
        EXPECT_EQ(a->getReferenceCount(), 1u);
        a = a;  // self-assignment keeps the object
        EXPECT_EQ(a->getReferenceCount(), 1u);
    }
    EXPECT_EQ(engine::Ref::liveCount(), before);
}

}  // namespace
