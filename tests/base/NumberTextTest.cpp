/*
 * Runs the same inputs through engine::portable and the standard charconv calls and compares the
 * outcomes, so no expected values are written out by hand. Reading is compared on error code,
 * stopping point and value, for double and float. Writing is compared as text for doubles, with a
 * separate check on a short buffer.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "engine/base/NumberText.h"

namespace {

// The web build reads the game's property lists and sprite sheets through the portable
// forms; they must read and write exactly as the standard forms do here.
template <typename T>
void expectSameReading(const std::string& text) {
    // No listed text reads as -7, so a failed read that still stored something shows up.
    T standard = T(-7), portable = T(-7);
    const char* b = text.data();
    const char* e = b + text.size();
    const auto s = std::from_chars(b, e, standard);
    const auto p = engine::portable::readNumber(b, e, portable);
    EXPECT_EQ(p.ec, s.ec) << "'" << text << "'";
    EXPECT_EQ(p.ptr - b, s.ptr - b) << "'" << text << "': where reading stops";
    if (s.ec == std::errc()) {
        // NaN never equals itself, so EXPECT_EQ would fail even when both readers agree.
        if (std::isnan(standard)) EXPECT_TRUE(std::isnan(portable)) << "'" << text << "'";
        else EXPECT_EQ(portable, standard) << "'" << text << "'";
    } else {
        EXPECT_EQ(portable, T(-7)) << "'" << text << "': a failed read leaves the value alone";
    }
}

TEST(NumberTextTest, PortableReadingMatchesFromChars) {
    const char* texts[] = {"0", "1", "-1", "3.25", "-0.5", "1e5", "1E-5", "2.5e+3", ".5", "5.", "0.1",
                           "12abc", "1.5,2", "1e", "1e+", "-", "", "abc", " 1", "\t1", "+1", "0x10", "-0x1p3",
                           "inf", "-infinity", "nan", "1e400", "-1e400", "1e39", "340282346638528859811704183484516925440",
                           "4.9e-324", "1e-400", "1e-40", "123456789012345678901234567890"};
    for (const char* t : texts) {
        // The type decides the outcome for some texts: 1e39 fits a double but is out of range for
        // a float.
        expectSameReading<double>(t);
        expectSameReading<float>(t);
    }
}

TEST(NumberTextTest, PortableWritingMatchesToChars) {
    const double values[] = {0.0, -0.0, 1, -1, 100, 1234.5, 0.1, 1.0 / 3, 2.0 / 3, 1e20, 1e15, 1e16, 1e-5, 0.001,
                             123456789, 5e-324, std::numeric_limits<double>::max(), -2.5e-7, 42.125, 1e100,
                             std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
    for (double v : values) {
        char a[64], b[64];
        const auto s = std::to_chars(a, a + sizeof a, v);
        const auto p = engine::portable::writeNumber(b, b + sizeof b, v);
        ASSERT_EQ(p.ec, std::errc());
        // to_chars writes no terminating null, so the returned end pointer bounds each string.
        EXPECT_EQ(std::string(b, p.ptr), std::string(a, s.ptr)) << v;
    }
    // "1234.5" needs six characters, so three cannot hold it.
    char tiny[3];
    EXPECT_EQ(engine::portable::writeNumber(tiny, tiny + sizeof tiny, 1234.5).ec, std::errc::value_too_large);
}

}  // namespace
