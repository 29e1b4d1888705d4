#include "extension/advance/UserRecord.h"

#include <climits>
#include <cstdlib>
#include <optional>

#include "engine/base/Array.h"
#include "engine/base/FailedCheck.h"
#include "engine/base/Integer.h"
#include "engine/base/Log.h"
#include "engine/base/Value.h"
#include "engine/store/KeyValueStore.h"
#include "extension/utils/Base64.h"

UserRecord* UserRecord::m_pSingle = nullptr;

namespace {

engine::KeyValueStore& store() { return engine::KeyValueStore::shared(); }

// A null array is a caller's mistake: it is reported and the save is left untouched, where
// stopping the program would lose the player's progress.
bool checkArray(const char* function, int line, const std::string& key, const engine::Array* array) {
    if (array) return true;
    engine::log("UserRecord::%s: no array given for key \"%s\"", function, key.c_str());
    engine::reportFailedCheck("Classes/extension/advance/UserRecord", function, line);
    return false;
}

// What integerArrayText writes: "null", or items of an optional minus and digits, each closed
// by a comma.
bool isIntegerArrayText(const std::string& text) {
    if (text == "null") return true;
    if (text.empty() || text.back() != ',') return false;
    std::size_t start = 0;
    for (std::size_t comma = text.find(','); comma != std::string::npos;
         start = comma + 1, comma = text.find(',', start)) {
        const std::size_t digits = text[start] == '-' ? start + 1 : start;
        if (comma == digits) return false;
        for (std::size_t i = digits; i < comma; ++i)
            if (text[i] < '0' || text[i] > '9') return false;
    }
    return true;
}

// Only what the saves write: an optional minus and digits, nothing around them.
bool isWholeNumber(const std::string& t) {
    const std::size_t digits = !t.empty() && t[0] == '-' ? 1 : 0;
    return t.size() != digits && t.find_first_not_of("0123456789", digits) == std::string::npos;
}

// The usual decimal reading (sign and digits, 0 when there are none), clamped to int so that
// a damaged save cannot overflow.
int decimalValue(const std::string& item) {
    long long v = std::strtoll(item.c_str(), nullptr, 10);
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

}  // namespace

UserRecord* UserRecord::shared() {
    if (!m_pSingle) {
        m_pSingle = new UserRecord();
        m_pSingle->init();
    }
    return m_pSingle;
}

void UserRecord::purge() {
    delete m_pSingle;
    m_pSingle = nullptr;
}

void UserRecord::init() {
    bool first = true;
    loadBool("FirstPlay", first, true);
    if (first) {
        saveBool("FirstPlay", false);
        over();
    }
}

void UserRecord::saveInt(const std::string& key, int value) { store().setIntegerForKey(key, value); }

bool UserRecord::loadInt(const std::string& key, int& value, int defaultValue) {
    value = defaultValue;
    const std::optional<std::string> raw = store().getRaw(key);
    if (!raw) return true;
    if (!isWholeNumber(*raw)) return false;
    value = decimalValue(*raw);
    return true;
}

void UserRecord::saveInt64(const std::string& key, int64_t value) { store().setStringForKey(key, std::to_string(value)); }

bool UserRecord::loadInt64(const std::string& key, int64_t& value, int64_t defaultValue) {
    value = defaultValue;
    const std::optional<std::string> raw = store().getRaw(key);
    if (!raw) return true;
    if (!isWholeNumber(*raw)) return false;
    // Beyond 64 bits strtoll gives the nearest end, as loadInt does for int.
    value = int64_t(std::strtoll(raw->c_str(), nullptr, 10));
    return true;
}

void UserRecord::saveBool(const std::string& key, bool value) { store().setBoolForKey(key, value); }

bool UserRecord::loadBool(const std::string& key, bool& value, bool defaultValue) {
    value = defaultValue;
    const std::optional<std::string> raw = store().getRaw(key);
    if (!raw) return true;
    // The store's reading, which knows other spellings ("0", "YES"); text it cannot read
    // gives each default back.
    const engine::Value text(*raw);
    if (text.asBool(true) != text.asBool(false)) return false;
    value = text.asBool(defaultValue);
    return true;
}

std::string UserRecord::integerArrayText(engine::Array* array) {
    std::string text;
    if (array) {
        for (const auto& item : *array) {
            if (auto* n = dynamic_cast<engine::Integer*>(item.get())) {
                text += std::to_string(n->getValue());
                text += ',';
            }
        }
    }
    return text.empty() ? "null" : text;
}

void UserRecord::parseIntegerArrayText(const std::string& text, engine::Array* array) {
    std::size_t start = 0;
    for (std::size_t comma = text.find(','); comma != std::string::npos;
         start = comma + 1, comma = text.find(',', start)) {
        std::string item = text.substr(start, comma - start);
        array->addObject(engine::Integer::create(decimalValue(item)));
    }
}

void UserRecord::saveIntegerArray(const std::string& key, engine::Array* array) {
    if (!checkArray(__func__, __LINE__, key, array)) return;
    store().setStringForKey(key, base64Encode(integerArrayText(array)));
}

bool UserRecord::loadIntegerArray(const std::string& key, engine::Array* array) {
    if (!checkArray(__func__, __LINE__, key, array)) return false;
    array->removeAllObjects();
    const std::optional<std::string> raw = store().getRaw(key);
    if (!raw) return true;
    const std::string text = base64Decode(*raw);
    parseIntegerArrayText(text, array);
    return base64Encode(text) == *raw && isIntegerArrayText(text);
}

void UserRecord::over() { store().flush(); }

UserRecord::Batch::Batch() { store().beginBatch(); }

UserRecord::Batch::~Batch() { store().endBatch(); }
