// Runs the real cairnfolds program headless, as a player or a test script would.
#include <gtest/gtest.h>

#include <SDL_image.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <vector>

#include "engine/store/KeyValueStore.h"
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

// The mean colour of each cell of a cols x rows grid laid over a PNG, row by row from the top;
// empty when the file cannot be read.
std::vector<std::array<double, 3>> cellColours(const fs::path& png, int cols, int rows) {
    std::vector<std::array<double, 3>> cells;
    SDL_Surface* loaded = IMG_Load(png.c_str());
    if (!loaded) return cells;
    SDL_Surface* shot = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!shot) return cells;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            std::array<double, 3> sum{};
            int n = 0;
            for (int y = r * shot->h / rows; y < (r + 1) * shot->h / rows; ++y)
                for (int x = c * shot->w / cols; x < (c + 1) * shot->w / cols; ++x, ++n) {
                    const uint8_t* p = static_cast<const uint8_t*>(shot->pixels) + y * shot->pitch + x * 4;
                    for (int k = 0; k < 3; ++k) sum[k] += p[k];
                }
            for (double& v : sum) v /= std::max(n, 1);
            cells.push_back(sum);
        }
    SDL_FreeSurface(shot);
    return cells;
}

// ProgramTest: runs the built program in a scratch folder of its own, with its own save
// folder, and hands back its exit status and everything it printed.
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

    // env: options and "NAME=value" words for env(1); wrapper: a program that starts ours.
    RunResult run(const std::string& args, const std::string& env = "", const std::string& wrapper = "") {
        const fs::path out = dir / "output.txt";
        const std::string cmd = "cd '" + dir.string() + "' && env " + env + " SDL_AUDIODRIVER=dummy " + wrapper + " '" +
                                program.string() + "' --save-dir '" + (dir / "save").string() + "' " + args +
                                " >'" + out.string() + "' 2>&1 </dev/null";
        RunResult r;
        const int raw = std::system(cmd.c_str());
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.output = readFile(out);
        return r;
    }
    // Starts the program and stops it as soon as its output holds the text, or after the limit
    // of real seconds; returns what it printed by then.
    std::string outputUntil(const std::string& args, const std::string& text, int limitSeconds = 60) {
        int pipeFds[2];
        if (::pipe(pipeFds) != 0) return {};
        const std::string cmd = "cd '" + dir.string() + "' && SDL_AUDIODRIVER=dummy exec '" + program.string() +
                                "' --save-dir '" + (dir / "save").string() + "' " + args + " </dev/null";
        const pid_t child = ::fork();
        if (child == 0) {
            ::setpgid(0, 0);
            ::dup2(pipeFds[1], 1);
            ::dup2(pipeFds[1], 2);
            ::close(pipeFds[0]);
            ::execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(pipeFds[1]);
        std::string out;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limitSeconds);
        while (out.find(text) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
            pollfd ready{pipeFds[0], POLLIN, 0};
            if (::poll(&ready, 1, 100) <= 0) continue;
            char buffer[4096];
            const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
            if (n <= 0) break;
            out.append(buffer, std::size_t(n));
        }
        ::kill(-child, SIGKILL);
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        ::close(pipeFds[0]);
        return out;
    }
    fs::path writeScript(const std::string& text) {
        const fs::path p = dir / "input.txt";
        std::ofstream(p) << text;
        return p;
    }

    // A shell script that starts the program (its arguments), waits for the game to dump
    // ready.json and for its window ($w), runs the actions and waits for the game to end.
    void writeDriver(const std::string& name, const std::string& actions) {
        std::ofstream(dir / name) << "\"$@\" &\n"
                                     "game=$!\n"
                                     "i=0\n"
                                     "while [ ! -s ready.json ] && [ $i -lt 600 ]; do sleep 0.1; i=$((i + 1)); done\n"
                                     "w=$(timeout 60 xdotool search --sync --name '^Cairnfolds$' | head -1)\n"
                                  << actions << "wait $game\n";
    }

    // True when every command named is on the PATH.
    static bool commandsFound(std::initializer_list<const char*> names) {
        std::string check = "true";
        for (const char* n : names) check += std::string(" && command -v ") + n + " >/dev/null 2>&1";
        return std::system(check.c_str()) == 0;
    }
    // The program in a real window on a virtual display, from display number `display` on (each
    // test starts elsewhere, so parallel runs do not race for one), under `wrapper` (say, a
    // driver script run with sh) when one is named. The display server's client libraries keep
    // some memory to the end; leaks are checked by the headless runs.
    RunResult runInVirtualWindow(int display, const std::string& args, const std::string& env = "",
                                 const std::string& wrapper = "", const std::string& before = "") {
        return run(args, "ASAN_OPTIONS=detect_leaks=0" + (env.empty() ? "" : " " + env),
                   before + "xvfb-run -a -n " + std::to_string(display) + " -s '-screen 0 1000x800x24'" +
                       (wrapper.empty() ? "" : " " + wrapper));
    }

    // A windowed run driven from outside by the driver's actions once the game has dumped
    // ready.json (4 s in) and its window is up; the game's last scene goes to end.json.
    RunResult playDrivenWindow(int display, const std::string& actions, int runForSeconds) {
        writeScript("at 4 dump ready.json\n");
        writeDriver("driver.sh", actions);
        return runInVirtualWindow(display,
                                  "--script input.txt --run-for " + std::to_string(runForSeconds) + " --dump-scene end.json",
                                  "", "sh driver.sh");
    }

    fs::path program = fs::path(CAIRNFOLDS_BINARY_DIR) / "host/desktop/cairnfolds";
    fs::path dir;
};

