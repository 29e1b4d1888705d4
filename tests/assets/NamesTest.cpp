// Every asset name the game uses must be in the built assets: frames in one of the five
// sheets, files under the assets folder. The names come from names.txt (kept by hand from the
// game's design), from the numbered families expanded below, and from every complete asset
// name written as a literal in the game's sources.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "engine/asset/Plist.h"

namespace fs = std::filesystem;

namespace {

const fs::path kAssets = CAIRNFOLDS_ASSETS_DIR;
const fs::path kRepo = fs::path(CAIRNFOLDS_TEST_DATA).parent_path().parent_path();
const char* const kSheets[] = {"datapic1", "data_shenwu", "data_kuangtu", "data_wenzi", "data_menu"};

struct NameList {
    std::vector<std::string> frames, files;
};

NameList readNames() {
    NameList list;
    std::ifstream in(kRepo / "tests/assets/names.txt");
    EXPECT_TRUE(in) << "tests/assets/names.txt is missing";
    std::vector<std::string>* section = nullptr;
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
        if (line.empty()) continue;
        if (line == "[frames]") section = &list.frames;
        else if (line == "[files]") section = &list.files;
        else if (!section) ADD_FAILURE() << "names.txt:" << lineNo << ": name before any section";
        else if (line.find('%') != std::string::npos)
            ADD_FAILURE() << "names.txt:" << lineNo << ": '" << line << "' is a pattern; expand it in NamesTest";
        else section->push_back(line);
    }
    return list;
}

std::string format(const char* pattern, int a, int b = 0) {
    char buf[128];
    std::snprintf(buf, sizeof buf, pattern, a, b);
    return buf;
}

// Fragments per artifact: 3 for the first three, then 5, 6 and 9 for each further three.
std::vector<std::string> fragmentFrames() {
    std::vector<std::string> out;
    const int counts[4] = {3, 5, 6, 9};
    for (int type = 0; type < 12; ++type)
        for (int k = 1; k <= counts[type / 3]; ++k) out.push_back(format("mibao_%02d_%d.png", type + 1, k));
    return out;
}

std::vector<std::string> tutorialPictures() {
    std::vector<std::string> out;
    for (int i = 1; i <= 8; ++i) out.push_back(format("jiaoxue/shuoming_0%d.png", i));
    return out;
}

// Layer indexes up to 8 put a 0 before the layer number, so 1..9 and 10..20 read alike.
std::vector<std::string> levelMaps() {
    std::vector<std::string> out;
    for (int place = 1; place <= 4; ++place)
        for (int layer = 1; layer <= 20; ++layer)
            out.push_back(format(layer <= 9 ? "layer/tile%d0%d.tmx" : "layer/tile%d%d.tmx", place, layer));
    return out;
}

std::set<std::string> sheetFrames(std::string* problems) {
    std::set<std::string> frames;
    for (const char* sheet : kSheets) {
        std::string error;
        auto root = engine::readPlistFile((kAssets / (std::string(sheet) + ".plist")).string(), &error);
        if (!root) {
            *problems += "  sheet " + std::string(sheet) + ".plist: " + error + "\n";
            continue;
        }
        for (const auto& [name, value] : root->asValueMap().count("frames") ? (*root)["frames"].asValueMap()
                                                                             : engine::ValueMap{})
            frames.insert(name);
    }
    return frames;
}

// One failure listing every missing name, so a run shows the whole gap at once.
void expectAll(const std::vector<std::string>& names, const std::function<bool(const std::string&)>& exists,
               const std::string& kind, const std::string& extra = {}) {
    std::string missing = extra;
    int count = 0;
    for (const std::string& n : names)
        if (!exists(n)) {
            missing += "  " + n + "\n";
            ++count;
        }
    EXPECT_TRUE(missing.empty()) << count << " " << kind << " missing from " << kAssets << ":\n" << missing;
}

bool fileExists(const std::string& name) { return fs::is_regular_file(kAssets / name); }

TEST(Names, FramesAreInTheSheets) {
    std::string problems;
    const std::set<std::string> frames = sheetFrames(&problems);
    std::vector<std::string> names = readNames().frames;
    for (auto& f : fragmentFrames()) names.push_back(f);
    expectAll(names, [&](const std::string& n) { return frames.count(n) > 0; }, "frames", problems);
}

TEST(Names, FilesExist) {
    std::vector<std::string> names = readNames().files;
    for (auto& f : tutorialPictures()) names.push_back(f);
    expectAll(names, fileExists, "files");
}

// The level table names the levels that need maps; only an assets folder built without it
// (a partial build) has no maps to expect.
TEST(Names, LevelMapsExist) {
    if (!fileExists("layer/leveldata.plist"))
        GTEST_SKIP() << "no layer/leveldata.plist in " << kAssets << ": the level data was not built";
    expectAll(levelMaps(), fileExists, "level maps");
}

// Complete names written in the game's code: each is a frame or a file. Pieces that the code
// joins into names ("02.png") do not start with a letter and are not taken.
TEST(Names, NamesInTheGameCodeExist) {
    const std::regex literal(R"re("([A-Za-z][A-Za-z0-9_/]*\.(png|plist|mp3|MP3|caf|tmx|pvr\.ccz|ttf))")re");
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(kRepo / "Classes")) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
        std::ifstream in(entry.path());
        const std::string text{std::istreambuf_iterator<char>(in), {}};
        for (std::sregex_iterator it(text.begin(), text.end(), literal), end; it != end; ++it) names.insert((*it)[1]);
    }
    ASSERT_FALSE(names.empty()) << "no asset names found under " << kRepo / "Classes";
    std::string problems;
    const std::set<std::string> frames = sheetFrames(&problems);
    expectAll({names.begin(), names.end()},
              [&](const std::string& n) { return frames.count(n) > 0 || fileExists(n); }, "names used by the game",
              problems);
}

}  // namespace
