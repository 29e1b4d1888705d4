/*
 * Converts XML property lists to Value trees and back. Both read functions pass a buffer to
 * parseBuffer, where pugixml builds the document and a Reader walks the single value in it.
 * Reader::read handles simple values itself and hands dictionaries and arrays to readDict and
 * readArray, which call read again one level deeper. The first error abandons the whole read, and
 * its message goes to the caller's string or, without one, to the log. Writing runs the other way:
 * writeValue recurses over the tree and appends to one string, which writePlistFile saves through
 * writeFileReplacing.
 */
#include "engine/asset/Plist.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <unistd.h>

#include <pugixml.hpp>

#include "Base64.h"
#include "engine/asset/FileUtils.h"
#include "engine/base/NumberText.h"
#include "engine/base/Log.h"

namespace engine {

namespace {

// Deeper nesting than this is a broken or hostile file; it also bounds the recursion below.
constexpr int kMaxDepth = 256;

bool isXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The result is a view into the argument's characters, so it is valid only as long as they are.
std::string_view trim(std::string_view s) {
    while (!s.empty() && isXmlSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isXmlSpace(s.back())) s.remove_suffix(1);
    return s;
}

// The leading plus is dropped because from_chars refuses it. The number must use up the whole
// text, so 12abc fails, and so does 9223372036854775808, one more than 64 signed bits can hold.
bool parseInt64(std::string_view s, int64_t& out) {
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

bool parseReal(std::string_view s, double& out) {
    bool negate = false;
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    // Signs are taken here: from_chars refuses a leading plus.
    if (!s.empty() && s.front() == '-') { negate = true; s.remove_prefix(1); }
    // One minus has been taken by now, so a second sign as in --1, or a sign with nothing after
    // it, is refused.
    if (s.empty() || s.front() == '-' || s.front() == '+') return false;
    auto [p, ec] = readNumber(s.data(), s.data() + s.size(), out);
    if (ec != std::errc() || p != s.data() + s.size()) return false;
    // Negating after the parse keeps the sign of zero, so -0 becomes negative zero.
    if (negate) out = -out;
    return true;
}

bool isDigits(std::string_view s, size_t from, size_t count) {
    // Text that is too short counts as a mismatch, which lets callers ask without checking the
    // length first.
    if (from + count > s.size()) return false;
    for (size_t i = from; i < from + count; ++i)
        if (s[i] < '0' || s[i] > '9') return false;
    return true;
}

// YYYY[-MM[-DD[THH[:MM[:SS]]]]][Z]
bool isPlistDate(std::string_view s) {
    if (!s.empty() && s.back() == 'Z') s.remove_suffix(1);
    if (!isDigits(s, 0, 4)) return false;
    size_t pos = 4;
    const char seps[] = {'-', '-', 'T', ':', ':'};
    // Each round takes a separator and two digits, so pos goes from 4 to 7, 10, 13, 16 and 19, and
    // the text may stop at any of these. Only the shape is checked, not whether the month or hour
    // exists. Fractions of a second are refused because nothing may follow position 19.
    for (char sep : seps) {
        if (pos == s.size()) return true;
        if (s[pos] != sep || !isDigits(s, pos + 1, 2)) return false;
        pos += 3;
    }
    return pos == s.size();
}

// Text content of an element, CDATA included; false when it holds elements.
bool elementText(const pugi::xml_node& node, std::string& out, std::string& offending) {
    out.clear();
    for (auto child : node.children()) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
            // Pieces are joined because text and CDATA sections in one element arrive as separate
            // nodes.
            out += child.value();
        } else if (child.type() == pugi::node_element) {
            offending = child.name();
            return false;
        }
    }
    return true;
}

bool isBlankText(const pugi::xml_node& n) {
    // A CDATA section is not blank even when it holds only spaces, so between the values of a
    // container it is reported as an error.
    if (n.type() != pugi::node_pcdata) return false;
    return trim(n.value()).empty();
}

// Where a value sits ("/frames/a.png/0"), kept as a chain on the stack and spelled out only
// for a message, so a good file pays nothing for it.
struct Where {
    // The links point at objects in the callers' stack frames, so a Where must not outlive the
    // read call it was made for.
    const Where* parent = nullptr;
    const std::string* key = nullptr;  // dictionary entry, or
    size_t index = 0;                  // array element
    std::string str() const {
        // The root has no parent and adds nothing, so an error in the top value carries no
        // position.
        if (!parent) return "";
        return parent->str() + "/" + (key ? *key : std::to_string(index));
    }
};

class Reader {
public:
    explicit Reader(std::string& error) : error_(error) {}

