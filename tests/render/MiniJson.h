// MiniJson: a strict little JSON reader for tests that check scene dumps. It refuses anything
// that is not well-formed JSON, so a dump that reads here is valid for other tools too.
#pragma once

#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace minijson {

// One JSON value of any kind. Only the member matching type carries data; the others keep their
// defaults, which is why lookups on the wrong kind find nothing rather than fail.
struct Value {
    enum class Type { Null, Bool, Number, String, Array, Object } type = Type::Null;
    bool boolean = false;
    double number = 0;
    std::string string;
    std::vector<Value> array;
    std::map<std::string, Value> object;

    // True also for a key whose value is null, which operator[] alone cannot tell from an absent
    // key.
    bool has(const std::string& key) const { return type == Type::Object && object.count(key) > 0; }
    // A missing key gives a reference to one shared null Value, so chained lookups such as
    // v["a"]["b"] need no checks in between and end in a Null.
    const Value& operator[](const std::string& key) const {
        static const Value null;
        auto it = object.find(key);
        return it == object.end() ? null : it->second;
    }
    // An index past the end, or any index on a value that is not an array, gives the shared null.
    const Value& operator[](size_t i) const {
        static const Value null;
        return i < array.size() ? array[i] : null;
    }
};

// Recursive descent over the text with a single cursor, i_. Each method starts at its first
// character and, on success, leaves the cursor just past what it read; on failure the whole parse
// is given up, so nothing rewinds. One Reader therefore serves one parse.
class Reader {
public:
    explicit Reader(const std::string& text) : s_(text) {}