TEST_F(ProgramTest, HeadlessRunSavesAScreenshotOfTheDesignSize) {
    // No display and a real video driver named: headless must not touch either.
    RunResult r = run("--headless --run-for 2 --screenshot shot.png", "-u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11");
    ASSERT_EQ(r.status, 0) << r.output;
    SDL_Surface* loaded = IMG_Load((dir / "shot.png").c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    SDL_Surface* shot = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->w, 480);
    EXPECT_EQ(shot->h, 800);
    // The game's first screens cover the whole view; a black frame means nothing was drawn.
    int lit = 0;
    for (int y = 0; y < shot->h; y += 10)
        for (int x = 0; x < shot->w; x += 10) {
            const uint8_t* p = static_cast<const uint8_t*>(shot->pixels) + y * shot->pitch + x * 4;
            lit += p[0] + p[1] + p[2] > 30;
        }
    EXPECT_GT(lit, 48 * 80 / 2);
    SDL_FreeSurface(shot);
}

TEST_F(ProgramTest, ScriptDumpsScreenshotsAndQuitsInOrder) {
    writeScript(
        "# a short visit: the music switch (up 3.4 s in) turned off, then every other input\n"
        "at 4 tap 140 50\n"
        "at 4.1 press 100 300\n"
        "at 4.15 move 160 300\n"
        "at 4.2 release 160 300\n"
        "at 4.2 back\n"
        "at 4.3 focus lost\n"
        "at 4.35 focus gained\n"
        "at 4.4 background\n"
        "at 4.45 foreground\n"
        "at 4.5 screenshot mid.png\n"
        "at 4.5 dump mid.json\n"
        "at 4.6 quit\n"
        "at 30 screenshot never.png\n");
    RunResult r = run("--headless --script input.txt --dump-scene end.json");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(fs::exists(dir / "mid.png"));
    EXPECT_FALSE(fs::exists(dir / "never.png"));  // quit came first
    for (const char* name : {"mid.json", "end.json"}) {
        const std::string text = readFile(dir / name);
        auto root = minijson::parse(text);
        ASSERT_TRUE(root) << name;
        EXPECT_FALSE((*root)["class"].string.empty()) << name;
        EXPECT_EQ((*root)["children"].type, minijson::Value::Type::Array) << name;
        EXPECT_EQ((*root)["width"].number, 480) << name;
        EXPECT_EQ((*root)["height"].number, 800) << name;
        EXPECT_NE(text.find("icon_yinxiao_gaun.png"), std::string::npos) << name << ": the tap switched no music off";
    }

    // The switch was saved: the next run on the same save folder starts with the music off.
    r = run("--headless --run-for 5 --dump-scene again.json");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(readFile(dir / "again.json").find("icon_yinxiao_gaun.png"), std::string::npos) << r.output;
}

// Whether a dumped node, or one below it, is of the class.
bool holdsClass(const minijson::Value& node, const std::string& name) {
    if (node["class"].string == name) return true;
    for (const minijson::Value& child : node["children"].array)
        if (holdsClass(child, name)) return true;
    return false;
}

