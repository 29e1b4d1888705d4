/*
 * Turns the text of a TMX map into a TileMapInfo, reading the tilesets and templates it names
 * through the caller's reader. A Parser takes the map's attributes first, then an infinite map's
 * chunk bounds, then tilesets, then layers and object groups. The order matters: layers need the
 * final size and origin, and templates look up the tilesets. Each step returns false on failure
 * and the first message is kept, so the caller gets a complete map or none. The lookups at the end
 * search the finished result by name or gid.
 */
#include "engine/asset/TileMapInfo.h"

#include <pugixml.hpp>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>

#include "asset/Base64.h"
#include "asset/TmxCodec.h"
#include "engine/asset/FileUtils.h"

namespace engine {

namespace {

// Beyond this a map is certainly not ours and would only exhaust memory.
constexpr long long kMaxCells = 1 << 24;
// The largest map, layer or tileset picture in points along either axis: positions stay exact
// in float and every product of a count and a size fits an int.
constexpr long long kMaxExtent = 1 << 24;
// Across all layers: an infinite map's layers are sized by its bounds, not by their data.
constexpr long long kMaxTotalCells = 1 << 25;
// Limits nested groups and nested class properties alike, so that a deeply nested file ends in an
// error and not in a stack overflow.
constexpr int kMaxGroupDepth = 64;

// Lexically normalised, so that one file reached by two relative routes has one name.
std::string joinPath(const std::string& dir, const std::string& name) {
    // An empty name stays empty; joined, it would turn into the folder itself.
    if (name.empty()) return name;
    // An absolute name ignores dir. "maps/a" and "../b/t.tsx" give "maps/b/t.tsx".
    std::filesystem::path p = name[0] == '/' || dir.empty() ? std::filesystem::path(name)
                                                            : std::filesystem::path(dir) / name;
    return p.lexically_normal().string();
}

// Leaves out the slash: "maps/a.tmx" gives "maps", and a bare name gives an empty string.
std::string dirName(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// The whole text has to be a number: strtoll skips leading blanks, the loop skips trailing ones,
// and anything else left over fails, as does overflow through errno. "12 " gives 12, "12px" fails.
// out is untouched on failure.
bool parseInt(const char* text, long long& out) {
    if (!text || !*text) return false;
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(text, &end, 10);
    if (errno != 0 || end == text) return false;
    while (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r') ++end;
    if (*end) return false;
    out = v;
    return true;
}

// Stricter than parseInt at the end of the text, where even a blank fails. strtod also reads "inf"
// and "nan", which the finite test turns away.
bool parseFloat(const char* text, double& out) {
    if (!text || !*text) return false;
    errno = 0;
    char* end = nullptr;
    double v = std::strtod(text, &end);
    if (errno != 0 || end == text || *end) return false;
    if (!std::isfinite(v)) return false;
    out = v;
    return true;
}

// "#AARRGGBB", "#RRGGBB", or the same without '#', as the editor writes colours.
bool parseColor(std::string text, RgbaColor& out) {
    if (!text.empty() && text[0] == '#') text.erase(0, 1);
    if (text.size() != 6 && text.size() != 8) return false;
    uint32_t v = 0;
    for (char c : text) {
        int d = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                         : -1;
        if (d < 0) return false;
        v = v << 4 | uint32_t(d);
    }
    // Digits were shifted in from the right, so with eight of them alpha sits in the top byte:
    // "#80FF0000" is red at alpha 128, while "#FF0000" is the same red at 255.
    out = RgbaColor{uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v), text.size() == 8 ? uint8_t(v >> 24) : uint8_t(255)};
    return true;
}

// Multiplies channel by channel on a scale of 0 to 255, where adding 127 rounds to the nearest
// value. 255 leaves the other factor unchanged; 128 times 128 gives 16511 / 255 = 64.
RgbaColor multiply(RgbaColor a, RgbaColor b) {
    auto m = [](uint8_t x, uint8_t y) { return uint8_t((unsigned(x) * unsigned(y) + 127) / 255); };
    return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), m(a.a, b.a)};
}

// Collects the first error and stops the parse; the message names the file and the place.
struct Parser {
    std::string name;
    std::string baseDir;
    // A reference, so the caller's reader must outlive the Parser.
    const TmxFileReader& readFile;
    // Every file the map names lies inside this folder (the assets folder holding the map).
    std::string root;
    std::string error;
    std::map<std::string, std::string> templates;  // template text by path, read once
    // Infinite maps: the tile at the top-left of the bounds that hold every chunk.
    bool infinite = false;
    // Subtracted from the positions of chunks and objects. Both stay 0 for a finite map and for an
    // infinite one without chunks.
    int originX = 0, originY = 0;
    // Running sum that layer() adds to before it allocates a layer's cells.
    long long totalCells = 0;

    // Later messages are dropped, so a caller that fails in turn can't hide the cause. The
    // constant false lets a check report and return in one statement.
    bool fail(std::string what) {
        if (error.empty()) error = name + ": " + what;
        return false;
    }

    // dir/source for a file the map names, refused when it leaves the assets folder.
    bool namedFile(const std::string& dir, const char* source, std::string& out) {
        std::string why;
        std::optional<std::string> path = pathInside(root, dir, source, &why);
        if (!path) return fail(why);
        out = *path;
        return true;
    }

