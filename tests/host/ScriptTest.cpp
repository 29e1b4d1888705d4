/*
 * Exercises the script reader through parseScript, which takes text and a file name for its
 * messages, and loadScript, which takes a path. The first tests feed good text and look at the
 * parsed commands; the others check that failure gives a result that tests false and a message
 * starting with the file name. Parse errors add the line number after that name, while loadScript
 * failures name just the path. Each failing call fills the error string handed to it, so the tests
 * check the return value and then the text.
 */
#include <gtest/gtest.h>

#include "Script.h"

using namespace cairnfolds::host;
using Kind = ScriptCommand::Kind;

// The text mixes in a CRLF ending, leading and doubled spaces, trailing comments and pairs of
// commands at the same time, so equal times must be accepted and only a step backwards refused.
TEST(Script, ReadsEveryCommandWithCommentsAndBlankLines) {
    const char* text =
        "# a whole-line comment\n"
        "at 3.5 tap 240 400        # press and release at one point\n"
        "\n"
        "at 4.0 press 100 300\r\n"
        "at 4.1 move 160.5 -3\n"
        "  at 4.2   release 160 300\n"
        "at 5 back\n"
        "at 6 focus lost\n"
        "at 6 focus gained\n"
        "at 7 background\n"
        "at 7 foreground\n"
        "at 8 screenshot shot.png\n"
        "at 8 dump scene.json\n"
        "at 9 quit\n";
    std::string error;
    auto s = parseScript(text, "run.txt", &error);
    ASSERT_TRUE(s) << error;
    const Kind kinds[] = {Kind::Tap, Kind::Press, Kind::Move, Kind::Release, Kind::Back, Kind::FocusLost,
                          Kind::FocusGained, Kind::Background, Kind::Foreground, Kind::Screenshot,
                          Kind::Dump, Kind::Quit};
    // This must stop the test on a mismatch, since the loop and the fixed indices below would
    // otherwise read past the commands.
    ASSERT_EQ(s->commands.size(), std::size(kinds));
    for (size_t i = 0; i < std::size(kinds); ++i) EXPECT_EQ(s->commands[i].kind, kinds[i]) << i;
    const ScriptCommand& move = s->commands[2];
    EXPECT_DOUBLE_EQ(move.time, 4.1);
    EXPECT_FLOAT_EQ(move.x, 160.5f);
    EXPECT_FLOAT_EQ(move.y, -3.0f);
    EXPECT_EQ(move.line, 5);
    EXPECT_EQ(s->commands[9].path, "shot.png");
    EXPECT_EQ(s->commands[10].path, "scene.json");
    EXPECT_FALSE(s->commands[9].isInput());
    EXPECT_TRUE(s->commands[0].isInput());
    EXPECT_DOUBLE_EQ(s->endTime(), 9);
}

// A script without commands still yields a result, which sets it apart from a failed parse, and
// its end time is 0.
TEST(Script, EmptyScriptHasNoCommands) {
    std::string error;
    auto s = parseScript("# nothing\n\n", "empty.txt", &error);
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->commands.empty());
    EXPECT_DOUBLE_EQ(s->endTime(), 0);
}

TEST(Script, BadLinesNameTheFileAndLine) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"at 1 tap 1 2\nat 0.5 back\n", "s.txt:2: time '0.5' is earlier than the line before"},
        {"tap 1 2\n", "s.txt:1: expected 'at SECONDS COMMAND', got 'tap'"},
        {"at 1\n", "s.txt:1: expected 'at SECONDS COMMAND'"},
        {"at soon back\n", "s.txt:1: 'soon' is not a time"},
        {"at -1 back\n", "s.txt:1: '-1' is not a time"},
        {"at nan back\n", "s.txt:1: 'nan' is not a time"},
        {"at 1 tap 240\n", "s.txt:1: 'tap' takes X Y"},
        {"at 1 tap 240 400 9\n", "s.txt:1: 'tap' takes X Y"},
        {"at 1 move 2x 3\n", "s.txt:1: '2x' is not an x coordinate"},
        {"at 1 release 2 inf\n", "s.txt:1: 'inf' is not a y coordinate"},
        // Numbers as a person writes them, and coordinates on the screen's scale.
        {"at 0x10 back\n", "s.txt:1: '0x10' is not a time"},
        {"at 1 tap 0x10 5\n", "s.txt:1: '0x10' is not an x coordinate"},
        {"at 1 move 1e35 400\n", "s.txt:1: '1e35' is not an x coordinate (a number of design points within +-100000)"},
        {"at 1 move 0 -100001\n", "s.txt:1: '-100001' is not a y coordinate"},
        {"at 1 back now\n", "s.txt:1: 'back' takes no arguments"},
        {"at 1 focus\n", "s.txt:1: 'focus' takes 'lost' or 'gained'"},
        {"at 1 focus away\n", "s.txt:1: 'focus' takes 'lost' or 'gained', not 'away'"},
        {"at 1 screenshot\n", "s.txt:1: 'screenshot' takes one FILE"},
        {"\n\nat 1 jump\n", "s.txt:3: unknown command 'jump'"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(parseScript(c.text, "s.txt", &error)) << c.text;
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test and a row may leave off the tail of a long message.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << "script: " << c.text << "error: " << error;
    }
    // A bad token is quoted by its start, however long it is.
    std::string error;
    EXPECT_FALSE(parseScript("at 1 " + std::string(100000, 'w') + "\n", "s.txt", &error));
    // The quote keeps the first 40 of the 100000 bytes, then gives the full length.
    EXPECT_EQ(error, "s.txt:1: unknown command '" + std::string(40, 'w') + "...' (100000 bytes)");
    // The bounds themselves are coordinates.
    auto edge = parseScript("at 1 move -100000 100000\n", "s.txt", &error);
    // Both limits are inclusive: -100000 passes here, while -100001 fails in the table above.
    ASSERT_TRUE(edge) << error;
    EXPECT_EQ(edge->commands[0].x, -100000);
}

// Needs /tmp to exist as a directory. It must be reported as such, not read as a file with no
// commands.
TEST(Script, AFolderIsNotAnEmptyScript) {
    std::string error;
    EXPECT_FALSE(loadScript("/tmp", &error));
    EXPECT_EQ(error, "/tmp: is a folder, not a script");
}

TEST(Script, MissingFileIsAnErrorNamingIt) {
    std::string error;
    EXPECT_FALSE(loadScript("/nonexistent/run.txt", &error));
    EXPECT_EQ(error, "/nonexistent/run.txt: cannot open the script");
}