    bool read(const pugi::xml_node& node, Value& out, const Where& where, int depth) {
        // The top value has depth 0, so depth 256 is still read and 257 is refused.
        if (depth > kMaxDepth) return fail(where, "nested deeper than " + std::to_string(kMaxDepth) + " levels");
        std::string_view name = node.name();
        std::string text, inner;
        // Containers branch off before elementText is called, because it fails on the child
        // elements they are made of.
        if (name == "dict") return readDict(node, out, where, depth);
        if (name == "array") return readArray(node, out, where, depth);
        if (name == "true" || name == "false") {
            if (!elementText(node, text, inner) || !trim(text).empty())
                return fail(where, "<" + std::string(name) + "/> must be empty");
            out = Value(name == "true");
            return true;
        }
        if (!elementText(node, text, inner))
            return fail(where, "element <" + inner + "> inside <" + std::string(name) + ">");
        if (name == "string") {
            // Strings are stored untrimmed, as spaces at their ends are data; numbers and dates
            // are trimmed first.
            out = Value(std::move(text));
            return true;
        }
        if (name == "integer" || name == "real") {
            std::string_view t = trim(text);
            // Hand-edited files leave numbers empty; they mean 0.
            if (t.empty()) {
                out = name == "integer" ? Value(int64_t(0)) : Value(0.0);
                return true;
            }
            int64_t i;
            double d;
            // An integer element holding 2.5 fails here because the parse stops at the point; the
            // point then marks it as fractional and it becomes the real 2.5. A real element
            // holding 7 skips this line and stays a real.
            if (name == "integer" && parseInt64(t, i)) { out = Value(i); return true; }
            // Writers mix the two number elements up; a fraction in <integer> keeps its value,
            // but an integer too large for 64 bits is an error, not a rounded real.
            bool fractional = t.find_first_of(".eE") != std::string_view::npos;
            if ((name == "real" || fractional) && parseReal(t, d)) { out = Value(d); return true; }
            return fail(where, "<" + std::string(name) + "> holds \"" + clip(t) + "\", not a number");
        }
        if (name == "data") {
            auto bytes = base64::decode(text);
            if (!bytes) return fail(where, "<data> is not valid base64");
            out = Value(std::move(*bytes));
            return true;
        }
        if (name == "date") {
            std::string_view t = trim(text);
            if (!isPlistDate(t)) return fail(where, "<date> holds \"" + clip(t) + "\", not YYYY-MM-DDTHH:MM:SSZ");
            // The date is kept as its trimmed text and is not converted to a time.
            out = Value::date(std::string(t));
            return true;
        }
        return fail(where, "unknown element <" + std::string(name) + ">");
    }

private:
    // Children must alternate between key and value. haveKey records which is due, so two keys in
    // a row, a value without a key and a key left over at the end are each reported.
    bool readDict(const pugi::xml_node& node, Value& out, const Where& where, int depth) {
        ValueMap map;
        std::string key;
        bool haveKey = false;
        for (auto child : node.children()) {
            if (isBlankText(child)) continue;
            if (child.type() != pugi::node_element)
                return fail(where, "text outside <key> and values in <dict>");
            std::string_view name = child.name();
            if (name == "key") {
                if (haveKey) return fail(where, "key \"" + clip(key) + "\" has no value");
                std::string inner;
                if (!elementText(child, key, inner)) return fail(where, "element <" + inner + "> inside <key>");
                haveKey = true;
                continue;
            }
            if (!haveKey) return fail(where, "<" + std::string(name) + "> without a <key> in <dict>");
            Value v;
            // Where points at key itself, so key must keep its text until read returns; only then
            // is it moved into the map.
            if (!read(child, v, Where{&where, &key, 0}, depth + 1)) return false;
            // A repeated key keeps its last value, as the platform's own reader does.
            map.insert_or_assign(std::move(key), std::move(v));
            key.clear();
            haveKey = false;
        }
        if (haveKey) return fail(where, "key \"" + clip(key) + "\" has no value");
        out = Value(std::move(map));
        return true;
    }

