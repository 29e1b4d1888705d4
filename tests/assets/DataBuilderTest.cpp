// The data builder as the build runs it: the same sources give the same bytes as the assets
// in the build tree, and a broken level table stops it with a message naming the line.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

const fs::path kAssets = CAIRNFOLDS_ASSETS_DIR;
const fs::path kTool = fs::path(CAIRNFOLDS_BINARY_DIR) / "tools/assets/asset_data";
// The repository's data folder is found two levels above the test data: /repo/tests/data leads to
// /repo/data. The macro must not end in a slash, which would count as one of the levels.
const fs::path kRepoData = fs::path(CAIRNFOLDS_TEST_DATA).parent_path().parent_path() / "data";

// A status of -1 means the command could not be started or did not exit normally; otherwise it is
// the exit code.
struct ToolRun {
    int status = -1;
    std::string output;
};

ToolRun runTool(const std::string& args) {
    ToolRun r;
    // Standard error is folded into standard output, so the tests can search one string for the
    // tool's messages.
    const std::string cmd = kTool.string() + " " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[512];
    // Reads until the tool closes its end of the pipe, before pclose waits for it; a tool with
    // much to say could otherwise block on a full pipe or be cut off while writing.
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) r.output.append(buf, n);
    const int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Gives each test a scratch directory of its own, named after the process and the test so that
