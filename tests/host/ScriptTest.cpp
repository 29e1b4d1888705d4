/*
 * Checks the parser that turns a timed text script into an ordered list of commands, and the
 * lookup tables that give keys, buttons and the stick their actions. A parse yields either a
 * script or a false result with its reason in the caller's error string, so the tests read the
 * commands in one case and the message in the other. Key and button names travel as plain text in
 * a command's path, the same field that holds a file name for screenshot and dump. The map tests
 * then follow such names to a binding and its action.
 */
#include <gtest/gtest.h>

#include "InputMap.h"
#include "Script.h"

using namespace cairnfolds::host;
using Kind = ScriptCommand::Kind;

// The text mixes a trailing comment, a blank line, a CRLF ending, leading and doubled spaces, and
// pairs of commands at the same time. Equal times are accepted; only a step backwards is an error.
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
    // Fatal on purpose: the checks below index the list and would run past its end if a command
    // were missing.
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

TEST(Script, EmptyScriptHasNoCommands) {
    std::string error;
    // Nothing to run is still a successful parse, so callers must tell an empty script from a
    // failed one by the result, not by the number of commands.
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
        {"at 1 key\n", "s.txt:1: 'key' takes NAME, and 'down' or 'up' to hold it"},
        {"at 1 key f12\n", "s.txt:1: no key named 'f12' (up, down, left, right, w, s, a, d, tab"},
        {"at 1 key Enter\n", "s.txt:1: no key named 'Enter'"},
        {"at 1 button start pressed\n", "s.txt:1: 'button' takes 'down' or 'up' after its name, not 'pressed'"},
        {"at 1 button z\n", "s.txt:1: no button named 'z' (dpup, dpdown, dpleft, dpright, a, b"},
        {"at 1 key up down now\n", "s.txt:1: 'key' takes NAME"},
        {"at 1 stick 0.5\n", "s.txt:1: 'stick' takes X Y (each -1..1, y downward)"},
        {"at 1 stick 1.5 0\n", "s.txt:1: '1.5' is not a stick x (a number -1..1)"},
        {"at 1 stick 0 nan\n", "s.txt:1: 'nan' is not a stick y"},
    };
    for (const Case& c : cases) {
        // Fresh for each case, so a message left by an earlier row can't satisfy a later one.
        std::string error;
        EXPECT_FALSE(parseScript(c.text, "s.txt", &error)) << c.text;
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. It lets a row stop partway through a long message, such as the list of key names
        // after 'tab'.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << "script: " << c.text << "error: " << error;
    }
    // A bad token is quoted by its start, however long it is.
    std::string error;
    // The unknown word is 100000 bytes long; the message keeps its first 40 characters and gives
    // the full length instead.
    EXPECT_FALSE(parseScript("at 1 " + std::string(100000, 'w') + "\n", "s.txt", &error));
    EXPECT_EQ(error, "s.txt:1: unknown command '" + std::string(40, 'w') + "...' (100000 bytes)");
    // The bounds themselves are coordinates.
    auto edge = parseScript("at 1 move -100000 100000\n", "s.txt", &error);
    // The range is inclusive: -100000 parses here, while -100001 is refused in the table above.
    ASSERT_TRUE(edge) << error;
    EXPECT_EQ(edge->commands[0].x, -100000);
}

TEST(Script, KeysButtonsAndTheStickByTheirNamesInTheInputMap) {
    std::string error;
    // In 'key down down' the first word is the arrow key's name and the second the hold. With no
    // second word the hold is Both.
    auto s = parseScript("at 1 key enter\nat 1.5 key down down\nat 2 key down up\nat 2 key shift+tab\n"
                         "at 3 button a\nat 3 button dpleft down\nat 4 stick -1 0.25\n",
                         "s.txt", &error);
    ASSERT_TRUE(s) << error;
    ASSERT_EQ(s->commands.size(), 7u);
    using Hold = ScriptCommand::Hold;
    const struct {
        Kind kind;
        const char* name;
        Hold hold;
    } want[] = {{Kind::Key, "enter", Hold::Both},   {Kind::Key, "down", Hold::Down},      {Kind::Key, "down", Hold::Up},
                {Kind::Key, "shift+tab", Hold::Both}, {Kind::Button, "a", Hold::Both}, {Kind::Button, "dpleft", Hold::Down}};
    for (size_t i = 0; i < std::size(want); ++i) {
        EXPECT_EQ(s->commands[i].kind, want[i].kind) << i;
        EXPECT_EQ(s->commands[i].path, want[i].name) << i;
        EXPECT_EQ(s->commands[i].hold, want[i].hold) << i;
        EXPECT_TRUE(s->commands[i].isInput());
    }
    // The stick has no name or hold, so it is checked apart from the table, which covers the first
    // six commands.
    EXPECT_EQ(s->commands[6].kind, Kind::Stick);
    EXPECT_FLOAT_EQ(s->commands[6].x, -1);
    EXPECT_FLOAT_EQ(s->commands[6].y, 0.25f);
}

