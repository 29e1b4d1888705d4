/*
 * Feeds argument lists to parseCommandLine and checks the action, the options and the exact error
 * text that come back. The parse helper puts a program name in front of each list, so a test
 * writes just the words a user would type. The later tests call quoteWord, parseDecimal and
 * defaultSaveDir directly, for rules that are easier to pin down without a whole command line. The
 * tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "CommandLine.h"

using namespace cairnfolds::host;
using Action = ParsedCommandLine::Action;

namespace {
// Takes the list by value, so adding the program name leaves the caller's vector alone. It holds
// bare pointers: a string built at run time must outlive the call. Unlike main's argv, the array
// has no null at its end, so the count is its sole bound.
ParsedCommandLine parse(std::vector<const char*> args) {
    args.insert(args.begin(), "cairnfolds");
    return parseCommandLine(int(args.size()), args.data());
}
}  // namespace

TEST(CommandLine, NoArgumentsRunWithDefaults) {
    ParsedCommandLine p = parse({});
    EXPECT_EQ(p.action, Action::Run);
    EXPECT_FALSE(p.options.headless);
    EXPECT_FALSE(p.options.seed);
    EXPECT_FALSE(p.options.runForSeconds);
    EXPECT_TRUE(p.options.saveDir.empty());
}

TEST(CommandLine, ReadsEveryOptionInBothValueForms) {
    ParsedCommandLine p = parse({"--assets-dir", "/a", "--save-dir=/s", "--mute", "--fullscreen", "--headless",
                                 "--no-render", "--seed", "4294967295", "--run-for=2.5", "--script", "in.txt",
                                 "--screenshot", "x.png", "--dump-scene=d.json"});
    ASSERT_EQ(p.action, Action::Run) << p.error;
    const Options& o = p.options;
    EXPECT_EQ(o.assetsDir, "/a");
    EXPECT_EQ(o.saveDir, "/s");
    EXPECT_TRUE(o.mute && o.fullscreen && o.headless && o.noRender);
    // The largest 32-bit unsigned value, which a signed 32-bit seed could not hold; one more is an
    // error in the table of bad options.
    EXPECT_EQ(o.seed, 4294967295u);
    EXPECT_EQ(o.runForSeconds, 2.5);
    EXPECT_EQ(o.scriptPath, "in.txt");
    EXPECT_EQ(o.screenshotPath, "x.png");
    EXPECT_EQ(o.dumpScenePath, "d.json");
    EXPECT_FALSE(o.drawAll);
    // Tried on its own because the list above has --no-render, and the two together are an error.
    EXPECT_TRUE(parse({"--headless", "--draw-all"}).options.drawAll);
}

TEST(CommandLine, HelpAndVersionWinOverWhatFollows) {
    // Parsing ends at --help, so the unknown option behind it is not reported.
    EXPECT_EQ(parse({"--help", "--bogus"}).action, Action::Help);
    EXPECT_EQ(parse({"--headless", "--version"}).action, Action::Version);
    // ... but not over a mistake before them.
    EXPECT_EQ(parse({"--bogus", "--help"}).action, Action::Error);
}

TEST(CommandLine, BadOptionsNameWhatWasWrong) {
    struct Case {
        std::vector<const char*> args;
        const char* error;
    };
    const Case cases[] = {
        {{"--bogus"}, "unknown option '--bogus' (see --help)"},
        {{"-x"}, "unknown option '-x' (see --help)"},
        {{"headless"}, "unknown option 'headless' (see --help)"},
        {{"--seed"}, "option '--seed' needs a value"},
        {{"--seed", "-1"}, "--seed: '-1' is not a whole number 0..4294967295"},
        {{"--seed", "4294967296"}, "--seed: '4294967296' is not a whole number 0..4294967295"},
        {{"--seed=12a"}, "--seed: '12a' is not a whole number 0..4294967295"},
        {{"--run-for", "-2"}, "--run-for: '-2' is not a number of seconds >= 0"},
        {{"--run-for", "inf"}, "--run-for: 'inf' is not a number of seconds >= 0"},
        {{"--run-for="}, "--run-for: '' is not a number of seconds >= 0"},
        {{"--script"}, "option '--script' needs a value"},
        {{"--screenshot="}, "option '--screenshot' needs a non-empty value"},
        {{"--mute=yes"}, "option '--mute' takes no value"},
        // The next option is not a value; --save-dir=--x would name such a folder.
        {{"--save-dir", "--headless"}, "option '--save-dir' needs a value"},
        {{"--run-for", "--headless"}, "option '--run-for' needs a value"},
        // Numbers as a person writes them.
        {{"--run-for", " 5"}, "--run-for: ' 5' is not a number of seconds >= 0"},
        {{"--run-for", "0x10"}, "--run-for: '0x10' is not a number of seconds >= 0"},
        {{"--run-for", "1e999"}, "--run-for: '1e999' is not a number of seconds >= 0"},
        {{"--seed", " 5"}, "--seed: ' 5' is not a whole number 0..4294967295"},
        {{"--seed", "+5"}, "--seed: '+5' is not a whole number 0..4294967295"},
        {{"--seed", "0x10"}, "--seed: '0x10' is not a whole number 0..4294967295"},
        // A level as the README writes it: two plain counts and a dash.
        {{"--level", " 1-2"}, "--level: ' 1-2' is not PLACE-LAYER (1..4, 1..20), e.g. 1-3"},
        {{"--level", "1- 2"}, "--level: '1- 2' is not PLACE-LAYER (1..4, 1..20), e.g. 1-3"},
        {{"--level", "+1-+2"}, "--level: '+1-+2' is not PLACE-LAYER (1..4, 1..20), e.g. 1-3"},
        {{"--level", "01-02"}, "--level: '01-02' is not PLACE-LAYER (1..4, 1..20), e.g. 1-3"},
        {{"--level", "1-2 "}, "--level: '1-2 ' is not PLACE-LAYER (1..4, 1..20), e.g. 1-3"},
        {{"--level", "1--2"}, "--level: '1--2' is not PLACE-LAYER (1..4, 1..20), e.g. 1-3"},
        {{"--level", "1-21"}, "--level: '1-21' is not PLACE-LAYER (1..4, 1..20), e.g. 1-3"},
        {{"--level", "0-1"}, "--level: '0-1' is not PLACE-LAYER (1..4, 1..20), e.g. 1-3"},
        {{"--level", "1-"}, "--level: '1-' is not PLACE-LAYER (1..4, 1..20), e.g. 1-3"},
        {{"--headless", "--draw-all", "--no-render"}, "options '--draw-all' and '--no-render' contradict each other"},
        {{"--draw-all=1"}, "option '--draw-all' takes no value"},
    };
    // The whole message is compared, so a change of wording in the parser must be made in the
    // table too. The action's failure label shows just the first word, which many cases share; the
    // error text tells them apart.
    for (const Case& c : cases) {
        ParsedCommandLine p = parse(c.args);
        EXPECT_EQ(p.action, Action::Error) << c.args[0];
        EXPECT_EQ(p.error, c.error);
    }
}

TEST(CommandLine, LongBadWordsAreQuotedByTheirStart) {
    const std::string word = "--" + std::string(5000, 'x');
    ParsedCommandLine p = parse({word.c_str()});
    // A quote keeps at most 40 bytes of the word: the two dashes and 38 of the x's. The size given
    // is that of the full word, 2 + 5000.
    EXPECT_EQ(p.error, "unknown option '--" + std::string(38, 'x') + "...' (5002 bytes) (see --help)");
    const std::string seed = "--seed=" + std::string(300, '9');
    EXPECT_LT(parse({seed.c_str()}).error.size(), 120u);
    // A cut never splits a character.
    std::string accents = "a";
    // Each accented letter is two bytes, so the text is 1 + 30 * 2 = 61 bytes. The leading "a"
    // puts one letter at offsets 39 and 40, where a cut after 40 bytes would halve it; the quote
    // therefore stops at 39.
    for (int i = 0; i < 30; ++i) accents += "\xc3\xa9";
    EXPECT_EQ(quoteWord(accents), "'" + accents.substr(0, 39) + "...' (61 bytes)");
}

TEST(CommandLine, LevelsAsTheReadmeWritesThem) {
    // Levels are written from 1 but stored from 0: "4-20" gives place 3, layer 19. The first
    // element spells out std::tuple because the loop deduces its element type from it.
    for (auto [text, place, layer] : {std::tuple{"1-1", 0, 0}, {"4-20", 3, 19}, {"2-10", 1, 9}}) {
        const std::string arg = std::string("--level=") + text;
        ParsedCommandLine p = parse({arg.c_str()});
        ASSERT_EQ(p.action, Action::Run) << text << ": " << p.error;
        EXPECT_EQ(p.options.place, place);
        EXPECT_EQ(p.options.layer, layer);
    }
}

TEST(CommandLine, DecimalNumbersOnly) {
    double v = 0;
    // A sign is accepted here, so -3 parses, while --run-for refuses -2: the lower bound is not
    // parseDecimal's rule.
    for (const char* good : {"5", "0.25", ".5", "5.", "-3", "+2", "1e3", "2.5E-2"}) EXPECT_TRUE(parseDecimal(good, &v)) << good;
    EXPECT_TRUE(parseDecimal("2.5E-2", &v) && v == 0.025);
    // The number must fill the whole text, contain digits and be finite as a double, which 1e999
    // is not.
    for (const char* bad : {"", " 5", "5 ", "0x10", "inf", "nan", "1e", ".", "-", "1,5", "1e999", "5s"})
        EXPECT_FALSE(parseDecimal(bad, &v)) << bad;
}

TEST(CommandLine, DefaultSaveDirFollowsXdgRules) {
    EXPECT_EQ(defaultSaveDir("/x/data", "/home/p"), "/x/data/cairnfolds");
    EXPECT_EQ(defaultSaveDir(nullptr, "/home/p"), "/home/p/.local/share/cairnfolds");
    EXPECT_EQ(defaultSaveDir("", "/home/p"), "/home/p/.local/share/cairnfolds");
    // A relative data folder is ignored just like an unset or empty one, so the save place does
    // not depend on the working directory.
    EXPECT_EQ(defaultSaveDir("relative/dir", "/home/p"), "/home/p/.local/share/cairnfolds");
    EXPECT_EQ(defaultSaveDir(nullptr, nullptr), "");
}