    // Optional integer attribute: absent keeps def; present and malformed is an error.
    bool intAttr(const pugi::xml_node& n, const char* attr, int& out, int def, long long lo, long long hi) {
        pugi::xml_attribute a = n.attribute(attr);
        if (!a) {
            out = def;
            return true;
        }
        long long v = 0;
        // The cast below relies on lo and hi fitting an int. def isn't held to the range, which is
        // how a default of 0 can mark an absent attribute whose lowest legal value is 1; callers
        // then test for 0 themselves.
        if (!parseInt(a.value(), v) || v < lo || v > hi)
            return fail(std::string("bad ") + attr + "=\"" + a.value() + "\" on <" + n.name() + ">");
        out = static_cast<int>(v);
        return true;
    }

    // An absent attribute leaves out as it was, so the caller's initial colour stands.
    bool colorAttr(const pugi::xml_node& n, const char* attr, RgbaColor& out) {
        pugi::xml_attribute a = n.attribute(attr);
        if (!a) return true;
        if (!parseColor(a.value(), out))
            return fail(std::string("bad ") + attr + "=\"" + a.value() + "\" on <" + n.name() + ">");
        return true;
    }

    bool floatAttr(const pugi::xml_node& n, const char* attr, float& out, float def) {
        pugi::xml_attribute a = n.attribute(attr);
        if (!a) {
            out = def;
            return true;
        }
        double v = 0;
        if (!parseFloat(a.value(), v))
            return fail(std::string("bad ") + attr + "=\"" + a.value() + "\" on <" + n.name() + ">");
        out = static_cast<float>(v);
        return true;
    }

    // Adds to out and replaces entries of the same name, whether they come from an earlier
    // property or were put there by the caller.
    bool properties(const pugi::xml_node& parent, ValueMap& out, int depth = 0) {
        if (depth > kMaxGroupDepth) return fail("properties nested too deeply");
        for (pugi::xml_node p : parent.child("properties").children("property")) {
            std::string key = p.attribute("name").value();
            std::string type = p.attribute("type").value();
            pugi::xml_attribute va = p.attribute("value");
            // Multi-line strings are written as the element's text instead of an attribute.
            std::string text = va ? va.value() : p.text().get();
            if (type == "int") {
                long long v = 0;
                if (!parseInt(text.c_str(), v)) return fail("bad int property \"" + key + "\" = \"" + text + "\"");
                out[key] = Value(static_cast<int64_t>(v));
            } else if (type == "float") {
                double v = 0;
                if (!parseFloat(text.c_str(), v)) return fail("bad float property \"" + key + "\" = \"" + text + "\"");
                out[key] = Value(v);
            } else if (type == "bool") {
                // Any other text counts as false and is not an error.
                out[key] = Value(text == "true" || text == "1");
            } else if (type == "class") {
                ValueMap members;
                // A class property holds its members in a <properties> child of its own, so the
                // same method reads them into a nested map.
                if (!properties(p, members, depth + 1)) return false;
                out[key] = Value(std::move(members));
            } else {
                // string, color, file, object: text, as the editor shows it.
                out[key] = Value(text);
            }
        }
        return true;
    }

    // dir is the folder of the file that holds this body: the map's for an embedded tileset, the
    // tileset file's own for an external one. Picture paths are resolved from there. firstGid is
    // left to tileset(), because only the map knows it.
    bool tilesetBody(const pugi::xml_node& ts, TilesetInfo& info, const std::string& dir) {
        info.name = ts.attribute("name").value();
        if (!intAttr(ts, "tilewidth", info.tileWidth, 0, 1, 1 << 16) ||
            !intAttr(ts, "tileheight", info.tileHeight, 0, 1, 1 << 16) ||
            !intAttr(ts, "spacing", info.spacing, 0, 0, 1 << 16) ||
            !intAttr(ts, "margin", info.margin, 0, 0, 1 << 16) ||
            !intAttr(ts, "tilecount", info.tileCount, 0, 0, kMaxCells) ||
            !intAttr(ts, "columns", info.columns, 0, 0, 1 << 16))
            return false;
        // Zero here means the attribute was absent, as intAttr refuses a written 0.
        if (info.tileWidth <= 0 || info.tileHeight <= 0)
            return fail("tileset \"" + info.name + "\" has no tilewidth/tileheight");
        // The picture its tiles are cut from, margins and gaps included, stays within bounds.
        const long long stepX = info.tileWidth + info.spacing, stepY = info.tileHeight + info.spacing;
        const long long columns = std::max(info.columns, 1);
        // Rounded up: 10 tiles in 4 columns need (10 + 3) / 4 = 3 rows. Without a column count the
        // tiles are taken as one column, the tallest arrangement.
        const long long rows = (std::max(info.tileCount, 1) + columns - 1) / columns;
        // The products need long long: 65536 columns with a step of 131072 would overflow an int.
        if (info.margin + columns * stepX > kMaxExtent || info.margin + rows * stepY > kMaxExtent)
            return fail("tileset \"" + info.name + "\" is too large");
        if (pugi::xml_node off = ts.child("tileoffset")) {
            if (!floatAttr(off, "x", info.tileOffset.x, 0) || !floatAttr(off, "y", info.tileOffset.y, 0)) return false;
        }
        if (pugi::xml_node img = ts.child("image")) {
            if (!*img.attribute("source").value())
                return fail("tileset \"" + info.name + "\" has an <image> without source");
            if (!namedFile(dir, img.attribute("source").value(), info.imagePath)) return false;
            if (!intAttr(img, "width", info.imageWidth, 0, 0, 1 << 20) ||
                !intAttr(img, "height", info.imageHeight, 0, 0, 1 << 20))
                return false;
            if (img.attribute("trans")) {
                RgbaColor key;
                if (!colorAttr(img, "trans", key)) return false;
                info.hasTransparentColor = true;
                // An alpha given in "trans" is dropped; only the colour is kept.
                info.transparentColor = RgbColor{key.r, key.g, key.b};
            }
            // The last column has no gap after it, so one spacing is added back before dividing.
            // With margin 2, spacing 1 and tiles 32 wide, a picture 267 wide gives (267 - 2 + 1) /
            // 33 = 8 columns.
            if (info.columns == 0 && info.imageWidth > 0)
                info.columns = (info.imageWidth - info.margin + info.spacing) / (info.tileWidth + info.spacing);
        }
        if (!properties(ts, info.properties)) return false;
        for (pugi::xml_node tile : ts.children("tile")) {
            // Ids here are local to the tileset and start at 0; firstGid is not part of them.
            long long id = 0;
            if (!parseInt(tile.attribute("id").value(), id) || id < 0 || id >= kMaxCells)
                return fail("tileset \"" + info.name + "\" has a <tile> with bad id \"" + tile.attribute("id").value() + "\"");
            ValueMap props;
            if (!properties(tile, props)) return false;
            // Only tiles that have properties get an entry, so a missing id means there are none.
            if (!props.empty()) info.tileProperties[uint32_t(id)] = std::move(props);
            // A tileset may have one picture per tile instead of a shared one. Once any entry
            // exists, containsGid accepts only the ids listed here.
            if (pugi::xml_node img = tile.child("image")) {
                TilesetInfo::TileImage ti;
                if (!namedFile(dir, img.attribute("source").value(), ti.path)) return false;
                if (!intAttr(img, "width", ti.width, 0, 0, 1 << 20) || !intAttr(img, "height", ti.height, 0, 0, 1 << 20))
                    return false;
                info.tileImages[uint32_t(id)] = std::move(ti);
            }
        }
        return true;
    }

