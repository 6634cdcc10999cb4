/*
 * Tests the rules on which headers each folder of the source tree may include, first on the real
 * tree and then on short made-up texts. A table pairs a real path with source text and the
 * expected verdict, and CheckFile judges that text instead of what the file holds on disk. A
 * second pass over the same table looks its paths up under VELTRA_SOURCE_DIR, so the tests need
 * the source tree present when they run. The remaining tests pin down how a quoted include turns
 * into a path in the tree, how a misplaced platform file is reported, and what a violation
 * carries.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Boundary.h"

namespace {

using boundary::CheckFile;
using boundary::CheckTree;
using boundary::Violation;

std::string Describe(const std::vector<Violation>& found) {
    std::string s;
    for (const Violation& v : found)
        s += v.file + ":" + std::to_string(v.line) + ": " + v.include + ": " + v.rule + "\n";
    return s;
}

TEST(Boundary, SourceTreeKeepsTheBoundary) {
    // CheckTree hands the number of files back through this argument. A scan that finds no files
    // also finds no violations, so the empty list below proves something only together with this
    // count.
    int scanned = 0;
    const auto found = CheckTree(VELTRA_SOURCE_DIR, scanned);
    // EXPECT lets the test go on to the count, so one run reports both the violations and a wrong
    // folder.
    EXPECT_TRUE(found.empty()) << Describe(found);
    // The program's and the platform's folders hold dozens of files; a handful means a wrong folder.
    EXPECT_GT(scanned, 20) << "scanned " << VELTRA_SOURCE_DIR;
}

// One row of the table: a path, the text CheckFile is to take as that file's content, and the
// verdict.
struct Case {
    // Relative to the top of the source tree, with forward slashes. It has to name an existing
    // regular file, or the existence test below fails.
    const char* file;
    // May hold several include lines, which share one verdict. With violates false, every line
    // must be allowed; with true, a single refused line is enough, so the rows expecting a
    // violation carry one include each. Keep to that, or a second line could hide that the first
    // is no longer refused.
    const char* text;
    // Says only whether at least one violation is found, not which rule it breaks or how many
    // there are.
    bool violates;
};

// Every file and every header of the covered folders these cases name exists (checked below), so that a
// rename shows here instead of leaving a case that checks nothing real.
const Case Cases[] = {
    // Backend headers, anywhere outside platform/qt.
    {"console/Console.cpp", "#include <QWidget>\n", true},
    {"graph/DrawPlot.cpp", "#include <QtGui/QPainter>\n", true},
    {"platform/core/win/Queue.cpp", "#include <QCoreApplication>\n", true},
    {"platform/core/win/Queue.cpp", "#include <qglobal.h>\n", true},
    {"platform/include/pm/gpi.h", "#include <cairo.h>\n", true},
    {"platform/core/base/Backend.h", "#include <cairo/cairo-pdf.h>\n", true},
    {"print/PrintPlot.cpp", "#include <cups/cups.h>\n", true},
    {"platform/core/dev/Printing.cpp", "#  include <cups/ppd.h>\n", true},
    {"platform/core/gpi/PresentationSpace.cpp", "#include <fontconfig/fontconfig.h>\n", true},
    {"platform/core/gpi/PresentationSpace.cpp", "#include <ft2build.h>\n", true},
    {"platform/core/gpi/PresentationSpace.cpp", "#include \"cairo-ft.h\"\n", true},
    {"platform/core/win/Windows.cpp", "#include <X11/Xlib.h>\n", true},
    // Each library in its own platform folders.
    {"platform/cairo/Fonts.cpp", "#include <QFont>\n", true},
    {"platform/cairo/Fonts.cpp", "#include <qglobal.h>\n", true},
    {"platform/cairo/Fonts.cpp", "#include <cups/cups.h>\n", true},
    {"platform/cairo/Fonts.cpp", "#include <xcb/xcb.h>\n", true},
    {"platform/cairo/Fonts.cpp", "#include <cairo-ft.h>\n#include <fontconfig/fontconfig.h>\n", false},
    {"platform/cups/PrintJob.cpp", "#include <cups/cups.h>\n#include <cairo-pdf.h>\n", false},
    {"platform/cups/CupsLibrary.cpp", "#include <QLibrary>\n", true},
    {"platform/core/dev/Printing.cpp", "#include <cairo.h>\n", true},
    {"platform/core/dev/Printing.cpp", "#include \"cairo/Fonts.h\"\n", true},
    {"platform/core/dev/Printing.cpp", "#include \"cups/Spooler.h\"\n", true},
    // The backend itself, the tests and the benchmarks are not bound.
    {"platform/qt/ClientArea.cpp", "#include <QWidget>\n#include <cairo.h>\n", false},
    {"tests/e2e/Image.cpp", "#include <cairo.h>\n", false},
    {"bench/NumericsBench.cpp", "#include <benchmark/benchmark.h>\n", false},
    // The program's folders: the face, each other, the standard library.
    {"app/Program.cpp",
     "#include \"pm/pm.h\"\n#include \"shared/Shared.h\"\n#include \"console/Console.h\"\n", false},
    {"graph/DrawPlot.cpp", "#include \"numerics/Text.h\"\n#include <cmath>\n#include <string_view>\n", false},
    {"numerics/NumberText.cpp", "#include \"Text.h\"\n", false},  // beside it
    {"numerics/NumberText.cpp", "#include \"Missing.h\"\n", true},
    {"console/Console.cpp", "#include \"core/base/Backend.h\"\n", true},
    {"console/Console.cpp", "#include \"qt/QtBackend.h\"\n", true},
    {"console/Console.cpp", "#include \"platform/cairo/Fonts.h\"\n", true},
    {"console/Console.cpp", "#include \"tests/support/Drive.h\"\n", true},
    {"app/main.cpp", "#include <unistd.h>\n", true},
    {"app/main.cpp", "#include <sys/stat.h>\n", true},
    {"app/main.cpp", "#include <gtest/gtest.h>\n", true},
    {"app/main.cpp", "#include <cstdint>\n#include <stdint.h>\n", false},
    {"app/main.cpp", "#include BACKEND_HEADER\n", true},
    // The C library's floating-point control; the launcher alone execs and loads a module.
    {"app/Program.cpp", "#include <fpu_control.h>\n#include <cfenv>\n", false},
    {"app/Launch.cpp", "#include <unistd.h>\n", false},
    {"app/Launch.cpp", "#include <dlfcn.h>\n", false},
    {"app/Export.cpp", "#include <dlfcn.h>\n", true},
    {"app/Launch.cpp", "#include <QProcess>\n", true},
    // MPFR for the extended type alone.
    {"numerics/Extended.cpp", "#include <mpfr.h>\n#include <cmath>\n", false},
    {"numerics/Extended.h", "#include <mpfr.h>\n", true},
    {"numerics/DecimalLog.cpp", "#include <mpfr.h>\n", true},
    {"numerics/Extended.cpp", "#include <gmp.h>\n", true},
    // platform/core may use the system's C interfaces, just not the backend's.
    {"platform/core/prf/Profile.cpp",
     "#include <unistd.h>\n#include <sys/stat.h>\n#include \"core/base/Errors.h\"\n", false},
    // The program's folders in their order: numerics < shared < console, graph < print < app.
    {"print/PrintPlot.cpp", "#include \"graph/DrawPlot.h\"\n#include \"shared/Shared.h\"\n", false},
    {"app/WindowProc.cpp", "#include \"print/PrintPlot.h\"\n#include \"numerics/Text.h\"\n", false},
    {"numerics/NumberText.cpp", "#include \"app/Dialogue.h\"\n", true},
    {"numerics/Radiation.cpp", "#include \"shared/Shared.h\"\n", true},
    {"shared/Shared.h", "#include \"console/Console.h\"\n", true},
    {"graph/Curves.cpp", "#include \"console/Console.h\"\n", true},
    {"console/Console.cpp", "#include \"graph/DrawPlot.h\"\n", true},
    {"graph/DrawPlot.cpp", "#include \"print/PrintPlot.h\"\n", true},
    {"print/PrintPlot.cpp", "#include \"app/WindowProc.h\"\n", true},
    // The platform's parts in their order: face < core < backend < test support.
    {"platform/include/pm/win.h", "#include \"pm/types.h\"\n#include <cstdint>\n", false},
    {"platform/include/pm/win.h", "#include \"core/base/Core.h\"\n", true},
    {"platform/include/pm/gpi.h", "#include <unistd.h>\n", true},
    {"platform/core/win/Queue.cpp", "#include \"qt/QtBackend.h\"\n", true},
    {"platform/core/win/Queue.cpp", "#include \"platform/qt/FrameWindow.h\"\n", true},
    {"platform/core/win/Menu.cpp", "#include \"testing/QtDriver.h\"\n", true},
    {"platform/core/win/Menu.cpp", "#include \"shared/Shared.h\"\n", true},
    {"platform/qt/Runtime.cpp", "#include \"core/base/Core.h\"\n#include \"pm/win.h\"\n", false},
    {"platform/qt/FrameWindow.cpp", "#include \"testing/QtDriver.h\"\n", true},
    {"platform/qt/QtBackend.cpp", "#include \"cairo/CairoDevice.h\"\n#include \"cups/Spooler.h\"\n", false},
    {"platform/cairo/Fonts.cpp", "#include \"qt/ClientArea.h\"\n", true},
    {"platform/cairo/Fonts.cpp", "#include \"cups/Spooler.h\"\n", true},
    {"platform/cups/Spooler.cpp", "#include \"cairo/RecordedPage.h\"\n#include \"core/base/Errors.h\"\n",
     false},
    {"platform/cups/Spooler.cpp", "#include \"qt/QtBackend.h\"\n", true},
    // The core's folders in their order: base < prf < win < gpi < dev, all below cairo.
    {"platform/core/gpi/PresentationSpace.cpp",
     "#include \"core/win/Windows.h\"\n#include \"core/base/Handles.h\"\n#include \"core/gpi/DrawnArea.h\"\n",
     false},
    {"platform/core/dev/Printing.cpp",
     "#include \"core/gpi/DeviceContext.h\"\n#include \"core/prf/Profile.h\"\n", false},
    {"platform/core/win/Queue.cpp", "#include \"platform/core/base/Backend.h\"\n", false},
    {"platform/core/base/Backend.cpp", "#include \"core/prf/SmallFile.h\"\n", true},
    {"platform/core/base/Errors.cpp", "#include \"platform/core/dev/Printing.h\"\n", true},
    {"platform/core/prf/Profile.cpp", "#include \"core/win/Windows.h\"\n", true},
    {"platform/core/win/Cursor.cpp", "#include \"core/gpi/PresentationSpace.h\"\n", true},
    {"platform/core/win/Menu.cpp", "#include \"core/dev/Printing.h\"\n", true},
    {"platform/core/gpi/Recording.cpp", "#include \"core/dev/FileDevice.h\"\n", true},
    {"platform/core/dev/FileDevice.cpp", "#include \"cairo/FileDocuments.h\"\n", true},
    {"platform/cairo/FileDocuments.cpp",
     "#include \"core/dev/FileDevice.h\"\n#include \"core/prf/FileReplacement.h\"\n", false},
    {"platform/testing/QtDriver.cpp", "#include \"qt/FrameWindow.h\"\n#include <QWidget>\n", false},
    {"platform/testing/QtDriver.cpp", "#include \"console/Console.h\"\n", true},
    // Comments are not includes.
    {"console/Console.cpp", "// #include <QWidget>\n/* #include <cairo.h>\n#include <cups/cups.h> */\n",
     false},
    {"console/Console.cpp", "/* a comment */ #include <QWidget>\n", true},
};

