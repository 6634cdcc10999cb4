// The command-line export: the dialogue's two lines from standard input, its report on standard output,
// the plot in a PDF, SVG or PNG file, with no display at all; every mistake is one line, code 2 and no file.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/LongDouble.h"
#include "tests/support/Scenario.h"

namespace {

using support::Env;
using support::ScratchDir;

const std::string ProgramPath = VELTRA_PROGRAM;

// A cache folder for the test's runs, not the user's.
std::string TestCache() {
    static ScratchDir cache("export-cache");
    return cache.Path();
}

// No display of any kind is reachable, and Qt is told nothing; the kept font matches go to cache.
support::Result Export(const std::vector<std::string>& args, const std::string& input,
                       const std::string& cache = TestCache()) {
    std::vector<std::string> argv = {ProgramPath};
    argv.insert(argv.end(), args.begin(), args.end());
    const Env env = {{"DISPLAY", std::nullopt},
                     {"WAYLAND_DISPLAY", std::nullopt},
                     {"QT_QPA_PLATFORM", std::nullopt},
                     {"XDG_CACHE_HOME", cache}};
    return support::Run(argv, env, support::milliseconds(30000), input);
}

// The fonts a PDF embeds, without the subset tags.
std::vector<std::string> Fonts(const std::string& pdf) {
    std::vector<std::string> fonts;
    std::istringstream in(support::Run({"pdffonts", pdf}).out);
    std::string line;
    std::getline(in, line);
    std::getline(in, line);
    while (std::getline(in, line)) {
        std::string name = line.substr(0, line.find(' '));
        fonts.push_back(name.substr(name.find('+') + 1));
    }
    return fonts;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(Export, StandardOutputIsTheConsolesReportAndRefusals) {
    // The console's rows below the prompt, as the window shows them for the same lines.
    const struct {
        std::string temperatures, range;
    } cases[] = {
        {"5000 300 100C 98.6 F -10C 5 50000 0.001", "0.1 3"},
        {"  7000K 20000c 0 -4 4E8 5000 5000 5000 5000 5000 5000 12", ""},
        {"6000 \u00e9\u20ac 1E-6", "4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.temperatures);
        ScratchDir dir("export");
        auto run = Export({"--export", dir.Path("p.svg")}, c.temperatures + "\n" + c.range + "\n");
        ASSERT_EQ(run.code, 0) << run.err;
        auto window = scenario::Run("type " + c.temperatures + "\nkey Enter\nscreen\n");
        // The rows below the typed line and the blank one that the dialogue writes after it.
        std::vector<std::string> rows;
        for (int r = 5; r < 25 && !window.Row(r).empty(); ++r) rows.push_back(window.Row(r));
        ASSERT_FALSE(rows.empty());
        EXPECT_EQ(Lines(run.out), rows);
        EXPECT_EQ(run.err, "");
    }
}

TEST(Export, ARefusedRangeIsItsRefusalThenAMistake) {
    ScratchDir dir("export");
    auto run = Export({"--export", dir.Path("p.pdf")}, "5000\n3 1\n");
    EXPECT_EQ(run.code, 2);
    std::vector<std::string> expected = {
        "T= 5.0E+0003\u00b0, wavelength at peak intensity =  0.5794 microns.",
        "Wavelengths must be > 0 and ending wavelength", "  must be greater than beginning."};
    EXPECT_EQ(Lines(run.out), expected);
    EXPECT_EQ(dir.Names(), std::vector<std::string>{});
}

TEST(Export, EachFileTypeHoldsThePlot) {
    ScratchDir dir("export");
    const std::string input = "50000 20000 10000 8000 7000 6000 5800 5500 5200 5000\n0 3.9905\n";
    // PDF: a page of the client size (0.75 pt a pel) whose text is real.
    auto pdf = Export({"--export", dir.Path("p.pdf"), "--size", "1000x700"}, input);
    ASSERT_EQ(pdf.code, 0) << pdf.err;
    auto info = support::Run({"pdfinfo", dir.Path("p.pdf")});
    EXPECT_NE(info.out.find(" 750 x 525 pts"), std::string::npos) << info.out;
    auto text = support::Run({"pdftotext", dir.Path("p.pdf"), "-"}).out;
    for (const char* word : {"Temperatures", "Wavelength", "Radiance", "50000", "5800", "5000"})
        EXPECT_NE(text.find(word), std::string::npos) << word << " in\n" << text;

    // SVG: its size in px, and librsvg draws it with the plot's ink.
    auto svg = Export({"--export", dir.Path("P.SVG")}, input);
    ASSERT_EQ(svg.code, 0) << svg.err;
    std::string head = support::Slurp(dir.Path("P.SVG")).substr(0, 400);
    EXPECT_NE(head.find("width=\"1920px\" height=\"1080px\""), std::string::npos) << head;
    ASSERT_TRUE(support::Run({"rsvg-convert", "-o", dir.Path("svg.png"), dir.Path("P.SVG")}).Ok());
    auto drawn = support::ReadPng(dir.Path("svg.png"));
    EXPECT_EQ(drawn.width, 1920);
    EXPECT_EQ(drawn.height, 1080);

    // PNG: the size in pixels, and the same ink as librsvg's drawing of the SVG, near enough.
    auto png = Export({"--export", dir.Path("p.png")}, input);
    ASSERT_EQ(png.code, 0) << png.err;
    auto image = support::ReadPng(dir.Path("p.png"));
    EXPECT_EQ(image.width, 1920);
    EXPECT_EQ(image.height, 1080);
    int ink = image.DarkCount(), svgInk = drawn.DarkCount();
    EXPECT_GT(ink, 10000);
    EXPECT_NEAR(svgInk, ink, ink / 5);
    // The corners are the white ground; the frame's axis corner is ink.
    EXPECT_FALSE(image.Dark(0, 0));
    EXPECT_FALSE(image.Dark(1919, 1079));
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"P.SVG", "p.pdf", "p.png", "svg.png"}));
}

