// The program playing by itself: a recorded round replays to the same scene, and a round that
// is lost prints the one command line that plays it again.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "engine/store/KeyValueStore.h"

namespace fs = std::filesystem;

namespace {

const fs::path program = fs::path(CAIRNFOLDS_BINARY_DIR) / "host" / "desktop" / "cairnfolds";

std::string readFile(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

class AutoplayProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("cairnfolds_autoplay_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "maps" / "layer");
        // The fixture levels, with the ground tileset they name beside them.
        for (const auto& e : fs::directory_iterator(fs::path(CAIRNFOLDS_TEST_DATA) / "autoplay" / "layer"))
            fs::copy_file(e.path(), dir / "maps" / "layer" / e.path().filename());
        for (const char* f : {"tiles1.tsx", "tiles1.png"})
            fs::copy_file(fs::path(CAIRNFOLDS_ASSETS_DIR) / "layer" / f, dir / "maps" / "layer" / f);
        ASSERT_TRUE(fs::exists(program)) << program << " is not built";
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs a whole command line (the program first) in the scratch folder; stdout and stderr.
    int run(const std::string& commandLine, std::string* output) {
        const fs::path out = dir / "output.txt";
        const std::string cmd = "cd '" + dir.string() + "' && SDL_AUDIODRIVER=dummy " + commandLine + " >'" +
                                out.string() + "' 2>&1 </dev/null";
        const int raw = std::system(cmd.c_str());
        *output = readFile(out);
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    std::string game() const { return "'" + program.string() + "' --headless --maps-dir maps"; }

    fs::path dir;
};

TEST_F(AutoplayProgramTest, ARecordedRoundReplaysToTheSameScene) {
    std::string out;
    ASSERT_EQ(run(game() + " --seed 5 --autoplay greedy --level 1-1 --record round.txt --report report.json"
                           " --dump-scene played.json",
                  &out),
              0)
        << out;
    EXPECT_NE(out.find("level 1-1, greedy: won"), std::string::npos) << out;
    const std::string report = readFile(dir / "report.json");
    EXPECT_NE(report.find("\"won\": true"), std::string::npos) << report;
    EXPECT_NE(report.find("\"seconds_bought\": 0"), std::string::npos) << report;
    const std::string script = readFile(dir / "round.txt");
    EXPECT_NE(script.find(" tap "), std::string::npos) << script;

    ASSERT_EQ(run(game() + " --seed 5 --level 1-1 --script round.txt --dump-scene replayed.json", &out), 0) << out;
    const std::string played = readFile(dir / "played.json"), replayed = readFile(dir / "replayed.json");
    ASSERT_FALSE(played.empty());
    EXPECT_TRUE(played == replayed) << "the replay's scene differs from the round's";

    // Another seed is another game.
    ASSERT_EQ(run(game() + " --seed 6 --level 1-1 --script round.txt --dump-scene other.json", &out), 0) << out;
    EXPECT_FALSE(readFile(dir / "other.json") == played);
}

TEST_F(AutoplayProgramTest, AFreshProgressFindsEveryPictureBeforeItsFirstRound) {
    // Without --level the autoplay waits on the main menu: nothing it reads may build the game's
    // data before the loading has read the sheets.
    std::string out;
    ASSERT_EQ(run(game() + " --seed 1 --autoplay greedy --run-for 3", &out), 0) << out;
    EXPECT_EQ(out.find("no sprite frame"), std::string::npos) << out;
}

TEST_F(AutoplayProgramTest, ALostRoundPrintsTheCommandThatReplaysIt) {
    std::string out;
    ASSERT_EQ(run(game() + " --seed 7 --autoplay lookahead --level 1-2", &out), 0) << out;
    EXPECT_NE(out.find("level 1-2, lookahead: stuck"), std::string::npos) << out;
    const size_t at = out.find("replay: ");
    ASSERT_NE(at, std::string::npos) << out;
    const std::string line = out.substr(at + 8, out.find('\n', at) - at - 8);
    EXPECT_NE(line.find("--seed 7 --autoplay lookahead --level 1-2 --rounds 1 --maps-dir maps"), std::string::npos) << line;
    std::string again;
    ASSERT_EQ(run(line, &again), 0) << again;
    EXPECT_EQ(again.substr(0, again.find('\n')), out.substr(0, out.find('\n')));

    // A stuck board stays stuck: at time-up the autoplay gives up rather than buy time for it,
    // and taps only what is on the screen, not a panel still sliding in.
    ASSERT_EQ(run(game() + " --seed 7 --autoplay lookahead --level 1-2 --record stuck.txt", &out), 0) << out;
    std::istringstream script(readFile(dir / "stuck.txt"));
    double quitAt = -1;
    for (std::string l; std::getline(script, l);) {
        double t = 0, x = 0, y = 0;
        if (std::sscanf(l.c_str(), "at %lf tap %lf %lf", &t, &x, &y) == 3) {
            EXPECT_TRUE(x >= 0 && x <= 480 && y >= 0 && y <= 800) << l;
        }
        std::sscanf(l.c_str(), "at %lf quit", &quitAt);
    }
    EXPECT_GT(quitAt, 0);
    EXPECT_LT(quitAt, 150) << "time was bought for a board with nothing to tap";
}

TEST_F(AutoplayProgramTest, EachRoundReportsTheStarsItDug) {
    // Fixture 1-4 has one star in its first ground row; every round that digs the level out digs it.
    std::string out;
    ASSERT_EQ(run(game() + " --seed 5 --autoplay greedy --level 1-4 --rounds 2", &out), 0) << out;
    EXPECT_NE(out.find("round 1, level 1-4, greedy: won; stars 1,"), std::string::npos) << out;
    EXPECT_NE(out.find("round 2, level 1-4, greedy: won; stars 1,"), std::string::npos) << out;
}

TEST_F(AutoplayProgramTest, AWindowPauseIsContinuedAndTheRoundPlaysOn) {
    // Leaving the window pauses the round (every half second here, so the pause comes while
    // the board is at rest and while it moves); the autoplay continues it, as someone watching
    // at the window would.
    std::string script;
    for (int i = 0; i < 40; ++i) script += "at " + std::to_string(8 + 0.5 * i) + " focus lost\n";
    std::ofstream(dir / "leave.txt") << script;
    std::string out;
    ASSERT_EQ(run(game() + " --seed 5 --autoplay greedy --level 1-4 --script leave.txt", &out), 0) << out;
    EXPECT_NE(out.find("round 1, level 1-4, greedy: won;"), std::string::npos) << out;
}

TEST_F(AutoplayProgramTest, TimeBoughtAtTimeUpIsReported) {
    // Level 1-3 of the fixture cannot be dug below its row of unbreakable stone: the round plays
    // on until the clock and every second the lightning buys have run out.
    std::string out;
    ASSERT_EQ(run(game() + " --no-render --seed 2 --autoplay greedy --level 1-3 --report report.json", &out), 0) << out;
    const std::string report = readFile(dir / "report.json");
    EXPECT_NE(report.find("\"end\": \"time up\""), std::string::npos) << report;
    const size_t at = report.find("\"seconds_bought\": ");
    ASSERT_NE(at, std::string::npos) << report;
    const int bought = std::atoi(report.c_str() + at + 18);
    EXPECT_GT(bought, 0) << report;
    EXPECT_EQ(bought % 20, 0) << "time is sold by the 20 s";
    EXPECT_NE(out.find(std::to_string(bought) + " s bought"), std::string::npos) << out;
}

TEST_F(AutoplayProgramTest, WrongAutoplayWordsStopWithStatusTwo) {
    std::string out;
    EXPECT_EQ(run(game() + " --autoplay best", &out), 2);
    EXPECT_NE(out.find("no strategy 'best' (one of random, greedy, human, lookahead)"), std::string::npos) << out;
    EXPECT_EQ(run(game() + " --autoplay greedy --level 5-1", &out), 2);
    EXPECT_NE(out.find("--level"), std::string::npos) << out;
    EXPECT_EQ(run(game() + " --autoplay greedy --rounds -1", &out), 2);
    EXPECT_EQ(run(game() + " --autoplay greedy --maps-dir nowhere", &out), 2);
    EXPECT_NE(out.find("nowhere"), std::string::npos) << out;
}

// A level that cannot be played has its own exit status, apart from a fault of the game (3),
// and the replay line keeps the save folder and the rounds. (Out of lightning, the autoplay
// waits for time to bring it back.)
TEST_F(AutoplayProgramTest, TheAutoplayStopsWithAStatusForEachReason) {
    std::string out;
    // A level whose map cannot be read.
    std::ofstream(dir / "maps" / "layer" / "tile103.tmx") << "not a map";
    EXPECT_EQ(run(game() + " --autoplay greedy --level 1-3", &out), 5) << out;
    EXPECT_NE(out.find("does not start (its level map cannot be played)"), std::string::npos) << out;

    // A round on a save folder: the replay line plays it again on the same folder.
    {
        engine::KeyValueStore& store = engine::KeyValueStore::shared();
        ASSERT_TRUE(store.open((dir / "save").string()));
        store.setBoolForKey("isTeaching", false);
        engine::KeyValueStore::purgeShared();
    }
    EXPECT_EQ(run(game() + " --seed 7 --autoplay lookahead --level 1-2 --rounds 3 --save-dir save", &out), 0) << out;
    const size_t at = out.find("replay: ");
    ASSERT_NE(at, std::string::npos) << out;
    const std::string line = out.substr(at + 8, out.find('\n', at) - at - 8);
    EXPECT_NE(line.find("--seed 7 --autoplay lookahead --level 1-2 --rounds 1 --save-dir save --maps-dir maps"),
              std::string::npos)
        << line;

    // A broken invariant keeps its status 3 (the check's own test makes one).
}

// The maps folder gives level maps and what they name, nothing else; and no symbolic link in
// it reaches a file outside it.
TEST_F(AutoplayProgramTest, TheMapsFolderGivesLevelMapsOnly) {
    std::ofstream(dir / "maps" / "layer" / "leveldata.plist") << "<plist><dict><key>BigLevel1</key>";
    std::string out;
    EXPECT_EQ(run(game() + " --seed 5 --autoplay greedy --level 1-1 --no-render", &out), 0) << out;
    EXPECT_NE(out.find("level 1-1, greedy: won"), std::string::npos) << out;

    // The map of 1-2 becomes a link to a map outside the folder, which is then not read: the
    // game's own 1-2 is played.
    fs::create_directories(dir / "outside");
    fs::rename(dir / "maps" / "layer" / "tile102.tmx", dir / "outside" / "tile102.tmx");
    fs::create_symlink(dir / "outside" / "tile102.tmx", dir / "maps" / "layer" / "tile102.tmx");
    EXPECT_EQ(run(game() + " --seed 7 --autoplay lookahead --level 1-2 --no-render", &out), 0) << out;
    EXPECT_NE(out.find("tile102.tmx leads out of"), std::string::npos) << out;
    EXPECT_EQ(out.find("lookahead: stuck"), std::string::npos) << "the fixture's stuck board was played: " << out;
}

// The recording and the report are written as screenshots are: whole or not at all, and a
// write that fails (a device, a missing folder, a full disk) says so and gives status 1.
TEST_F(AutoplayProgramTest, RecordAndReportWritesThatFailStopWithStatusOne) {
    std::string out;
    for (const char* option : {"--record", "--report"}) {
        for (const char* target : {"/dev/full", "nowhere/file.txt"}) {
            SCOPED_TRACE(std::string(option) + " " + target);
            EXPECT_EQ(run(game() + " --seed 5 --autoplay greedy --level 1-1 " + option + " " + target, &out), 1) << out;
            EXPECT_NE(out.find(std::string(option) + ": cannot write '" + target + "'"), std::string::npos) << out;
        }
    }
    const std::string longName(100000, 'r');
    EXPECT_EQ(run(game() + " --autoplay greedy --level 1-1 --record " + longName, &out), 1);
    EXPECT_LT(out.size(), 2000u) << "the name is quoted by its start";

    // A disk that fills up after the start: the files are not cut mid-line.
    EXPECT_EQ(run("trap '' XFSZ; ulimit -f 2; " + game() +
                      " --no-render --seed 5 --autoplay greedy --level 1-1 --rounds 2 --record round.txt --report report.json",
                  &out),
              1)
        << out;
    EXPECT_NE(out.find("--record: cannot write 'round.txt'"), std::string::npos) << out;
    for (const char* file : {"round.txt", "report.json"}) {
        const std::string text = readFile(dir / file);
        EXPECT_TRUE(text.empty() || text.back() == '\n') << file << " is cut: " << text.substr(text.size() - std::min<size_t>(text.size(), 80));
    }
    for (const auto& e : fs::directory_iterator(dir))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

}  // namespace

namespace {

TEST_F(AutoplayProgramTest, TheLevelCheckFailsOnALevelNoSeedWins) {
    const fs::path script = fs::path(CAIRNFOLDS_TEST_DATA).parent_path().parent_path() / "scripts" / "levelcheck";
    const std::string check = "'" + script.string() + "' --program '" + program.string() + "' --assets-dir '" +
                              CAIRNFOLDS_ASSETS_DIR + "' --maps-dir '" +
                              (fs::path(CAIRNFOLDS_TEST_DATA) / "autoplay").string() +
                              "' --seeds 2 --strategies random,greedy --jobs 2 --csv rounds.csv";
    std::string out;
    EXPECT_EQ(run(check + " --levels 1-1", &out), 0) << out;
    EXPECT_NE(out.find("1-1          2/2       2/2"), std::string::npos) << out;
    EXPECT_EQ(run(check + " --levels 1-1..1-2", &out), 1) << out;
    EXPECT_NE(out.find("not won by greedy on any seed: 1-2"), std::string::npos) << out;
    const std::string rounds = readFile(dir / "rounds.csv");
    EXPECT_NE(rounds.find("1-2,greedy,1,stuck,False"), std::string::npos) << rounds;
    // Rounds that ran on with bought time: the table and the file say how much.
    EXPECT_EQ(run(check + " --levels 1-3 --in-time", &out), 1) << out;
    EXPECT_NE(out.find("bought in time"), std::string::npos) << out;
    EXPECT_NE(out.find("not won by greedy on any seed: 1-3"), std::string::npos) << out;
    EXPECT_NE(readFile(dir / "rounds.csv").find(",gold,seconds_bought"), std::string::npos);
    // A run that does not end in its real time is stopped and fails the check with its replay line.
    EXPECT_EQ(run(check + " --levels 1-1 --timeout 0.01", &out), 1) << out;
    EXPECT_NE(out.find("run failed (status 124)"), std::string::npos) << out;
    EXPECT_NE(out.find("no end after 0.01 s of real time"), std::string::npos) << out;
}

TEST_F(AutoplayProgramTest, AFreshSavePlaysOnWithoutEndWaitingForLightningWhenDry) {
    // --rounds 0 by the level check's --endless, stopped after 40 rounds (the soak plays 200); the
    // random player on seed 1 first runs dry by round 30.
    const fs::path script = fs::path(CAIRNFOLDS_TEST_DATA).parent_path().parent_path() / "scripts" / "levelcheck";
    const std::string check = "'" + script.string() + "' --program '" + program.string() + "' --assets-dir '" +
                              CAIRNFOLDS_ASSETS_DIR + "' --levels 1-1 --seeds 1 --strategies random --endless 40";
    std::string out;
    ASSERT_EQ(run(check, &out), 0) << out;
    EXPECT_NE(out.find("endless: 40 of 40 rounds from a fresh save"), std::string::npos) << out;
    EXPECT_NE(out.find("--autoplay random --rounds 0"), std::string::npos) << out;
    // The random player spends more than it earns: it runs dry, waits, and plays on.
    const size_t at = out.find(" starts waited for lightning");
    ASSERT_NE(at, std::string::npos) << out;
    const size_t from = out.rfind(' ', at - 1) + 1;
    EXPECT_GT(std::stoi(out.substr(from, at - from)), 0) << out;
    EXPECT_NE(out.find("lightning at a start 0.."), std::string::npos) << out;
}

TEST_F(AutoplayProgramTest, PlaysRoundAfterRoundOnTheGamesLevels) {
    // Each ends its first round in its own way: a new playfield where the old one was freed, the
    // tutorial's closing dialog, a long volley of the skills left on the board.
    for (const char* how : {"--seed 3 --autoplay lookahead --level 1-2", "--seed 1 --autoplay greedy --level 1-1",
                            "--seed 4 --autoplay greedy --level 2-1"}) {
        std::string out;
        EXPECT_EQ(run("'" + program.string() + "' --headless --rounds 2 " + how, &out), 0) << how << "\n" << out;
        EXPECT_NE(out.find("round 2,"), std::string::npos) << how << "\n" << out;
    }
}

// The human-paced player, on the game's own levels: a round it records replays to the same
// scene, and the pace it keeps is read back from that recording.
TEST_F(AutoplayProgramTest, TheHumanPlayerReplaysAndKeepsAPersonsPace) {
    const std::string game = "'" + program.string() + "' --headless --seed 4 --level 1-6";
    std::string out;
    ASSERT_EQ(run(game + " --autoplay human --record round.txt --report report.json --dump-scene played.json", &out), 0)
        << out;
    EXPECT_NE(out.find("level 1-6, human: won"), std::string::npos) << out;
    ASSERT_EQ(run(game + " --script round.txt --dump-scene replayed.json", &out), 0) << out;
    const std::string played = readFile(dir / "played.json");
    ASSERT_FALSE(played.empty());
    EXPECT_TRUE(played == readFile(dir / "replayed.json")) << "the replay's scene differs from the round's";
    // The same seed plays the same taps at the same times; the player's own stream is the seed's.
    const std::string recorded = readFile(dir / "round.txt");
    ASSERT_EQ(run(game + " --autoplay human --record round.txt", &out), 0) << out;
    EXPECT_TRUE(readFile(dir / "round.txt") == recorded) << "the same seed played other taps";

    // Taps on the board land on the centre of a cell (x = 60c + 30, y = 770 - 60k); the
    // screens' buttons do not, and the report's count of board taps says whether any did.
    std::istringstream script(readFile(dir / "round.txt"));
    std::vector<double> board;
    for (std::string l; std::getline(script, l);) {
        double t = 0, x = 0, y = 0;
        if (std::sscanf(l.c_str(), "at %lf tap %lf %lf", &t, &x, &y) != 3) continue;
        if (std::fmod(x, 60) == 30 && y <= 770 && std::fmod(770 - y, 60) == 0) board.push_back(t);
    }
    const std::string report = readFile(dir / "report.json");
    const size_t at = report.find("\"taps\": ");
    ASSERT_NE(at, std::string::npos) << report;
    ASSERT_EQ(int(board.size()), std::atoi(report.c_str() + at + 8)) << report;
    ASSERT_GE(board.size(), 30u);
    double sum = 0, squares = 0, shortest = 1e9;
    for (size_t k = 1; k < board.size(); ++k) {
        const double gap = board[k] - board[k - 1];
        sum += gap;
        squares += gap * gap;
        shortest = std::min(shortest, gap);
    }
    const double n = double(board.size() - 1), mean = sum / n, spread = std::sqrt(squares / n - mean * mean);
    EXPECT_GT(mean, 1.3) << "a tap about each 1.5 s";
    EXPECT_LT(mean, 1.75) << "a tap about each 1.5 s";
    EXPECT_GT(spread, 0.3) << "a person's taps are not evenly spaced";
    EXPECT_GE(shortest, 0.3) << "even a planned second tap takes the finger a while";
}

// The clocks of the levels that are tightest for the human player, each played on three seeds:
// a clock set below what most of them need fails here (the level check's whole table holds every
// level to this), and the check itself fails on a clock cut short.
TEST_F(AutoplayProgramTest, TheTightestClocksLeaveTheHumanPlayerEnoughTime) {
    const fs::path script = fs::path(CAIRNFOLDS_TEST_DATA).parent_path().parent_path() / "scripts" / "levelcheck";
    const std::string check = "'" + script.string() + "' --program '" + program.string() +
                              "' --seeds 3 --strategies human --jobs 2 --min-in-time 2";
    std::string out;
    EXPECT_EQ(run(check + " --assets-dir '" + CAIRNFOLDS_ASSETS_DIR + "' --levels 1-20,2-20,3-20,4-20", &out), 0) << out;
    EXPECT_EQ(out.find("TOO TIGHT"), std::string::npos) << out;

    // The same game with 4-20's clock cut to 150 s.
    const fs::path assets = dir / "assets", data = dir / "data";
    fs::create_directories(assets / "layer");
    fs::create_directories(data);
    for (const auto& e : fs::directory_iterator(CAIRNFOLDS_ASSETS_DIR))
        if (e.path().filename() != "layer") fs::create_symlink(e.path(), assets / e.path().filename());
    for (const auto& e : fs::directory_iterator(fs::path(CAIRNFOLDS_ASSETS_DIR) / "layer"))
        if (e.path().filename() != "leveldata.plist") fs::create_symlink(e.path(), assets / "layer" / e.path().filename());
    const fs::path table = data / "leveldata.txt";
    // A clock of Egypt's in the level table ("  1 ": its first layer), and the game's assets built with
    // the table as it stands.
    auto egyptClock = [&](const char* layer, const std::string* set) {
        std::string text = readFile(table);
        const size_t line = text.find(std::string("\n") + layer, text.find("place 4"));
        EXPECT_NE(line, std::string::npos);
        const size_t at = text.find_first_not_of(' ', line + 4), end = text.find(' ', at);
        if (set) std::ofstream(table) << text.replace(at, end - at, *set);
        return std::atoi(text.c_str() + at);
    };
    auto build = [&] {
        const fs::path builder = fs::path(CAIRNFOLDS_BINARY_DIR) / "tools" / "assets" / "asset_data";
        std::string log;
        EXPECT_EQ(run("'" + builder.string() + "' --out '" + assets.string() + "' --data '" + data.string() +
                          "' --only levels",
                      &log),
                  0)
            << log;
    };
    fs::copy_file(fs::path(CAIRNFOLDS_TEST_DATA).parent_path().parent_path() / "data" / "leveldata.txt", table);
    const std::string cut = "150";
    egyptClock(" 20 ", &cut);
    build();
    EXPECT_EQ(run(check + " --assets-dir '" + assets.string() + "' --levels 4-20", &out), 1) << out;
    EXPECT_NE(out.find("within the clock on fewer than 2 of 3 seeds: 4-20"), std::string::npos) << out;

    // A clock set from the rounds played with the whole clock: on a place's first layer every seed is
    // won within it, with time to spare.
    const std::string ample = "220";
    egyptClock("  1 ", &ample);
    build();
    ASSERT_EQ(run(check + " --assets-dir '" + assets.string() + "' --levels 4-1 --set-clocks --level-table '" +
                      table.string() + "'",
                  &out),
              0)
        << out;
    EXPECT_NE(out.find("clocks written to " + table.string() + " (rebuild the assets): 4-1 220 -> "),
              std::string::npos)
        << out;
    const int set = egyptClock("  1 ", nullptr);
    EXPECT_GE(set, 90);
    EXPECT_LT(set, 220) << "the human player needs less than the whole clock";
    EXPECT_EQ(set % 5, 0);
    EXPECT_EQ(egyptClock(" 20 ", nullptr), 150) << "only the levels played get clocks";
    build();
    EXPECT_EQ(run(check + " --assets-dir '" + assets.string() + "' --levels 4-1 --min-in-time 3", &out), 0) << out;
    const size_t row = out.find("\n4-1 ");
    ASSERT_NE(row, std::string::npos) << out;
    EXPECT_NE(out.find("3/3", row), std::string::npos) << out;
}

}  // namespace