    bool tileset(const pugi::xml_node& ts, TilesetInfo& info) {
        long long firstGid = 0;
        // The upper limit is the largest gid left when the flag bits are taken away, so firstgid
        // can't reach into them. It is tested while the value is still a long long, before the
        // cast could cut it.
        if (!parseInt(ts.attribute("firstgid").value(), firstGid) || firstGid < 1 || firstGid > tmxGid(~0u))
            return fail(std::string("tileset has bad firstgid \"") + ts.attribute("firstgid").value() + "\"");
        info.firstGid = static_cast<uint32_t>(firstGid);
        const char* source = ts.attribute("source").value();
        // Without a source the tileset is written out in the map itself.
        if (!*source) return tilesetBody(ts, info, baseDir);

        std::string path;
        if (!namedFile(baseDir, source, path)) return false;
        std::string readError;
        // An empty reader is treated like a failed read, so a map with only embedded tilesets and
        // no templates can be parsed without one.
        std::optional<std::string> text = readFile ? readFile(path, &readError) : std::nullopt;
        if (!text) return fail("cannot read tileset " + path + (readError.empty() ? "" : " (" + readError + ")"));
        pugi::xml_document doc;
        pugi::xml_parse_result r = doc.load_buffer(text->data(), text->size());
        if (!r)
            return fail("tileset " + path + " is not valid XML (" + r.description() + " at offset " +
                        std::to_string(r.offset) + ")");
        pugi::xml_node root = doc.child("tileset");
        if (!root) return fail("tileset " + path + " has no <tileset> root");
        // Messages about the tileset's own content name the tileset file.
        std::string outerName = name;
        // fail() puts name in front of each message, so it is switched for as long as the tileset
        // file is being read. On failure the map's name is added in front, giving "map.tmx:
        // tiles.tsx: ...". That edits error directly because fail() would keep the message already
        // there. name must be restored on both outcomes.
        name = path;
        info.sourcePath = path;
        bool ok = tilesetBody(root, info, dirName(path));
        if (!ok) error = outerName + ": " + error;
        name = outerName;
        return ok;
    }

