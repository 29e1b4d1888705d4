// Where the program looks for its assets when --assets-dir is not given.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "AssetsDir.h"

namespace fs = std::filesystem;
using namespace cairnfolds::host;

namespace {

// A scratch tree: <root>/prefix/bin is the program's folder, <root>/build the build tree.
class AssetsDirTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Clears what an earlier run with the same process id may have left. Only bin is made
        // here; each test creates the asset folders it wants found.
        fs::remove_all(root);
        fs::create_directories(bin);
    }
    void TearDown() override { fs::remove_all(root); }
    // Binary mode keeps the line ends exactly as given. Each call replaces the former text, and
    // the temporary stream closes the file before the next statement reads it.
    void marker(const std::string& text) { std::ofstream(bin / assetsMarkerName(), std::ios::binary) << text; }

    // The other paths are built from root, and members are initialised in the order declared, so
    // root has to stay first.
    fs::path root = fs::temp_directory_path() / ("cairnfolds_assetsdir_" + std::to_string(::getpid()));
    fs::path bin = root / "prefix/bin";
    // Turns prefix/bin/../share/cairnfolds/assets into prefix/share/cairnfolds/assets by text
    // alone, so it works before the folder exists. The tests compare strings, so the form matters.
    fs::path installed = (bin / installedAssetsFromProgram()).lexically_normal();
    fs::path built = root / "build/assets";
};

}  // namespace

TEST_F(AssetsDirTest, InstalledProgramTakesTheAssetsOfItsOwnPrefix) {
    EXPECT_EQ(fs::path(installedAssetsFromProgram()), fs::path("../share/cairnfolds/assets"));
    fs::create_directories(installed);
    std::vector<std::string> tried;
    EXPECT_EQ(findAssetsDir(bin.string(), &tried), installed.string());
    EXPECT_EQ(tried, std::vector<std::string>{installed.string()});
}

TEST_F(AssetsDirTest, MarkerBesideTheProgramNamesTheBuildTreesAssets) {
    // Both folders exist, so the marker alone decides which one is found.
    fs::create_directories(installed);
    fs::create_directories(built);
    struct Case {
        const char* text;
        bool useBuilt;
    };
    const Case cases[] = {
        {"../../build/assets\n", true},
        {"../../build/assets\r\n", true},
        {"../../build/assets", true},
        {"../../build/missing\n", false},  // a stale marker: fall back to the installed layout
        {"\n", false},
        {"", false},
    };
    for (const Case& c : cases) {
        marker(c.text);
        std::vector<std::string> tried;
        EXPECT_EQ(findAssetsDir(bin.string(), &tried), c.useBuilt ? built.string() : installed.string()) << c.text;
        // The search ends at the folder it returns, so that one is the last entry tried.
        EXPECT_EQ(tried.back(), c.useBuilt ? built.string() : installed.string()) << c.text;
    }
}

TEST_F(AssetsDirTest, NoAssetsAnywhereNamesEveryPlaceLookedAt) {
    marker("../../build/assets\n");
    std::vector<std::string> tried;
    EXPECT_FALSE(findAssetsDir(bin.string(), &tried));
    // The marker's folder is tried before the installed one.
    EXPECT_EQ(tried, (std::vector<std::string>{built.string(), installed.string()}));
    tried.clear();
    // With no program folder there is nothing to start from, so no place is tried.
    EXPECT_FALSE(findAssetsDir("", &tried));
    EXPECT_TRUE(tried.empty());
}

TEST(AssetsDir, RunningProgramDirIsTheFolderOfThisTest) {
    EXPECT_EQ(fs::path(runningProgramDir()), fs::canonical(fs::path(CAIRNFOLDS_BINARY_DIR) / "tests"));
}