// What a bare quoted include may name beside the file (numerics/).
const std::vector<std::string> Siblings = {"NumberText.cpp", "Text.h"};

TEST(Boundary, RulesOnIncludeLines) {
    for (const Case& c : Cases) {
        // Many rows share a path, so the trace needs the text as well to tell which one failed.
        SCOPED_TRACE(std::string(c.file) + ": " + c.text);
        // The same sibling names go in for every row, whatever its folder. They decide the two
        // bare includes of numerics/NumberText.cpp: "Text.h" is in the list and passes,
        // "Missing.h" is not and must be reported.
        const auto found = CheckFile(c.file, c.text, Siblings);
        // When a violation is missed, the list is empty and so is this message; the trace above
        // then identifies the row.
        EXPECT_EQ(!found.empty(), c.violates) << Describe(found);
    }
}

TEST(Boundary, EveryPathTheRulesAndTheCasesNameExists) {
    const std::filesystem::path top = VELTRA_SOURCE_DIR;
    // The rules' paths only have to exist, so a folder will do as well as a file; the paths of the
    // cases must be regular files.
    for (const std::string& path : boundary::NamedPaths())
        EXPECT_TRUE(std::filesystem::exists(top / path)) << "the rules name " << path;
    for (const Case& c : Cases) {
        EXPECT_TRUE(std::filesystem::is_regular_file(top / c.file)) << "a case names " << c.file;
        // Bare names yield no path here, which is why the row with "Missing.h" can stay in the
        // table though it names no real file.
        for (const std::string& path : boundary::IncludedPaths(c.text))
            EXPECT_TRUE(std::filesystem::is_regular_file(top / path)) << c.file << " includes " << path;
    }
    // The siblings carry no folder of their own, so numerics is put in front.
    for (const std::string& sibling : Siblings)
        EXPECT_TRUE(std::filesystem::is_regular_file(top / "numerics" / sibling)) << sibling;
}