TEST_F(ProgramTest, SameSeedAndScriptGiveTheSameGame) {
    // Into a round, as a first start goes: the start button, the first place's page, which
    // opens the tutorial's introduction; a touch hurries its lines, the next starts the round;
    // then six seconds for the scene to rise and the gems to fall.
    writeScript(
        "at 3 tap 240 395\nat 4 tap 240 395\nat 5.2 tap 240 400\nat 7 tap 240 400\n"
        "at 13 dump scene.json\nat 13 screenshot shot.png\n");
    auto play = [&](int seed, std::string* dump, std::string* shot, const std::string& more = "") {
        RunResult r = run("--headless --seed " + std::to_string(seed) + " --script input.txt" + more);
        ASSERT_EQ(r.status, 0) << r.output;
        *dump = readFile(dir / "scene.json");
        *shot = readFile(dir / "shot.png");
        fs::remove_all(dir / "save");  // each run starts from a fresh save
    };
    // The second time with rendering off: the frames between are not drawn, the one looked at is.
    std::string dumps[2], shots[2];
    for (int i = 0; i < 2; ++i) ASSERT_NO_FATAL_FAILURE(play(7, &dumps[i], &shots[i], i == 1 ? " --no-render" : ""));
    EXPECT_FALSE(dumps[0].empty());
    EXPECT_EQ(dumps[0], dumps[1]);
    EXPECT_TRUE(shots[0] == shots[1]) << "the screenshots differ";

    // The round's gems fall in random colours: another seed gives another game.
    auto root = minijson::parse(dumps[0]);
    ASSERT_TRUE(root);
    ASSERT_TRUE(holdsClass(*root, "UIGaming2")) << "the script no longer reaches a round";
    std::string otherDump, otherShot;
    ASSERT_NO_FATAL_FAILURE(play(8, &otherDump, &otherShot));
    // The dump shows the gems; the picture also shows what is no node (particles on the board).
    EXPECT_TRUE(otherDump != dumps[0] || otherShot != shots[0]) << "seed 8 played the same game as seed 7";
}

// The text of the first label that shows a clock ("m:ss") under the node.
std::string clockTextUnder(const minijson::Value& node) {
    const std::string& t = node["text"].string;
    if (t.size() == 4 && t[1] == ':') return t;
    for (const minijson::Value& child : node["children"].array)
        if (std::string found = clockTextUnder(child); !found.empty()) return found;
    return "";
}

const minijson::Value* findClass(const minijson::Value& node, const std::string& name) {
    if (node["class"].string == name) return &node;
    for (const minijson::Value& child : node["children"].array)
        if (const minijson::Value* found = findClass(child, name)) return found;
    return nullptr;
}

// The round's clock: the playfield's (the camp above it has a clock reading of its own, the
// wait for the next lightning).
std::string clockText(const minijson::Value& node) {
    const minijson::Value* field = findClass(node, "UIGaming2");
    return field ? clockTextUnder(*field) : "";
}

TEST_F(ProgramTest, LeavingTheWindowPausesTheRoundAndItStaysPausedUntilContinued) {
    // Level 1-2 from the depth choice, started with no skill; each way of leaving the window
    // opens the pause layer, which stays when the window comes back.
    writeScript(
        "at 2.6 tap 240 400\nat 3.2 tap 240 400\nat 3.8 tap 176 604\nat 4.4 tap 240 217\n"
        "at 12 dump play.json\n"
        "at 12.1 focus lost\nat 12.2 dump lost.json\nat 14 focus gained\nat 20 dump back.json\n"
        "at 20.1 tap 240 460\nat 20.6 dump continued.json\n"
        "at 21 background\nat 30 foreground\nat 30.5 dump restored.json\n");
    RunResult r = run("--headless --seed 3 --level 1-2 --script input.txt");
    ASSERT_EQ(r.status, 0) << r.output;
    auto scene = [&](const char* name) {
        std::optional<minijson::Value> v = minijson::parse(readFile(dir / name));
        EXPECT_TRUE(v.has_value()) << name;
        return v.value_or(minijson::Value{});
    };
    const minijson::Value play = scene("play.json"), lost = scene("lost.json"), back = scene("back.json"),
                          continued = scene("continued.json"), restored = scene("restored.json");
    ASSERT_TRUE(holdsClass(play, "UIGaming2")) << "the script no longer reaches a round";
    EXPECT_FALSE(holdsClass(play, "UIPause"));
    EXPECT_TRUE(holdsClass(lost, "UIPause")) << "focus lost did not pause";
    EXPECT_TRUE(holdsClass(back, "UIPause")) << "focus regained took the pause away";
    EXPECT_FALSE(clockText(lost).empty());
    EXPECT_EQ(clockText(back), clockText(lost)) << "the clock ran behind the pause";
    EXPECT_FALSE(holdsClass(continued, "UIPause"));
    EXPECT_TRUE(holdsClass(restored, "UIPause")) << "a minimised window came back without the pause";
}

