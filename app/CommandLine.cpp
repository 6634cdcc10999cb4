/*
 * Reads the arguments one by one against a single table of options, whose rows either call a
 * function or set a flag in the CommandLine that is returned. Nothing is printed here: help,
 * version and mistakes leave their text in Output or Error and clear StartWindow, which ends the
 * reading and skips the remaining checks. Rules that concern several options wait until every
 * argument has been read, so options may come in any order.
 */
#include "app/CommandLine.h"

#include <cstddef>
#include <cstdio>

#include "app/PlotFileType.h"
#include "pm/shown.h"

#ifndef VELTRA_VERSION
#error "the build gives the program's version"
#endif

namespace {

// One row per option; help lists them in this order. An option that takes a value names it in
// Value and is given as "--name VALUE" or "--name=VALUE". An option that serves only the export notes
// that it was given in Given; one without Take is a flag, Given alone.
struct Option {
    const char* Name;
    char Short;  // 0: none
    const char* Value;
    const char* Help;
    void (*Take)(CommandLine& line, const std::string& value);
    // A row needs Take or Given: ReadCommandLine follows Given whenever Take is null. With both,
    // as for size, Take sets the flag itself and Given serves only the check for a missing
    // --export.
    bool CommandLine::*Given = nullptr;
};

// Declared ahead because the table points to these functions while Help walks the table.
void Help(CommandLine& line, const std::string&);
void Version(CommandLine& line, const std::string&);
void Export(CommandLine& line, const std::string& file);
void Size(CommandLine& line, const std::string& size);
void Totals(CommandLine& line, const std::string&);

const Option Options[] = {
    {"help", 'h', nullptr, "show this help and exit", Help},
    {"version", 0, nullptr, "show the program's name and version and exit", Version},
    {"export", 0, "FILE",
     "plot the temperature and range lines of standard input into FILE (.pdf, .svg, .png; .csv: the "
     "curves' values); no window",
     Export},
    {"size", 0, "WxH", "with --export: the plot's size in pels, each 1 to 16384 (default 1920x1080)", Size,
     &CommandLine::SizeGiven},
    {"large", 0, nullptr, "with --export: the large-print layout on an A4 page", nullptr,
     &CommandLine::ExportLarge},
    // The views, as the window's menu items of the same names draw them.
    {"colour", 0, nullptr, "with --export: each curve in its own colour (Colour Curves)", nullptr,
     &CommandLine::ExportColour},
    {"log-radiance", 0, nullptr, "with --export: the radiance axis in decades (Logarithmic Radiance)",
     nullptr, &CommandLine::ExportLogRadiance},
    {"log-wavelength", 0, nullptr, "with --export: the wavelength axis in decades (Logarithmic Wavelength)",
     nullptr, &CommandLine::ExportLogWavelength},
    {"smooth", 0, nullptr, "with --export: each curve as finely as the file needs (Smooth Curves)", nullptr,
     &CommandLine::ExportSmooth},
    {"fit", 0, nullptr, "with --export: the radiance axis fitted to the range (Fit Radiance to Range)",
     nullptr, &CommandLine::ExportFit},
    {"totals", 0, nullptr,
     "print as CSV, for the temperature and range lines of standard input, each temperature's total "
     "exitance (sigma' T^4, sigma' = c1 pi^4/(15 c2^4) = 5.670509e-8 W/m2/K4), peak b/T (b = 0.00289715 m "
     "K), "
     "shares of the visible band (0.38-0.70 um) and of the range, CIE 1931 x, y and sRGB; no window",
     Totals},
};

void Refuse(CommandLine& line, const std::string& what);

void Export(CommandLine& line, const std::string& file) {
    // Reached by "--export=" or an empty argument. An empty ExportFile means no export, so it must
    // not be stored.
    if (file.empty()) return Refuse(line, "option '--export' needs a file name");
    // A wrong ending is refused before any input is read. "a.PDF" passes, as case does not matter;
    // ".pdf" alone does not.
    if (!PlotFileType(file) && !DataFileType(file))
        return Refuse(line,
                      "the export file " + pm::ShownName(file) + " must end in .pdf, .svg, .png or .csv");
    // If the option is repeated, the last file stands.
    line.ExportFile = file;
}

// WIDTHxHEIGHT, each a whole number of pels from 1 to 16384.
void Size(CommandLine& line, const std::string& size) {
    constexpr long MaxSide = 16384;
    // Only the first x splits: "800x600x2" gives "800" and "600x2", and the second fails the digit
    // test.
    const std::size_t x = size.find_first_of("xX");
    auto side = [&](const std::string& digits, int& out) {
        // These tests come before stol, which would throw on an empty or overflowing number and
        // accept signs and leading spaces. Five digits are enough for 16384.
        if (digits.empty() || digits.size() > 5 ||
            digits.find_first_not_of("0123456789") != std::string::npos)
            return false;
        const long v = std::stol(digits);
        if (v < 1 || v > MaxSide) return false;
        out = static_cast<int>(v);
        return true;
    };
    // Both sides are read into locals, so a refused size leaves the line's own values alone. The
    // npos test must come first: without it x + 1 wraps to 0, and "800" would pass as 800x800.
    int w = 0, h = 0;
    if (x == std::string::npos || !side(size.substr(0, x), w) || !side(size.substr(x + 1), h))
        return Refuse(line,
                      "the size " + pm::ShownName(size) + " is not WIDTHxHEIGHT with each from 1 to 16384");
    line.ExportWidth = w;
    line.ExportHeight = h;
    // Set here because ReadCommandLine sets Given itself only for options without Take.
    line.SizeGiven = true;
}

void Totals(CommandLine& line, const std::string&) { line.Totals = true; }

// Clearing StartWindow stops the argument loop, so the first help, version or mistake decides:
// "--help --bad" shows the help and exits with 0.
void Finish(CommandLine& line, int code) {
    line.StartWindow = false;
    line.ExitCode = code;
}

void Help(CommandLine& line, const std::string&) {
    line.Output =
        "Usage: veltra [OPTION]...\n"
        "Plots the thermal radiation of blackbodies: type temperatures, see their radiance curves.\n"
        "\n";
    for (const Option& o : Options) {
        // The four blanks are as wide as "-h, ", which keeps the long names in one column.
        std::string names = o.Short ? std::string("-") + o.Short + ", --" : std::string("    --");
        names += o.Name;
        if (o.Value) names += std::string(" ") + o.Value;
        char row[512];
        // A row is cut at 511 characters, and its newline would go first, so longer help texts
        // need a larger buffer.
        std::snprintf(row, sizeof row, "  %-22s %s\n", names.c_str(), o.Help);
        line.Output += row;
    }
    line.Output += "\nIn the window, Up and Down at a prompt bring back the lines typed there before.\n";
    Finish(line, 0);
}

void Version(CommandLine& line, const std::string&) {
    // The version must be a string literal, since it is joined to its neighbours at compile time.
    line.Output = "Veltra " VELTRA_VERSION "\n";
    Finish(line, 0);
}

void Refuse(CommandLine& line, const std::string& what) {
    line.Error = "veltra: " + what + " (veltra --help lists the options)\n";
    Finish(line, 2);
}

// A nonzero shortName searches by letter and ignores name; 0 compares the whole name, case
// included, so abbreviations are not found.
const Option* Find(const std::string& name, char shortName) {
    for (const Option& o : Options)
        if (shortName ? o.Short == shortName : name == o.Name) return &o;
    return nullptr;
}

}  // namespace

