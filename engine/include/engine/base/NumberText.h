// NumberText: real numbers from and to text exactly as std::from_chars and std::to_chars read
// and write them (no locale, no leading space or plus, the shortest text that reads back the
// same), also with a standard library that lacks their floating-point forms (the web build's).
#pragma once

#include <charconv>

namespace engine {

std::from_chars_result readNumber(const char* first, const char* last, double& out);
std::from_chars_result readNumber(const char* first, const char* last, float& out);
std::to_chars_result writeNumber(char* first, char* last, double value);

// The same through the C library, which the above fall back on without the standard forms;
// built everywhere so that tests hold it to them.
namespace portable {
std::from_chars_result readNumber(const char* first, const char* last, double& out);
std::from_chars_result readNumber(const char* first, const char* last, float& out);
std::to_chars_result writeNumber(char* first, char* last, double value);
}  // namespace portable

}  // namespace engine
