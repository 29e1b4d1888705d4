/*
 * The tests fix how a Value converts between text, numbers and maps, and what it gives when a
 * conversion or lookup fails.
 */
#include <gtest/gtest.h>

#include "engine/base/Value.h"

using engine::Value;

TEST(Value, IntegerTextConvertsLikeDataFilesNeed) {
    struct Case { Value v; int asInt; float asFloat; std::string asString; };
    const Case cases[] = {
        {Value("120"), 120, 120.f, "120"},
        {Value(" 7"), 7, 7.f, " 7"},
        {Value("2.5"), 2, 2.5f, "2.5"},
        {Value("abc"), -1, -1.f, "abc"},
        {Value(42), 42, 42.f, "42"},
        {Value(0.1), 0, 0.1f, "0.1"},
        {Value(true), 1, 1.f, "true"},
        {Value(), -1, -1.f, ""},
    };
    // The fallback of -1 separates failure from a real zero: 0.1 truncates to 0, while "abc" and
    // the empty Value give -1. Text is returned as written, so " 7" keeps its space.
    for (const auto& c : cases) {
        EXPECT_EQ(c.v.asInt(-1), c.asInt) << c.v.asString();
        EXPECT_FLOAT_EQ(c.v.asFloat(-1), c.asFloat) << c.v.asString();
        EXPECT_EQ(c.v.asString(), c.asString);
    }
}

TEST(Value, MapLookupOfMissingKeyOrNonMapIsNull) {
    engine::ValueMap m{{"time", Value("90")}};
    Value v(m);
    EXPECT_EQ(v["time"].asInt(), 90);
    EXPECT_TRUE(v["nope"].isNull());
    EXPECT_TRUE(Value(3)["time"].isNull());
    EXPECT_TRUE(Value(3).asValueMap().empty());
}