// A temperature too hot for the radiance axis is a mistake that says so; a refused infinite one leaves the
// rest of the list, whose file holds no NAN or INF.
TEST(Export, TemperaturesThePlotCannotScale) {
    ScratchDir dir("export");
    auto hot = Export({"--export", dir.Path("hot.pdf")}, "6000 5E8\n0 3\n");
    EXPECT_EQ(hot.code, 2);
    EXPECT_EQ(hot.err, "veltra: the plot cannot be scaled: temperatures above 4.6E8 K cannot be plotted\n");
    EXPECT_EQ(Lines(hot.out).size(), 2u) << hot.out;  // the two report lines
    auto rest = Export({"--export", dir.Path("rest.pdf")}, "6000 1E300\n0.1 3\n");
    ASSERT_EQ(rest.code, 0) << rest.err;
    EXPECT_EQ(Lines(rest.out).at(0), "Temperatures must be <= 3.4E38\u00b0");
    auto text = support::Run({"pdftotext", dir.Path("rest.pdf"), "-"}).out;
    for (const char* word : {"*10^8", "6000", "2.1"})
        EXPECT_NE(text.find(word), std::string::npos) << word << text;
    EXPECT_EQ(text.find("INF"), std::string::npos) << text;
    EXPECT_EQ(text.find("NAN"), std::string::npos) << text;
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"rest.pdf"});
}