    // The gids of a <data> or <chunk> body in the layer's encoding; exactly `cells` of them.
    bool cellsFrom(const pugi::xml_node& data, const std::string& encoding, const std::string& compression,
                   std::size_t cells, const std::string& what, std::vector<uint32_t>& tiles) {

        // Plain XML has one <tile> per cell, and a missing gid counts as 0. This branch and the
        // csv one append, so the caller has to pass tiles empty.
        if (encoding.empty()) {
            if (!compression.empty()) return fail(what + " is compressed without base64 encoding");
            for (pugi::xml_node t : data.children("tile")) {
                // Tested before the append, so the list can't outgrow the layer however many
                // elements the file holds.
                if (tiles.size() >= cells) return fail(what + " has more tiles than its size");
                long long gid = 0;
                pugi::xml_attribute a = t.attribute("gid");
                // All 32 bits are allowed, since the high ones carry flags and not part of the
                // tile number.
                if (a && (!parseInt(a.value(), gid) || gid < 0 || gid > 0xFFFFFFFFll))
                    return fail(what + " has a bad gid \"" + a.value() + "\"");
                tiles.push_back(static_cast<uint32_t>(gid));
            }
        } else if (encoding == "csv") {
            if (!compression.empty()) return fail(what + " is compressed csv");
            const char* p = data.text().get();
            while (*p) {
                const char* start = p;
                while (*p && *p != ',') ++p;
                std::string token(start, p);
                if (*p == ',') ++p;
                auto b = token.find_first_not_of(" \t\r\n");
                if (b == std::string::npos) continue;  // line-end commas leave empty fields
                token = token.substr(b, token.find_last_not_of(" \t\r\n") - b + 1);
                long long gid = 0;
                // The minus sign is refused by itself, so even "-0" fails and no lower limit is
                // needed in the test.
                if (token[0] == '-' || !parseInt(token.c_str(), gid) || gid > 0xFFFFFFFFll)
                    return fail(what + " has a bad csv gid \"" + token.substr(0, 20) + "\"");
                if (tiles.size() >= cells) return fail(what + " has more tiles than its size");
                tiles.push_back(static_cast<uint32_t>(gid));
            }
        } else if (encoding == "base64") {
            detail::Compression kind;
            if (compression.empty()) kind = detail::Compression::None;
            else if (compression == "zlib") kind = detail::Compression::Zlib;
            else if (compression == "gzip") kind = detail::Compression::Gzip;
            else if (compression == "zstd") kind = detail::Compression::Zstd;
            else return fail(what + " has unknown compression \"" + compression + "\"");
            std::string why;
            auto raw = base64::decode(data.text().get());
            if (!raw) return fail(what + " has malformed base64 data");
            auto bytes = detail::decompress(*raw, kind, cells * 4, &why);
            if (!bytes) return fail(what + ": " + why);
            // The loop below reads four bytes for each cell without further checks, so the length
            // has to match exactly.
            if (bytes->size() != cells * 4)
                return fail(what + " data is " + std::to_string(bytes->size()) + " bytes, expected " +
                            std::to_string(cells * 4));
            tiles.resize(cells);
            for (std::size_t i = 0; i < cells; ++i) {
                const uint8_t* b = bytes->data() + i * 4;
                // The four bytes are little-endian and are joined by shifts, so the result doesn't
                // depend on the machine: 05 00 00 80 gives 0x80000005. The casts come first
                // because shifting a byte promoted to int by 24 could reach the sign bit.
                tiles[i] = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
            }
        } else {
            return fail(what + " has unknown encoding \"" + encoding + "\"");
        }
        // Catches lists that are too short; the branches above already stop at one tile too many.
        if (tiles.size() != cells)
            return fail(what + " has " + std::to_string(tiles.size()) + " tiles, expected " +
                        std::to_string(cells));
        return true;
    }

    bool layerData(const pugi::xml_node& data, TileLayerInfo& layer) {
        const std::size_t cells = std::size_t(layer.width) * std::size_t(layer.height);
        const std::string encoding = data.attribute("encoding").value();
        const std::string compression = data.attribute("compression").value();
        const std::string what = "layer \"" + layer.name + "\"";
        if (!infinite) {
            if (data.child("chunk")) return fail(what + " holds chunks in a map that is not infinite");
            return cellsFrom(data, encoding, compression, cells, what, layer.tiles);
        }
        // Chunks land in the map's bounds, which cover every chunk of every layer.
        layer.tiles.assign(cells, 0);
        // Encoding and compression are written on <data> and hold for its chunks, so each chunk is
        // decoded by itself with the same two values.
        for (pugi::xml_node chunk : data.children("chunk")) {
            int cx = 0, cy = 0, cw = 0, ch = 0;
            if (!intAttr(chunk, "x", cx, 0, -kMaxCells, kMaxCells) || !intAttr(chunk, "y", cy, 0, -kMaxCells, kMaxCells) ||
                !intAttr(chunk, "width", cw, 0, 1, kMaxCells) || !intAttr(chunk, "height", ch, 0, 1, kMaxCells))
                return false;
            const std::string where = what + " chunk at (" + std::to_string(cx) + ", " + std::to_string(cy) + ")";
            if ((long long)cw * ch > kMaxCells) return fail(where + " is too large");
            std::vector<uint32_t> part;
            if (!cellsFrom(chunk, encoding, compression, std::size_t(cw) * std::size_t(ch), where, part)) return false;
            for (int y = 0; y < ch; ++y)
                for (int x = 0; x < cw; ++x) {
                    // Moves a cell from the file's coordinates to the layer's. With originX -16,
                    // column 3 of a chunk at x -16 lands at -16 + 3 + 16 = 3.
                    const long long mx = (long long)cx + x - originX, my = (long long)cy + y - originY;
                    if (mx < 0 || my < 0 || mx >= layer.width || my >= layer.height) continue;
                    // Rows are cw long in the chunk but layer.width long in the layer, so cells
                    // are placed one by one. Where chunks overlap, the later one in the file wins.
                    layer.tiles[std::size_t(my) * std::size_t(layer.width) + std::size_t(mx)] =
                        part[std::size_t(y) * std::size_t(cw) + std::size_t(x)];
                }
        }
        return true;
    }