// Goes from name to binding to action, then back from the binding's key and shift state. The
// pointers must be equal, so a second entry with the same key and shift, hidden behind the first,
// would fail.
TEST(InputMap, EveryKeyAndButtonOfThePlaySectionHasItsAction) {
    using engine::InputAction;
    const struct {
        const char* key;
        InputAction action;
    } keys[] = {{"up", InputAction::Up},         {"w", InputAction::Up},          {"s", InputAction::Down},
                {"a", InputAction::Left},        {"d", InputAction::Right},       {"enter", InputAction::Activate},
                {"space", InputAction::Activate}, {"escape", InputAction::Back},   {"backspace", InputAction::Back},
                {"1", InputAction::Skill1},      {"2", InputAction::Skill2},      {"3", InputAction::Skill3},
                {"p", InputAction::Pause},       {"tab", InputAction::Next},      {"shift+tab", InputAction::Previous}};
    for (const auto& k : keys) {
        const KeyBinding* b = keyNamed(k.key);
        ASSERT_NE(b, nullptr) << k.key;
        EXPECT_EQ(b->action, k.action) << k.key;
        EXPECT_EQ(keyFor(b->key, b->shift), b) << k.key;
    }
    // Shift changes only Tab: Shift+W is still Up.
    EXPECT_EQ(keyFor(SDLK_w, true)->action, InputAction::Up);
    EXPECT_EQ(keyFor(SDLK_TAB, true)->action, InputAction::Previous);
    // An unbound key gives null rather than a default binding, so callers must check before
    // reading the action.
    EXPECT_EQ(keyFor(SDLK_F1, false), nullptr);
    const struct {
        const char* button;
        InputAction action;
    } buttons[] = {{"a", InputAction::Activate}, {"b", InputAction::Back},      {"x", InputAction::Skill1},
                   {"y", InputAction::Skill2},   {"leftshoulder", InputAction::Skill3}, {"rightshoulder", InputAction::Skill3},
                   {"start", InputAction::Pause}, {"dpup", InputAction::Up},   {"dpright", InputAction::Right}};
    for (const auto& k : buttons) {
        const ButtonBinding* b = buttonNamed(k.button);
        ASSERT_NE(b, nullptr) << k.button;
        EXPECT_EQ(b->action, k.action) << k.button;
        // Both shoulder buttons mean Skill3, so comparing actions couldn't tell them apart;
        // comparing the binding's address does.
        EXPECT_EQ(buttonFor(b->button), b) << k.button;
    }
}

// The dead zone is measured per axis, not by distance: (0.49, -0.49) is about 0.69 from the centre
// yet gives nothing, while exactly 0.5 counts. At (-0.7, 0.6) x is larger, so Left; the tie at
// (-1, -1) also goes to x. Negative y is Up, and a NaN x gives no direction even with y at 1.
TEST(InputMap, TheStickPointsByItsLargerAxisOutsideTheDeadZone) {
    using engine::InputAction;
    const struct {
        float x, y;
        std::optional<InputAction> want;
    } cases[] = {{0, 0, std::nullopt},         {0.49f, -0.49f, std::nullopt},   {0.5f, 0, InputAction::Right},
                 {-0.7f, 0.6f, InputAction::Left}, {0.2f, -0.9f, InputAction::Up}, {0.3f, 0.8f, InputAction::Down},
                 {-1, -1, InputAction::Left},  {NAN, 1, std::nullopt}};
    for (const auto& c : cases) EXPECT_EQ(stickDirection(c.x, c.y), c.want) << c.x << "," << c.y;
}

// An empty text is a valid script, so a folder read as having no content would pass as one; it
// needs its own error. The test relies on /tmp being a folder.
TEST(Script, AFolderIsNotAnEmptyScript) {
    std::string error;
    EXPECT_FALSE(loadScript("/tmp", &error));
    EXPECT_EQ(error, "/tmp: is a folder, not a script");
}

TEST(Script, MissingFileIsAnErrorNamingIt) {
    std::string error;
    EXPECT_FALSE(loadScript("/nonexistent/run.txt", &error));
    // No line number follows the path, since the failure comes before any line is read.
    EXPECT_EQ(error, "/nonexistent/run.txt: cannot open the script");
}