TEST_F(ProgramTest, MuteIsTheHostsAnswerToTheSoundQuestion) {
    // The main menu's music button shows the switch the game took from the host.
    for (bool mute : {false, true}) {
        fs::remove_all(dir / "save");
        RunResult r = run(std::string("--headless --run-for 5 --dump-scene menu.json") + (mute ? " --mute" : ""));
        ASSERT_EQ(r.status, 0) << r.output;
        const std::string dump = readFile(dir / "menu.json");
        EXPECT_NE(dump.find(mute ? "icon_yinxiao_gaun.png" : "icon_yinxiao_kai.png"), std::string::npos) << mute;
        EXPECT_EQ(dump.find(mute ? "icon_yinxiao_kai.png" : "icon_yinxiao_gaun.png"), std::string::npos) << mute;
    }
}

TEST_F(ProgramTest, MuteSilencesTheRunWhateverSwitchWasSaved) {
    if (!commandsFound({"xvfb-run"})) GTEST_SKIP() << "xvfb-run is not installed";
    // The player switches the music off and on again: the save now holds the switch on.
    writeScript("at 4 tap 140 50\nat 4.5 tap 140 50\nat 5 quit\n");
    ASSERT_EQ(run("--headless --script input.txt").status, 0);
    // SDL's disk driver writes what would reach the speakers into a file.
    for (bool mute : {false, true}) {
        SCOPED_TRACE(mute ? "--mute" : "no flag");
        const fs::path sound = dir / (mute ? "muted.raw" : "sound.raw");
        RunResult r = runInVirtualWindow(161, std::string("--run-for 4 --dump-scene menu.json") + (mute ? " --mute" : ""),
                                         "", "", "env SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE='" + sound.string() + "' ");
        ASSERT_EQ(r.status, 0) << r.output;
        const std::string samples = readFile(sound);
        const bool heard = std::any_of(samples.begin(), samples.end(), [](char c) { return c != 0; });
        EXPECT_EQ(heard, !mute) << samples.size() << " bytes of sound";
        // The game's switch, and so its button, stay as the player saved them.
        EXPECT_NE(readFile(dir / "menu.json").find("icon_yinxiao_kai.png"), std::string::npos);
    }
}

TEST_F(ProgramTest, BackOnTheMainMenuAsksTheHostWhetherToQuit) {
    writeScript("at 5 back\n");
    RunResult r = run("--headless --script input.txt --run-for 5.5");
    EXPECT_EQ(r.status, 0) << r.output;  // headless, the answer is no and the game goes on
    EXPECT_NE(r.output.find("the game asks whether to quit"), std::string::npos) << r.output;
}

TEST_F(ProgramTest, WindowedRunOnAVirtualDisplay) {
    if (!commandsFound({"xvfb-run"})) GTEST_SKIP() << "xvfb-run is not installed";
    RunResult r = runInVirtualWindow(181, "--run-for 1 --screenshot window.png");
    ASSERT_EQ(r.status, 0) << r.output;
    SDL_Surface* shot = IMG_Load((dir / "window.png").c_str());
    ASSERT_NE(shot, nullptr) << IMG_GetError();
    // Fitted to the screen at 3:5, the picture of the window's drawable.
    EXPECT_NEAR(double(shot->w) / shot->h, 0.6, 0.01);
    EXPECT_LT(shot->h, 800);
    SDL_FreeSurface(shot);

    // The window draws the same picture as a headless run, the right way up (sky above, ground
    // below): coarse cells compared, allowing for scaling and a moment's difference in time.
    r = run("--headless --run-for 1 --screenshot headless.png");
    ASSERT_EQ(r.status, 0) << r.output;
    const auto window = cellColours(dir / "window.png", 4, 8), headless = cellColours(dir / "headless.png", 4, 8);
    ASSERT_EQ(window.size(), 32u);
    ASSERT_EQ(headless.size(), 32u);
    for (std::size_t i = 0; i < window.size(); ++i)
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(window[i][k], headless[i][k], 24) << "cell " << i % 4 << "," << i / 4 << " channel " << k;
}

