// Runs the real cairnfolds program headless, as a player or a test script would.
#include <gtest/gtest.h>

#include <SDL_image.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "render/MiniJson.h"

namespace fs = std::filesystem;

namespace {

struct RunResult {
    int status = -1;
    std::string output;  // stdout and stderr
};

std::string readFile(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("cairnfolds_program_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        ASSERT_TRUE(fs::exists(program)) << program << " is not built";
    }
    void TearDown() override { fs::remove_all(dir); }

    // env: extra "NAME=value" words put before the program.
    RunResult run(const std::string& args, const std::string& env = "") {
        const fs::path out = dir / "output.txt";
        const std::string cmd = "cd '" + dir.string() + "' && env " + env + " SDL_AUDIODRIVER=dummy '" +
                                program.string() + "' --save-dir '" + (dir / "save").string() + "' " + args +
                                " >'" + out.string() + "' 2>&1 </dev/null";
        RunResult r;
        const int raw = std::system(cmd.c_str());
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.output = readFile(out);
        return r;
    }
    fs::path writeScript(const std::string& text) {
        const fs::path p = dir / "input.txt";
        std::ofstream(p) << text;
        return p;
    }

    fs::path program = fs::path(CAIRNFOLDS_BINARY_DIR) / "host/desktop/cairnfolds";
    fs::path dir;
};

TEST_F(ProgramTest, HeadlessRunSavesAScreenshotOfTheDesignSize) {
    // No display and a real video driver named: headless must not touch either.
    RunResult r = run("--headless --run-for 2 --screenshot shot.png", "-u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11");
    ASSERT_EQ(r.status, 0) << r.output;
    SDL_Surface* shot = IMG_Load((dir / "shot.png").c_str());
    ASSERT_NE(shot, nullptr) << IMG_GetError();
    EXPECT_EQ(shot->w, 480);
    EXPECT_EQ(shot->h, 800);
    SDL_FreeSurface(shot);
}

TEST_F(ProgramTest, ScriptDumpsScreenshotsAndQuitsInOrder) {
    writeScript(
        "# a short visit\n"
        "at 0.1 tap 240 400\n"
        "at 0.2 press 100 300\n"
        "at 0.25 move 160 300\n"
        "at 0.3 release 160 300\n"
        "at 0.3 back\n"
        "at 0.4 focus lost\n"
        "at 0.45 focus gained\n"
        "at 0.5 background\n"
        "at 0.55 foreground\n"
        "at 0.6 screenshot mid.png\n"
        "at 0.6 dump mid.json\n"
        "at 0.7 quit\n"
        "at 30 screenshot never.png\n");
    RunResult r = run("--headless --script input.txt --dump-scene end.json");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(fs::exists(dir / "mid.png"));
    EXPECT_FALSE(fs::exists(dir / "never.png"));  // quit came first
    for (const char* name : {"mid.json", "end.json"}) {
        auto root = minijson::parse(readFile(dir / name));
        ASSERT_TRUE(root) << name;
        EXPECT_FALSE((*root)["class"].string.empty()) << name;
        EXPECT_EQ((*root)["children"].type, minijson::Value::Type::Array) << name;
        EXPECT_EQ((*root)["width"].number, 480) << name;
        EXPECT_EQ((*root)["height"].number, 800) << name;
    }
}

TEST_F(ProgramTest, BadInputStopsWithStatusTwoAndSaysWhat) {
    writeScript("at 1 tap 10 10\n\nat 2 wave\n");
    struct Case {
        std::string args;
        std::string message;
    };
    const Case cases[] = {
        {"--bogus", "unknown option '--bogus'"},
        {"--headless --seed nine", "--seed: 'nine' is not a whole number"},
        {"--headless --run-for", "option '--run-for' needs a value"},
        {"--headless --script input.txt", "input.txt:3: unknown command 'wave'"},
        {"--headless --script missing.txt", "missing.txt: cannot open the script"},
        {"--headless --assets-dir no-such-dir", "--assets-dir: 'no-such-dir' is not a folder"},
    };
    for (const Case& c : cases) {
        RunResult r = run(c.args);
        EXPECT_EQ(r.status, 2) << c.args << "\n" << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << c.args << "\n" << r.output;
    }
}

TEST_F(ProgramTest, UnwritableOutputIsAFailureNotASuccess) {
    RunResult r = run("--headless --run-for 0.1 --screenshot /nonexistent-dir/shot.png");
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find("/nonexistent-dir/shot.png"), std::string::npos) << r.output;
}

TEST_F(ProgramTest, UnusableSaveFolderLeavesTheGameRunningInMemory) {
    std::ofstream(dir / "file") << "not a folder";
    RunResult r = run("--headless --run-for 0.1 --save-dir '" + (dir / "file" / "save").string() + "'");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("kept in memory"), std::string::npos) << r.output;
}

TEST_F(ProgramTest, HelpAndVersion) {
    RunResult help = run("--help");
    EXPECT_EQ(help.status, 0);
    for (const char* option : {"--assets-dir", "--save-dir", "--mute", "--fullscreen", "--headless", "--seed",
                               "--run-for", "--script", "--screenshot", "--dump-scene"})
        EXPECT_NE(help.output.find(option), std::string::npos) << option;
    RunResult version = run("--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.output.rfind("cairnfolds ", 0), 0u) << version.output;
}

}  // namespace
