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

// A folder searched for some names only (a folder of level maps before the game's assets): its
// other files never stand in for an asset, and a file there that a symbolic link leads out of
// the folder is passed over.
TEST(FileUtils, ARestrictedSearchPathGivesItsNamesOnlyAndFollowsNoLinkOut) {
    ScratchDir dir;
    dir.write("maps/layer/tile101.tmx", "drafted");
    dir.write("maps/layer/leveldata.plist", "not the game's");
    dir.write("assets/layer/tile101.tmx", "game");
    dir.write("assets/layer/tile102.tmx", "game 2");
    dir.write("assets/layer/tile103.tmx", "game 3");
    dir.write("assets/layer/leveldata.plist", "game's");
    dir.write("outside/secret.tmx", "secret");
    dir.write("outside/layer/tile103.tmx", "secret 3");
    std::filesystem::create_symlink(dir.path("outside/secret.tmx"), dir.path("maps/layer/tile102.tmx"));
    std::filesystem::create_directories(dir.path("linked"));
    std::filesystem::create_directory_symlink(dir.path("outside/layer"), dir.path("linked/layer"));
    FileUtils fu;
    fu.setSearchPaths({});
    auto levelMaps = [](const std::string& name) { return name.rfind("layer/tile", 0) == 0; };
    fu.addSearchPath(dir.path("maps"), levelMaps);
    fu.addSearchPath(dir.path("linked"), levelMaps);
    fu.addSearchPath(dir.path("assets"));
    EXPECT_EQ(fu.fullPathForFilename("layer/tile101.tmx"), dir.path("maps/layer/tile101.tmx"));
    EXPECT_EQ(fu.fullPathForFilename("layer/leveldata.plist"), dir.path("assets/layer/leveldata.plist"));
    EXPECT_EQ(fu.fullPathForFilename("layer/tile102.tmx"), dir.path("assets/layer/tile102.tmx")) << "a linked file";
    EXPECT_EQ(fu.fullPathForFilename("layer/tile103.tmx"), dir.path("assets/layer/tile103.tmx")) << "a linked folder";
}

// Names in a data file of a restricted search path: a symbolic link on the way may lead into a
// search path (a folder of drafted maps borrowing the game's tilesets), never out of them. In
// the game's own assets a link is the packager's business and is followed.
TEST(FileUtils, NamesInDataFilesFollowNoLinkOutOfTheSearchPaths) {
    ScratchDir dir;
    dir.write("maps/layer/tile101.tmx", "map");
    dir.write("assets/layer/tiles1.tsx", "tileset");
    dir.write("outside/tiles2.tsx", "secret");
    std::filesystem::create_symlink(dir.path("assets/layer/tiles1.tsx"), dir.path("maps/layer/tiles1.tsx"));
    std::filesystem::create_symlink(dir.path("outside/tiles2.tsx"), dir.path("maps/layer/tiles2.tsx"));
    std::filesystem::create_directory_symlink(dir.path("outside"), dir.path("maps/layer/sets"));
    const std::vector<std::string> saved = FileUtils::shared().getSearchPaths();
    FileUtils::shared().setSearchPaths({});
    FileUtils::shared().addSearchPath(dir.path("maps"), [](const std::string&) { return true; });
    FileUtils::shared().addSearchPath(dir.path("assets"));
    const std::string root = dir.path("maps"), layer = dir.path("maps/layer");
    std::string why;
    EXPECT_EQ(pathInside(root, layer, "tiles1.tsx", &why).value_or("refused: " + why), dir.path("maps/layer/tiles1.tsx"));
    for (const char* name : {"tiles2.tsx", "sets/tiles2.tsx", "sets/new.tsx"}) {
        why.clear();
        EXPECT_FALSE(pathInside(root, layer, name, &why)) << name;
        EXPECT_NE(why.find("leads out of the assets folder " + root + " through a symbolic link"), std::string::npos)
            << why;
    }
    EXPECT_TRUE(pathInside(dir.path("assets"), dir.path("assets"), "../maps/layer/tiles2.tsx", &why) == std::nullopt)
        << "climbing out is refused by name";
    std::filesystem::create_symlink(dir.path("outside/tiles2.tsx"), dir.path("assets/layer/tiles2.tsx"));
    EXPECT_TRUE(pathInside(dir.path("assets"), dir.path("assets/layer"), "tiles2.tsx", &why)) << why;
    FileUtils::shared().setSearchPaths(saved);
}
