// The command line: help, version and every way of getting it wrong.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/CommandLine.h"

namespace {

// Builds the arguments as main receives them: the program name first, then the given ones, then a
// null pointer. The pointers borrow from args, which is this function's own copy and lives until
// ReadCommandLine has returned.
CommandLine Read(std::vector<std::string> args) {
    // This must come before the pointers are gathered, because inserting moves the strings and
    // would leave earlier c_str() results dangling.
    args.insert(args.begin(), "veltra");
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    argv.push_back(nullptr);
    // The count includes the program name but not the closing null: Read({"--size", "9x9"}) passes
    // 3 with four pointers in argv.
    return ReadCommandLine(static_cast<int>(args.size()), argv.data());
}

// Counts line breaks, not pieces of text, so a message passes as one line only if it holds exactly
// one '\n'. "a\n" gives 1, but "a" without a line break gives 0.
int CountLines(const std::string& text) {
    int n = 0;
    for (char c : text) n += c == '\n';
    return n;
}

TEST(CommandLine, NoArgumentsStartsTheWindow) {
    const CommandLine line = Read({});
    EXPECT_TRUE(line.StartWindow);
    EXPECT_EQ(line.Output, "");
    EXPECT_EQ(line.Error, "");
}

TEST(CommandLine, HelpListsUsageAndEachOptionOnOneLine) {
    for (const char* spelling : {"--help", "-h"}) {
        SCOPED_TRACE(spelling);
        const CommandLine line = Read({spelling});
        EXPECT_FALSE(line.StartWindow);
        EXPECT_EQ(line.ExitCode, 0);
        EXPECT_EQ(line.Error, "");
        // rfind with position 0 can match only at the start, so this checks the prefix and does
        // not search the whole text.
        EXPECT_EQ(line.Output.rfind("Usage: veltra ", 0), 0u) << line.Output;
        for (const char* option : {"--help", "--version", "--export FILE", "--size WxH", "--large",
                                   "--colour", "--log-radiance", "--log-wavelength", "--smooth", "--fit"}) {
            // Counts every occurrence in the whole output, stepping one character past each match.
            // An option that is also mentioned in the usage line or in another option's row
            // therefore gives 2 and fails, as does one option whose name is contained in
            // another's.
            int rows = 0;
            std::size_t at = 0;
            while ((at = line.Output.find(option, at)) != std::string::npos) ++rows, ++at;
            EXPECT_EQ(rows, 1) << option << " in\n" << line.Output;
        }
        // The keys that bring back earlier lines, which no option shows.
        EXPECT_NE(line.Output.find("Up and Down"), std::string::npos) << line.Output;
    }
}

TEST(CommandLine, VersionIsTheProjectsVersion) {
    const CommandLine line = Read({"--version"});
    EXPECT_FALSE(line.StartWindow);
    EXPECT_EQ(line.ExitCode, 0);
    // The adjacent literals are joined when compiling, so PROJECT_VERSION has to be defined as a
    // quoted string, not as bare numbers.
    EXPECT_EQ(line.Output, "Veltra " PROJECT_VERSION "\n");
    EXPECT_EQ(line.Error, "");
    // The first option that ends the run decides; nothing after it is read.
    EXPECT_EQ(Read({"--version", "--frobnicate"}).ExitCode, 0);
}

TEST(CommandLine, AMistakeIsOneLineOnStandardErrorAndCodeTwo) {
    struct Case {
        std::vector<std::string> args;
        std::string named;  // what the line names
    };
    // The quoted name is what the message must contain. For "--frob=1" it ends before the '=',
    // "-hx" is reported whole and not taken as -h, and the escape byte must appear as the four
    // visible characters \x1B.
    const Case cases[] = {
        {{"--frobnicate"}, "'--frobnicate'"},
        {{"--frob=1"}, "'--frob'"},
        {{"-x"}, "'-x'"},
        {{"-hx"}, "'-hx'"},
        {{"-"}, "'-'"},
        {{"--"}, "'--'"},
        {{"plot.png"}, "'plot.png'"},
        {{""}, "''"},
        {{"--help=yes"}, "'--help'"},
        {{"--bad\x1b[31m"}, "'--bad\\x1B[31m'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front());
        const CommandLine line = Read(c.args);
        EXPECT_FALSE(line.StartWindow);
        EXPECT_EQ(line.ExitCode, 2);
        EXPECT_EQ(line.Output, "");
        EXPECT_EQ(CountLines(line.Error), 1) << line.Error;
        EXPECT_EQ(line.Error.rfind("veltra: ", 0), 0u) << line.Error;
        // The quotes are part of the text searched for, so '--frob' is not satisfied by a message
        // that quotes '--frob=1'.
        EXPECT_NE(line.Error.find(c.named), std::string::npos) << line.Error;
        EXPECT_EQ(line.Error.find('\x1b'), std::string::npos) << "a control character reached the terminal";
    }
}

TEST(CommandLine, ExportTakesAFileASizeAndTheLargeLayout) {
    // Rows without --size expect the default of 1920 by 1080. The others show that a value may
    // follow '=' or stand as the next argument, that the file's extension and the x in the size
    // may be in either case, and that "-.png" after --export is a file name although it begins
    // with a dash.
    const struct {
        std::vector<std::string> args;
        std::string file;
        int width, height;
        bool large;
    } cases[] = {
        {{"--export", "plot.pdf"}, "plot.pdf", 1920, 1080, false},
        {{"--export=a/b.SVG", "--size", "1x16384"}, "a/b.SVG", 1, 16384, false},
        {{"--size=640X400", "--large", "--export", "p.png"}, "p.png", 640, 400, true},
        {{"--export", "-.png"}, "-.png", 1920, 1080, false},
        {{"--export", "values.csv"}, "values.csv", 1920, 1080, false},
        {{"--export=V.CSV", "--size", "10x10", "--large"}, "V.CSV", 10, 10, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const CommandLine line = Read(c.args);
        EXPECT_TRUE(line.StartWindow);
        EXPECT_EQ(line.Error, "");
        EXPECT_EQ(line.ExportFile, c.file);
        EXPECT_EQ(line.ExportWidth, c.width);
        EXPECT_EQ(line.ExportHeight, c.height);
        EXPECT_EQ(line.ExportLarge, c.large);
    }
    // Each list breaks one rule: a value left out, an extension that is not accepted or a name
    // that is nothing but one, a zero or incomplete size, an export option without --export, a
    // value given to a plain flag, or a name that is misspelt, shortened or lengthened.
    // "p.csv.txt" fails because its last extension counts, and "--log" is not accepted as short
    // for --log-radiance.
    for (const std::vector<std::string>& wrong :
         std::vector<std::vector<std::string>>{{"--export"},
                                               {"--export", "p.jpg"},
                                               {"--export", ".csv"},
                                               {"--export", "p.csv.txt"},
                                               {"--export", "p.pdf", "--size", "0x1"},
                                               {"--export", "p.pdf", "--size", "12"},
                                               {"--large"},
                                               {"--size", "9x9"},
                                               {"--export", "p.pdf", "--large=yes"},
                                               {"--export", ""},
                                               {"--colour"},
                                               {"--fit", "--smooth"},
                                               {"--export", "p.pdf", "--smooth=yes"},
                                               {"--export", "p.pdf", "--color"},
                                               {"--export", "p.pdf", "--log"},
                                               {"--export", "p.pdf", "--log-radiance", "--fitted"}}) {
        // Labels a failure with the last argument, which is the offending one in most rows; "9x9"
        // stands for the row with --size alone.
        SCOPED_TRACE(wrong.back());
        const CommandLine line = Read(wrong);
        EXPECT_FALSE(line.StartWindow);
        EXPECT_EQ(line.ExitCode, 2);
        EXPECT_EQ(CountLines(line.Error), 1) << line.Error;
    }
}

// Each view's flag sets its own choice and no other, in any order and with the other options.
TEST(CommandLine, EachViewFlagChoosesItsViewForTheExport) {
    using Choice = bool CommandLine::*;
    // Pairs each flag with a pointer to its member of CommandLine, so one loop can read any choice
    // through line.*choice. A new view needs a row here to be covered by all the checks below.
    const struct {
        const char* flag;
        Choice choice;
    } flags[] = {{"--colour", &CommandLine::ExportColour},
                 {"--log-radiance", &CommandLine::ExportLogRadiance},
                 {"--log-wavelength", &CommandLine::ExportLogWavelength},
                 {"--smooth", &CommandLine::ExportSmooth},
                 {"--fit", &CommandLine::ExportFit}};
    // The baseline: an export without view flags leaves every choice false, so a true value
    // further down must come from a flag.
    const CommandLine none = Read({"--export", "p.png"});
    for (const auto& f : flags) EXPECT_FALSE(none.*f.choice) << f.flag;
    for (const auto& given : flags) {
        SCOPED_TRACE(given.flag);
        for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
                 {given.flag, "--export", "p.png"},
                 {"--export=p.csv", given.flag, "--large", "--size", "9x9"}}) {
            const CommandLine line = Read(args);
            EXPECT_TRUE(line.StartWindow);
            EXPECT_EQ(line.Error, "");
            // Comparing the member pointers makes the expected value true for the given flag's row
            // alone. With --smooth, ExportSmooth must be true and the other four false, which
            // catches a flag wired to the wrong member.
            for (const auto& f : flags) EXPECT_EQ(line.*f.choice, f.choice == given.choice) << f.flag;
        }
        // Without an export the flag is a mistake that names it.
        const CommandLine alone = Read({given.flag});
        EXPECT_EQ(alone.ExitCode, 2);
        // For --fit this looks for "'--fit' needs --export FILE", so the message has to quote the
        // flag that was typed.
        EXPECT_NE(alone.Error.find(std::string("'") + given.flag + "' needs --export FILE"),
                  std::string::npos)
            << alone.Error;
    }
    // All five at once, in an order unlike the table's and on both sides of --export, show that no
    // flag clears another's choice.
    const CommandLine all =
        Read({"--fit", "--export", "p.svg", "--smooth", "--log-wavelength", "--colour", "--log-radiance"});
    EXPECT_EQ(all.Error, "");
    for (const auto& f : flags) EXPECT_TRUE(all.*f.choice) << f.flag;
}

TEST(CommandLine, TotalsNeedNoFileAndTheHelpSaysTheirConstants) {
    const CommandLine line = Read({"--totals"});
    EXPECT_TRUE(line.StartWindow);
    EXPECT_TRUE(line.Totals);
    EXPECT_EQ(line.Error, "");
    EXPECT_FALSE(Read({}).Totals);
    // The help's one row for it names σ′ from c1 and c2 and Wien's b as the report has it.
    const std::string help = Read({"--help"}).Output;
    // The four spaces before and the one after tie the match to the option's own row in the help,
    // so changing that indentation breaks this search.
    const std::size_t row = help.find("    --totals ");
    // This has to be an ASSERT: with npos as the start, the substr below would throw instead of
    // reporting a plain failure.
    ASSERT_NE(row, std::string::npos) << help;
    // The second argument is a length, hence the subtraction of row. The cut stops before the line
    // break, so a constant printed on a following line does not count.
    const std::string text = help.substr(row, help.find('\n', row) - row);
    for (const char* constant : {"c1 pi^4/(15 c2^4)", "5.670509e-8", "0.00289715", "0.38-0.70"})
        EXPECT_NE(text.find(constant), std::string::npos) << constant << " in " << text;
    // --totals excludes --export in either order, takes no value after '=' and accepts no further
    // operand.
    for (const std::vector<std::string>& wrong :
         std::vector<std::vector<std::string>>{{"--totals", "--export", "p.pdf"},
                                               {"--export=p.csv", "--totals"},
                                               {"--totals=1"},
                                               {"--totals", "x"}}) {
        SCOPED_TRACE(wrong.back());
        const CommandLine mistake = Read(wrong);
        EXPECT_FALSE(mistake.StartWindow);
        EXPECT_EQ(mistake.ExitCode, 2);
        EXPECT_EQ(CountLines(mistake.Error), 1) << mistake.Error;
    }
}

}  // namespace