TEST_F(ProgramTest, AMouseClickInTheWindowIsATouchWhereItLands) {
    if (!commandsFound({"xvfb-run", "xdotool"})) GTEST_SKIP() << "xvfb-run or xdotool is not installed";
    // Clicks the main menu's music switch (centred on design point 140, 50: off to one side and
    // near the bottom, so a mirrored axis misses it) from outside, as a player would. The game
    // says when the switch is up (it appears 3.4 s into the game) by dumping its scene; the
    // click waits for that and for the window, however slow the build, and the game runs on
    // long enough after it.
    RunResult r = playDrivenWindow(171,
                                   "eval $(xdotool getwindowgeometry --shell \"$w\")\n"
                                   "xdotool mousemove --window \"$w\" $((WIDTH * 140 / 480)) $((HEIGHT * 750 / 800)) click 1\n",
                                   10);
    ASSERT_TRUE(fs::exists(dir / "ready.json")) << r.output;
    ASSERT_EQ(r.status, 0) << r.output;
    const std::string dump = readFile(dir / "end.json");
    EXPECT_NE(dump.find("icon_yinxiao_gaun.png"), std::string::npos) << "the music was not switched off\n" << r.output;
}

TEST_F(ProgramTest, WindowClassIsTheMenuEntrysName) {
    if (!commandsFound({"xvfb-run", "xdotool"})) GTEST_SKIP() << "xvfb-run or xdotool is not installed";
    // Docks match a window to its menu entry (and icon) by the window's class.
    std::ofstream(dir / "class.sh") << "\"$@\" &\n"
                                       "game=$!\n"
                                       // waits for the window, however slow the start
                                       "timeout 60 xdotool search --sync --class \"$CLASS\" >classes.txt\n"
                                       "wait $game\n";
    const std::string exact = std::string("'CLASS=^") + CAIRNFOLDS_APP_ID + "$'";
    RunResult r = runInVirtualWindow(191, "--run-for 5", exact, "sh class.sh");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_FALSE(readFile(dir / "classes.txt").empty()) << "no window of class " << CAIRNFOLDS_APP_ID;
}

TEST_F(ProgramTest, NoDisplayMeansNoWindowRatherThanAnInvisibleOne) {
    if (fs::exists("/dev/dri/card0")) GTEST_SKIP() << "SDL could draw on the console here";
    // A Wayland client also looks for a display socket in its runtime folder: give it an empty one.
    const fs::path runtime = dir / "runtime";
    fs::create_directories(runtime);
    fs::permissions(runtime, fs::perms::owner_all);
    RunResult r =
        run("--run-for 0.5", "-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER XDG_RUNTIME_DIR='" + runtime.string() + "'");
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find("(try --headless)"), std::string::npos) << r.output;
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
        {"--headless --script .", ".: is a folder, not a script"},
        {"--save-dir --headless", "option '--save-dir' needs a value"},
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

    // A device is not replaced by a picture, and a full disk leaves no cut-off file behind.
    r = run("--headless --run-for 0.1 --screenshot /dev/full");
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find("/dev/full: is not a regular file"), std::string::npos) << r.output;
    EXPECT_FALSE(fs::is_regular_file("/dev/full"));
    std::ofstream(dir / "old.png") << "the last good picture";
    writeScript("at 0.05 screenshot mid.png\nat 0.05 dump mid.json\n");
    r = run("--headless --run-for 0.1 --script input.txt --screenshot old.png", "", "prlimit --fsize=20000");
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find("old.png"), std::string::npos) << r.output;
    EXPECT_EQ(readFile(dir / "old.png"), "the last good picture");
    EXPECT_FALSE(fs::exists(dir / "mid.png")) << "a cut-off screenshot was left";
    for (const auto& e : fs::directory_iterator(dir))
        EXPECT_EQ(e.path().string().find(".tmp"), std::string::npos) << e.path();
}

TEST_F(ProgramTest, AHeadlessRunOfMoreThanADayIsWarnedOf) {
    writeScript("at 1e12 quit\n");
    // The warning comes before the game starts; the run itself is stopped once it is printed.
    const std::string warning = "goes on for 1000000000000 s of game time (over a day";
    const std::string out = outputUntil("--headless --script input.txt", warning);
    EXPECT_NE(out.find(warning), std::string::npos) << out;
    RunResult r = run("--headless --run-for 0.1");
    EXPECT_EQ(r.output.find("over a day"), std::string::npos) << r.output;
}

