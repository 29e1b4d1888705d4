// The picture builder writes the same bytes every run, whatever its thread count, so that a
// rebuild never changes an asset that did not change.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <algorithm>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened reads as an empty string, so a path missing from the fresh run
// compares unequal to a built file that has content.
std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The builder's own list of what it writes: "sheet<TAB>frame" and "file<TAB>path" lines.
std::vector<std::string> builtPaths(const std::string& tool) {
    // Stays empty when the tool cannot be started; the caller's ASSERT_FALSE turns that into a
    // failure instead of a loop over nothing.
    std::vector<std::string> paths;
    FILE* p = popen((tool + " --list").c_str(), "r");
    if (!p) return paths;
    char line[512];
    std::vector<std::string> sheets;
    while (std::fgets(line, sizeof line, p)) {
        std::string s(line);
        if (!s.empty() && s.back() == '\n') s.pop_back();
        auto tab = s.find('\t');
        if (tab == std::string::npos) continue;
        std::string kind = s.substr(0, tab), name = s.substr(tab + 1);
        if (kind == "file") {
            paths.push_back(name);
        } else if (std::find(sheets.begin(), sheets.end(), kind) == sheets.end()) {
            // A sheet has a line for each frame but only two files, so its files are added the
            // first time its name turns up: three lines for a sheet "a" still give just a.plist
            // and a.pvr.ccz.
            sheets.push_back(kind);
            paths.push_back(kind + ".plist");
            paths.push_back(kind + ".pvr.ccz");
        }
    }
    pclose(p);
    return paths;
}

}  // namespace

TEST(ArtDeterminism, RebuildWithOtherThreadCountGivesSameBytes) {
    const std::string tool = std::string(CAIRNFOLDS_BINARY_DIR) + "/tools/assets/asset_art";
    ASSERT_TRUE(fs::exists(tool)) << tool;
    std::vector<std::string> paths = builtPaths(tool);
    ASSERT_FALSE(paths.empty());

    fs::path out = fs::temp_directory_path() / ("art_determinism_" + std::to_string(::getpid()));
    fs::remove_all(out);
    // A result of 0 means the tool ran and exited with 0, so a failed run stops the test here
    // instead of showing up as differing files.
    ASSERT_EQ(std::system((tool + " --jobs 1 --out " + out.string()).c_str()), 0);
    for (const std::string& rel : paths) {
        SCOPED_TRACE(rel);
        fs::path built = fs::path(CAIRNFOLDS_ASSETS_DIR) / rel;
        ASSERT_TRUE(fs::exists(built));
        EXPECT_TRUE(readAll(built) == readAll(out / rel)) << "differs from a fresh run";
    }
    fs::remove_all(out);
}
