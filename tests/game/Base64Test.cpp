#include <gtest/gtest.h>

#include "extension/utils/Base64.h"

namespace {

// The test vectors of RFC 4648, section 10.
TEST(Base64, StandardVectorsRoundTrip) {
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},           {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
    };
    for (auto [plain, encoded] : cases) {
        EXPECT_EQ(base64Encode(plain), encoded) << plain;
        EXPECT_EQ(base64Decode(encoded), plain) << encoded;
    }
}

TEST(Base64, HighBytesUseTheWholeAlphabet) {
    std::string bytes = {char(0xfb), char(0xff), char(0xbf)};
    EXPECT_EQ(base64Encode(bytes), "+/+/");
    EXPECT_EQ(base64Decode("+/+/"), bytes);
}

TEST(Base64, DecodingKeepsWhatCameBeforeTheFirstBadCharacter) {
    const std::pair<const char*, const char*> cases[] = {
        {"Zm9vYmFy", "foobar"},
        {"Zm9v*mFy", "foo"},      // a foreign character ends the data
        {"Zm9vYg==Zm9v", "foob"}, // so does padding, even with more after it
        {"Zm9vY", "foo"},         // a lone trailing character carries no whole byte
        {"Zm9vYmE", "fooba"},     // missing padding is no loss
        {"Zm 9v", "f"},
        {"=Zm9v", ""},
    };
    for (auto [encoded, plain] : cases) EXPECT_EQ(base64Decode(encoded), plain) << encoded;
}

}  // namespace
