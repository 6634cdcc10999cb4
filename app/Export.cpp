#include "app/Export.h"

#include <cstdio>
#include <cstdlib>

#include "app/CommandLine.h"
#include "app/PlotFile.h"
#include "app/PlotFileType.h"
#include "app/Program.h"
#include "app/RangeDialog.h"
#include "app/TemperatureDialog.h"
#include "app/TotalsTable.h"
#include "console/Console.h"
#include "console/LineInput.h"
#include "pm/run.h"
#include "pm/shown.h"
#include "shared/Shared.h"

std::string ExportFile;
int ExportWidth = 1920;
int ExportHeight = 1080;
bool ExportLarge = false;

namespace {

constexpr std::size_t MaxLine = 255;

[[noreturn]] void Refuse(const std::string& why) {
    std::fprintf(stderr, "veltra: %s\n", why.c_str());
    std::fflush(stdout);
    DosExit(EXIT_PROCESS, 2);
}

// The bytes of a UTF-8 sequence that begins with b, as the code page translation reads them: the
// lengths that lead bytes state, 1 for any other byte.
std::size_t SequenceLength(unsigned char b) {
    return b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 1;
}

// The next line of standard input in code page 437, as typing or pasting it would have given it: characters
// without a code page 437 form left out, each other one as TypedChar has it, at most the editor's 255, and
// nothing after a zero byte; false at the end of the input. Whatever the line's length, only what the line
// can hold is kept: the input is translated a few thousand bytes at a time, at whole characters (the
// translation reads each on its own), and once the line is full the rest is passed over.
bool ReadInputLine(String255& line) {
    constexpr std::size_t Batch = 4096;
    std::string typed, batch, sequence;
    bool taking = true, any = false;
    auto translate = [&] {
        std::string cp437(batch.size() + 1, '\0');
        if (!batch.empty() && WinCpTranslateString(AnchorBlock, CP_UTF8, batch.c_str(), CP_437,
                                                   static_cast<ULONG>(cp437.size()), cp437.data()))
            for (const char* c = cp437.c_str(); *c && typed.size() < MaxLine; ++c)
                if (const char t = TypedChar(*c)) typed.push_back(t);
        batch.clear();
        if (typed.size() == MaxLine) taking = false;
    };
    // The line ends here: a character cut short by its end is read as the translation reads it.
    auto finish = [&] {
        batch += sequence;
        sequence.clear();
        translate();
        taking = false;
    };
    for (int c; (c = std::getc(stdin)) != EOF;) {
        any = true;
        if (taking && c == '\0') finish();
        if (taking) {
            sequence.push_back(static_cast<char>(c));
            if (sequence.size() == SequenceLength(static_cast<unsigned char>(sequence[0]))) {
                batch += sequence;
                sequence.clear();
                if (batch.size() >= Batch) translate();
            }
        }
        if (c == '\n') break;
    }
    if (!any) return false;
    if (taking) finish();
    line = typed;
    return true;
}

// The console rows from first up to, not including, last, on standard output in UTF-8.
void EchoRows(int first, int last) {
    for (int r = first; r < last; ++r) {
        const std::string& row = ScreenLines[r].Str();
        std::string utf8(row.size() * 3 + 1, '\0');
        if (WinCpTranslateString(AnchorBlock, CP_437, row.c_str(), CP_UTF8, static_cast<ULONG>(utf8.size()),
                                 utf8.data()))
            std::printf("%s\n", utf8.c_str());
    }
}

// The two lines of standard input through the dialogue up to a prepared plot, the report and the range's
// refusal echoed on standard output when `echo`; a line that gives nothing to plot ends the run.
void TakeInputLines(bool echo) {
    CycleStart();
    String255 line;
    if (!ReadInputLine(line)) line = "";
    InputLine = TrimSpaces(line);
    if (InputLine.Empty() || InputLine[0] == 'Q' || InputLine[0] == 'q')
        Refuse("there is nothing to plot: the first line of the input holds no temperatures");
    // The report and its refusals fit the screen's rows: at most ten of each.
    int first = CursorRow;
    bool plot = ReportTemperatures();
    if (echo) EchoRows(first, CursorRow);
    if (!plot) Refuse("there is nothing to plot: no temperature is left after the refusals");
    if (!PlotScales()) Refuse("the plot cannot be scaled: temperatures above 4.6E8 K cannot be plotted");

    if (!ReadInputLine(line)) line = "";
    first = CursorRow;
    bool range = TakeRange(line);
    if (echo) EchoRows(first, CursorRow);
    if (!range) Refuse("the plot range is refused");
    PreparePlot();
    std::fflush(stdout);
}

}  // namespace

void ExportMain() {
    AnchorBlock = WinInitialize(0);
    InitFloatingPoint();
    const char* type = PlotFileType(ExportFile);
    const bool data = DataFileType(ExportFile) != nullptr;
    if (!type && !data)
        Refuse("the file's name must end in .pdf, .svg, .png or .csv: " + pm::ShownName(ExportFile));
    TakeInputLines(true);

    bool written = false;
    if (data) {
        written = WriteDataFile(ExportFile);  // the numbers have no page: --size and --large change nothing
    } else {
        ClientWidth = static_cast<std::int16_t>(ExportWidth);
        ClientHeight = static_cast<std::int16_t>(ExportHeight);
        TextMode = false;
        Printing = LargePrint = ExportLarge;
        char form[32];
        std::snprintf(form, sizeof form, "%dx%d", ExportWidth, ExportHeight);
        written = WritePlotFile(ExportFile, type, ExportLarge ? "A4" : form);
        Printing = LargePrint = false;
    }
    if (!written) {
        const std::string cause = WriteFailureCause();
        Refuse("cannot write " + pm::ShownName(ExportFile) + (cause.empty() ? "" : ": " + cause));
    }
    DosExit(EXIT_PROCESS, 0);
}

void TotalsMain() {
    AnchorBlock = WinInitialize(0);
    InitFloatingPoint();
    TakeInputLines(false);
    const std::string csv = TotalsCsv();
    if (std::fputs(csv.c_str(), stdout) == EOF || std::fflush(stdout) != 0)
        Refuse("cannot write the totals to standard output");
    DosExit(EXIT_PROCESS, 0);
}

bool AnswerWithoutWindow(const CommandLine& line, int& code) {
    std::fputs(line.Output.c_str(), stdout);
    std::fputs(line.Error.c_str(), stderr);
    if (!line.StartWindow) {
        code = line.ExitCode;
        return true;
    }
    if (line.Totals) {
        code = pm::RunWithoutWindows(TotalsMain);
        return true;
    }
    if (line.ExportFile.empty()) return false;
    ExportFile = line.ExportFile;
    ExportWidth = line.ExportWidth;
    ExportHeight = line.ExportHeight;
    ExportLarge = line.ExportLarge;
    // The views are the command line's alone: the window's kept choices are never read here.
    ColourCurves = line.ExportColour;
    LogRadiance = line.ExportLogRadiance;
    LogWavelength = line.ExportLogWavelength;
    SmoothCurves = line.ExportSmooth;
    FitRadiance = line.ExportFit;
    code = pm::RunWithoutWindows(ExportMain);
    return true;
}
