/*
 * Checks the TMX parser, from map text to layers, tilesets and object groups. Maps come either as
 * strings built here, parsed with a reader callback that stands in for the disk, or as files in
 * the test data folder. The small encoders turn one list of tile values into base64, zlib, gzip
 * and zstd payloads, which mapWithData wraps in a complete map. Failure tests look for a fragment
 * of the error text, while the others compare decoded tiles, resolved paths and converted
 * coordinates with worked values.
 */
#include <gtest/gtest.h>
#include <zlib.h>
#include <zstd.h>

#include <cstring>

#include "engine/asset/TileMapInfo.h"

using namespace engine;

namespace {

// The macro has to expand to a string literal, since it is joined to "/tmx" by literal
// concatenation.
const std::string kData = CAIRNFOLDS_TEST_DATA "/tmx";

// Packs three bytes into 24 bits and emits them as four 6-bit digits, with '=' for digits that
// have no input byte behind them. The single byte 1 gives n = 0x010000, digits 0 and 16, and so
// "AQ==". Empty input gives an empty string.
std::string base64(const std::vector<uint8_t>& bytes) {
    static const char* abc = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        uint32_t n = uint32_t(bytes[i]) << 16;
        if (i + 1 < bytes.size()) n |= uint32_t(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size()) n |= bytes[i + 2];
        out += abc[n >> 18];
        out += abc[(n >> 12) & 63];
        out += i + 1 < bytes.size() ? abc[(n >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? abc[n & 63] : '=';
    }
    return out;
}

// Emits the lowest byte first, as TMX stores tile values in base64 data: 0x80000002 becomes 02 00
// 00 80, with the flip bit in the last byte.
std::vector<uint8_t> littleEndian(const std::vector<uint32_t>& gids) {
    std::vector<uint8_t> out;
    for (uint32_t g : gids)
        for (int s = 0; s < 32; s += 8) out.push_back(uint8_t(g >> s));
    return out;
}

// windowBits 15 writes a zlib stream, 31 a gzip member.
std::vector<uint8_t> deflateBytes(const std::vector<uint8_t>& in, int windowBits) {
    z_stream zs{};
    deflateInit2(&zs, 9, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    // deflateBound covers the worst case, so a single deflate call with Z_FINISH can complete the
    // stream. total_out then gives the real length and is read before deflateEnd.
    std::vector<uint8_t> out(deflateBound(&zs, in.size()) + 32);
    zs.next_in = const_cast<Bytef*>(in.data());
    zs.avail_in = uInt(in.size());
    zs.next_out = out.data();
    zs.avail_out = uInt(out.size());
    deflate(&zs, Z_FINISH);
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

std::vector<uint8_t> zstdBytes(const std::vector<uint8_t>& in) {
    std::vector<uint8_t> out(ZSTD_compressBound(in.size()));
    // The arguments are evaluated while out still has its bound size; the outer resize then trims
    // it to the compressed length returned.
    out.resize(ZSTD_compress(out.data(), out.size(), in.data(), in.size(), 3));
    return out;
}

// A 3 x 2 map with one embedded tileset and the layer body given.
std::string mapWithData(const std::string& dataElement, int width = 3, int height = 2) {
    // Width and height go to both the map and its layer, so they agree with each other while the
    // data given may not. The default 3 x 2 needs six tiles. The tileset covers gids 1 to 8,
    // matching the largest plain gid in kStored.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<map version=\"1.8\" orientation=\"orthogonal\" renderorder=\"right-down\" width=\"" +
           std::to_string(width) + "\" height=\"" + std::to_string(height) +
           "\" tilewidth=\"60\" tileheight=\"60\" infinite=\"0\">\n"
           " <tileset firstgid=\"1\" name=\"t\" tilewidth=\"60\" tileheight=\"60\" tilecount=\"8\" columns=\"4\">\n"
           "  <image source=\"t.png\" width=\"240\" height=\"120\"/>\n"
           " </tileset>\n"
           " <layer id=\"1\" name=\"background\" width=\"" +
           std::to_string(width) + "\" height=\"" + std::to_string(height) + "\">\n" + dataElement +
           "\n </layer>\n</map>\n";
}

// Parses from memory with a reader that refuses every path, so a map that names another file fails
// here. "/maps" is just the folder that relative names are resolved against and does not have to
// exist.
std::optional<TileMapInfo> parse(const std::string& xml, std::string* error = nullptr) {
    TmxFileReader none = [](const std::string& path, std::string* e) -> std::optional<std::string> {
        *e = "no files in this test";
        return std::nullopt;
    };
    return parseTmx(xml, "mem.tmx", "/maps", none, error);
}

// Stored values with every flip bit in use, as the editor writes flipped tiles.
const std::vector<uint32_t> kStored = {1, 0, 0x80000002u, 0x40000003u | 0x20000000u, 8, 0};

// A null compression leaves the attribute out altogether, which means plain base64. The line
// breaks and indentation around the text are part of the test, as the parser has to skip them.
std::string base64Data(const char* compression, const std::vector<uint8_t>& payload) {
    std::string attr = compression ? std::string(" compression=\"") + compression + "\"" : "";
    // The editor indents base64 text and puts it on its own line.
    return "  <data encoding=\"base64\"" + attr + ">\n   " + base64(payload) + "\n  </data>";
}

}  // namespace

TEST(TileMapInfo, EveryEncodingGivesTheSameTiles) {
    const std::vector<uint8_t> raw = littleEndian(kStored);
    // All six forms spell out kStored. In decimal 0x80000002 is 2147483650 and 0x60000003 is
    // 1610612739, and a <tile/> without a gid counts as 0. The csv text also breaks a line in the
    // middle of the list.
    struct Case {
        const char* name;
        std::string data;
    } cases[] = {
        {"xml", "  <data>\n   <tile gid=\"1\"/>\n   <tile/>\n   <tile gid=\"2147483650\"/>\n"
                "   <tile gid=\"1610612739\"/>\n   <tile gid=\"8\"/>\n   <tile/>\n  </data>"},
        {"csv", "  <data encoding=\"csv\">\n1,0,2147483650,\n1610612739,8,0\n</data>"},
        {"base64", base64Data(nullptr, raw)},
        {"zlib", base64Data("zlib", deflateBytes(raw, 15))},
        {"gzip", base64Data("gzip", deflateBytes(raw, 31))},
        {"zstd", base64Data("zstd", zstdBytes(raw))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        auto map = parse(mapWithData(c.data), &error);
        ASSERT_TRUE(map) << error;
        const TileLayerInfo* layer = map->layerNamed("background");
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->width, 3);
        EXPECT_EQ(layer->height, 2);
        // Layers keep the flip bits in the stored value; tmxGid strips them, so 0x80000002 gives 2
        // and 0x60000003 gives 3. Code that looks up a tile must strip them first.
        EXPECT_EQ(layer->tiles, kStored);
        EXPECT_EQ(tmxGid(layer->tiles[2]), 2u);
        EXPECT_EQ(tmxGid(layer->tiles[3]), 3u);
    }
}

TEST(TileMapInfo, EditorSavedMapWithExternalTileset) {
    std::string error;
    auto map = loadTmxFile(kData + "/level.tmx", &error);
    ASSERT_TRUE(map) << error;
    EXPECT_EQ(map->width, 4);
    EXPECT_EQ(map->height, 3);
    EXPECT_EQ(map->properties.at("place").asInt(), 1);

    ASSERT_EQ(map->tilesets.size(), 2u);
    const TilesetInfo& ground = map->tilesets[0];
    EXPECT_EQ(ground.name, "ground");
    EXPECT_EQ(ground.firstGid, 1u);
    // The image inside a .tsx resolves against the .tsx, not the map.
    EXPECT_EQ(ground.imagePath, kData + "/images/ground.png");
    EXPECT_EQ(ground.spacing, 2);
    EXPECT_EQ(ground.margin, 1);
    EXPECT_EQ(ground.tileOffset, Vec2(0, 4));
    EXPECT_TRUE(ground.tileProperties.at(3).at("hard").asBool());
    // With margin 1, spacing 2 and 60-pixel tiles, neighbours lie 62 apart. Local id 3 in two
    // columns is column 1, row 1, so both coordinates are 1 + 62 = 63.
    EXPECT_EQ(ground.rectForLocalId(3, ground.columns), Rect(63, 63, 60, 60));
    EXPECT_EQ(map->tilesets[1].imagePath, kData + "/extra.png");

    // gids 5 and 6 live in the second tileset; 7 is past both.
    EXPECT_EQ(map->tilesetForGid(4), &map->tilesets[0]);
    // The flip bit is ignored in the lookup, so 0x80000005 is gid 5. The result points into
    // map->tilesets, so it is valid as long as that vector is left alone.
    EXPECT_EQ(map->tilesetForGid(0x80000005u), &map->tilesets[1]);
    EXPECT_EQ(map->tilesetForGid(7), nullptr);
    EXPECT_EQ(map->tilesetForGid(0), nullptr);

    const TileLayerInfo* bg = map->layerNamed("background");
    ASSERT_NE(bg, nullptr);
    // Tiles run row by row, four to a row, so index 4 starts the second row and 0x80000001 there
    // is a flipped tile 1.
    EXPECT_EQ(bg->tiles, (std::vector<uint32_t>{1, 2, 0, 3, 0x80000001u, 0, 4, 5, 1, 1, 1, 6}));

    // A layer inside a group takes the group's offset and opacity.
    const TileLayerInfo* overlay = map->layerNamed("overlay");
    ASSERT_NE(overlay, nullptr);
    EXPECT_FALSE(overlay->visible);
    EXPECT_FLOAT_EQ(overlay->opacity, 0.5f);
    EXPECT_EQ(overlay->offset, Vec2(4, 2));
    EXPECT_EQ(overlay->properties.at("note").asString(), "line one\nline two");
    EXPECT_EQ(overlay->tiles[0], 0x40000001u);
    EXPECT_EQ(overlay->tiles[11], 2u);
    EXPECT_EQ(map->layerNamed("missing"), nullptr);
}

TEST(TileMapInfo, ObjectsAreMeasuredFromTheBottomLeft) {
    auto map = loadTmxFile(kData + "/level.tmx");
    ASSERT_TRUE(map);
    const ObjectGroupInfo* group = map->objectGroupNamed("object1");
    ASSERT_NE(group, nullptr);
    // The table below has four rows and is indexed by object, so a different count must stop the
    // test here.
    ASSERT_EQ(group->objects.size(), 4u);
    EXPECT_EQ(map->objectGroupNamed("object2"), nullptr);

    // Map height is 3 * 60 = 180 pixels.
    struct Expect {
        float x, y, w, h;
    } expect[] = {
        {60, 180 - 0 - 60, 120, 60},  // rectangle: its top-left was stored
        {0, 180 - 180, 60, 60},       // tile object: its bottom-left was stored
        {30, 180 - 90, 0, 0},         // point
        {0, 180 - 60, 0, 0},          // polyline origin
    };
    for (std::size_t i = 0; i < group->objects.size(); ++i) {
        SCOPED_TRACE(i);
        const Value& o = group->objects[i];
        EXPECT_FLOAT_EQ(o["x"].asFloat(), expect[i].x);
        EXPECT_FLOAT_EQ(o["y"].asFloat(), expect[i].y);
        EXPECT_FLOAT_EQ(o["width"].asFloat(), expect[i].w);
        EXPECT_FLOAT_EQ(o["height"].asFloat(), expect[i].h);
    }
    const Value& stone = group->objects[0];
    EXPECT_EQ(stone["hp"].asInt(), 100);
    // One key can hold different kinds of value: type reads as the number 4 on this object and as
    // the text "marker" on the polyline.
    EXPECT_EQ(stone["type"].asInt(), 4);
    EXPECT_EQ(group->objects[1]["gid"].asInt(), 2);
    EXPECT_EQ(group->objects[1]["name"].asString(), "gem");
    const Value& line = group->objects[3];
    EXPECT_EQ(line["type"].asString(), "marker");
    EXPECT_FLOAT_EQ(line["rotation"].asFloat(), 45);
    ASSERT_EQ(line["points"].asValueVector().size(), 2u);
    EXPECT_FLOAT_EQ(line["points"].asValueVector()[1]["y"].asFloat(), 30);
}

TEST(TileMapInfo, BadInputIsRefusedWithAReason) {
    const std::vector<uint8_t> raw = littleEndian(kStored);
    std::vector<uint8_t> zlib = deflateBytes(raw, 15);
    std::vector<uint8_t> cut(zlib.begin(), zlib.begin() + zlib.size() / 2);
    // Seven gids are 28 bytes, while a 3 x 2 layer needs 6 * 4 = 24. The short case drops one gid
    // and has 20.
    std::vector<uint8_t> tooLong = littleEndian({1, 2, 3, 4, 5, 6, 7});
    // A sound gzip stream labelled zstd, to show that the compression attribute decides the
    // decoder and the payload is not sniffed.
    std::vector<uint8_t> gzipPayloadAsZstd = deflateBytes(raw, 31);
    // Each reason is a fragment of the message, so wording around it may change. The order of
    // checks matters in some rows: the huge map holds a single csv value, yet must fail on size
    // and not on tile count. The climbing names must fail on the name itself, before the reader is
    // asked. "sets/../../secret.tsx" goes down one folder and up two, which ends above /maps.
    struct Case {
        const char* name;
        std::string xml;
        const char* reason;
    } cases[] = {
        {"not xml", "<map width=", "not valid XML"},
        {"wrong root", "<tileset/>", "no <map>"},
        {"no size", "<map tilewidth=\"60\" tileheight=\"60\"/>", "width"},
        {"bad number", mapWithData("<data encoding=\"csv\">1,2,3,4,5,x</data>"), "bad csv gid \"x\""},
        {"negative gid", mapWithData("<data encoding=\"csv\">1,2,3,4,5,-1</data>"), "bad csv gid"},
        {"too few csv", mapWithData("<data encoding=\"csv\">1,2,3</data>"), "has 3 tiles, expected 6"},
        {"too many csv", mapWithData("<data encoding=\"csv\">1,2,3,4,5,6,7</data>"), "more tiles"},
        {"truncated zlib", mapWithData(base64Data("zlib", cut)), "truncated zlib"},
        {"long base64", mapWithData(base64Data(nullptr, tooLong)), "expected 24"},
        {"short base64", mapWithData(base64Data(nullptr, std::vector<uint8_t>(raw.begin(), raw.end() - 4))), "expected 24"},
        {"bad base64", mapWithData("<data encoding=\"base64\">AAAA*AAA</data>"), "malformed base64"},
        {"wrong codec", mapWithData(base64Data("zstd", gzipPayloadAsZstd)), "zstd"},
        {"unknown codec", mapWithData(base64Data("lzma", raw)), "unknown compression \"lzma\""},
        {"no data", mapWithData(""), "has no <data>"},
        {"missing tsx",
         "<map width=\"1\" height=\"1\" tilewidth=\"8\" tileheight=\"8\"><tileset firstgid=\"1\" source=\"g.tsx\"/></map>",
         "cannot read tileset /maps/g.tsx"},
        {"chunks in a fixed map",
         mapWithData("<data encoding=\"csv\"><chunk x=\"0\" y=\"0\" width=\"1\" height=\"1\">1</chunk></data>"),
         "holds chunks in a map that is not infinite"},
        {"isometric", "<map orientation=\"isometric\" width=\"1\" height=\"1\" tilewidth=\"8\" tileheight=\"8\"/>",
         "isometric"},
        {"huge", mapWithData("<data encoding=\"csv\">1</data>", 100000, 100000), "too large"},
        // Products of counts and sizes that would overflow an int where the map is drawn.
        {"wide tiles", "<map width=\"5000\" height=\"1\" tilewidth=\"60000\" tileheight=\"8\"/>", "too large"},
        {"wide layer",
         "<map width=\"1\" height=\"1\" tilewidth=\"60\" tileheight=\"60\"><layer name=\"l\" width=\"1000000\" "
         "height=\"1\"><data encoding=\"csv\">1</data></layer></map>",
         "layer \"l\" is too large"},
        {"tall tileset",
         "<map width=\"1\" height=\"1\" tilewidth=\"8\" tileheight=\"8\"><tileset firstgid=\"1\" name=\"t\" "
         "tilewidth=\"60\" tileheight=\"60000\" spacing=\"60000\" tilecount=\"16000000\" columns=\"1\"/></map>",
         "tileset \"t\" is too large"},
        // Names in a map may not reach files outside the assets folder (here the map's own).
        {"absolute image",
         "<map width=\"1\" height=\"1\" tilewidth=\"8\" tileheight=\"8\"><tileset firstgid=\"1\" name=\"t\" "
         "tilewidth=\"8\" tileheight=\"8\"><image source=\"/etc/shadow\"/></tileset></map>",
         "the name \"/etc/shadow\" is absolute"},
        {"climbing tileset",
         "<map width=\"1\" height=\"1\" tilewidth=\"8\" tileheight=\"8\"><tileset firstgid=\"1\" "
         "source=\"sets/../../secret.tsx\"/></map>",
         "the name \"sets/../../secret.tsx\" leaves the assets folder /maps"},
        {"climbing template",
         "<map width=\"1\" height=\"1\" tilewidth=\"8\" tileheight=\"8\"><objectgroup name=\"o\">"
         "<object template=\"../t.tx\"/></objectgroup></map>",
         "the name \"../t.tx\" leaves the assets folder"},
        {"bad firstgid",
         "<map width=\"1\" height=\"1\" tilewidth=\"8\" tileheight=\"8\"><tileset firstgid=\"0\" tilewidth=\"8\" "
         "tileheight=\"8\"/></map>",
         "firstgid"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(parse(c.xml, &error));
        // rfind with position 0 tests for a prefix: the message has to start with the name passed
        // to parseTmx.
        EXPECT_EQ(error.rfind("mem.tmx: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

TEST(TileMapInfo, MissingFileNamesThePath) {
    std::string error;
    EXPECT_FALSE(loadTmxFile(kData + "/nope.tmx", &error));
    EXPECT_NE(error.find("nope.tmx"), std::string::npos) << error;
}

// An external tileset has a file of its own, so its errors have to lead back to the map as well as
// to the .tsx. Three stages are covered: text that is not XML, a root with tilewidth but no
// tileheight, and the wrong root element.
TEST(TileMapInfo, BrokenExternalTilesetNamesBothFiles) {
    const std::string map =
        "<map width=\"1\" height=\"1\" tilewidth=\"8\" tileheight=\"8\"><tileset firstgid=\"1\" source=\"sets/g.tsx\"/>"
        "<layer name=\"l\"><data encoding=\"csv\">1</data></layer></map>";
    struct Case {
        const char* tsx;
        const char* reason;
    } cases[] = {
        {"<tileset name=\"g\" tilewidth=\"8\"", "mem.tmx: tileset /maps/sets/g.tsx is not valid XML"},
        {"<tileset name=\"g\" tilewidth=\"8\"/>", "mem.tmx: /maps/sets/g.tsx: tileset \"g\" has no tilewidth/tileheight"},
        {"<map/>", "has no <tileset> root"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tsx);
        std::string requested, error;
        // Hands back the case's text for any path and records the path asked for, which shows that
        // "sets/g.tsx" was resolved against "/maps" before the call.
        TmxFileReader reader = [&](const std::string& path, std::string*) -> std::optional<std::string> {
            requested = path;
            return std::string(c.tsx);
        };
        EXPECT_FALSE(parseTmx(map, "mem.tmx", "/maps", reader, &error));
        EXPECT_EQ(requested, "/maps/sets/g.tsx");
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

TEST(TileMapInfo, ColoursAreCheckedWhereTheyAppear) {
    // The layer has no width or height of its own; the one csv value fits the 1 x 1 map.
    auto withLayerTint = [](const std::string& tint) {
        return "<map width=\"1\" height=\"1\" tilewidth=\"8\" tileheight=\"8\"><layer name=\"l\" tintcolor=\"" + tint +
               "\"><data encoding=\"csv\">0</data></layer></map>";
    };
    std::string error;
    auto ok = parse(withLayerTint("#11223344"), &error);
    ASSERT_TRUE(ok) << error;
    // Eight digits put alpha first, as #AARRGGBB, while RgbaColor takes it last: 11 moves from the
    // front to the end. With six digits, as below, alpha is ff, and the leading # may be left out.
    EXPECT_EQ(ok->layers[0].tint, (RgbaColor{0x22, 0x33, 0x44, 0x11}));
    ok = parse(withLayerTint("aabbcc"), &error);
    ASSERT_TRUE(ok) << error;
    EXPECT_EQ(ok->layers[0].tint, (RgbaColor{0xaa, 0xbb, 0xcc, 0xff}));
    // Five and ten digits are wrong lengths and gg is not hexadecimal. An empty attribute is an
    // error too and is not treated as if the tint were absent.
    for (const char* bad : {"#12345", "#gg0000", "", "#1234567890"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(parse(withLayerTint(bad), &error));
        EXPECT_NE(error.find("bad tintcolor"), std::string::npos) << error;
    }
}

// An object that names a template starts from the template's values and overrides them with its
// own. Size matters early, because the flip to bottom-left coordinates needs the height: the first
// object's y comes out as 120 only if the template's height of 60 is merged in before the
// conversion.
TEST(TileMapInfo, TemplatedObjectsTakeTheTemplateUnderTheirOwnValues) {
    std::string error;
    auto map = loadTmxFile(kData + "/templated.tmx", &error);
    ASSERT_TRUE(map) << error;
    const ObjectGroupInfo* group = map->objectGroupNamed("object1");
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->objects.size(), 3u);
    const Value& first = group->objects[0];
    EXPECT_EQ(first["name"].asString(), "stone");
    EXPECT_EQ(first["hp"].asInt(), 5) << "the instance's own property wins";
    EXPECT_EQ(first["type"].asInt(), 1);
    EXPECT_FLOAT_EQ(first["x"].asFloat(), 60);
    EXPECT_FLOAT_EQ(first["y"].asFloat(), 180 - 0 - 60) << "size from the template";
    EXPECT_EQ(group->objects[1]["hp"].asInt(), 2);
    EXPECT_FLOAT_EQ(group->objects[1]["y"].asFloat(), 60);
    // The template's gid 4 counts in its own copy of ground.tsx (first gid 1); in this map
    // that tileset starts at 3, so the tile is gid 6.
    const Value& gold = group->objects[2];
    // The local id is 4 - 1 = 3, and 3 + 3 = 6 in this map. Copying the template's gid unchanged
    // would give 4, a different tile.
    EXPECT_EQ(gold["gid"].asInt(), 6);
    EXPECT_EQ(gold["type"].asInt(), 2);
    EXPECT_FLOAT_EQ(gold["y"].asFloat(), 0) << "tile objects stand on their stored y";

    const std::string missing =
        "<map width=\"1\" height=\"1\" tilewidth=\"8\" tileheight=\"8\"><objectgroup name=\"o\">"
        "<object id=\"1\" template=\"nope.tx\" x=\"0\" y=\"0\"/></objectgroup></map>";
    // The reader in parse refuses the path, so the template is reported as unreadable under its
    // resolved name.
    EXPECT_FALSE(parse(missing, &error));
    EXPECT_NE(error.find("cannot read object template /maps/nope.tx"), std::string::npos) << error;

    // A template naming itself is read once, not followed round and round.
    int reads = 0;
    // The object inside the template refers to self.tx again, so following references without a
    // check would never end. The counter shows how often the file is really fetched.
    TmxFileReader selfish = [&](const std::string&, std::string*) -> std::optional<std::string> {
        ++reads;
        return std::string("<template><object template=\"self.tx\" width=\"8\" height=\"8\"/></template>");
    };
    // Two objects share the template, so a single read also proves that the loaded template is
    // kept for the second one.
    const std::string twice =
        "<map width=\"1\" height=\"1\" tilewidth=\"8\" tileheight=\"8\"><objectgroup name=\"o\">"
        "<object id=\"1\" template=\"self.tx\" x=\"0\" y=\"8\"/><object id=\"2\" template=\"self.tx\"/>"
        "</objectgroup></map>";
    auto looped = parseTmx(twice, "mem.tmx", "/maps", selfish, &error);
    ASSERT_TRUE(looped) << error;
    EXPECT_EQ(reads, 1) << "one read per template file";
    // The object states no height, so 8 can come from the template alone.
    EXPECT_FLOAT_EQ(looped->objectGroups[0].objects[0]["height"].asFloat(), 8);
}

// For an infinite map the size attributes, 30 x 20 here, are ignored and the chunks decide. They
// span x from -2 up to 4 and y from -2 up to 2, which gives 6 x 4 tiles. Everything then shifts by
// the corner (-2, -2), objects as well as tiles, or the two would no longer line up.
TEST(TileMapInfo, InfiniteMapsBecomeTheBoundsOfTheirChunks) {
    // Two 2 x 2 chunks, one left of and above the origin; an object placed in the second.
    const std::string xml =
        "<map version=\"1.8\" orientation=\"orthogonal\" width=\"30\" height=\"20\" tilewidth=\"60\" "
        "tileheight=\"60\" infinite=\"1\">"
        "<tileset firstgid=\"1\" name=\"t\" tilewidth=\"60\" tileheight=\"60\" tilecount=\"8\" columns=\"4\"/>"
        "<layer id=\"1\" name=\"background\" width=\"30\" height=\"20\"><data encoding=\"csv\">"
        "<chunk x=\"-2\" y=\"-2\" width=\"2\" height=\"2\">1,2,\n3,4</chunk>"
        "<chunk x=\"2\" y=\"0\" width=\"2\" height=\"2\">5,6,\n7,8</chunk></data></layer>"
        "<objectgroup id=\"2\" name=\"object1\"><object id=\"1\" x=\"120\" y=\"0\" width=\"60\" height=\"60\"/>"
        "</objectgroup></map>";
    std::string error;
    auto map = parse(xml, &error);
    ASSERT_TRUE(map) << error;
    EXPECT_EQ(map->width, 6);
    EXPECT_EQ(map->height, 4);
    const TileLayerInfo& l = map->layers[0];
    ASSERT_EQ(l.width, 6);
    ASSERT_EQ(l.tiles.size(), 24u);
    // Reads the row-major array with the bounds' corner as (0, 0). A tile at (x, y) in the file is
    // found at (x + 2, y + 2), so the second chunk's first tile, at (2, 0), is at(4, 2).
    auto at = [&](int x, int y) { return l.tiles[std::size_t(y * 6 + x)]; };
    EXPECT_EQ(at(0, 0), 1u);
    EXPECT_EQ(at(1, 1), 4u);
    EXPECT_EQ(at(4, 2), 5u);
    EXPECT_EQ(at(5, 3), 8u);
    EXPECT_EQ(at(2, 2), 0u) << "no chunk covers it";
    // Tiled (120, 0) is 4 tiles right of and 2 tiles below the bounds' corner (-2, -2).
    const Value& o = map->objectGroups[0].objects[0];
    // x is (2 + 2) * 60 = 240. For y the map is 4 * 60 = 240 high, the top edge lies 2 * 60 = 120
    // down, and the object's own height of 60 comes off as well, which leaves 60.
    EXPECT_FLOAT_EQ(o["x"].asFloat(), 240);
    EXPECT_FLOAT_EQ(o["y"].asFloat(), 240 - 120 - 60);

    std::string cut = xml;
    // Dropping the 6 leaves 5, 7 and 8 in a 2 x 2 chunk. Each chunk is counted against its own
    // size, and the message gives its position as written in the file, (2, 0), not the shifted
    // one.
    cut.replace(cut.find("5,6,"), 4, "5,");
    EXPECT_FALSE(parse(cut, &error));
    EXPECT_NE(error.find("layer \"background\" chunk at (2, 0) has 3 tiles, expected 4"), std::string::npos) << error;
}