    // The group values arrive already combined over all enclosing groups, so they are applied just
    // once here: offsets add, opacity and tint multiply, and a layer is visible only if its groups
    // are too.
    bool layer(const pugi::xml_node& n, const TileMapInfo& map, Vec2 groupOffset, float groupOpacity, bool groupVisible,
               RgbaColor groupTint, TileLayerInfo& out) {
        out.name = n.attribute("name").value();
        int visible = 1;
        // A layer without its own size takes the map's.
        if (!intAttr(n, "width", out.width, map.width, 1, kMaxCells) ||
            !intAttr(n, "height", out.height, map.height, 1, kMaxCells) ||
            !floatAttr(n, "opacity", out.opacity, 1) || !intAttr(n, "visible", visible, 1, 0, 1) ||
            !floatAttr(n, "offsetx", out.offset.x, 0) || !floatAttr(n, "offsety", out.offset.y, 0) ||
            !colorAttr(n, "tintcolor", out.tint))
            return false;
        out.tint = multiply(out.tint, groupTint);
        // The layer's own size is ignored, because layerData places chunks within the map's
        // bounds.
        if (infinite) {
            out.width = map.width;
            out.height = map.height;
        }
        // Both limits are tested before layerData allocates anything. The sum matters for infinite
        // maps, where an almost empty layer still takes the full bounds.
        totalCells += static_cast<long long>(out.width) * out.height;
        if (totalCells > kMaxTotalCells) return fail("map is too large (its layers hold over " + std::to_string(kMaxTotalCells) + " cells)");
        if (static_cast<long long>(out.width) * out.height > kMaxCells ||
            static_cast<long long>(out.width) * map.tileWidth > kMaxExtent ||
            static_cast<long long>(out.height) * map.tileHeight > kMaxExtent)
            return fail("layer \"" + out.name + "\" is too large");
        out.visible = visible != 0 && groupVisible;
        out.opacity *= groupOpacity;
        out.offset += groupOffset;
        if (!properties(n, out.properties)) return false;
        pugi::xml_node data = n.child("data");
        if (!data) return fail("layer \"" + out.name + "\" has no <data>");
        return layerData(data, out);
    }

    // An object placed from a template (.tx): the template's object with the instance's own
    // attributes and properties laid over it, its gid moved into the map's numbering.
    bool templatedObject(const pugi::xml_node& o, const TileMapInfo& map, float mapHeightPixels, Value& out) {
        std::string path;
        if (!namedFile(baseDir, o.attribute("template").value(), path)) return false;
        auto cached = templates.find(path);
        if (cached == templates.end()) {
            std::string readError;
            std::optional<std::string> text = readFile ? readFile(path, &readError) : std::nullopt;
            if (!text) return fail("cannot read object template " + path + (readError.empty() ? "" : " (" + readError + ")"));
            // Objects often share a template, so its text is kept and the file is read once per
            // parse.
            cached = templates.emplace(path, std::move(*text)).first;
        }
        pugi::xml_document doc;
        // load_buffer works on a copy, so the cached text stays intact for the next object that
        // uses it.
        pugi::xml_parse_result r = doc.load_buffer(cached->second.data(), cached->second.size());
        if (!r) return fail("object template " + path + " is not valid XML (" + r.description() + ")");
        pugi::xml_node shape = doc.child("template").child("object");
        if (!shape) return fail("object template " + path + " holds no <object>");

        // The merge needs a document of its own, as nodes belong to one. append_copy copies the
        // whole subtree, and mergedDoc must live until object() has read it.
        pugi::xml_document mergedDoc;
        pugi::xml_node merged = mergedDoc.append_copy(shape);
        // A template cannot build on another; a file that tries would otherwise loop for ever.
        merged.remove_attribute("template");
        // An instance with its own gid skips this: that gid already uses the map's numbering and
        // overwrites the template's in the attribute loop below.
        if (pugi::xml_attribute g = shape.attribute("gid"); g && !o.attribute("gid")) {
            // The template counts gids in its own tileset; find that tileset in the map.
            pugi::xml_node ts = doc.child("template").child("tileset");
            long long gid = 0, first = 0;
            if (!ts || !parseInt(g.value(), gid) || !parseInt(ts.attribute("firstgid").value(), first) || gid < first)
                return fail("object template " + path + " has a tile without its tileset");
            // Compared as text with sourcePath, so the path has to be in normal form. Tilesets
            // embedded in the map have no sourcePath and can't match.
            const std::string tsPath = joinPath(dirName(path), ts.attribute("source").value());
            const TilesetInfo* owner = nullptr;
            for (const auto& t : map.tilesets)
                if (!t.sourcePath.empty() && t.sourcePath == tsPath) owner = &t;
            if (!owner) return fail("object template " + path + " uses tileset " + tsPath + ", which the map lacks");
            // The flag bits are set aside, as they would spoil the arithmetic, and put back at the
            // end. Gid 5 with the template's firstgid 1 is local tile 4; if the map has that
            // tileset at 101, the object gets 105.
            const uint32_t flags = uint32_t(gid) & kTmxFlagMask;
            const uint32_t local = tmxGid(uint32_t(gid)) - uint32_t(first);
            merged.attribute("gid").set_value(std::to_string((local + owner->firstGid) | flags).c_str());
        }
        for (pugi::xml_attribute a : o.attributes()) {
            // Copying this attribute would send object() straight back here without end.
            if (std::strcmp(a.name(), "template") == 0) continue;
            pugi::xml_attribute mine = merged.attribute(a.name());
            (mine ? mine : merged.append_attribute(a.name())).set_value(a.value());
        }
        if (pugi::xml_node own = o.child("properties")) {
            pugi::xml_node props = merged.child("properties");
            if (!props) props = merged.prepend_child("properties");
            // Template properties that the instance doesn't name are kept.
            for (pugi::xml_node p : own.children("property")) {
                // Clears every property of that name before the instance's own is added. The
                // search starts anew each time because the node just removed can't be used to go
                // on.
                for (pugi::xml_node old = props.find_child_by_attribute("property", "name", p.attribute("name").value()); old;
                     old = props.find_child_by_attribute("property", "name", p.attribute("name").value()))
                    props.remove_child(old);
                props.append_copy(p);
            }
        }
        // The merged object has no template attribute any more, so it takes the ordinary path and
        // both kinds share one set of rules.
        return object(merged, map, mapHeightPixels, out);
    }