    bool readArray(const pugi::xml_node& node, Value& out, const Where& where, int depth) {
        ValueVector vec;
        for (auto child : node.children()) {
            if (isBlankText(child)) continue;
            if (child.type() != pugi::node_element) return fail(where, "text between values in <array>");
            Value v;
            // vec.size() is the index this element will get, so an error in the third value of a
            // top-level array is reported at /2.
            if (!read(child, v, Where{&where, nullptr, vec.size()}, depth + 1)) return false;
            vec.push_back(std::move(v));
        }
        out = Value(std::move(vec));
        return true;
    }

    static std::string clip(std::string_view s) {
        return s.size() > 40 ? std::string(s.substr(0, 40)) + "..." : std::string(s);
    }

    // Called where the problem is found; the outer levels just return false, so the message keeps
    // the innermost position. It returns false itself so that callers can fail in one statement.
    bool fail(const Where& where, const std::string& what) {
        std::string at = where.str();
        error_ = what + (at.empty() ? std::string() : " (at " + at + ")");
        return false;
    }

    // Refers to a string owned by the code that made the Reader, which reads the message from it
    // after a failure.
    std::string& error_;
};

int lineOfOffset(const char* data, size_t size, ptrdiff_t offset) {
    int line = 1;
    for (ptrdiff_t i = 0; i < offset && size_t(i) < size; ++i)
        if (data[i] == '\n') ++line;
    return line;
}

std::optional<Value> parseBuffer(const char* data, size_t size, const std::string& name, std::string* error) {
    auto report = [&](const std::string& why) -> std::optional<Value> {
        std::string line = name + ": " + why;
        // Keys and texts quoted from the file must not break the message into several lines.
        for (char& c : line)
            if (static_cast<unsigned char>(c) < 0x20) c = '?';
        if (error) *error = line;
        else log("%s", line.c_str());
        return std::nullopt;
    };
    // The size test comes first so that memcmp does not read past a short buffer. Binary lists are
    // recognised here because the XML parser could only give a misleading error for them.
    if (size >= 8 && std::memcmp(data, "bplist", 6) == 0) return report("binary property lists are not supported");

    pugi::xml_document doc;
    // Whitespace-only strings are data; the doctype is skipped, never fetched.
    unsigned options = pugi::parse_default | pugi::parse_ws_pcdata_single;
    pugi::xml_parse_result res = doc.load_buffer(data, size, options, pugi::encoding_auto);
    if (!res)
        return report(std::string("XML error: ") + res.description() + " at line " +
                      std::to_string(lineOfOffset(data, size, res.offset)));

    pugi::xml_node root = doc.document_element();
    if (!root) return report("no root element");
    // A document without the plist wrapper is accepted, and its root element is then read as the
    // value.
    pugi::xml_node valueNode = root;
    if (std::string_view(root.name()) == "plist") {
        // Reset to an empty node, so a value already found can be told from none and a second one
        // is refused.
        valueNode = pugi::xml_node();
        for (auto child : root.children()) {
            if (isBlankText(child)) continue;
            if (child.type() != pugi::node_element) return report("text directly inside <plist>");
            if (valueNode) return report("<plist> holds more than one value");
            valueNode = child;
        }
        if (!valueNode) return report("<plist> holds no value");
    }
    std::string why;
    Reader reader(why);
    Value out;
    if (!reader.read(valueNode, out, Where{}, 0)) return report(why);
    return out;
}

// ---- writing

void appendEscaped(std::string& out, std::string_view s) {
    for (char ch : s) {
        // The unsigned copy matters: where char is signed, the bytes of multi-byte UTF-8
        // characters are negative and would pass the control character test below. Quotes are left
        // alone, as the text only ever goes between tags and not into attributes.
        unsigned char c = static_cast<unsigned char>(ch);
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '\t':
        case '\n': out += ch; break;
        default:
            // Carriage returns would be folded into newlines by any reader, other control
            // characters have no literal form: write them as references so they survive.
            if (c < 0x20) {
                out += "&#" + std::to_string(c) + ";";
            } else {
                out += ch;
            }
        }
    }
}

// Values that are not finite are spelled as words before the number writer is reached. If that
// writer reports an error, the text is 0.
std::string realText(double d) {
    if (std::isnan(d)) return "nan";
    if (std::isinf(d)) return d > 0 ? "+infinity" : "-infinity";
    char buf[64];
    auto [p, ec] = writeNumber(buf, buf + sizeof buf, d);
    return ec == std::errc() ? std::string(buf, p) : std::string("0");
}

