/*
 * Checks how names become paths and bytes, using real files in a scratch folder. Each test sets
 * search paths on its own FileUtils object, so the shared one is not touched. The cases cover
 * search order, absolute names, missing and empty files, and relative search folders.
 */
#include <gtest/gtest.h>

#include "AssetTestUtil.h"
#include "engine/asset/FileUtils.h"

using namespace engine;
using assettest::ScratchDir;

TEST(FileUtils, SearchPathsAreTriedInOrder) {
    ScratchDir dir;
    // The two copies differ in content and folder, so the path returned tells which one won.
    dir.write("first/both.png", "1");
    dir.write("second/both.png", "2");
    dir.write("second/only2.png", "22");
    FileUtils fu;
    // One folder ends in a slash and the other does not; the paths expected below have a single
    // separator either way.
    fu.setSearchPaths({dir.path("first"), dir.path("second") + "/"});
    fu.addSearchPath(dir.path("first"));  // already there: no duplicate
    EXPECT_EQ(fu.getSearchPaths().size(), 2u);

    EXPECT_EQ(fu.fullPathForFilename("both.png"), dir.path("first/both.png"));
    EXPECT_EQ(fu.fullPathForFilename("only2.png"), dir.path("second/only2.png"));
    // Missing: shown where it was expected first.
    EXPECT_EQ(fu.fullPathForFilename("sound/8.MP3"), dir.path("first/sound/8.MP3"));
    // An absolute name comes back unchanged, although "first" holds a file of the same name.
    EXPECT_EQ(fu.fullPathForFilename(dir.path("second/both.png")), dir.path("second/both.png"));
    EXPECT_TRUE(fu.isFileExist("only2.png"));
    EXPECT_FALSE(fu.isFileExist("nothing.png"));
    EXPECT_FALSE(fu.isFileExist(""));
    // A folder is not an asset.
    EXPECT_FALSE(fu.isFileExist(dir.path("first")));
    EXPECT_EQ(fu.getString("only2.png").value_or("?"), "22");
}

TEST(FileUtils, ReadFailuresNameTheFileAndTheReason) {
    ScratchDir dir;
    FileUtils fu;
    fu.setSearchPaths({dir.path()});
    struct Case { std::string name; std::string expect; };
    const Case cases[] = {
        {"missing.plist", dir.path("missing.plist") + ": No such file"},
        {dir.path(), dir.path() + ": not a regular file"},
        {"", "no file name"},
    };
    for (const auto& c : cases) {
        std::string err;
        EXPECT_FALSE(fu.getData(c.name, &err)) << c.name;
        EXPECT_NE(err.find(c.expect), std::string::npos) << err;
    }
    // An empty file is a success with zero bytes, which callers can tell from a failed read.
    dir.write("empty.bin", "");
    auto empty = fu.getData("empty.bin");
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());
}

TEST(FileUtils, RelativeFolderGivesFullPathsThatResolveToThemselves) {
    ScratchDir dir;
    dir.write("assets/pic.png", "p");
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    FileUtils fu;
    fu.setSearchPaths({"assets"});
    const std::string full = fu.fullPathForFilename("pic.png");
    // The working directory belongs to the whole process, so it goes back before anything is
    // checked. The path must therefore hold without it.
    std::filesystem::current_path(previous);
    EXPECT_EQ(full, dir.path("assets/pic.png"));
    // Callers hand the full path back in; it must not be joined to the folder again.
    EXPECT_EQ(fu.fullPathForFilename(full), full);
    EXPECT_EQ(fu.getString(full).value_or("?"), "p");
}
