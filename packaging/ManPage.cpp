// cairnfolds_manpage: writes the manual page cairnfolds(6). The options come from the list that
// --help prints, so the two cannot drift apart.
//   cairnfolds_manpage VERSION DATE OUT
#include <cstdio>
#include <fstream>
#include <string>

#include "CommandLine.h"

using cairnfolds::host::optionDocs;

namespace {

// Text as roff shows it literally: no escapes, no hyphens turned into dashes, no line read as
// a request.
std::string roff(const std::string& text) {
    std::string out;
    // The text is taken to begin a line. Where a caller puts it in the middle of one, the extra
    // "\&" prints nothing.
    bool lineStart = true;
    for (char c : text) {
        // A dot or quote is a control character only at the start of a line, so ".5" becomes
        // "\&.5" while "1.5" stays as it is.
        if (lineStart && (c == '.' || c == '\'')) out += "\\&";
        // Each character is replaced once as it is copied, so the backslashes added here are not
        // escaped again: "--run-for" becomes "\-\-run\-for".
        if (c == '\\')
            out += "\\e";
        else if (c == '-')
            out += "\\-";
        else
            out += c;
        lineStart = c == '\n';
    }
    return out;
}

// Works on its own copy. In roff an empty line or one with leading spaces breaks the paragraph, so
// each newline becomes a space and the text is left to be filled.
std::string oneLine(std::string text) {
    for (char& c : text)
        if (c == '\n') c = ' ';
    return text;
}

}  // namespace

// Writes the page from top to bottom: fixed text, with the version, the date, the option list and
// the note on value forms filled in. Returns 2 for a wrong argument count, 1 when the file cannot
// be written and 0 otherwise.
int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: cairnfolds_manpage VERSION DATE OUT\n");
        return 2;
    }
    const std::string version = argv[1], date = argv[2];
    // A failed open is not reported here: the stream stays in its fail state, the writes below do
    // nothing, and the test after close() catches it.
    std::ofstream out(argv[3], std::ios::binary);
    // The fixed text is roff already, with each backslash doubled for C++, so "\\fB" reaches the
    // file as \fB. Only the inserted values go through roff(), which would turn such font changes
    // into visible text. No line of plain prose here may begin with a dot or a single quote.
    out << ".TH CAIRNFOLDS 6 \"" << roff(date) << "\" \"cairnfolds " << roff(version) << "\" \"Games\"\n"
        << ".nh\n.ad l\n"
        << ".SH NAME\n"
        << "cairnfolds \\- dig down through four lost lands by clearing gems\n"
        << ".SH SYNOPSIS\n"
        << ".B cairnfolds\n"
        << "[\\fIoptions\\fR]\n"
        << ".SH DESCRIPTION\n"
        << "Cairnfolds is a casual digging puzzle made for portrait phones, played here in a window.\n"
        << "Tap three or more touching gems of one colour to clear them; cleared gems break the ground\n"
        << "beside and below them, and digging out the bottom row takes you deeper, against the clock.\n"
        << ".PP\n"
        << "The window keeps the phone's 3:5 shape and can be resized; F11 switches fullscreen.\n"
        << "The left mouse button or a touch screen is the finger. The keyboard and gamepads play too:\n"
        << "arrows or W A S D (a gamepad's d-pad or left stick) move a ring between the buttons and a frame\n"
        << "over the board's cells, Enter or Space (A) presses or taps, Escape or Backspace (B) goes back,\n"
        << "1, 2 and 3 (X, Y, a shoulder) release skills and P (Start) pauses.\n"
        << "Closing the window asks whether to quit.\n"
        << ".PP\n"
        << "With \\fB\\-\\-headless\\fR the game runs without a window or sound device, on a virtual clock\n"
        << "and seeded random numbers, so that the same script plays the same game frame for frame.\n"
        << ".SH OPTIONS\n";
    // .TP takes the next output line as the tag and what follows as its indented text, so name and
    // value must stay on one line. A name "--seed" with the value "N" gives ".B \-\-seed \fIN\fR".
    for (const auto& d : optionDocs()) {
        out << ".TP\n.B " << roff(d.name);
        if (!d.value.empty()) out << " \\fI" << roff(d.value) << "\\fR";
        // oneLine goes first, so that only the first character of the help can stand at a line
        // start and need the "\&".
        out << "\n" << roff(oneLine(d.help)) << "\n";
    }
    // .PP ends the indent of the last option. From here on the page is written by hand: a new verb
    // in parseScript, or a changed exit status, has to be added to this text as well.
    out << ".PP\n"
        << roff(cairnfolds::host::kValueFormNote) << "\n"
        << ".SH INPUT SCRIPTS\n"
        << "A script given with \\fB\\-\\-script\\fR holds one command a line, \\fBat\\fR \\fISECONDS COMMAND\\fR;\n"
        << "# starts a comment, times are seconds of game time and never decrease, and points are design\n"
        << "points (480 \\(mu 800, origin at the bottom left). The commands are\n"
        << "\\fBtap\\fR, \\fBpress\\fR, \\fBmove\\fR and \\fBrelease\\fR \\fIX Y\\fR; \\fBback\\fR;\n"
        << "\\fBkey\\fR and \\fBbutton\\fR \\fINAME\\fR [\\fBdown\\fR|\\fBup\\fR], \\fBstick\\fR \\fIX Y\\fR;\n"
        << "\\fBfocus lost\\fR, \\fBfocus gained\\fR, \\fBbackground\\fR, \\fBforeground\\fR;\n"
        << "\\fBscreenshot\\fR \\fIFILE\\fR, \\fBdump\\fR \\fIFILE\\fR; and \\fBquit\\fR.\n"
        << ".SH FILES\n"
        << ".TP\n"
        << ".I $XDG_DATA_HOME/cairnfolds/cairnfolds.db\n"
        << "The saved progress (SQLite), in \\fI~/.local/share/cairnfolds\\fR when XDG_DATA_HOME is not set.\n"
        << ".TP\n"
        << ".I <prefix>/share/cairnfolds/assets\n"
        << "The game's pictures, sounds and data, found from the folder the program lies in.\n"
        << ".SH ENVIRONMENT\n"
        << ".TP\n"
        << ".B XDG_DATA_HOME\n"
        << "Where the save folder is made, unless \\fB\\-\\-save\\-dir\\fR says otherwise.\n"
        << ".SH EXIT STATUS\n"
        << "0 when the game ends normally; 1 when it cannot start (no display for a window, missing or\n"
        << "damaged assets, its save folder in use by another copy) or a screenshot or dump cannot be\n"
        << "written; 2 for a wrong option, value or script line, with a message naming it; 3 when\n"
        << "\\fB\\-\\-check\\-invariants\\fR finds a fault in the playfield.\n"
        << ".SH EXAMPLES\n"
        << ".EX\n"
        << "cairnfolds \\-\\-headless \\-\\-run\\-for 2 \\-\\-screenshot shot.png\n"
        << ".EE\n";
    // Closing flushes what is still buffered, so a full disk may show only now; the stream has to
    // be tested after this, not before.
    out.close();
    if (!out) {
        std::fprintf(stderr, "cairnfolds_manpage: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