// StartWindow stays true for an accepted export or totals run too, so callers must also look at
// ExportFile and Totals.
CommandLine ReadCommandLine(int argc, const char* const* argv) {
    CommandLine line;
    for (int i = 1; i < argc && line.StartWindow; ++i) {
        const std::string arg = argv[i];
        const Option* option = nullptr;
        std::string value;
        bool hasValue = false;
        if (arg.size() > 2 && arg.compare(0, 2, "--") == 0) {
            const std::size_t eq = arg.find('=');
            // For "--size=800x600" eq is 6, so four characters from position 2 give "size". Any
            // later '=' stays in the value.
            option = Find(arg.substr(2, eq == std::string::npos ? std::string::npos : eq - 2), 0);
            if (eq != std::string::npos) {
                value = arg.substr(eq + 1);
                hasValue = true;
            }
        } else if (arg.size() == 2 && arg[0] == '-' && arg[1] != '-') {
            option = Find({}, arg[1]);
        } else {
            // A lone "-" or "--" and joined letters such as "-hx" end here as unknown options.
            Refuse(line, arg.empty() || arg[0] != '-' ? "unexpected argument " + pm::ShownName(arg)
                                                      : "unknown option " + pm::ShownName(arg));
            break;
        }
        if (!option) {
            const std::string name = hasValue ? arg.substr(0, arg.find('=')) : arg;
            Refuse(line, "unknown option " + pm::ShownName(name));
        } else if (option->Value && !hasValue) {
            if (i + 1 >= argc) {
                Refuse(line, "option '--" + std::string(option->Name) + "' needs " + option->Value);
            } else {
                // The next argument is the value even if it begins with a dash: "--export --fit"
                // takes "--fit" as the file name, which is then refused for its ending.
                option->Take(line, argv[++i]);
            }
        } else if (!option->Value && hasValue) {
            // hasValue rather than the text decides, so "--help=" is refused too.
            Refuse(line, "option '--" + std::string(option->Name) + "' takes no value");
        } else if (option->Take) {
            option->Take(line, value);
        } else {
            line.*option->Given = true;
        }
    }
    if (line.StartWindow && line.Totals && !line.ExportFile.empty())
        Refuse(line, "options '--totals' and '--export' cannot go together");
    // Options that serve only the export are refused without one, even beside --totals. The first
    // in table order is named, not the first typed: "--fit --large" reports --large.
    if (line.StartWindow && line.ExportFile.empty())
        for (const Option& o : Options)
            if (o.Given && line.*o.Given) {
                Refuse(line, std::string("option '--") + o.Name + "' needs --export FILE");
                break;
            }
    return line;
}
