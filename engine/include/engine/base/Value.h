// Value: the one data type of property lists and of the game's dictionaries and arrays.
// Conversions are lenient the way data files need: a string holding a number reads as that
// number ("120" -> 120), a number reads as a string, anything else gives the default.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace engine {

class Value;
using ValueVector = std::vector<Value>;
// Ordered so that written files are deterministic.
using ValueMap = std::map<std::string, Value>;
using ValueData = std::vector<uint8_t>;

class Value {
public:
    enum class Type { Null, Bool, Integer, Real, String, Data, Date, Vector, Map };

    Value() = default;
    Value(bool v) : v_(v) {}
    Value(int v) : v_(static_cast<int64_t>(v)) {}
    Value(int64_t v) : v_(v) {}
    Value(double v) : v_(v) {}
    Value(float v) : v_(static_cast<double>(v)) {}
    Value(const char* v) : v_(std::string(v)) {}
    Value(std::string v) : v_(std::move(v)) {}
    Value(ValueData v) : v_(std::move(v)) {}
    Value(ValueVector v) : v_(std::move(v)) {}
    Value(ValueMap v) : v_(std::move(v)) {}
    // A plist <date>, kept as its ISO 8601 text.
    static Value date(std::string iso8601);

    Type getType() const;
    bool isNull() const { return getType() == Type::Null; }

    bool asBool(bool def = false) const;
    int asInt(int def = 0) const;
    int64_t asInt64(int64_t def = 0) const;
    float asFloat(float def = 0) const;
    double asDouble(double def = 0) const;
    std::string asString(const std::string& def = {}) const;

    // Empty containers for values of other types.
    const ValueVector& asValueVector() const;
    const ValueMap& asValueMap() const;
    const ValueData& asData() const;
    ValueVector& asValueVector();
    ValueMap& asValueMap();

    // Map lookup; a missing key or a non-map gives a null Value.
    const Value& operator[](const std::string& key) const;
    bool has(const std::string& key) const;

    bool operator==(const Value& o) const;

private:
    struct DateText { std::string text; bool operator==(const DateText&) const = default; };
    std::variant<std::monostate, bool, int64_t, double, std::string, ValueData, DateText,
                 ValueVector, ValueMap>
        v_;
};

}  // namespace engine