TEST(Export, LargeIsTheLargePrintLayoutOnAnA4Page) {
    ScratchDir dir("export");
    auto run = Export({"--export", dir.Path("large.pdf"), "--large"}, "5000 300\n0.1 3\n");
    ASSERT_EQ(run.code, 0) << run.err;
    auto info = support::Run({"pdfinfo", dir.Path("large.pdf")});
    EXPECT_NE(info.out.find("(A4)"), std::string::npos) << info.out;
    // Every word of the drawing lies on the page.
    auto bbox = support::Run({"pdftotext", "-bbox", dir.Path("large.pdf"), "-"}).out;
    int words = 0;
    std::istringstream in(bbox);
    for (std::string line; std::getline(in, line);) {
        if (line.find("<word ") == std::string::npos) continue;
        ++words;
        double x0, y0, x1, y1;
        ASSERT_EQ(std::sscanf(line.c_str(), " <word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\"", &x0,
                              &y0, &x1, &y1),
                  4)
            << line;
        EXPECT_GE(x0, 0) << line;
        EXPECT_GE(y0, 0) << line;
        EXPECT_LE(x1, 595.3) << line;
        EXPECT_LE(y1, 841.9) << line;
    }
    EXPECT_GT(words, 10);
    // The words run up the page: the layout is turned a quarter.
    EXPECT_NE(bbox.find("Temperatures"), std::string::npos);
}

TEST(Export, EveryMistakeIsOneLineCodeTwoAndNoFile) {
    const struct {
        std::vector<std::string> args;  // "@" stands for the scratch folder
        std::string input;
    } cases[] = {
        {{"--export", "@/p.pdf"}, "\n0 3\n"},
        {{"--export", "@/p.pdf"}, ""},
        {{"--export", "@/p.pdf"}, "   \n"},
        {{"--export", "@/p.pdf"}, "Q 5000\n"},
        {{"--export", "@/p.pdf"}, "quit\n"},
        {{"--export", "@/p.pdf"}, "-5 0 abc\n0 3\n"},
        {{"--export", "@/p.pdf"}, "5000\n0\n"},
        {{"--export", "@/p.pdf"}, "5000\n-1 3\n"},
        // Refused as beyond single precision, or too hot for the radiance axis.
        {{"--export", "@/p.pdf"}, "1E300\n0 3\n"},
        {{"--export", "@/p.svg"}, "5E8\n0 3\n"},
        {{"--export", "@/p.png"}, "6000 1E39 5E8\n\n"},
        {{"--export", "@/p.txt"}, "5000\n"},
        {{"--export", "@/p"}, "5000\n"},
        {{"--export", "@/.pdf"}, "5000\n"},
        {{"--export", "@/missing/p.pdf"}, "5000\n\n"},
        {{"--export", "@/missing/p.csv"}, "5000\n\n"},
        {{"--export", "@/folder.csv"}, "5000\n\n"},
        {{"--export", "@/.csv"}, "5000\n"},
        {{"--export", "@/p.csvx"}, "5000\n"},
        {{"--export", "@/p.csv"}, "5000\n3 1\n"},
        {{"--export", "@/p.csv"}, "1E300\n0 3\n"},
        {{"--export", "@/folder.png"}, "5000\n\n"},
        {{"--export", "@/p.png", "--size", "0x10"}, "5000\n"},
        {{"--export", "@/p.png", "--size", "16385x10"}, "5000\n"},
        {{"--export", "@/p.png", "--size", "10x"}, "5000\n"},
        {{"--export", "@/p.png", "--size", "10x10x10"}, "5000\n"},
        {{"--export", "@/p.png", "--size", "-5x10"}, "5000\n"},
        {{"--export", "@/p.png", "--size", "1e3x10"}, "5000\n"},
        {{"--size", "100x100"}, "5000\n"},
        {{"--large"}, "5000\n"},
    };
    for (const auto& c : cases) {
        ScratchDir dir("export");
        std::filesystem::create_directory(dir.Path("folder.png"));
        std::filesystem::create_directory(dir.Path("folder.csv"));
        std::vector<std::string> args;
        std::string shown;
        for (std::string a : c.args) {
            if (a[0] == '@') a = dir.Path() + a.substr(1);
            args.push_back(a);
            shown += " " + a;
        }
        SCOPED_TRACE(shown + " < " + c.input);
        auto run = Export(args, c.input);
        EXPECT_EQ(run.code, 2);
        EXPECT_EQ(Lines(run.err).size(), 1u) << run.err;
        EXPECT_EQ(run.err.rfind("veltra: ", 0), 0u) << run.err;
        EXPECT_EQ(dir.Names(), (std::vector<std::string>{"folder.csv", "folder.png"}));
    }
}