void writeValue(std::string& out, const Value& v, int indent) {
    std::string pad(size_t(indent), '\t');
    switch (v.getType()) {
    // A null writes nothing, as property lists have no element for it. In an array the later
    // elements move up: 1, null, 2 is read back as two values, with 2 at index 1.
    case Value::Type::Null: return;
    case Value::Type::Bool: out += pad + (v.asBool() ? "<true/>\n" : "<false/>\n"); return;
    case Value::Type::Integer: out += pad + "<integer>" + std::to_string(v.asInt64()) + "</integer>\n"; return;
    case Value::Type::Real: out += pad + "<real>" + realText(v.asDouble()) + "</real>\n"; return;
    case Value::Type::String:
        out += pad + "<string>";
        appendEscaped(out, v.asString());
        out += "</string>\n";
        return;
    case Value::Type::Data: {
        const auto& d = v.asData();
        out += pad + "<data>" + base64::encode(d.data(), d.size()) + "</data>\n";
        return;
    }
    case Value::Type::Date:
        out += pad + "<date>";
        appendEscaped(out, v.asString());
        out += "</date>\n";
        return;
    case Value::Type::Vector: {
        const auto& vec = v.asValueVector();
        bool any = false;
        // A container holding only nulls would have no visible content, so it is written in the
        // short empty form.
        for (const auto& e : vec) any = any || !e.isNull();
        if (!any) { out += pad + "<array/>\n"; return; }
        out += pad + "<array>\n";
        for (const auto& e : vec) writeValue(out, e, indent + 1);
        out += pad + "</array>\n";
        return;
    }
    case Value::Type::Map: {
        const auto& map = v.asValueMap();
        bool any = false;
        for (const auto& [k, e] : map) any = any || !e.isNull();
        if (!any) { out += pad + "<dict/>\n"; return; }
        out += pad + "<dict>\n";
        for (const auto& [k, e] : map) {
            // The key has to be skipped along with its null value, because readDict refuses a key
            // that no value follows.
            if (e.isNull()) continue;
            out += pad + "\t<key>";
            appendEscaped(out, k);
            out += "</key>\n";
            writeValue(out, e, indent + 1);
        }
        out += pad + "</dict>\n";
        return;
    }
    }
}

}  // namespace

std::optional<Value> readPlistString(const std::string& xml, std::string* error, const std::string& nameForMessages) {
    return parseBuffer(xml.data(), xml.size(), nameForMessages, error);
}

std::optional<Value> readPlistFile(const std::string& path, std::string* error) {
    std::string why;
    auto bytes = FileUtils::shared().getData(path, &why);
    if (!bytes) {
        if (error) *error = why;
        else log("%s", why.c_str());
        return std::nullopt;
    }
    // The name is resolved again so that parse errors show the full path of the file and not the
    // short asset name.
    return parseBuffer(reinterpret_cast<const char*>(bytes->data()), bytes->size(),
                       FileUtils::shared().fullPathForFilename(path), error);
}

// The header declares UTF-8 while string bytes are copied without conversion, so the strings in
// the tree must already be UTF-8.
std::string writePlistString(const Value& root) {
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n";
    writeValue(out, root, 0);
    out += "</plist>\n";
    return out;
}

bool writePlistFile(const Value& root, const std::string& path, std::string* error) {
    auto fail = [&](const std::string& why) {
        std::string line = path + ": " + why;
        if (error) *error = line;
        else log("%s", line.c_str());
        return false;
    };
    if (path.empty()) return fail("no file name given");
    std::error_code ec;
    std::filesystem::path target(path);
    if (target.has_parent_path()) {
        // Missing parent folders are created first, since the temporary file is opened in the
        // target's own folder. The error code overload reports a failure without throwing.
        std::filesystem::create_directories(target.parent_path(), ec);
        if (ec) return fail("cannot create folder: " + ec.message());
    }
    std::string why;
    // The message from writeFileReplacing already starts with the path, a colon and a space. Those
    // path.size() + 2 characters are cut off because fail adds them again. This relies on the
    // empty path having been refused above, since that case has a different prefix.
    if (!writeFileReplacing(path, writePlistString(root), &why)) return fail(why.substr(path.size() + 2));
    return true;
}

}  // namespace engine