TEST(Boundary, IncludedPathsAreThePlacesOfTheQuotedIncludes) {
    // Six lines go in and three paths come out. The angle-bracket include, the commented one and
    // the bare "Text.h" drop out.
    const auto paths = boundary::IncludedPaths(
        "#include \"core/win/Queue.h\"\n#include <QWidget>\n#include \"pm/win.h\"\n"
        "// #include \"graph/Curves.h\"\n#include \"Text.h\"\n#include \"console/Console.h\"\n");
    // A path under core/ gains platform/, one under pm/ gains platform/include/, and console/
    // stays as written.
    const std::vector<std::string> expected = {"platform/core/win/Queue.h", "platform/include/pm/win.h",
                                               "console/Console.h"};
    // Comparing whole vectors also checks the order and catches an extra path.
    EXPECT_EQ(paths, expected);
}

// A file moved one folder up, to the top of platform/core, of platform/include or of platform/, lies in
// none of the folders the layering orders.
TEST(Boundary, EveryPlatformFileLiesInOneOfItsFolders) {
    const std::filesystem::path top = VELTRA_SOURCE_DIR;
    // The samples cover the three places a file could land in: the first two move to the top of
    // platform/core, the third to platform/include, the last to platform/ itself.
    for (const char* file : {"platform/core/win/Queue.cpp", "platform/core/base/Backend.h",
                             "platform/include/pm/types.h", "platform/cups/Spooler.cpp"}) {
        SCOPED_TRACE(file);
        const std::filesystem::path in(file);
        // Drops the innermost folder: platform/core/win/Queue.cpp becomes platform/core/Queue.cpp.
        // generic_string keeps forward slashes on every system, which the comparison with the
        // reported file relies on.
        const std::string beside = (in.parent_path().parent_path() / in.filename()).generic_string();
        ASSERT_TRUE(std::filesystem::is_regular_file(top / in));
        // The moved path is only text for CheckFile; a real file there would mean the tree itself
        // breaks the rule.
        EXPECT_FALSE(std::filesystem::exists(top / beside));
        // The same include passes from the file's real place, so the violation below can only come
        // from the location.
        EXPECT_TRUE(CheckFile(file, "#include \"pm/win.h\"\n").empty());
        const auto found = CheckFile(beside, "#include \"pm/win.h\"\n");
        // Must be an ASSERT, since indexing an empty vector below would be undefined behaviour. It
        // also ends the whole test, leaving the remaining samples unchecked.
        ASSERT_EQ(found.size(), 1u) << Describe(found);
        EXPECT_EQ(found[0].file, beside);
    }
    // Files outside the platform's folders are no concern of this rule.
    EXPECT_TRUE(CheckFile("tests/platform/CoreTest.cpp", "#include \"core/win/Queue.h\"\n").empty());
}

TEST(Boundary, ViolationNamesFileLineAndInclude) {
    // The first include is allowed, so exactly one violation is due.
    const auto found = CheckFile("console/LineInput.cpp", "#include <cstdint>\n\n#include <QKeyEvent>\n");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].file, "console/LineInput.cpp");
    EXPECT_EQ(found[0].line, 3);
    // The include is reported with its angle brackets, as written in the source.
    EXPECT_EQ(found[0].include, "<QKeyEvent>");
}

}  // namespace
