#include "extension/advance/UserRecord.h"

#include <climits>
#include <cstdlib>

#include "engine/base/Array.h"
#include "engine/base/FailedCheck.h"
#include "engine/base/Integer.h"
#include "engine/base/Log.h"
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

void UserRecord::loadInt(const std::string& key, int& value, int defaultValue) {
    value = store().getIntegerForKey(key, defaultValue);
}

void UserRecord::saveBool(const std::string& key, bool value) { store().setBoolForKey(key, value); }

void UserRecord::loadBool(const std::string& key, bool& value, bool defaultValue) {
    value = store().getBoolForKey(key, defaultValue);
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

void UserRecord::loadIntegerArray(const std::string& key, engine::Array* array) {
    if (!checkArray(__func__, __LINE__, key, array)) return;
    array->removeAllObjects();
    parseIntegerArrayText(base64Decode(store().getStringForKey(key)), array);
}

void UserRecord::over() { store().flush(); }

UserRecord::Batch::Batch() { store().beginBatch(); }

UserRecord::Batch::~Batch() { store().endBatch(); }
