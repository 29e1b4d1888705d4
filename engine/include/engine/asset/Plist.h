// XML property lists (dict, array, string, integer, real, true, false, data, date) read into
// and written from Value.
#pragma once

#include <optional>
#include <string>

#include "engine/base/Value.h"

namespace engine {

// On failure returns nothing and puts "file: what was wrong" into *error when given.
std::optional<Value> readPlistFile(const std::string& path, std::string* error = nullptr);
std::optional<Value> readPlistString(const std::string& xml, std::string* error = nullptr,
                                     const std::string& nameForMessages = "<memory>");
std::string writePlistString(const Value& root);
bool writePlistFile(const Value& root, const std::string& path, std::string* error = nullptr);

}  // namespace engine