    bool object(const pugi::xml_node& o, const TileMapInfo& map, float mapHeightPixels, Value& out) {
        if (o.attribute("template")) return templatedObject(o, map, mapHeightPixels, out);
        ValueMap m;
        // "class" is stored under "type", so readers have one key to look at. It is read last and
        // wins if an object has both.
        for (const char* attr : {"name", "type", "class"}) {
            if (*o.attribute(attr).value()) m[std::strcmp(attr, "class") == 0 ? "type" : attr] = Value(o.attribute(attr).value());
        }
        int id = 0;
        if (!intAttr(o, "id", id, 0, 0, (1ll << 31) - 1)) return false;
        // Stored only when written, so an object without an id has no entry and not a 0.
        if (o.attribute("id")) m["id"] = Value(id);
        // Shares the map with the built-in fields. A property called "name", "type" or "id"
        // replaces the attribute read above, while "x", "y", "width" and "height" are set later
        // and win over properties.
        if (!properties(o, m)) return false;

        float x = 0, y = 0, w = 0, h = 0, rotation = 0;
        if (!floatAttr(o, "x", x, 0) || !floatAttr(o, "y", y, 0) || !floatAttr(o, "width", w, 0) ||
            !floatAttr(o, "height", h, 0) || !floatAttr(o, "rotation", rotation, 0))
            return false;
        // Measured from the bounds' corner, like the tiles.
        x -= float(originX) * float(map.tileWidth);
        y -= float(originY) * float(map.tileHeight);
        if (pugi::xml_attribute g = o.attribute("gid")) {
            long long gid = 0;
            if (!parseInt(g.value(), gid) || gid < 0 || gid > 0xFFFFFFFFll)
                return fail(std::string("object has a bad gid \"") + g.value() + "\"");
            // Stored without its flag bits.
            m["gid"] = Value(static_cast<int64_t>(tmxGid(uint32_t(gid))));
        }
        // Tile objects are anchored at their bottom-left already; everything else at its top-left.
        bool anchoredAtBottom = o.attribute("gid") || o.child("point") || o.child("polygon") || o.child("polyline");
        m["x"] = Value(x);
        // The file counts y downwards from the top, the result upwards from the bottom. In a map
        // 320 high, a rectangle 20 high at y 100 reaches down to 120, so its lower edge is at 320
        // - 100 - 20 = 200; a point at y 100 is simply at 220.
        m["y"] = Value(anchoredAtBottom ? mapHeightPixels - y : mapHeightPixels - y - h);
        m["width"] = Value(w);
        m["height"] = Value(h);
        if (rotation != 0) m["rotation"] = Value(rotation);
        // Plain rectangles and tile objects get no "shape" entry.
        if (o.child("ellipse")) m["shape"] = Value("ellipse");
        if (o.child("point")) m["shape"] = Value("point");
        for (const char* shape : {"polygon", "polyline"}) {
            pugi::xml_node poly = o.child(shape);
            if (!poly) continue;
            m["shape"] = Value(shape);
            ValueVector points;
            const char* p = poly.attribute("points").value();
            // Pairs are written as "x,y" with blanks between them. strtod moves end past each
            // number, and an end that hasn't moved means no number was there.
            while (*p) {
                char* end = nullptr;
                double px = std::strtod(p, &end);
                if (end == p || *end != ',') return fail(std::string("object has malformed ") + shape + " points");
                p = end + 1;
                double py = std::strtod(p, &end);
                if (end == p || !std::isfinite(px) || !std::isfinite(py))
                    return fail(std::string("object has malformed ") + shape + " points");
                p = end;
                while (*p == ' ') ++p;
                // Points are relative to the object, so y only changes its sign: "16,8" becomes
                // (16, -8). Subtracting from the map's height here would count the position twice.
                points.push_back(Value(ValueMap{{"x", Value(px)}, {"y", Value(-py)}}));
            }
            m["points"] = Value(std::move(points));
        }
        out = Value(std::move(m));
        return true;
    }

    bool objectGroup(const pugi::xml_node& n, const TileMapInfo& map, Vec2 groupOffset, float groupOpacity,
                     bool groupVisible, ObjectGroupInfo& out) {
        out.name = n.attribute("name").value();
        int visible = 1;
        if (!floatAttr(n, "opacity", out.opacity, 1) || !intAttr(n, "visible", visible, 1, 0, 1) ||
            !floatAttr(n, "offsetx", out.offset.x, 0) || !floatAttr(n, "offsety", out.offset.y, 0))
            return false;
        out.visible = visible != 0 && groupVisible;
        out.opacity *= groupOpacity;
        out.offset += groupOffset;
        if (!properties(n, out.properties)) return false;
        // Uses the final height, which for an infinite map comes from its chunks, so objects and
        // tiles share one bottom edge.
        const float mapHeightPixels = float(map.height) * float(map.tileHeight);
        for (pugi::xml_node o : n.children("object")) {
            Value v;
            if (!object(o, map, mapHeightPixels, v)) return false;
            out.objects.push_back(std::move(v));
        }
        return true;
    }

