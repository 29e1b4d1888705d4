/*
 * Holds one value of several types and reads it leniently. The scalar getters convert between
 * types and return the caller's default where no conversion applies. The container getters do not
 * convert: on another type the const ones return a shared empty object, while the others replace
 * the content.
 */
#include "engine/base/Value.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstdio>

namespace engine {

namespace {
const Value kNull;
const ValueVector kEmptyVector;
const ValueMap kEmptyMap;
const ValueData kEmptyData;

// Accepts the whole text or nothing: " 12 " gives 12, while "12px" fails and leaves out unchanged.
bool parseDouble(const std::string& s, double& out) {
    if (s.empty()) return false;
    const char* b = s.c_str();
    char* e = nullptr;
    // strtod does not reset errno on success, so an old ERANGE would reject a good number.
    errno = 0;
    double d = std::strtod(b, &e);
    if (e == b || errno == ERANGE) return false;
    while (*e == ' ' || *e == '\t' || *e == '\n' || *e == '\r') ++e;
    if (*e) return false;
    out = d;
    return true;
}

int64_t clampToInt64(double d) {
    if (std::isnan(d)) return 0;
    // Casting a double outside the int64 range is undefined, so the limits sit slightly inside it:
    // 9.21e18 already gives INT64_MAX.
    if (d >= 9.2e18) return INT64_MAX;
    if (d <= -9.2e18) return INT64_MIN;
    return static_cast<int64_t>(d);
}
}  // namespace

// The text is neither parsed nor checked; asString() returns it as given.
Value Value::date(std::string iso8601) {
    Value v;
    v.v_ = DateText{std::move(iso8601)};
    return v;
}

// Relies on Type listing its members in the same order as the variant's alternatives, so both must
// change together.
Value::Type Value::getType() const { return static_cast<Type>(v_.index()); }

bool Value::asBool(bool def) const {
    switch (getType()) {
    case Type::Bool: return std::get<bool>(v_);
    case Type::Integer: return std::get<int64_t>(v_) != 0;
    case Type::Real: return std::get<double>(v_) != 0;
    case Type::String: {
        const auto& s = std::get<std::string>(v_);
        // Words match by exact case, then numbers are tried: "0.0" gives false, "2" gives true,
        // and "True" gives def.
        if (s == "true" || s == "YES" || s == "yes") return true;
        if (s == "false" || s == "NO" || s == "no") return false;
        double d;
        return parseDouble(s, d) ? d != 0 : def;
    }
    default: return def;
    }
}

int64_t Value::asInt64(int64_t def) const {
    switch (getType()) {
    case Type::Bool: return std::get<bool>(v_) ? 1 : 0;
    case Type::Integer: return std::get<int64_t>(v_);
    case Type::Real: return clampToInt64(std::get<double>(v_));
    case Type::String: {
        double d;
        // "3.9" is parsed as 3.9 and cut toward zero to 3.
        return parseDouble(std::get<std::string>(v_), d) ? clampToInt64(d) : def;
    }
    default: return def;
    }
}

// Saturates instead of wrapping: 3000000000 gives 2147483647.
int Value::asInt(int def) const {
    int64_t v = asInt64(def);
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return static_cast<int>(v);
}

double Value::asDouble(double def) const {
    switch (getType()) {
    case Type::Bool: return std::get<bool>(v_) ? 1 : 0;
    case Type::Integer: return static_cast<double>(std::get<int64_t>(v_));
    case Type::Real: return std::get<double>(v_);
    case Type::String: {
        double d;
        return parseDouble(std::get<std::string>(v_), d) ? d : def;
    }
    default: return def;
    }
}

float Value::asFloat(float def) const { return static_cast<float>(asDouble(def)); }

std::string Value::asString(const std::string& def) const {
    switch (getType()) {
    case Type::Bool: return std::get<bool>(v_) ? "true" : "false";
    case Type::Integer: return std::to_string(std::get<int64_t>(v_));
    case Type::Real: {
        char buf[64];
        // 17 significant digits identify any double, so this text is the fallback when no shorter
        // one does.
        std::snprintf(buf, sizeof buf, "%.17g", std::get<double>(v_));
        // Prefer the shortest text that reads back the same.
        for (int prec = 1; prec < 17; ++prec) {
            char shorter[64];
            std::snprintf(shorter, sizeof shorter, "%.*g", prec, std::get<double>(v_));
            // 0.25 reads back differently with one digit and is returned with two. NaN equals
            // nothing, so it ends with buf.
            if (std::strtod(shorter, nullptr) == std::get<double>(v_)) return shorter;
        }
        return buf;
    }
    case Type::String: return std::get<std::string>(v_);
    case Type::Date: return std::get<DateText>(v_).text;
    default: return def;
    }
}

const ValueVector& Value::asValueVector() const {
    if (auto p = std::get_if<ValueVector>(&v_)) return *p;
    return kEmptyVector;
}
const ValueMap& Value::asValueMap() const {
    if (auto p = std::get_if<ValueMap>(&v_)) return *p;
    return kEmptyMap;
}
const ValueData& Value::asData() const {
    if (auto p = std::get_if<ValueData>(&v_)) return *p;
    return kEmptyData;
}
// For writing: a value of another type is discarded and becomes an empty vector. Only the const
// overload leaves it alone.
ValueVector& Value::asValueVector() {
    if (!std::holds_alternative<ValueVector>(v_)) v_ = ValueVector{};
    return std::get<ValueVector>(v_);
}
ValueMap& Value::asValueMap() {
    if (!std::holds_alternative<ValueMap>(v_)) v_ = ValueMap{};
    return std::get<ValueMap>(v_);
}

// A value that is not a map acts like a missing key, so lookups can be chained through absent
// levels.
const Value& Value::operator[](const std::string& key) const {
    if (auto p = std::get_if<ValueMap>(&v_)) {
        auto it = p->find(key);
        if (it != p->end()) return it->second;
    }
    return kNull;
}

// Tells a stored null from a missing key, which operator[] cannot.
bool Value::has(const std::string& key) const {
    auto p = std::get_if<ValueMap>(&v_);
    return p && p->count(key);
}

// The types must match too: integer 1 and real 1.0 are not equal.
bool Value::operator==(const Value& o) const { return v_ == o.v_; }

}  // namespace engine
