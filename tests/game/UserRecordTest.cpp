/*
 * Checks how the user record starts and how it turns numbers, flags and integer lists into the
 * text kept in the key-value store. The tests write through one side and read through the other,
 * so the exact stored text is pinned down as well as the round trip. The record and the store are
 * both shared by the whole process, so they are purged around each test.
 */
#include <gtest/gtest.h>

#include "engine/base/Array.h"
#include "engine/base/FailedCheck.h"
#include "engine/base/Integer.h"
#include "engine/store/KeyValueStore.h"
#include "extension/advance/UserRecord.h"
#include "extension/utils/Base64.h"

namespace {

using engine::Array;
using engine::Integer;
using engine::KeyValueStore;

class UserRecordTest : public ::testing::Test {
protected:
    void SetUp() override {
        UserRecord::purge();
        KeyValueStore::purgeShared();
    }
    void TearDown() override {
        UserRecord::purge();
        KeyValueStore::purgeShared();
        engine::AutoreleasePool::shared().drain();
    }
    static KeyValueStore& store() { return KeyValueStore::shared(); }

    // Builds the list from autoreleased objects, which the drain in TearDown lets go.
    static Array* arrayOf(std::initializer_list<int> values) {
        Array* a = Array::create();
        for (int v : values) a->addObject(Integer::create(v));
        return a;
    }
    // The cast is unchecked, so the array must hold nothing but Integer objects.
    static std::vector<int> values(const Array* a) {
        std::vector<int> out;
        for (const auto& o : *a) out.push_back(static_cast<Integer*>(o.get())->getValue());
        return out;
    }
};

TEST_F(UserRecordTest, FirstStartWritesFirstPlayOnce) {
    EXPECT_FALSE(store().getRaw("FirstPlay").has_value());
    UserRecord::shared();
    EXPECT_EQ(store().getRaw("FirstPlay"), "false");

    // A later start must not write it again: a false value in another spelling survives.
    UserRecord::purge();
    // "0" reads as false but differs from the "false" a first start writes, so a second write
    // would show in the raw text.
    store().setStringForKey("FirstPlay", "0");
    ASSERT_FALSE(store().getBoolForKey("FirstPlay", true));
    UserRecord* record = UserRecord::shared();
    EXPECT_EQ(store().getRaw("FirstPlay"), "0");
    // One record until it is purged: asking again runs no start of its own.
    store().setStringForKey("FirstPlay", "true");
    EXPECT_EQ(UserRecord::shared(), record);
    EXPECT_EQ(store().getRaw("FirstPlay"), "true");
}

TEST_F(UserRecordTest, TypedLoadsGiveDefaultsForAbsentKeys) {
    UserRecord* r = UserRecord::shared();
    // Both start at values other than the first defaults, 60 and true, so a load that left its
    // argument alone would fail.
    int i = -1;
    bool b = false;
    r->loadInt("absent", i, 60);
    EXPECT_EQ(i, 60);
    r->loadInt("absent", i);
    EXPECT_EQ(i, 0);
    r->loadBool("absent", b, true);
    EXPECT_TRUE(b);
    r->loadBool("absent", b);
    EXPECT_FALSE(b);

    r->saveInt("gold", -42);
    r->saveBool("flag", true);
    r->loadInt("gold", i, 60);
    r->loadBool("flag", b, false);
    EXPECT_EQ(i, -42);
    EXPECT_TRUE(b);
    EXPECT_EQ(store().getRaw("gold"), "-42");
    EXPECT_EQ(store().getRaw("flag"), "true");
}

TEST_F(UserRecordTest, ArraysAreSavedAsBase64OfCommaClosedItems) {
    struct Case {
        // An initializer_list only points at its numbers; they live as long as the cases array, so
        // a Case must not be copied out of this test.
        std::initializer_list<int> items;
        const char* text;
    };
    // An empty list is stored as the word null, not as empty text. The lowest int is written as a
    // subtraction because 2147483648 does not fit an int.
    const Case cases[] = {
        {{3, 12, 5}, "3,12,5,"},
        {{}, "null"},
        {{-7}, "-7,"},
        {{0, 2147483647, -2147483647 - 1}, "0,2147483647,-2147483648,"},
    };
    UserRecord* r = UserRecord::shared();
    for (const Case& c : cases) {
        r->saveIntegerArray("arr", arrayOf(c.items));
        auto raw = store().getRaw("arr");
        ASSERT_TRUE(raw.has_value());
        EXPECT_EQ(base64Decode(*raw), c.text);
        EXPECT_EQ(*raw, base64Encode(c.text));

        Array* loaded = arrayOf({99});  // loading replaces what was there
        r->loadIntegerArray("arr", loaded);
        EXPECT_EQ(values(loaded), std::vector<int>(c.items)) << c.text;
    }
}

TEST_F(UserRecordTest, LoadingDamagedArraysKeepsOnlyClosedItems) {
    struct Case {
        std::string stored;
        std::vector<int> expected;
    };
    // In the cut case, three base64 characters carry 18 bits, enough for the two bytes "1,", so
    // only 1 is read. Numbers beyond the int range stop at its nearest limit: 99999999999 gives
    // 2147483647.
    const Case cases[] = {
        {base64Encode("4,0,7"), {4, 0}},              // the last item has no comma
        {base64Encode("4,x,,+3,"), {4, 0, 0, 3}},     // items without digits read 0
        {base64Encode("null"), {}},
        {"", {}},
        {base64Encode("1,2,").substr(0, 3) + "*" + base64Encode("3,"), {1}},  // cut at the bad char
        {base64Encode("99999999999,-99999999999,"), {2147483647, -2147483647 - 1}},
    };
    UserRecord* r = UserRecord::shared();
    for (const Case& c : cases) {
        store().setStringForKey("arr", c.stored);
        Array* loaded = Array::create();
        r->loadIntegerArray("arr", loaded);
        EXPECT_EQ(values(loaded), c.expected) << c.stored;
    }
    // Starts with an item, so ending empty proves that an absent key clears the array.
    Array* none = arrayOf({1});
    r->loadIntegerArray("never-saved", none);
    EXPECT_TRUE(none->empty());
}

TEST_F(UserRecordTest, NullArrayIsRefusedWithoutTouchingTheStore) {
    UserRecord* r = UserRecord::shared();
    store().setStringForKey("arr", "kept");
    // The count runs on across checks, so the test compares the growth: one report for the save
    // and one for the load.
    int reports = engine::failedCheckCount();
    r->saveIntegerArray("arr", nullptr);
    r->loadIntegerArray("arr", nullptr);
    EXPECT_EQ(store().getRaw("arr"), "kept");
    EXPECT_EQ(engine::failedCheckCount(), reports + 2);
}

}  // namespace