    // Layers and object groups in drawing order; groups are flattened, their offset, opacity
    // and visibility passed down.
    bool layers(const pugi::xml_node& parent, TileMapInfo& map, Vec2 offset, float opacity, bool visible, RgbaColor tint,
                int depth) {
        // Tested on entry, so the limit covers the recursive call further down.
        if (depth > kMaxGroupDepth) return fail("groups nested too deeply");
        // Children are taken in document order, and tags other than these three are skipped.
        // Layers and object groups go to separate lists, so the order between the two kinds isn't
        // kept.
        for (pugi::xml_node n : parent.children()) {
            std::string tag = n.name();
            if (tag == "layer") {
                TileLayerInfo info;
                if (!layer(n, map, offset, opacity, visible, tint, info)) return false;
                map.layers.push_back(std::move(info));
            } else if (tag == "objectgroup") {
                ObjectGroupInfo info;
                if (!objectGroup(n, map, offset, opacity, visible, info)) return false;
                map.objectGroups.push_back(std::move(info));
            } else if (tag == "group") {
                Vec2 o;
                float op = 1;
                int vis = 1;
                RgbaColor t;
                if (!floatAttr(n, "offsetx", o.x, 0) || !floatAttr(n, "offsety", o.y, 0) ||
                    !floatAttr(n, "opacity", op, 1) || !intAttr(n, "visible", vis, 1, 0, 1) ||
                    !colorAttr(n, "tintcolor", t))
                    return false;
                // The combined values are passed as arguments, so siblings after this group still
                // see the parent's. A layer in a group of opacity 0.5 inside another of 0.5 starts
                // from 0.25.
                if (!layers(n, map, offset + o, opacity * op, visible && vis != 0, multiply(tint, t), depth + 1))
                    return false;
            }
        }
        return true;
    }

    // An infinite map becomes a fixed one over the bounds of all its chunks (the map's own
    // width and height when it has none yet).
    bool chunkBounds(const pugi::xml_node& root, TileMapInfo& out) {
        long long minX = 0, minY = 0, maxX = 0, maxY = 0;
        bool any = false;
        // Groups wait on an explicit stack. The order in which they are visited doesn't matter,
        // since only the extremes are collected.
        std::vector<std::pair<pugi::xml_node, int>> todo{{root, 0}};
        while (!todo.empty()) {
            auto [node, depth] = todo.back();
            todo.pop_back();
            if (depth > kMaxGroupDepth) return fail("groups nested too deeply");
            for (pugi::xml_node child : node.children()) {
                if (std::strcmp(child.name(), "group") == 0) todo.emplace_back(child, depth + 1);
                if (std::strcmp(child.name(), "layer") != 0) continue;
                for (pugi::xml_node chunk : child.child("data").children("chunk")) {
                    int cx = 0, cy = 0, cw = 0, ch = 0;
                    if (!intAttr(chunk, "x", cx, 0, -kMaxCells, kMaxCells) ||
                        !intAttr(chunk, "y", cy, 0, -kMaxCells, kMaxCells) ||
                        !intAttr(chunk, "width", cw, 0, 1, kMaxCells) || !intAttr(chunk, "height", ch, 0, 1, kMaxCells))
                        return false;
                    // The first chunk sets the bounds outright; starting from 0 would stretch them
                    // to the map's zero point even when no chunk is near it.
                    minX = any ? std::min(minX, (long long)cx) : cx;
                    minY = any ? std::min(minY, (long long)cy) : cy;
                    // The maximum is one past the last tile. Chunks 16 wide at -16 and 0 give -16
                    // to 16, a width of 32.
                    maxX = any ? std::max(maxX, (long long)cx + cw) : cx + cw;
                    maxY = any ? std::max(maxY, (long long)cy + ch) : cy + ch;
                    any = true;
                }
            }
        }
        // Leaves the declared size and an origin of 0.
        if (!any) return true;
        // Computed in long long and tested before the casts to int below.
        if ((maxX - minX) * (maxY - minY) > kMaxCells) return fail("map is too large");
        originX = int(minX);
        originY = int(minY);
        out.width = int(maxX - minX);
        out.height = int(maxY - minY);
        return true;
    }