TEST(Export, AWriteThatFillsTheDiskLeavesNothing) {
    ScratchDir dir("export");
    support::SmallDisk disk(dir.Path("small"));
    if (!disk.Mounted()) GTEST_SKIP() << "a 64 KiB tmpfs cannot be mounted here (mounting needs root)";
    auto run = Export({"--export", dir.Path("small/p.png"), "--size", "4000x3000"}, "5000 300\n\n");
    EXPECT_EQ(run.code, 2);
    EXPECT_EQ(run.err, "veltra: cannot write " + dir.Path("small/p.png") + ": No space left on device.\n");
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path("small")));
    // The same disk takes a small file whole.
    auto small = Export({"--export", dir.Path("small/p.png"), "--size", "100x80"}, "5000 300\n\n");
    EXPECT_EQ(small.code, 0) << small.err;
    EXPECT_EQ(support::ReadPng(dir.Path("small/p.png")).width, 100);
}

TEST(Export, AKeptFontMatchServesOnlyWhileNothingChanged) {
    ScratchDir dir("export");
    const std::string input = "5000 300\n\n", cache = dir.Path("cache"),
                      kept = cache + "/veltra/font-matches";
    // The window's fonts, matched afresh in a run of its own.
    scenario::Run(
        "type 5000 300\nkey Enter\nkey Enter\nkey Enter\nmenu 13\nanswer " + dir.Path("window.pdf") + "\n",
        {{"XDG_CACHE_HOME", dir.Path("window-cache")}, {"HOME", dir.Path("home")}});
    const std::vector<std::string> windowFonts = Fonts(dir.Path("window.pdf"));
    ASSERT_EQ(windowFonts.size(), 1u);
    // Asked afresh, then kept: the same fonts both times.
    ASSERT_EQ(Export({"--export", dir.Path("cold.pdf")}, input, cache).code, 0);
    ASSERT_EQ(Export({"--export", dir.Path("warm.pdf")}, input, cache).code, 0);
    EXPECT_EQ(Fonts(dir.Path("cold.pdf")), windowFonts);
    EXPECT_EQ(Fonts(dir.Path("warm.pdf")), windowFonts);

    // A kept match edited to name another font file: used while its stamps hold, never once one changed.
    std::istringstream text(support::Slurp(kept));
    std::string header, stamp, entry;
    ASSERT_TRUE(std::getline(text, header) && std::getline(text, stamp) && std::getline(text, entry));
    const std::string other = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    std::vector<std::string> field;
    std::istringstream fields(entry);
    for (std::string f; std::getline(fields, f, '\t');) field.push_back(f);
    ASSERT_EQ(field.size(), 4u);
    const std::string file = field[2].substr(0, field[2].find('='));
    auto replace = [](std::string s, const std::string& from, const std::string& to) {
        for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
            s.replace(at, from.size(), to);
        return s;
    };
    const std::string moved = replace(entry, file, other);
    struct stat st {};
    ASSERT_EQ(::stat(other.c_str(), &st), 0);
    char real[160];
    std::snprintf(real, sizeof real, "=%lld.%09ld,%lld,%llu;", static_cast<long long>(st.st_mtim.tv_sec),
                  st.st_mtim.tv_nsec, static_cast<long long>(st.st_size),
                  static_cast<unsigned long long>(st.st_ino));
    field[2] = other + real;
    std::string valid = field[0] + "\t" + field[1] + "\t" + field[2] + "\t" + replace(field[3], file, other);
    const struct {
        std::string content, font;
    } cases[] = {
        {header + "\n" + stamp + "\n" + valid + "\n", "DejaVuSans-Bold"},
        {header + "\n" + stamp + "x\n" + valid + "\n", windowFonts[0]},
        {header + "\n" + stamp + "\n" + moved + "\n", windowFonts[0]},
        {"garbage\n\n\t\t\t\n", windowFonts[0]},
        {header + "\n" + stamp + "\n" + field[0] + "\t" + field[1] + "\t" + field[2] + "\t:::\\\n",
         windowFonts[0]},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content.substr(0, 80));
        std::ofstream(kept, std::ios::trunc) << c.content;
        ASSERT_EQ(Export({"--export", dir.Path("kept.pdf")}, input, cache).code, 0);
        EXPECT_EQ(Fonts(dir.Path("kept.pdf")), std::vector<std::string>{c.font});
    }
}