// A value of 100 KB is quoted by its start in the message, whichever option it came with.
TEST_F(ProgramTest, LongBadValuesAreQuotedByTheirStart) {
    const std::string longName(100000, 'd');
    for (const std::string option : {"--maps-dir", "--assets-dir", "--script", "--record", "--autoplay"}) {
        SCOPED_TRACE(option);
        const std::string args = option == "--record" ? "--autoplay greedy --record " : option + " ";
        RunResult r = run("--headless " + args + longName);
        EXPECT_NE(r.status, 0);
        EXPECT_NE(r.output.find("'" + std::string(40, 'd') + "...' (100000 bytes)"), std::string::npos)
            << r.output.substr(0, 300);
        EXPECT_LT(r.output.size(), 1000u);
    }
}

TEST_F(ProgramTest, UnusableSaveFolderLeavesTheGameRunningInMemory) {
    std::ofstream(dir / "file") << "not a folder";
    RunResult r = run("--headless --run-for 0.1 --save-dir '" + (dir / "file" / "save").string() + "'");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("kept in memory"), std::string::npos) << r.output;
}

TEST_F(ProgramTest, ReadOnlySaveIsPlayedFromAndThePlayerIsTold) {
    // The music switch turned off on the main menu (button at 140, 50): a fresh game shows it on.
    writeScript("at 4 tap 140 50\nat 4.5 quit\n");
    ASSERT_EQ(run("--headless --script input.txt").status, 0);
    const fs::path db = dir / "save" / "cairnfolds.db";
    fs::permissions(db, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::permissions(dir, fs::perms::all);
    const std::string before = readFile(db);
    // Root writes through file modes: the second run is root without the power to override them,
    // so it meets the modes as an ordinary user would. (Another user could not even reach the
    // program in a clone under a folder only root may enter.)
    const std::string asUser = ::geteuid() == 0 ? "setpriv --bounding-set=-dac_override,-dac_read_search,-fowner" : "";
    RunResult r = run("--headless --run-for 3 --dump-scene menu.json", "", asUser);
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("nothing played this run will be saved"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("cannot be written"), r.output.rfind("cannot be written")) << "said once\n" << r.output;
    EXPECT_NE(r.output.find("cannot be written"), std::string::npos) << r.output;
    EXPECT_NE(readFile(dir / "menu.json").find("icon_yinxiao_gaun.png"), std::string::npos)
        << "the saved switch was not read\n" << r.output;
    EXPECT_TRUE(readFile(db) == before) << "the read-only save was written";
}

TEST_F(ProgramTest, SecondCopyOnTheSameSaveFolderRefusesToStart) {
    ASSERT_EQ(run("--headless --run-for 0.5").status, 0);
    const fs::path db = dir / "save" / "cairnfolds.db";
    const std::string before = readFile(db);
    // flock holds the save folder's lock as the first copy does, while ours starts.
    RunResult r = run("--headless --run-for 0.5", "", "flock -o '" + (dir / "save" / "cairnfolds.db.lock").string() + "'");
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find("already running on the save folder"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("already running"), r.output.rfind("already running")) << "said once\n" << r.output;
    EXPECT_TRUE(readFile(db) == before) << "the first copy's save was touched";
}

TEST_F(ProgramTest, MissingOrDamagedCoreAssetsStopTheStartWithOneMessage) {
    const fs::path assets = fs::path(CAIRNFOLDS_BINARY_DIR) / "assets";
    const fs::path mine = dir / "assets";
    fs::create_directories(mine);
    // The real assets, less one sheet's texture, with another sheet cut short.
    for (const auto& e : fs::directory_iterator(assets)) {
        const std::string name = e.path().filename().string();
        if (name == "data_menu.pvr.ccz" || name == "datapic1.plist") continue;
        fs::create_symlink(e.path(), mine / name);
    }
    const std::string sheet = readFile(assets / "datapic1.plist");
    std::ofstream(mine / "datapic1.plist") << sheet.substr(0, sheet.size() / 2);
    RunResult r = run("--headless --run-for 1 --assets-dir assets");
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find("files in the assets folder " + mine.string() + " are missing or damaged"), std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("data_menu.pvr.ccz (missing)"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("datapic1.plist ("), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("datapic1.pvr.ccz"), std::string::npos) << "only the bad files are listed\n" << r.output;
    EXPECT_EQ(r.output.find("Assert error"), std::string::npos) << r.output;
    EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 3) << "one message of three lines\n" << r.output;

    // An empty folder: everything is missing, still one message.
    fs::create_directories(dir / "empty");
    r = run("--headless --run-for 1 --assets-dir empty");
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find("bg_zhucaidan.png (missing)"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("layer/leveldata.plist (missing)"), std::string::npos) << r.output;
}

