/*
 * Checks reading and writing of XML property lists, first as strings and then as files. One value
 * tree with awkward contents goes out and back to show that nothing is lost, fixed texts pin the
 * written layout and the accepted input, and a table of broken documents pins the error messages.
 * The file tests then look at where errors go, what a write leaves on disk and how relative names
 * are found. The last one changes the search paths of the shared FileUtils and has to put them
 * back.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "AssetTestUtil.h"
#include "engine/asset/FileUtils.h"
#include "engine/asset/Plist.h"

using namespace engine;
using assettest::LogCapture;
using assettest::ScratchDir;

namespace {

// The body goes in without escaping, so a case can pass markup that is broken on purpose. The
// public id differs from the one the writer produces, which makes each wrapped text a test of the
// other form as well.
std::string wrap(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple Computer//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">" + body + "</plist>\n";
}

// Builds a tree in which most entries are hard to carry through XML, for the round trip and for
// the file test.
Value richValue() {
    ValueMap inner;
    inner["empty array"] = ValueVector{};
    inner["empty dict"] = ValueMap{};
    inner["list"] = ValueVector{Value(1), Value("two"), Value(3.5), Value(ValueVector{Value(false)})};
    ValueMap root;
    // "]]>" may not stand bare in XML text, a raw carriage return is read back as a newline, and
    // \x01 is not a legal XML 1.0 character. The space after \x01 also matters to C++: without it
    // the "e" of "end" would join the hex escape.
    root["escapes"] = "a & b < c > d \"q\" 'a' ]]> \r\n\ttab \x01 end";
    root["unicode"] = "金币 ✓";
    // Spaces alone are lost by a reader that trims text or skips blank nodes.
    root["blank"] = "   ";
    root["empty"] = "";
    root["key & <odd>"] = true;
    root["no"] = false;
    // This is -(2^53 + 1), which a double cannot hold; a detour through one would end in 992
    // instead of 993.
    root["int"] = int64_t(-9007199254740993);
    root["max"] = int64_t(INT64_MAX);
    // 0.1 has no exact binary form, so it comes back equal only if enough digits are written.
    root["real"] = 0.1;
    root["tiny"] = -1e-300;
    // Written as a bare 2 inside <integer>, this would come back with another type.
    root["whole real"] = 2.0;
    root["infinities"] = ValueVector{Value(HUGE_VAL), Value(-HUGE_VAL)};
    // Holds a zero byte, bytes that are not valid UTF-8 and two markup characters, none of which
    // may end or change the data.
    root["data"] = ValueData{0, 1, 2, 0xff, 0xfe, '<', '&'};
    root["no data"] = ValueData{};
    root["when"] = Value::date("2026-12-23T10:00:00Z");
    root["nested"] = inner;
    return root;
}

}  // namespace

TEST(Plist, RoundTripKeepsEveryTypeAndIsDeterministic) {
    Value original = richValue();
    std::string xml = writePlistString(original);
    std::string err;
    auto back = readPlistString(xml, &err);
    ASSERT_TRUE(back) << err;
    EXPECT_EQ(*back, original) << xml;
    // Types survive, not just texts that convert.
    EXPECT_EQ((*back)["whole real"].getType(), Value::Type::Real);
    EXPECT_EQ((*back)["when"].getType(), Value::Type::Date);
    EXPECT_EQ((*back)["escapes"].asString(), original["escapes"].asString());
    // Writing what was read gives the same text byte for byte, so loading and saving leaves a file
    // unchanged.
    EXPECT_EQ(writePlistString(*back), xml);
}

TEST(Plist, WriterOutputIsTheUsualXmlLayout) {
    ValueMap frame;
    frame["aliases"] = ValueVector{};
    frame["textureRect"] = "{{0,0},{4,8}}";
    ValueMap root;
    root["frames"] = ValueMap{{"a.png", frame}};
    // Added after "frames" but expected before it, since keys are written in sorted order and not
    // in order of insertion.
    root["format"] = 3;
    root["premultiplyAlpha"] = false;
    // A null value has no element to stand for it, so the key is left out along with it.
    root["skipped"] = Value();
    EXPECT_EQ(writePlistString(root),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
              "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
              "<plist version=\"1.0\">\n"
              "<dict>\n"
              "\t<key>format</key>\n"
              "\t<integer>3</integer>\n"
              "\t<key>frames</key>\n"
              "\t<dict>\n"
              "\t\t<key>a.png</key>\n"
              "\t\t<dict>\n"
              "\t\t\t<key>aliases</key>\n"
              "\t\t\t<array/>\n"
              "\t\t\t<key>textureRect</key>\n"
              "\t\t\t<string>{{0,0},{4,8}}</string>\n"
              "\t\t</dict>\n"
              "\t</dict>\n"
              "\t<key>premultiplyAlpha</key>\n"
              "\t<false/>\n"
              "</dict>\n"
              "</plist>\n");
}

TEST(Plist, ReadsWhatOtherWritersProduce) {
    std::string xml = wrap(R"(
  <dict>
    <key>entities</key><string>&#65;&amp;&apos;&quot;&#x263A;</string>
    <key>cdata</key><string><![CDATA[<raw> & stuff]]></string>
    <key>selfclosed</key><string/>
    <key>emptyInt</key><integer></integer>
    <key>emptyReal</key><real/>
    <key>plus</key><integer> +5 </integer>
    <key>realAsInt</key><real>-1</real>
    <key>exp</key><real>1E+3</real>
    <key>fractionInInteger</key><integer>2.5</integer>
    <key>wrapped</key><data>
      AAEC
      /w==
    </data>
    <key>shortDate</key><date>2010-07-26</date>
    <key>time</key><string>120</string>
    <key>dup</key><integer>1</integer>
    <key>dup</key><integer>2</integer>
    <!-- a comment -->
    <key>list</key><array><true/> <false/></array>
  </dict>)");
    std::string err;
    auto v = readPlistString(xml, &err);
    ASSERT_TRUE(v) << err;
    const Value& d = *v;
    // &#65; is "A", and &#x263A; becomes the three UTF-8 bytes at the end of the expected text.
    EXPECT_EQ(d["entities"].asString(), "A&'\"\xE2\x98\xBA");
    EXPECT_EQ(d["cdata"].asString(), "<raw> & stuff");
    EXPECT_EQ(d["selfclosed"].getType(), Value::Type::String);
    EXPECT_EQ(d["selfclosed"].asString(), "");
    EXPECT_EQ(d["emptyInt"].getType(), Value::Type::Integer);
    // The argument differs from the expected 0, so a zero cannot be that argument handed back.
    EXPECT_EQ(d["emptyInt"].asInt(-1), 0);
    EXPECT_EQ(d["emptyReal"].asDouble(-1), 0.0);
    EXPECT_EQ(d["plus"].asInt(), 5);
    EXPECT_EQ(d["realAsInt"].asInt(), -1);
    EXPECT_EQ(d["exp"].asDouble(), 1000.0);
    // The text decides and not the tag: the fraction inside <integer> is kept.
    EXPECT_EQ(d["fractionInInteger"].asDouble(), 2.5);
    // "AAEC" gives 0, 1, 2 and "/w==" gives 0xff; the line breaks and indentation around them are
    // skipped.
    EXPECT_EQ(d["wrapped"].asData(), (ValueData{0, 1, 2, 0xff}));
    EXPECT_EQ(d["shortDate"].asString(), "2010-07-26");
    // "Integer text" the game reads as numbers.
    EXPECT_EQ(d["time"].asInt(), 120);
    // When a key occurs twice, the later value wins.
    EXPECT_EQ(d["dup"].asInt(), 2);
    // The space between the two elements must not count as an entry. The check is an ASSERT
    // because the next line indexes the array.
    ASSERT_EQ(d["list"].asValueVector().size(), 2u);
    EXPECT_TRUE(d["list"].asValueVector()[0].asBool());

    // Both public ids occur, and some files have no wrapper at all.
    auto bare = readPlistString("<dict><key>a</key><integer>7</integer></dict>", &err);
    ASSERT_TRUE(bare) << err;
    EXPECT_EQ((*bare)["a"].asInt(), 7);
    auto newId = readPlistString(
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">"
        "<plist version=\"1.0\"><array/></plist>", &err);
    ASSERT_TRUE(newId) << err;
    EXPECT_EQ(newId->getType(), Value::Type::Vector);
}

TEST(Plist, MalformedInputIsRejectedWithTheReason) {
    // The elements are balanced, so the depth is the one thing wrong with this text.
    std::string deep;
    for (int i = 0; i < 300; ++i) deep += "<array>";
    for (int i = 0; i < 300; ++i) deep += "</array>";
    // The reason is a part of the message, not the whole of it. Where it ends in a path, that path
    // is built from dictionary keys and zero-based array positions, as in /frames/a.png/0.
    struct Case { const char* label; std::string xml; const char* reason; };
    const Case cases[] = {
        {"truncated", wrap("<dict><key>a</key><integer>1</int").substr(0, 150), "XML error"},
        {"empty file", "", "XML error"},
        {"key without value", wrap("<dict><key>a</key></dict>"), "key \"a\" has no value"},
        {"message stays one line", wrap("<dict><key>a\nb</key></dict>"), "key \"a?b\" has no value"},
        {"two keys in a row", wrap("<dict><key>a</key><key>b</key><true/></dict>"), "key \"a\" has no value"},
        {"value without key", wrap("<dict><string>x</string></dict>"), "without a <key>"},
        {"unknown element", wrap("<dict><key>a</key><float>1</float></dict>"), "unknown element <float> (at /a)"},
        {"bad integer", wrap("<dict><key>n</key><integer>12abc</integer></dict>"), "not a number (at /n)"},
        {"integer overflow", wrap("<integer>99999999999999999999999</integer>"), "not a number"},
        {"bad base64", wrap("<data>AB$C</data>"), "not valid base64"},
        {"bad date", wrap("<date>yesterday</date>"), "not YYYY-MM-DD"},
        {"element in string", wrap("<string>a<b/>c</string>"), "element <b> inside <string>"},
        {"text in dict", wrap("<dict>stray<key>a</key><true/></dict>"), "text outside"},
        {"two roots in plist", wrap("<true/><false/>"), "more than one value"},
        {"empty plist", wrap(""), "holds no value"},
        {"true with content", wrap("<true>x</true>"), "must be empty"},
        {"too deep", wrap(deep), "nested deeper"},
        {"binary plist", std::string("bplist00\x01\x02", 10), "binary property lists"},
        {"nested error path", wrap("<dict><key>frames</key><dict><key>a.png</key><array><integer>x</integer></array></dict></dict>"),
         "(at /frames/a.png/0)"},
    };
    for (const auto& c : cases) {
        std::string err;
        // The third argument is the name put in front of the message; a string has no file name of
        // its own.
        auto v = readPlistString(c.xml, &err, "sheet.plist");
        EXPECT_FALSE(v) << c.label;
        EXPECT_EQ(err.rfind("sheet.plist: ", 0), 0u) << c.label << ": " << err;
        EXPECT_NE(err.find(c.reason), std::string::npos) << c.label << ": " << err;
    }
}

TEST(Plist, FailuresLogOneLineUnlessTheCallerTakesTheMessage) {
    ScratchDir dir;
    LogCapture logs;
    EXPECT_FALSE(readPlistFile(dir.path("missing.plist")));
    // Stops the test if the count is wrong, because the next line reads the first entry.
    ASSERT_EQ(logs.lines.size(), 1u);
    EXPECT_NE(logs.lines[0].find(dir.path("missing.plist")), std::string::npos) << logs.lines[0];

    std::string bad = dir.write("bad.plist", wrap("<dict><key>a</key></dict>"));
    EXPECT_FALSE(readPlistFile(bad));
    // The capture keeps adding up, so 2 means one new line for this failure.
    ASSERT_EQ(logs.lines.size(), 2u);
    EXPECT_NE(logs.lines[1].find("bad.plist: "), std::string::npos) << logs.lines[1];

    std::string err;
    EXPECT_FALSE(readPlistFile(bad, &err));
    // Still 2: with a place to put the message, the reader hands it over and logs nothing.
    EXPECT_EQ(logs.lines.size(), 2u);
    EXPECT_NE(err.find("has no value"), std::string::npos);
}

TEST(Plist, FileWriteCreatesFoldersReplacesAtomicallyAndReportsFailure) {
    ScratchDir dir;
    // Neither "out" nor "sub" exists yet, so the first write has to create both.
    std::string path = dir.path("out/sub/level.plist");
    std::string err;
    ASSERT_TRUE(writePlistFile(richValue(), path, &err)) << err;
    // The second tree is much smaller than the first. If the old file were written over without
    // being replaced, its remains would spoil the read or leave "escapes" behind.
    ASSERT_TRUE(writePlistFile(Value(ValueMap{{"k", Value(1)}}), path, &err)) << err;
    auto back = readPlistFile(path, &err);
    ASSERT_TRUE(back) << err;
    EXPECT_EQ((*back)["k"].asInt(), 1);
    EXPECT_FALSE((*back).has("escapes"));
    // No temporary left beside it.
    int files = 0;
    // Each entry adds 1 if it is a regular file and 0 if not.
    for (auto& e : std::filesystem::directory_iterator(dir.path("out/sub"))) files += e.is_regular_file();
    EXPECT_EQ(files, 1);

    // A plain file where a folder should be.
    dir.write("blocker", "x");
    LogCapture logs;
    // The parent folder cannot be made because its name is taken by a file. The error goes to the
    // caller, so the log stays empty.
    EXPECT_FALSE(writePlistFile(Value(1), dir.path("blocker/a.plist"), &err));
    EXPECT_NE(err.find("blocker/a.plist"), std::string::npos) << err;
    EXPECT_TRUE(logs.lines.empty());
}

TEST(Plist, RelativeNamesResolveThroughSearchPaths) {
    ScratchDir dir;
    dir.write("assets/layer/leveldata.plist", wrap("<dict><key>BigLevel1</key><dict/></dict>"));
    auto saved = FileUtils::shared().getSearchPaths();
    FileUtils::shared().setSearchPaths({dir.path("assets")});
    auto v = readPlistFile("layer/leveldata.plist");
    // Restored before the checks, since a failed ASSERT leaves the function at once and later
    // tests would inherit a folder that is gone.
    FileUtils::shared().setSearchPaths(saved);
    ASSERT_TRUE(v);
    EXPECT_TRUE(v->has("BigLevel1"));
}