// The fields of a CSV file's lines.
std::vector<std::vector<std::string>> Fields(const std::string& text) {
    std::vector<std::vector<std::string>> rows;
    for (const std::string& line : Lines(text)) {
        std::vector<std::string> row;
        std::size_t from = 0;
        for (std::size_t comma; (comma = line.find(',', from)) != std::string::npos; from = comma + 1)
            row.push_back(line.substr(from, comma - from));
        row.push_back(line.substr(from));
        rows.push_back(row);
    }
    return rows;
}

// Planck's law for the exitance into the hemisphere (2πhc², as the program's radiance), in W/m² per micron
// at a wavelength in microns, with expm1 against the cancellation of e^q − 1.
long double Planck(long double microns, long double kelvin) {
    if (microns == 0) return 0;
    const long double c1 = 3.741774873362e-16, c2 = 0.0143876866033339;  // W·m², m·K, as the program's
    const long double metres = microns / 1e6L;
    return c1 / (std::pow(metres, 5.0L) * std::expm1(c2 / (metres * kelvin))) / 1e6L;
}

// 17 significant digits, "d.dddddddddddddddde±XX", or 0.
bool SeventeenDigits(const std::string& v) {
    if (v == "0") return true;
    if (v.size() < 21 || !std::isdigit(static_cast<unsigned char>(v[0])) || v[0] == '0' || v[1] != '.' ||
        v[18] != 'e' || (v[19] != '+' && v[19] != '-'))
        return false;
    for (std::size_t i = 2; i < v.size(); ++i)
        if (i != 18 && i != 19 && !std::isdigit(static_cast<unsigned char>(v[i]))) return false;
    return v.size() <= 24;
}