TEST_F(ProgramTest, QuitBeforeTheFirstLoadingSavesOnlyWhatExists) {
    // The first loading runs 0.2 s after the start; the close must not build the game for it.
    RunResult r = run("--headless --run-for 0.1");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output, "") << "a quiet start and close";
}

const minijson::Value* findFocused(const minijson::Value& node) {
    if (node["focused"].boolean) return &node;
    for (const minijson::Value& child : node["children"].array)
        if (const minijson::Value* found = findFocused(child)) return found;
    return nullptr;
}

// A whole visit without a finger: the main menu, the first place, its second layer, the
// skill choice's start, a round played with the board's cursor, time-up given up, the
// results, and back out to the main menu. The same visit by keys and by a gamepad's buttons
// (the stick and a held direction too), on a save past the tutorial with the second layer open.
class VisitByKeysTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        ASSERT_EQ(run("--headless --run-for 1").status, 0);
        engine::KeyValueStore& store = engine::KeyValueStore::shared();
        ASSERT_TRUE(store.open((dir / "save").string()));
        store.setBoolForKey("isTeaching", false);
        store.setIntegerForKey("layerData:000", 1);
        store.setIntegerForKey("layerData:010", 0);
        store.close();
        engine::KeyValueStore::purgeShared();
    }
    // The names of Activate, Back, Left and Up, and the script's word for them.
    struct Device {
        std::string activate, back, left, up;
        std::string command;  // "key" or "button"
    };
    void visit(const Device& k) {
        auto press = [&](double t, const std::string& name) {
            return "at " + std::to_string(t) + " " + k.command + " " + name + "\n";
        };
        std::string text;
        text += press(4, k.activate);   // shows the ring on the start button
        text += press(4.5, k.activate);  // start
        text += press(6, k.activate);    // the first place's page
        text += "at 7.5 dump depth.json\n";
        text += press(8, k.activate);    // the furthest open layer
        text += "at 9 dump skills.json\n";
        text += press(9.5, k.activate);  // the skill choice's start
        text += "at 13.5 dump round.json\n";
        text += stickAndHold;
        text += "at 15.5 dump cursor.json\n";
        // Taps up a column, a step a second, as a person plays.
        for (int i = 0; i < 6; ++i) text += press(16 + i, k.activate) + press(16.5 + i, k.up);
        text += "at 22.5 dump played.json\n";
        text += "at 110.5 dump timeup.json\n";
        text += press(111, k.back);  // time is up: give up
        text += "at 118 dump grade.json\n";
        text += press(118.5, k.back) + press(120.5, k.back) + press(122.5, k.back);
        text += "at 124 dump end.json\n";
        writeScript(text);
        RunResult r = run("--headless --no-render --script input.txt");
        ASSERT_EQ(r.status, 0) << r.output;
        auto dump = [&](const char* name) {
            auto v = minijson::parse(readFile(dir / name));
            EXPECT_TRUE(v) << name;
            return v ? *v : minijson::Value();
        };
        auto focusedAt = [](const minijson::Value& root, double x, double y) {
            const minijson::Value* f = findFocused(root);
            return f && f->operator[]("focusShown").boolean && f->operator[]("worldX").number == x &&
                   f->operator[]("worldY").number == y;
        };
        const minijson::Value depth = dump("depth.json"), skills = dump("skills.json");
        EXPECT_TRUE(holdsClass(depth, "UILevelChoice_Depth")) << "the first place's page was not pressed";
        EXPECT_TRUE(focusedAt(depth, 176, 604)) << "the ring is not on the furthest open layer (2)";
        EXPECT_TRUE(focusedAt(skills, 240, 217)) << "the ring is not on the skill choice's start";

        const minijson::Value round = dump("round.json"), cursor = dump("cursor.json"), played = dump("played.json");
        const minijson::Value* c = findClass(round, "BoardCursor");
        ASSERT_NE(c, nullptr) << "the visit no longer reaches a round";
        EXPECT_TRUE((*c)["visible"].boolean) << "keys were in use: the cursor shows at once";
        EXPECT_EQ((*c)["row"].number, 3);
        EXPECT_EQ((*c)["col"].number, 3);
        c = findClass(cursor, "BoardCursor");
        ASSERT_NE(c, nullptr);
        EXPECT_EQ((*c)["row"].number, cursorRow) << "the held direction's repeats";
        EXPECT_EQ((*c)["col"].number, cursorCol) << "the stick's push";
        EXPECT_EQ(findFocused(played) && (*findFocused(played))["focusShown"].boolean, false)
            << "a focus ring shows on the board";
        const minijson::Value* score = nullptr;
        for (const minijson::Value& child : (*findClass(played, "UIGaming2"))["children"].array)
            if (child["file"].string.find("shuzi_25x35") != std::string::npos && !score) score = &child;
        ASSERT_NE(score, nullptr);
        EXPECT_NE((*score)["text"].string, "0") << "the cursor's taps took no gems";

        ASSERT_TRUE(holdsClass(dump("timeup.json"), "UITimeIsUpLayer")) << "the round's time is not up at 110 s";
        EXPECT_TRUE(holdsClass(dump("grade.json"), "UIGradeEvaluate")) << "giving up at time-up did not lead to the results";
        EXPECT_TRUE(holdsClass(dump("end.json"), "UIMainMenu")) << "Back did not lead out to the main menu";
    }
    std::string stickAndHold;
    int cursorRow = 0, cursorCol = 0;
};