// parallel runs do not share one. SetUp creates only an empty data folder in it; tests that need a
// level table write it there, and out is left for the tool to create.
class DataBuilder : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fs::exists(kTool)) << kTool << " is not built";
        dir_ = fs::temp_directory_path() /
               ("asset_data_test_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "data");
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

TEST_F(DataBuilder, RebuildGivesTheSameBytesAsTheBuildTree) {
    const ToolRun r = runTool("--out " + (dir_ / "out").string() + " --data " + kRepoData.string());
    ASSERT_EQ(r.status, 0) << r.output;
    int files = 0;
    // Walks what this run wrote and not the asset tree, which also holds the picture builder's
    // files. A file that the tree lacks reads as empty there and so differs from one with content.
    for (const auto& entry : fs::recursive_directory_iterator(dir_ / "out")) {
        if (!entry.is_regular_file()) continue;
        const fs::path rel = fs::relative(entry.path(), dir_ / "out");
        SCOPED_TRACE(rel.string());
        ++files;
        EXPECT_TRUE(readFile(entry.path()) == readFile(kAssets / rel)) << "differs from the build tree";
    }
    // Without this, a run that wrote nothing would pass, as there would be nothing to compare.
    EXPECT_GT(files, 0);
}

// One valid table, then single-line breakages of it.
std::string validTable() {
    std::ostringstream t;
    const int stars[] = {0, 30, 75, 130};
    for (int p = 1; p <= 4; ++p) {
        t << "place " << p << " need_stars " << stars[p - 1] << "\n";
        for (int l = 1; l <= 20; ++l) t << l << " 120 red green blue\n";
    }
    return t.str();
}

// Lines count from 1, and lineNo must exist in the table. The line's newline is kept, so an empty
// replacement leaves a blank line and later lines keep their numbers. The table is passed by
// value, so the caller's copy is unchanged.
std::string replaceLine(std::string table, int lineNo, const std::string& with) {
    size_t start = 0;
    for (int i = 1; i < lineNo; ++i) start = table.find('\n', start) + 1;
    const size_t end = table.find('\n', start);
    return table.replace(start, end - start, with);
}

TEST_F(DataBuilder, BrokenLevelTableFailsAndNamesTheProblem) {
    struct Case {
        std::string table;
        std::string message;
    };
    const Case cases[] = {
        {replaceLine(validTable(), 2, "1 300 red green blue"), "leveldata.txt:2: time 300 is outside"},
        {replaceLine(validTable(), 3, "2 120 red green pink"), "leveldata.txt:3: unknown colour 'pink'"},
        {replaceLine(validTable(), 3, "3 120 red green blue"), "leveldata.txt:3: layer 3 out of order"},
        {replaceLine(validTable(), 4, "3 120 red red blue"), "leveldata.txt:4: colour 'red' named twice"},
        {replaceLine(validTable(), 5, "4 120 red blue"), "leveldata.txt:5: a layer needs at least 3 colours"},
        {replaceLine(validTable(), 6, "5 two red green blue"), "leveldata.txt:6: expected 'LAYER TIME"},
        {replaceLine(validTable(), 22, "place 2 need_stars 61"), "place 2 needs 61 stars but only 60"},
        {replaceLine(validTable(), 43, "place 3 need_stars 20"), "place 3 needs 20 stars, not more than place 2"},
        {replaceLine(validTable(), 64, "place 2 need_stars 100"), "leveldata.txt:64: place 2 appears twice"},
        {replaceLine(validTable(), 21, ""), "place 1 has 19 layers"},
        {"5 120 red green blue\n", "leveldata.txt:1: a layer line before any 'place' line"},
        {"", "place 1 is missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // A plist left by an earlier case would make the check for an unwritten file fail, so each
        // case starts without an output folder.
        fs::remove_all(dir_ / "out");
        // The stream is a temporary that closes at the end of this statement, so the whole table
        // is on disk before the tool starts. Opening it also truncates the previous case's table.
        std::ofstream(dir_ / "data/leveldata.txt") << c.table;
        const ToolRun r = runTool("--only levels --out " + (dir_ / "out").string() + " --data " + (dir_ / "data").string());
        EXPECT_NE(r.status, 0);
        // A non-zero status alone would also fit a tool that could not run at all; the message
        // ties the failure to the broken line.
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
        EXPECT_FALSE(fs::exists(dir_ / "out/layer/leveldata.plist")) << "a bad table must not be written";
    }
    // The same fixture unbroken builds, so the cases above fail for their one line alone.
    std::ofstream(dir_ / "data/leveldata.txt") << validTable();
    const ToolRun ok = runTool("--only levels --out " + (dir_ / "out").string() + " --data " + (dir_ / "data").string());
    EXPECT_EQ(ok.status, 0) << ok.output;
    EXPECT_TRUE(fs::exists(dir_ / "out/layer/leveldata.plist"));
}

TEST_F(DataBuilder, MissingSourcesAndBadFlagsAreReported) {
    // SetUp left the data folder empty, so the table is what is missing here.
    const ToolRun noTable = runTool("--only levels --out " + (dir_ / "out").string() + " --data " + (dir_ / "data").string());
    EXPECT_NE(noTable.status, 0);
    EXPECT_NE(noTable.output.find("leveldata.txt cannot be opened"), std::string::npos) << noTable.output;

    const ToolRun noFonts = runTool("--only fonts --fonts " + (dir_ / "nowhere").string() + " --out " +
                                (dir_ / "out").string() + " --data " + (dir_ / "data").string());
    EXPECT_NE(noFonts.status, 0);
    EXPECT_NE(noFonts.output.find("LiberationSans-Regular.ttf is missing"), std::string::npos) << noFonts.output;

    // Both required flags are given, so the unknown one is the only thing to complain about.
    // Mistakes on the command line must exit with exactly 2, while for missing sources any
    // non-zero status will do.
    const ToolRun badFlag = runTool("--out " + (dir_ / "out").string() + " --data " + (dir_ / "data").string() + " --loud");
    EXPECT_EQ(badFlag.status, 2);
    EXPECT_NE(badFlag.output.find("unknown argument '--loud'"), std::string::npos) << badFlag.output;

    const ToolRun noOut = runTool("--data " + (dir_ / "data").string());
    EXPECT_EQ(noOut.status, 2);
    EXPECT_NE(noOut.output.find("--out and --data are required"), std::string::npos) << noOut.output;
}

}  // namespace
