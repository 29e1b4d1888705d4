/*
 * Wraps a ValueMap in an autoreleased object; a lookup returns a reference into the map, or to one
 * static null Value for a missing key.
 */
#include "engine/base/Dictionary.h"

namespace engine {

namespace {
const Value kNullValue;
}

Dictionary* Dictionary::create() {
    auto* d = new Dictionary();
    d->autorelease();
    return d;
}

Dictionary* Dictionary::createWithValueMap(ValueMap map) {
    Dictionary* d = create();
    d->map_ = std::move(map);
    return d;
}

const Value& Dictionary::valueForKey(const std::string& key) const {
    auto it = map_.find(key);
    return it == map_.end() ? kNullValue : it->second;
}

}  // namespace engine
