// Dictionary: a property-list map (ValueMap) shared by reference, for data that several
// owners hold at once (level definitions, particle definitions).
#pragma once

#include <cstddef>
#include <string>

#include "engine/base/Ref.h"
#include "engine/base/Value.h"

namespace engine {

class Dictionary : public Ref {
public:
    // Autoreleased.
    static Dictionary* create();
    static Dictionary* createWithValueMap(ValueMap map);

    std::size_t count() const { return map_.size(); }
    bool has(const std::string& key) const { return map_.count(key) != 0; }
    // A null Value when the key is absent.
    const Value& valueForKey(const std::string& key) const;
    void setValue(const std::string& key, Value value) { map_[key] = std::move(value); }
    void removeKey(const std::string& key) { map_.erase(key); }
    void removeAll() { map_.clear(); }

    const ValueMap& getValueMap() const { return map_; }
    ValueMap& getValueMap() { return map_; }

private:
    Dictionary() = default;
    ValueMap map_;
};

}  // namespace engine
