/*
 * These tests pin down how the containers own and order their objects. Elements come from create
 * with a reference held by the autorelease pool, so draining the pool leaves the container as
 * their only owner, and the live object count then shows whether removal and destruction really
 * free them. The pool is shared by the whole process, which is why tests drain it before they
 * finish.
 */
#include <gtest/gtest.h>

#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Integer.h"

namespace {

using engine::Array;
using engine::AutoreleasePool;
using engine::Integer;
using engine::Ref;

TEST(Array, RetainsItsObjectsAndReleasesThemOnRemoval) {
    auto before = Ref::liveCount();
    {
        engine::RefPtr<Array> a(Array::create());
        Integer* one = Integer::create(1);
        a->addObject(one);
        a->addObject(Integer::create(2));
        a->addObject(nullptr);
        AutoreleasePool::shared().drain();
        ASSERT_EQ(a->count(), 2u);  // the null was refused
        EXPECT_EQ(a->at<Integer>(0)->getValue(), 1);
        EXPECT_EQ(a->at<Integer>(1)->getValue(), 2);
        EXPECT_EQ(a->objectAtIndex(2), nullptr);
        EXPECT_EQ(a->at<Array>(0), nullptr);  // wrong type gives nothing

        a->removeObject(one);  // frees it: the array held the last reference
        // Two objects remain above the starting count: the array itself and the Integer holding 2.
        EXPECT_EQ(Ref::liveCount(), before + 2);
        ASSERT_EQ(a->count(), 1u);
        EXPECT_EQ(a->at<Integer>(0)->getValue(), 2);
    }
    EXPECT_EQ(Ref::liveCount(), before);
}

TEST(Array, InsertRemoveAndCopyKeepOrder) {
    engine::RefPtr<Array> a(Array::create());
    for (int v : {1, 3}) a->addObject(Integer::create(v));
    // The list grows from 1, 3 to 1, 2, 3 here, then to 1, 2, 3, 4, and is doubled by adding
    // itself.
    a->insertObject(Integer::create(2), 1);
    a->insertObject(Integer::create(4), 99);  // past the end appends
    a->addObjectsFromArray(a.get());          // adding itself doubles it
    auto values = [](const Array* arr) {
        std::vector<int> out;
        for (const auto& o : *arr) out.push_back(static_cast<Integer*>(o.get())->getValue());
        return out;
    };
    EXPECT_EQ(values(a.get()), (std::vector<int>{1, 2, 3, 4, 1, 2, 3, 4}));

    engine::RefPtr<Array> copy(Array::createWithArray(a.get()));
    // Removing the last 4 and the first 1 must leave the copy at eight entries, since it has its
    // own list of the shared objects.
    a->removeLastObject();
    a->removeObjectAtIndex(0);
    a->removeObjectAtIndex(42);  // out of range: nothing
    EXPECT_EQ(values(a.get()), (std::vector<int>{2, 3, 4, 1, 2, 3}));
    EXPECT_EQ(values(copy.get()), (std::vector<int>{1, 2, 3, 4, 1, 2, 3, 4}));
    EXPECT_EQ(copy->objectAtIndex(0), copy->objectAtIndex(4));  // same objects, not copies
    AutoreleasePool::shared().drain();
}

TEST(Dictionary, MissingKeyGivesNullValue) {
    engine::RefPtr<engine::Dictionary> d(engine::Dictionary::createWithValueMap({{"time", "120"}}));
    EXPECT_EQ(d->valueForKey("time").asInt(), 120);
    EXPECT_TRUE(d->valueForKey("absent").isNull());
    d->removeKey("time");
    EXPECT_EQ(d->count(), 0u);
    AutoreleasePool::shared().drain();
}

}  // namespace