    std::optional<Value> parse() {
        Value v;
        if (!value(v)) return std::nullopt;
        ws();
        // Anything but whitespace after the top value is refused, so "{} x" fails.
        if (i_ != s_.size()) return std::nullopt;
        return v;
    }

private:
    void ws() {
        while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\n' || s_[i_] == '\r' || s_[i_] == '\t')) ++i_;
    }
    // Moves the cursor only on a match, which lets value() try several words in turn. "nullx"
    // matches here, and the leftover x is refused by the caller.
    bool lit(const char* word) {
        size_t n = std::char_traits<char>::length(word);
        if (s_.compare(i_, n, word) != 0) return false;
        i_ += n;
        return true;
    }
    // The first character picks the kind; whatever is not recognised goes to number(), which
    // refuses it unless it starts with a digit or a minus. v must be fresh, because strings and
    // arrays are appended to.
    bool value(Value& v) {
        ws();
        if (i_ >= s_.size()) return false;
        char c = s_[i_];
        if (c == '{') return object(v);
        if (c == '[') return array(v);
        if (c == '"') { v.type = Value::Type::String; return string(v.string); }
        if (lit("null")) { v.type = Value::Type::Null; return true; }
        if (lit("true")) { v.type = Value::Type::Bool; v.boolean = true; return true; }
        if (lit("false")) { v.type = Value::Type::Bool; v.boolean = false; return true; }
        return number(v);
    }
    bool number(Value& v) {
        size_t start = i_;
        if (i_ < s_.size() && s_[i_] == '-') ++i_;
        if (i_ >= s_.size() || !isdigit(s_[i_])) return false;
        // A leading zero stands alone: "01" reads as 0 and the remaining 1 is then refused by the
        // caller.
        if (s_[i_] == '0') ++i_;
        else while (i_ < s_.size() && isdigit(s_[i_])) ++i_;
        if (i_ < s_.size() && s_[i_] == '.') {
            ++i_;
            if (i_ >= s_.size() || !isdigit(s_[i_])) return false;
            while (i_ < s_.size() && isdigit(s_[i_])) ++i_;
        }
        if (i_ < s_.size() && (s_[i_] == 'e' || s_[i_] == 'E')) {
            ++i_;
            if (i_ < s_.size() && (s_[i_] == '+' || s_[i_] == '-')) ++i_;
            if (i_ >= s_.size() || !isdigit(s_[i_])) return false;
            while (i_ < s_.size() && isdigit(s_[i_])) ++i_;
        }
        v.type = Value::Type::Number;
        // The scan above has already fixed the extent and form, so strtod never sees the forms it
        // would accept beyond JSON, such as hex or inf.
        v.number = std::strtod(s_.substr(start, i_ - start).c_str(), nullptr);
        return true;
    }
    // Hides the C library function inside the class and takes a plain char, so bytes above 127 are
    // simply not digits.
    static bool isdigit(char c) { return c >= '0' && c <= '9'; }
    // Three bytes are enough, since cp comes from four hex digits and is at most 0xFFFF. For
    // example 0xE9 becomes C3 A9.
    static void putUtf8(std::string& out, unsigned cp) {
        if (cp < 0x80) out += char(cp);
        else if (cp < 0x800) { out += char(0xC0 | (cp >> 6)); out += char(0x80 | (cp & 0x3F)); }
        else { out += char(0xE0 | (cp >> 12)); out += char(0x80 | ((cp >> 6) & 0x3F)); out += char(0x80 | (cp & 0x3F)); }
    }
    // Called with the cursor on the opening quote; used for both values and object keys. Running
    // out of text before the closing quote is a failure.
    bool string(std::string& out) {
        ++i_;  // opening quote
        while (i_ < s_.size()) {
            unsigned char c = static_cast<unsigned char>(s_[i_++]);
            if (c == '"') return true;
            // Raw control characters, line breaks included, must be written as escapes. The byte
            // is unsigned so that UTF-8 bytes above 127 do not look negative and fail here.
            if (c < 0x20) return false;
            if (c != '\\') { out += char(c); continue; }
            if (i_ >= s_.size()) return false;
            char e = s_[i_++];
            switch (e) {
                case '"': out += '"'; break;
                case '\\': out += '\\'; break;
                case '/': out += '/'; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'n': out += '\n'; break;
                case 'r': out += '\r'; break;
                case 't': out += '\t'; break;
                case 'u': {
                    if (i_ + 4 > s_.size()) return false;
                    unsigned cp = 0;
                    // Each digit shifts in four bits: 0041 builds up to 0x41, the letter A.
                    for (int k = 0; k < 4; ++k) {
                        char h = s_[i_++];
                        cp <<= 4;
                        if (h >= '0' && h <= '9') cp |= unsigned(h - '0');
                        else if (h >= 'a' && h <= 'f') cp |= unsigned(h - 'a' + 10);
                        else if (h >= 'A' && h <= 'F') cp |= unsigned(h - 'A' + 10);
                        else return false;
                    }
                    putUtf8(out, cp);
                    break;
                }
                default: return false;
            }
        }
        return false;
    }
    bool array(Value& v) {
        v.type = Value::Type::Array;
        ++i_;
        ws();
        if (i_ < s_.size() && s_[i_] == ']') { ++i_; return true; }
        while (true) {
            // A new item for each round, since value() adds to what it is given. After a comma a
            // value must follow: in "[1,]" value() meets the bracket and fails.
            Value item;
            if (!value(item)) return false;
            v.array.push_back(std::move(item));
            ws();
            if (i_ >= s_.size()) return false;
            if (s_[i_] == ',') { ++i_; continue; }
            if (s_[i_] == ']') { ++i_; return true; }
            return false;
        }
    }
    bool object(Value& v) {
        v.type = Value::Type::Object;
        ++i_;
        ws();
        if (i_ < s_.size() && s_[i_] == '}') { ++i_; return true; }
        while (true) {
            ws();
            // Also refuses a trailing comma, as in {"a":1,}, because a key must follow it.
            if (i_ >= s_.size() || s_[i_] != '"') return false;
            std::string key;
            if (!string(key)) return false;
            ws();
            if (i_ >= s_.size() || s_[i_] != ':') return false;
            ++i_;
            Value item;
            if (!value(item)) return false;
            // Without this test emplace would silently keep the first value and drop the second.
            if (v.object.count(key)) return false;  // a dump never repeats a key
            v.object.emplace(std::move(key), std::move(item));
            ws();
            if (i_ >= s_.size()) return false;
            if (s_[i_] == ',') { ++i_; continue; }
            if (s_[i_] == '}') { ++i_; return true; }
            return false;
        }
    }

    // Held by reference, so the text must outlive the Reader; parse() below creates and uses one
    // within a single expression.
    const std::string& s_;
    size_t i_ = 0;
};

inline std::optional<Value> parse(const std::string& text) { return Reader(text).parse(); }

}  // namespace minijson