// The curves' values for lists and ranges of every kind, against Planck's law worked out here: a header
// of the temperatures in kelvin hottest first, a row for each of the plot's 201 sample wavelengths
// spread evenly over the range, every value with 17 digits, within 1e-12 of the law.
TEST(Export, ACsvFileListsTheCurvesValues) {
    const struct {
        std::string temperatures, range;
        std::vector<double> kelvin;  // as typed, converted here
        double start, end;
    } cases[] = {
        {"6000 5000 4000 3000", "0.1 3", {6000, 5000, 4000, 3000}, 0.1, 3},
        {"300 5000 100C 212F 1000", "0.5 10", {5000, 1000, 373.15, 373.15, 300}, 0.5, 10},
        // The default scale of a 1E-6 K list reaches 2E10 microns, where e^q − 1 of the hottest is tiny.
        {"5772.3 98.6F -40C 1E-6 2.5E8", "", {2.5e8, 5772.3, 310.15, 1e-6}, 0, std::pow(10.0, 10.3)},
        {"1E4 20000c", "1234.5 50000", {20273.15, 1e4}, 1234.5, 50000},
        {"6000", "4", {6000}, 0, 4},
        // Values far below a double's range at the short end.
        {"300 50", "0.01 1", {300, 50}, 0.01, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.temperatures + " / " + c.range);
        ScratchDir dir("export");
        const std::string input = c.temperatures + "\n" + c.range + "\n";
        auto run = Export({"--export", dir.Path("v.csv")}, input);
        ASSERT_EQ(run.code, 0) << run.err;
        const std::string text = support::Slurp(dir.Path("v.csv"));
        ASSERT_FALSE(text.empty());
        EXPECT_EQ(text.back(), '\n');
        const auto table = Fields(text);
        ASSERT_EQ(table.size(), 202u);
        const std::vector<std::string>& header = table[0];
        ASSERT_EQ(header.size(), c.kelvin.size() + 1);
        EXPECT_EQ(header[0], "wavelength_um");
        std::vector<long double> kelvin;
        for (std::size_t k = 1; k < header.size(); ++k) {
            const std::string& name = header[k];
            ASSERT_GT(name.size(), 2u);
            EXPECT_EQ(name.substr(name.size() - 2), "_K");
            const std::string number = name.substr(0, name.size() - 2);
            // The value the program holds, a single-precision one, in its exact digits.
            const long double T = std::strtold(number.c_str(), nullptr);
            EXPECT_EQ(T, static_cast<long double>(static_cast<float>(T))) << name;
            EXPECT_NEAR(static_cast<double>(T), c.kelvin[k - 1], c.kelvin[k - 1] * 1e-7) << name;
            kelvin.push_back(T);
        }
        EXPECT_TRUE(std::is_sorted(kelvin.rbegin(), kelvin.rend()));

        std::vector<double> lambda;
        int compared = 0;
        for (std::size_t r = 1; r < table.size(); ++r) {
            const auto& row = table[r];
            ASSERT_EQ(row.size(), header.size()) << "row " << r;
            for (const std::string& v : row) EXPECT_TRUE(SeventeenDigits(v)) << v << " in row " << r;
            lambda.push_back(std::strtod(row[0].c_str(), nullptr));
            for (std::size_t k = 1; k < row.size(); ++k) {
                const long double value = std::strtold(row[k].c_str(), nullptr);
                const long double model = Planck(lambda.back(), kelvin[k - 1]);
                if (model < 1e-300L) {
                    EXPECT_LT(value, 1e-300L) << row[k] << " at " << row[0] << ", " << header[k];
                } else {
                    ++compared;
                    EXPECT_LE(std::fabs(value - model), model * 1e-12L)
                        << row[k] << " at " << row[0] << ", " << header[k] << ": the law gives "
                        << support::LongDoubleText(model);
                }
            }
        }
        EXPECT_GT(compared, 100);
        // From the range's start to its end (as near as a single-precision span takes it), evenly.
        EXPECT_EQ(lambda.front(), c.start);
        const double span = lambda.back() - lambda.front();
        EXPECT_NEAR(span, c.end - c.start, (c.end - c.start) * 1e-7);
        for (std::size_t i = 0; i < lambda.size(); ++i)
            EXPECT_NEAR(lambda[i], lambda.front() + span * static_cast<double>(i) / 200, span * 1e-12) << i;

        // The table has no page: a size or the large layout changes nothing.
        ASSERT_EQ(Export({"--export", dir.Path("sized.csv"), "--size", "300x200", "--large"}, input).code, 0);
        EXPECT_EQ(support::Slurp(dir.Path("sized.csv")), text);
    }
}

TEST(Export, ACsvFileThatCannotBeWrittenSaysWhyAndLeavesNothing) {
    ScratchDir dir("export");
    support::ReadOnlyFolder folder(dir.Path("ro"));
    if (!folder.Unwritable()) GTEST_SKIP() << "no folder can be made unwritable here";
    const std::string name = dir.Path("ro/v.csv");
    auto run = Export({"--export", name}, "5000 300\n0.1 3\n");
    EXPECT_EQ(run.code, 2);
    const std::string start = "veltra: cannot write " + name + ": ";
    EXPECT_EQ(run.err.substr(0, start.size()), start) << run.err;
    EXPECT_EQ(run.err, start + folder.Cause() + "\n");
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path("ro")));
}

TEST(Export, HelpListsTheExport) {
    auto run = Export({"--help"}, "");
    EXPECT_EQ(run.code, 0);
    for (const char* option : {"--export FILE", "--size WxH", "--large", ".csv"})
        EXPECT_NE(run.out.find(option), std::string::npos) << option << " in\n" << run.out;
}

}  // namespace
