/*
 * Feeds a script to the program from inside its own event loop. Run wraps the platform backend in
 * an observer whose idle callback, OnIdle, reads script lines. An input command ends the callback
 * so that the program can react before the next line is read; a query is answered at once from the
 * program's globals and the observer. When the script is used up, each idle call pushes the
 * program one step closer to its end. The callback takes no arguments, so it shares its streams
 * and the observer with Run through file-level pointers, which must be set before the program
 * starts.
 */
#include "tests/support/Drive.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/Program.h"
#include "console/Console.h"
#include "console/LineInput.h"
#include "platform/core/base/CodePage437.h"
#include "platform/qt/Runtime.h"
#include "platform/testing/ObservedBackend.h"
#include "platform/testing/QtDriver.h"
#include "pm/run.h"
#include "shared/Shared.h"
#include "tests/support/PlotRecord.h"

namespace drive {
namespace {

namespace t = platform::testing;
using platform::Cp437ToUtf8;

// Null once a read has failed, so that later idle calls go straight to EndOfScript.
std::istream* in = nullptr;
std::ostream* out = nullptr;
int endAttempts = 0;
// What the program was told to show, observed around the real backend.
platform::testing::ObservedBackend* observed = nullptr;

// Seventeen significant digits identify a double exactly; a float 0.1 widened to double shows as
// 0.10000000149011612. NaN and the infinities are spelled here because the C library's own text
// for them can vary, a sign before nan for example.
std::string Real(double v) {
    if (std::isnan(v)) return "nan";
    if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}

const char* Flag(bool b) { return b ? "true" : "false"; }

void Screen() {
    for (int r = 0; r < ScreenRows; ++r) {
        char num[8];
        std::snprintf(num, sizeof num, "%02d", r);
        *out << "row " << num << ": " << Cp437ToUtf8(ScreenLines[r].Str()) << "\n";
    }
}

// Outside a prompt the answer is fixed, whatever EditText and CursorCol hold then.
void Edit() {
    if (InputActive)
        *out << "edit: " << Cp437ToUtf8(EditText.Str()) << "\ncursor: " << CursorCol << "\n";
    else
        *out << "edit: \ncursor: 0\n";
}

void State() {
    auto& o = *out;
    o << "TextMode: " << Flag(TextMode) << "\n";
    o << "InputActive: " << Flag(InputActive) << "\n";
    o << "LineDone: " << Flag(LineDone) << "\n";
    o << "CursorShown: " << Flag(CursorShown) << "\n";
    o << "AwaitingKey: " << Flag(AwaitingKey) << "\n";
    o << "Printing: " << Flag(Printing) << "\n";
    o << "LargePrint: " << Flag(LargePrint) << "\n";
    o << "InsertMode: " << Flag(InsertMode) << "\n";
    o << "MessageBox: " << (observed->Box() ? "open" : "closed") << "\n";
    o << "FileChooser: " << (observed->ChooserOpen() ? "open" : "closed") << "\n";
    // The observer may have no cursor for the window, or one that does not exist now; both answer
    // none.
    const platform::CursorShape* c = observed->Cursor(ClientWindow);
    if (c && c->exists) {
        o << "Cursor: " << c->x << " " << c->y << " " << c->cx << " " << c->cy << "\n";
    } else {
        o << "Cursor: none\n";
    }
    o << "ScreenWidth: " << ScreenWidth << "\n";
    o << "CellHeight: " << CellHeight << "\n";
    o << "CellWidth: " << CellWidth << "\n";
    o << "AveCharWidth: " << ConsoleMetrics.lAveCharWidth << "\n";
    o << "ClientWidth: " << ClientWidth << "\n";
    o << "ClientHeight: " << ClientHeight << "\n";
    o << "CursorRow: " << CursorRow << "\n";
    auto list = [&](const char* name, const float* v) {
        o << name << ":";
        for (int i = 0; i < TempSlots; ++i) o << " " << Real(v[i]);
        o << "\n";
    };
    list("KelvinTemps", KelvinTemps);
    list("EnteredTemps", EnteredTemps);
    o << "TempUnits:";
    // An unset unit is a zero char: written as "-", it keeps one field per slot and no NUL in the
    // answer.
    for (char u : TempUnits) o << " " << (u ? std::string(1, u) : std::string("-"));
    o << "\n";
    o << "MaxTemp: " << Real(MaxTemp) << "\n";
    o << "MinTemp: " << Real(MinTemp) << "\n";
    o << "RangeStart: " << Real(RangeStart) << "\n";
    o << "RangeEnd: " << Real(RangeEnd) << "\n";
    o << "RadianceTop: " << Real(RadianceTop) << "\n";
}

void SysMenuItems() {
    const std::vector<platform::MenuEntry>* items = observed->Menu(FrameWindow);
    // A window without a menu gives no lines at all, not an error.
    if (!items) return;
    // Disabled is tested before checked, so an item that is both is listed as disabled.
    for (const auto& item : *items) {
        *out << "item " << item.id << " " << (item.separator ? "separator" : "text") << " "
             << (!item.enabled  ? "disabled"
                 : item.checked ? "checked"
                                : "enabled");
        if (!item.text.empty()) *out << " " << Cp437ToUtf8(item.text);
        *out << "\n";
    }
}

// Rebuilds the text rows from the characters observed in the window, where Screen reads the
// program's own buffer. Trailing blanks are cut, so a cell drawn blank and one never drawn give
// the same answer.
void Shown() {
    static const platform::testing::Cells none;
    const platform::testing::Cells* shown = observed->Shown(ClientWindow);
    const platform::testing::Cells& cells = shown ? *shown : none;
    for (int r = 0; r < ScreenRows; ++r) {
        std::string row;
        // The cells are grouped by the baseline they were drawn at, so the row number is turned
        // into its baseline first.
        auto it = cells.find(RowBaseline(r));
        if (it != cells.end()) {
            for (const auto& [column, ch] : it->second) {
                if (column < 1 || column > 4096) continue;
                // Columns count from 1 and gaps become blanks: with cells at 1 and 4, the row
                // grows to one character, then to four, and the second lands at index 3.
                if (row.size() < static_cast<std::size_t>(column))
                    row.resize(static_cast<std::size_t>(column), ' ');
                row[static_cast<std::size_t>(column) - 1] = static_cast<char>(ch);
            }
        }
        while (!row.empty() && row.back() == ' ') row.pop_back();
        char num[8];
        std::snprintf(num, sizeof num, "%02d", r);
        *out << "shown " << num << ": " << Cp437ToUtf8(row) << "\n";
    }
}

// One answer line: each line end of the text written as \n.
std::string OneLine(const std::string& text) {
    std::string line;
    for (char c : text) {
        if (c == '\n')
            line += "\\n";
        else
            line += c;
    }
    return line;
}

void Box() {
    const auto& box = observed->Box();
    if (!box) {
        *out << "box: none\n";
        return;
    }
    *out << "box: " << Cp437ToUtf8(box->caption) << ": " << OneLine(Cp437ToUtf8(box->text)) << "\n";
}

void Tooltip() {
    std::string text;
    if (!t::Tooltip(text)) {
        *out << "tooltip: none\n";
        return;
    }
    *out << "tooltip: " << OneLine(text) << "\n";
}

// True only when the whole text is a number in lo..hi: "12x" stops at the x and fails. Empty text
// is refused first, since strtol would read it as 0. A number too long for a long is clamped to
// the type's limit and then fails the range test. v may be overwritten even when the result is
// false.
bool ParseInt(const std::string& s, long lo, long hi, long& v) {
    if (s.empty()) return false;
    char* end = nullptr;
    v = std::strtol(s.c_str(), &end, 10);
    return *end == 0 && v >= lo && v <= hi;
}

void UnknownCommand(const std::string& line) { *out << "error: unknown command: " << line << "\n"; }

// A command of two integers from lowest to 32767: carried out with them, or an unknown command.
bool TwoNumbers(const std::string& line, std::istringstream& args, long lowest, void (*action)(int, int)) {
    // Read as words, not numbers: a missing one stays empty and fails in ParseInt, and a third
    // word, as in "resize 640 480 1", refuses the line.
    std::string as, bs, extra;
    args >> as >> bs;
    long a = 0, b = 0;
    if (!ParseInt(as, lowest, 32767, a) || !ParseInt(bs, lowest, 32767, b) || (args >> extra)) {
        UnknownCommand(line);
        return false;
    }
    action(static_cast<int>(a), static_cast<int>(b));
    return true;
}

// Carries out one line; true when it was an input command (the program then runs on).
bool Command(const std::string& line) {
    // Only the one space after the word is dropped. Further blanks belong to the argument, so
    // "type", two spaces and "a" types a blank and then an a.
    std::string word = line.substr(0, line.find(' '));
    std::string rest = line.size() > word.size() ? line.substr(word.size() + 1) : std::string();
    std::istringstream args(rest);
    if (word == "type") {
        // Decoded first, so that a character of several bytes is sent as one pair of calls. A bare
        // "type" sends nothing but still lets the program run on.
        for (char32_t ch : platform::DecodeUtf8(rest)) {
            t::Character(ch, true);
            t::Character(ch, false);
        }
        return true;
    }
    if (word == "key" || word == "press" || word == "release") {
        if (rest.empty()) {
            UnknownCommand(line);
            return false;
        }
        bool ok = true;
        // "press" does only the first half and "release" only the second; for "key" the release is
        // skipped when the press was refused.
        if (word != "release") ok = t::Key(rest, true);
        if (ok && word != "press") ok = t::Key(rest, false);
        if (!ok) *out << "error: unknown key: " << rest << "\n";
        return ok;
    }
    if (word == "repeat") {
        std::string name, count, extra;
        args >> name >> count;
        long n = 0;
        if (name.empty() || !ParseInt(count, 0, 100000, n) || (args >> extra)) {
            UnknownCommand(line);
            return false;
        }
        if (!t::Key(name, true)) {
            *out << "error: unknown key: " << name << "\n";
            return false;
        }
        // The count leaves out the first press: "repeat Left 2" gives a press, two release and
        // press pairs marked by the third argument, and the last release, three presses in all.
        for (long i = 0; i < n; ++i) {
            t::Key(name, false, true);
            t::Key(name, true, true);
        }
        t::Key(name, false);
        return true;
    }
    if (word == "menu") {
        long id = 0;
        if (!ParseInt(rest, 0, 65535, id)) {
            UnknownCommand(line);
            return false;
        }
        t::ChooseMenuItem(static_cast<unsigned>(id));
        return true;
    }
    // A size starts at 0, while positions may be negative.
    if (word == "resize") return TwoNumbers(line, args, 0, t::Resize);
    if (word == "move") return TwoNumbers(line, args, -32768, t::Move);
    if (word == "point") return TwoNumbers(line, args, -32768, t::Point);
    // The whole line is compared, so "close now" ends up as an unknown command.
    if (line == "close") {
        t::Close();
        return true;
    }
    if (word == "answer") {
        if (t::AnswerFileChooser(rest)) return true;
        *out << "error: no file chooser\n";
        return false;
    }
    // Not an input command: the next script line is read at once, with the clipboard already set.
    if (word == "paste") {
        t::SetClipboard(rest);
        return false;
    }
    if (line == "screen") {
        Screen();
    } else if (line == "edit") {
        Edit();
    } else if (line == "state") {
        State();
    } else if (line == "sysmenu") {
        SysMenuItems();
    } else if (line == "shown") {
        Shown();
    } else if (line == "box") {
        Box();
    } else if (line == "tooltip") {
        Tooltip();
    } else if (word == "grab" && !rest.empty()) {
        int w = 0, h = 0;
        if (t::Grab(rest, w, h))
            *out << "grabbed " << w << " " << h << "\n";
        else
            *out << "error: cannot write " << rest << "\n";
    } else if ((word == "plot" || word == "plot-large") && !rest.empty()) {
        RecordPlot(rest, word == "plot-large", *out);
    } else {
        UnknownCommand(line);
    }
    return false;
}

void EndOfScript() {
    // One hundred idle calls may try to end the program; the next one gives up.
    if (++endAttempts > 100) {
        *out << "error: the program does not end\n";
        // Flushed by hand because std::exit does not unwind the stack, so a stream living there
        // would never be destroyed.
        out->flush();
        std::exit(1);
    }
    // One step per idle call, since an answer or a close may bring up another chooser or box for
    // the next call to deal with.
    if (observed->ChooserOpen()) {
        t::AnswerFileChooser("");
    } else if (observed->Box()) {
        t::Key("Enter", true);
        t::Key("Enter", false);
    } else {
        t::Close();
    }
}

// Called whenever the running loop has nothing to take.
void OnIdle() {
    std::string line;
    for (;;) {
        if (!in || !std::getline(*in, line)) {
            in = nullptr;
            EndOfScript();
            return;
        }
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // A # marks a comment only in the first column; after a blank it is taken as a command.
        if (line.find_first_not_of(" \t") == std::string::npos || line[0] == '#') continue;
        bool input = Command(line);
        // Flushed before the program runs on, so the answers so far are out even if it then
        // crashes.
        out->flush();
        if (input) return;
    }
}

}  // namespace

int Run(std::istream& script, std::ostream& answers) {
    in = &script;
    out = &answers;
    // Reset so that a second Run in the same process gets its full number of attempts.
    endAttempts = 0;
    // The driver gets control whenever the running loop has nothing to take.
    platform::qt::InstallBackend();
    // InstallBackend must come first: the observer wraps the backend that TakeBackend hands over.
    auto backend = std::make_unique<platform::testing::ObservedBackend>(platform::TakeBackend(), OnIdle);
    // Taken before the move below, which leaves backend null.
    observed = backend.get();
    platform::SetBackend(std::move(backend));
    int code = pm::RunProgram(ProgramMain);
    *out << "exit " << code << "\n";
    out->flush();
    return code;
}

}  // namespace drive