    bool map(const pugi::xml_node& root, TileMapInfo& out) {
        if (const char* o = root.attribute("orientation").value(); *o) out.orientation = o;
        // An absent orientation leaves the default of TileMapInfo, which then goes through the
        // same test.
        if (out.orientation != "orthogonal") return fail("orientation \"" + out.orientation + "\" is not supported");
        if (const char* r = root.attribute("renderorder").value(); *r) out.renderOrder = r;
        int isInfinite = 0;
        if (!intAttr(root, "infinite", isInfinite, 0, 0, 1)) return false;
        infinite = isInfinite != 0;
        // Absent sizes become 0 and are not refused yet, because chunkBounds may still supply the
        // width and height of an infinite map.
        if (!intAttr(root, "width", out.width, 0, 1, kMaxCells) || !intAttr(root, "height", out.height, 0, 1, kMaxCells) ||
            !intAttr(root, "tilewidth", out.tileWidth, 0, 1, 1 << 16) ||
            !intAttr(root, "tileheight", out.tileHeight, 0, 1, 1 << 16))
            return false;
        if (infinite && !chunkBounds(root, out)) return false;
        if (out.width <= 0 || out.height <= 0 || out.tileWidth <= 0 || out.tileHeight <= 0)
            return fail("map needs width, height, tilewidth and tileheight");
        // The area limit doesn't cover a long narrow map, so each axis is also measured in points
        // just below.
        if (static_cast<long long>(out.width) * out.height > kMaxCells) return fail("map is too large");
        if (static_cast<long long>(out.width) * out.tileWidth > kMaxExtent ||
            static_cast<long long>(out.height) * out.tileHeight > kMaxExtent)
            return fail("map is too large (" + std::to_string(out.width) + "x" + std::to_string(out.height) + " tiles of " +
                        std::to_string(out.tileWidth) + "x" + std::to_string(out.tileHeight) + ")");
        if (!properties(root, out.properties)) return false;
        for (pugi::xml_node ts : root.children("tileset")) {
            TilesetInfo info;
            if (!tileset(ts, info)) return false;
            out.tilesets.push_back(std::move(info));
        }
        // tilesetForGid walks the list from the back and depends on this order. Equal values are
        // refused too, as one gid would then have two owners.
        for (std::size_t i = 1; i < out.tilesets.size(); ++i) {
            if (out.tilesets[i].firstGid <= out.tilesets[i - 1].firstGid)
                return fail("tilesets are not in ascending firstgid order");
        }
        return layers(root, out, Vec2(), 1, true, RgbaColor{}, 0);
    }
};

}  // namespace

// Tilesets with a picture per tile may have gaps, so only listed ids count. Otherwise a tileCount
// of 0 means the number is unknown, and any gid from firstGid upwards is accepted.
bool TilesetInfo::containsGid(uint32_t gid) const {
    gid = tmxGid(gid);
    if (gid < firstGid) return false;
    uint32_t local = gid - firstGid;
    if (!tileImages.empty()) return tileImages.count(local) != 0;
    return tileCount <= 0 || local < uint32_t(tileCount);
}

Rect TilesetInfo::rectForLocalId(uint32_t localId, int columnsInImage) const {
    // Keeps the modulo and division below from dividing by zero.
    if (columnsInImage <= 0) columnsInImage = 1;
    // Wide: a large id in a tileset of unknown count lies far outside any picture, but must
    // not overflow on the way there.
    const double col = double(localId % uint32_t(columnsInImage));
    const double row = double(localId / uint32_t(columnsInImage));
    // Local id 10 in 4 columns is column 2, row 2. With tiles of 32, margin 2 and spacing 1, its
    // corner lies at 2 + 2 * 33 = 68 on both axes.
    return Rect(float(margin + col * (double(tileWidth) + spacing)), float(margin + row * (double(tileHeight) + spacing)),
                float(tileWidth), float(tileHeight));
}

// The first layer wins when names repeat. The pointer leads into the layers list, so it is good
// only until that list changes or the map is destroyed.
const TileLayerInfo* TileMapInfo::layerNamed(std::string_view name) const {
    for (const auto& l : layers)
        if (l.name == name) return &l;
    return nullptr;
}

// Returns the first match, with a pointer under the same limits as in layerNamed.
const ObjectGroupInfo* TileMapInfo::objectGroupNamed(std::string_view name) const {
    for (const auto& g : objectGroups)
        if (g.name == name) return &g;
    return nullptr;
}

const TilesetInfo* TileMapInfo::tilesetForGid(uint32_t gid) const {
    // Flag bits go first, so a cell's value can be passed in as stored. 0 is the empty cell and
    // has no tileset.
    gid = tmxGid(gid);
    if (gid == 0) return nullptr;
    // The last tileset starting at or below gid owns it.
    for (auto it = tilesets.rbegin(); it != tilesets.rend(); ++it) {
        // Ends at the first candidate even if it lacks the tile. With tilesets starting at 1 and
        // 101, gid 150 belongs to the second or to none, and is not looked for in the first.
        if (it->firstGid <= gid) return it->containsGid(gid) ? &*it : nullptr;
    }
    return nullptr;
}

// error is written only on failure and may be null. readFile is called only while this runs, and
// only for tileset and template files.
std::optional<TileMapInfo> parseTmx(std::string_view xml, const std::string& nameForMessages, const std::string& baseDir,
                                   const TmxFileReader& readFile, std::string* error) {
    // The values follow the order in which Parser declares its members, so a member added or moved
    // there has to be matched here.
    Parser parser{nameForMessages, baseDir, readFile, FileUtils::shared().assetsFolderOf(baseDir, baseDir), {}, {},
                  false, 0, 0, 0};
    pugi::xml_document doc;
    pugi::xml_parse_result r = doc.load_buffer(xml.data(), xml.size());
    TileMapInfo info;
    info.path = nameForMessages;
    bool ok = false;
    if (!r) {
        // ok is still false, so the message recorded here reaches the caller through the common
        // exit below.
        parser.fail(std::string("not valid XML (") + r.description() + " at offset " + std::to_string(r.offset) + ")");
    } else if (pugi::xml_node root = doc.child("map"); !root) {
        parser.fail("no <map> root element");
    } else {
        ok = parser.map(root, info);
    }
    if (!ok) {
        if (error) *error = parser.error;
        return std::nullopt;
    }
    return info;
}

}  // namespace engine
