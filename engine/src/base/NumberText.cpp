#include "engine/base/NumberText.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace engine {

namespace portable {

namespace {

// strtod with from_chars' rules on top: it would also take leading space, a plus and
// hexadecimal, which from_chars reads as a plain "0" followed by other text. The C libraries
// this runs on read one decimal point whatever the locale.
template <typename T, typename Parse>
std::from_chars_result readWith(const char* first, const char* last, T& out, Parse parse) {
    if (first == last || *first == '+' || std::strchr(" \t\n\v\f\r", *first)) return {first, std::errc::invalid_argument};
    std::string text(first, last);
    const char* digits = text.c_str() + (text[0] == '-' ? 1 : 0);
    if (digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) text.resize(size_t(digits - text.c_str()) + 1);
    char* end = nullptr;
    errno = 0;
    const T value = parse(text.c_str(), &end);
    if (end == text.c_str()) return {first, std::errc::invalid_argument};
    const char* stop = first + (end - text.c_str());
    // Past the range either way; a number too small for the full precision still reads.
    if (errno == ERANGE && (std::isinf(value) || value == 0)) return {stop, std::errc::result_out_of_range};
    out = value;
    return {stop, std::errc()};
}

}  // namespace

std::from_chars_result readNumber(const char* first, const char* last, double& out) {
    return readWith(first, last, out, [](const char* s, char** e) { return std::strtod(s, e); });
}
std::from_chars_result readNumber(const char* first, const char* last, float& out) {
    return readWith(first, last, out, [](const char* s, char** e) { return std::strtof(s, e); });
}

std::to_chars_result writeNumber(char* first, char* last, double value) {
    char buf[400];
    int n = std::snprintf(buf, sizeof buf, "%.17g", value);
    if (std::isfinite(value)) {
        // The fewest significant digits that read back as the same number, then whichever of
        // the plain and the exponent form is shorter (the plain one on a tie), as to_chars does.
        int digits = 1;
        char sci[40];
        for (; digits < 17; ++digits) {
            std::snprintf(sci, sizeof sci, "%.*e", digits - 1, value);
            if (std::strtod(sci, nullptr) == value) break;
        }
        const int sciLength = std::snprintf(sci, sizeof sci, "%.*e", digits - 1, value);
        const int exponent = std::atoi(std::strchr(sci, 'e') + 1);
        const int decimals = std::max(0, digits - 1 - exponent);
        n = std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
        if (sciLength < n) n = std::snprintf(buf, sizeof buf, "%s", sci);
    }
    if (n < 0 || n > last - first) return {last, std::errc::value_too_large};
    std::memcpy(first, buf, size_t(n));
    return {first + n, std::errc()};
}

}  // namespace portable

#if defined(__cpp_lib_to_chars)
std::from_chars_result readNumber(const char* first, const char* last, double& out) {
    return std::from_chars(first, last, out);
}
std::from_chars_result readNumber(const char* first, const char* last, float& out) {
    return std::from_chars(first, last, out);
}
std::to_chars_result writeNumber(char* first, char* last, double value) { return std::to_chars(first, last, value); }
#else
std::from_chars_result readNumber(const char* first, const char* last, double& out) {
    return portable::readNumber(first, last, out);
}
std::from_chars_result readNumber(const char* first, const char* last, float& out) {
    return portable::readNumber(first, last, out);
}
std::to_chars_result writeNumber(char* first, char* last, double value) {
    return portable::writeNumber(first, last, value);
}
#endif

}  // namespace engine