TEST_F(VisitByKeysTest, AWholeVisitWithKeysOnly) {
    // A held key repeats: down at 14, up at 14.6, three steps (at 14, 14.4 and 14.525).
    stickAndHold = "at 14 key s down\nat 14.6 key s up\nat 15 key a\n";
    cursorRow = 6;
    cursorCol = 2;
    visit({"enter", "escape", "left", "up", "key"});
}

TEST_F(VisitByKeysTest, AWholeVisitWithAGamepad) {
    // The stick inside its dead zone does nothing; pushed, one step, and it repeats while held.
    stickAndHold = "at 14 stick 0.3 0.3\nat 14.2 stick 0 0\nat 14.5 stick -0.9 0.2\nat 14.7 stick 0 0\n"
                   "at 14.8 button dpdown down\nat 15.4 button dpdown up\n";
    cursorRow = 6;
    cursorCol = 2;
    visit({"a", "b", "dpleft", "dpup", "button"});
}

TEST_F(ProgramTest, KeyPressesInARealWindowReachARound) {
    if (!commandsFound({"xvfb-run", "xdotool"})) GTEST_SKIP() << "xvfb-run or xdotool is not installed";
    // A new player's first start, by the keyboard of a real window: Enter shows the ring on
    // the start button and presses it, presses the first place's page, which opens the
    // tutorial's introduction, hurries its lines and starts the round. The game says when the
    // start button is up by dumping its scene; the keys wait for that and for the window.
    RunResult r = playDrivenWindow(201,
                                   "xdotool windowfocus --sync \"$w\" 2>/dev/null || true\n"
                                   "for pause in 0.5 1.5 2 1.5 3; do xdotool key --delay 50 Return; sleep $pause; done\n",
                                   22);
    ASSERT_TRUE(fs::exists(dir / "ready.json")) << r.output;
    ASSERT_EQ(r.status, 0) << r.output;
    auto end = minijson::parse(readFile(dir / "end.json"));
    ASSERT_TRUE(end) << r.output;
    EXPECT_TRUE(holdsClass(*end, "UIGaming2")) << "the keys did not reach a round\n" << r.output;
}

TEST_F(ProgramTest, HelpAndVersion) {
    RunResult help = run("--help");
    EXPECT_EQ(help.status, 0);
    for (const char* option : {"--assets-dir", "--save-dir", "--mute", "--fullscreen", "--headless", "--no-render", "--seed",
                               "--run-for", "--script", "--screenshot", "--dump-scene"})
        EXPECT_NE(help.output.find(option), std::string::npos) << option;
    RunResult version = run("--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.output.rfind("cairnfolds ", 0), 0u) << version.output;
}

}  // namespace
