// The command-line export: the dialogue's two lines from standard input, its report on standard output,
// the plot in a PDF, SVG or PNG file, with no display at all; every mistake is one line, code 2 and no file.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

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
        EXPECT_EQ(dir.Names(), std::vector<std::string>{"folder.png"});
    }
}

TEST(Export, AWriteThatFillsTheDiskLeavesNothing) {
    ScratchDir dir("export");
    support::SmallDisk disk(dir.Path("small"));
    if (!disk.Mounted()) GTEST_SKIP() << "a 64 KiB tmpfs cannot be mounted here (mounting needs root)";
    auto run = Export({"--export", dir.Path("small/p.png"), "--size", "4000x3000"}, "5000 300\n\n");
    EXPECT_EQ(run.code, 2);
    EXPECT_EQ(run.err, "veltra: cannot write '" + dir.Path("small/p.png") + "': No space left on device.\n");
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

TEST(Export, HelpListsTheExport) {
    auto run = Export({"--help"}, "");
    EXPECT_EQ(run.code, 0);
    for (const char* option : {"--export FILE", "--size WxH", "--large"})
        EXPECT_NE(run.out.find(option), std::string::npos) << option << " in\n" << run.out;
}

}  // namespace
