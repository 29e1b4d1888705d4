/*
 * Turns a node tree into indented JSON text and, on request, writes that text to a file. The entry
 * points look up the focused node once, then a recursive walk appends every node to one shared
 * string, parents before children. Strings and floating-point values pass through helpers that
 * keep odd bytes and non-finite numbers from breaking the JSON. The walk sorts each node's
 * children as it goes, so a dump touches the live scene.
 */
#include "engine/render/SceneDump.h"

#include <cxxabi.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <typeinfo>

#include "engine/app/Director.h"
#include "engine/asset/FileUtils.h"
#include "engine/input/KeyFocus.h"
#include "engine/base/Log.h"
#include "engine/scene/DigitLabel.h"
#include "engine/scene/TextLabel.h"
#include "engine/scene/Node.h"
#include "engine/scene/ColorOpacity.h"
#include "engine/scene/Sprite.h"

namespace engine {

namespace {

// Taking typeid of a reference reports the object's dynamic class. The demangled buffer is
// malloc'ed, so it is copied into name before being freed; on failure the mangled name is used
// instead, and freeing null does nothing.
std::string className(const Node& node) {
    const char* mangled = typeid(node).name();
    int status = 0;
    char* readable = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && readable ? readable : mangled;
    std::free(readable);
    return name;
}

std::string number(double v) {
    // JSON has no NaN or infinity, so these become null. Nine significant digits are enough to
    // restore a 32-bit float exactly.
    if (!std::isfinite(v)) return "null";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", v);
    return buf;
}

// Length of the UTF-8 sequence starting at s[i], or 0 when it is not well formed.
size_t utf8Length(const std::string& s, size_t i) {
    const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = b(i);
    size_t n;
    uint32_t cp;
    if (c < 0x80) return 1;
    // C0 and C1 could only start overlong forms, and 80 to BF are continuation bytes, so they all
    // end in 0. For E2 82 AC, n is 3 and cp grows from 0x2 to 0x82 to 0x20AC.
    if (c >= 0xC2 && c <= 0xDF) n = 2, cp = c & 0x1F;
    else if (c >= 0xE0 && c <= 0xEF) n = 3, cp = c & 0x0F;
    else if (c >= 0xF0 && c <= 0xF4) n = 4, cp = c & 0x07;
    else return 0;
    // Must come before the loop, which would otherwise read past the end of a truncated sequence.
    if (i + n > s.size()) return 0;
    for (size_t k = 1; k < n; ++k) {
        if ((b(i + k) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b(i + k) & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF.
    if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return n;
}

struct Focus {
    Node* node = nullptr;
    bool shown = false;
};

// node must not be null. The caller has already indented the spot for the opening brace; depth, in
// steps of two spaces, indents the lines after it.
void dumpNode(Node* node, std::string& out, int depth, const Focus& focus) {
    const std::string pad(size_t(depth) * 2, ' ');
    // Values are appended raw, so they must already be JSON. The trailing comma is valid only
    // because "children" is written after every field.
    auto field = [&](const char* key, const std::string& value) {
        out += pad;
        out += "  \"";
        out += key;
        out += "\": ";
        out += value;
        out += ",\n";
    };
    out += "{\n";
    field("class", jsonQuote(className(*node)));
    field("tag", std::to_string(node->getTag()));
    field("z", std::to_string(node->getZOrder()));
    field("x", number(node->getPositionX()));
    field("y", number(node->getPositionY()));
    const Vec2 world = node->convertToWorldSpace(node->getAnchorPointInPoints());
    field("worldX", number(world.x));
    field("worldY", number(world.y));
    field("anchorX", number(node->getAnchorPoint().x));
    field("anchorY", number(node->getAnchorPoint().y));
    field("width", number(node->getContentSize().width));
    field("height", number(node->getContentSize().height));
    field("scaleX", number(node->getScaleX()));
    field("scaleY", number(node->getScaleY()));
    field("rotation", number(node->getRotation()));
    field("visible", node->isVisible() ? "true" : "false");
    if (auto* rgba = dynamic_cast<ColorOpacity*>(node)) {
        const RgbColor c = rgba->getColor();
        field("opacity", std::to_string(rgba->getOpacity()));
        field("color", "[" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + "]");
    } else {
        // Nodes without colour support get opaque white, so both keys are present for every node.
        field("opacity", "255");
        field("color", "[255, 255, 255]");
    }
    if (auto* sprite = dynamic_cast<Sprite*>(node)) {
        const std::string frame = sprite->getFrameName();
        if (!frame.empty()) field("frame", jsonQuote(frame));
        if (!sprite->getFileName().empty()) field("file", jsonQuote(sprite->getFileName()));
    } else if (auto* label = dynamic_cast<TextLabel*>(node)) {
        field("text", jsonQuote(label->getString()));
    } else if (auto* atlas = dynamic_cast<DigitLabel*>(node)) {
        field("text", jsonQuote(atlas->getString()));
        field("file", jsonQuote(atlas->getCharMapFile()));
    }
    if (node == focus.node) {
        field("focused", "true");
        field("focusShown", focus.shown ? "true" : "false");
    }
    // The node supplies ready-made JSON values here: strings among them must be quoted already,
    // and keys are not escaped.
    if (auto* extra = dynamic_cast<DumpFields*>(node)) {
        std::vector<std::pair<std::string, std::string>> fields;
        extra->addDumpFields(fields);
        for (const auto& [key, value] : fields) field(key.c_str(), value);
    }
    // Sorted before the list is read, so the array follows the sorted order rather than whatever
    // order the list was in.
    node->sortAllChildren();
    const auto& children = node->getChildren();
    out += pad;
    out += "  \"children\": [";
    for (size_t i = 0; i < children.size(); ++i) {
        out += i == 0 ? "\n" : ",\n";
        // pad plus four spaces equals the child's own pad at depth + 2, which lines up its closing
        // brace with its opening one.
        out += pad;
        out += "    ";
        dumpNode(children[i], out, depth + 2, focus);
    }
    // With no children the brackets stay together as [].
    if (!children.empty()) {
        out += "\n";
        out += pad;
        out += "  ";
    }
    out += "]\n";
    out += pad;
    out += "}";
}

}  // namespace

std::string jsonQuote(const std::string& text) {
    std::string out = "\"";
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        switch (c) {
            case '"': out += "\\\""; ++i; continue;
            case '\\': out += "\\\\"; ++i; continue;
            case '\b': out += "\\b"; ++i; continue;
            case '\f': out += "\\f"; ++i; continue;
            case '\n': out += "\\n"; ++i; continue;
            case '\r': out += "\\r"; ++i; continue;
            case '\t': out += "\\t"; ++i; continue;
            default: break;
        }
        if (c < 0x20 || c == 0x7F) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
            ++i;
            continue;
        }
        const size_t n = utf8Length(text, i);
        // Only one byte is skipped, so reading resumes at the very next one: C3 followed by "("
        // gives one replacement character and keeps the "(".
        if (n == 0) {
            out += "\\ufffd";
            ++i;
        } else {
            out.append(text, i, n);
            i += n;
        }
    }
    out += "\"";
    return out;
}

std::string dumpSceneJson(Node* root) {
    if (!root) return "null";
    Focus focus;
    // Without a director focus.node stays null, which matches no node, so no focus fields are
    // written.
    if (Director* d = Director::sharedIfExists()) {
        focus.node = d->getKeyFocus()->getFocused();
        focus.shown = focus.node && d->getKeyFocus()->isRingShown();
    }
    std::string out;
    dumpNode(root, out, 0, focus);
    out += "\n";
    return out;
}

bool writeSceneDump(Node* root, const std::string& path) {
    std::string why;
    // A null root is no failure here: the file then holds just null.
    if (!writeFileReplacing(path, dumpSceneJson(root), &why)) {
        log("SceneDump: cannot write the scene dump %s", why.c_str());
        return false;
    }
    return true;
}

}  // namespace engine
