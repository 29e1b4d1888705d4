// XML property lists (dict, array, string, integer, real, true, false, data, date) read into
// and written from Value. Reading never fetches the doctype and rejects binary plists; writing
// is deterministic (dictionaries in key order, tabs, one element per line).
#pragma once

#include <optional>
#include <string>

#include "engine/base/Value.h"

namespace engine {

// On failure returns nothing and puts "file: what was wrong" into *error when given, or logs
// that line when not, so a failure is reported exactly once. Relative paths go through FileUtils.
std::optional<Value> readPlistFile(const std::string& path, std::string* error = nullptr);
std::optional<Value> readPlistString(const std::string& xml, std::string* error = nullptr,
                                     const std::string& nameForMessages = "<memory>");
// Null values have no plist form and are left out.
std::string writePlistString(const Value& root);
// Creates missing folders and replaces the file atomically.
bool writePlistFile(const Value& root, const std::string& path, std::string* error = nullptr);

}  // namespace engine
