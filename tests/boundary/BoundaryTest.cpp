#include <gtest/gtest.h>

#include <string>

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
    int scanned = 0;
    const auto found = CheckTree(VELTRA_SOURCE_DIR, scanned);
    EXPECT_TRUE(found.empty()) << Describe(found);
    // The program's and the platform's folders hold dozens of files; a handful means a wrong folder.
    EXPECT_GT(scanned, 20) << "scanned " << VELTRA_SOURCE_DIR;
}

struct Case {
    const char* file;
    const char* text;
    bool violates;
};

TEST(Boundary, RulesOnIncludeLines) {
    const Case cases[] = {
        // Backend headers, anywhere outside platform/qt.
        {"console/Console.cpp", "#include <QWidget>\n", true},
        {"graph/DrawPlot.cpp", "#include <QtGui/QPainter>\n", true},
        {"platform/core/Queue.cpp", "#include <QCoreApplication>\n", true},
        {"platform/core/Queue.cpp", "#include <qglobal.h>\n", true},
        {"platform/include/pm/gpi.h", "#include <cairo.h>\n", true},
        {"platform/core/base/Backend.h", "#include <cairo/cairo-pdf.h>\n", true},
        {"print/PrintPlot.cpp", "#include <cups/cups.h>\n", true},
        {"platform/core/Printing.cpp", "#  include <cups/ppd.h>\n", true},
        {"platform/core/Fonts.cpp", "#include <fontconfig/fontconfig.h>\n", true},
        {"platform/core/Fonts.cpp", "#include <ft2build.h>\n", true},
        {"platform/core/Fonts.cpp", "#include \"cairo-ft.h\"\n", true},
        {"platform/core/Windows.cpp", "#include <X11/Xlib.h>\n", true},
        // Each library in its own platform folders.
        {"platform/cairo/Fonts.cpp", "#include <QFont>\n", true},
        {"platform/cairo/Fonts.cpp", "#include <qglobal.h>\n", true},
        {"platform/cairo/Fonts.cpp", "#include <cups/cups.h>\n", true},
        {"platform/cairo/Fonts.cpp", "#include <xcb/xcb.h>\n", true},
        {"platform/cairo/Fonts.cpp", "#include <cairo-ft.h>\n#include <fontconfig/fontconfig.h>\n", false},
        {"platform/cups/Session.cpp", "#include <cups/cups.h>\n#include <cairo-pdf.h>\n", false},
        {"platform/cups/Session.cpp", "#include <QLibrary>\n", true},
        {"platform/core/Printing.cpp", "#include <cairo.h>\n", true},
        {"platform/core/Printing.cpp", "#include \"cairo/Fonts.h\"\n", true},
        {"platform/core/Printing.cpp", "#include \"cups/Session.h\"\n", true},
        // The backend itself, the tests and the benchmarks are not bound.
        {"platform/qt/Widgets.cpp", "#include <QWidget>\n#include <cairo.h>\n", false},
        {"tests/e2e/Image.cpp", "#include <cairo.h>\n", false},
        {"bench/NumericsBench.cpp", "#include <benchmark/benchmark.h>\n", false},
        // The program's folders: the face, each other, the standard library.
        {"app/Program.cpp",
         "#include \"pm/pm.h\"\n#include \"shared/Shared.h\"\n#include \"console/Console.h\"\n", false},
        {"graph/DrawPlot.cpp", "#include \"numerics/Text.h\"\n#include <cmath>\n#include <string_view>\n",
         false},
        {"numerics/NumberText.cpp", "#include \"Text.h\"\n", false},  // beside it
        {"numerics/NumberText.cpp", "#include \"Missing.h\"\n", true},
        {"console/Console.cpp", "#include \"core/Backend.h\"\n", true},
        {"console/Console.cpp", "#include \"qt/QtBackend.h\"\n", true},
        {"console/Console.cpp", "#include \"platform/qt/Fonts.h\"\n", true},
        {"console/Console.cpp", "#include \"tests/support/Drive.h\"\n", true},
        {"app/main.cpp", "#include <unistd.h>\n", true},
        {"app/main.cpp", "#include <sys/stat.h>\n", true},
        {"app/main.cpp", "#include <gtest/gtest.h>\n", true},
        {"app/main.cpp", "#include <cstdint>\n#include <stdint.h>\n", false},
        {"app/main.cpp", "#include BACKEND_HEADER\n", true},
        // The C library's floating-point control; the launcher alone execs.
        {"app/Program.cpp", "#include <fpu_control.h>\n#include <cfenv>\n", false},
        {"app/Launch.cpp", "#include <unistd.h>\n", false},
        {"app/Launch.cpp", "#include <QProcess>\n", true},
        // MPFR for the extended type alone.
        {"numerics/Extended.cpp", "#include <mpfr.h>\n#include <cmath>\n", false},
        {"numerics/Extended.h", "#include <mpfr.h>\n", true},
        {"numerics/DecimalLog.cpp", "#include <mpfr.h>\n", true},
        {"numerics/Extended.cpp", "#include <gmp.h>\n", true},
        // platform/core may use the system's C interfaces, just not the backend's.
        {"platform/core/Profile.cpp",
         "#include <unistd.h>\n#include <sys/stat.h>\n#include \"core/Core.h\"\n", false},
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
        {"platform/include/pm/win.h", "#include \"core/Core.h\"\n", true},
        {"platform/include/pm/gpi.h", "#include <unistd.h>\n", true},
        {"platform/core/Queue.cpp", "#include \"qt/QtBackend.h\"\n", true},
        {"platform/core/Queue.cpp", "#include \"platform/qt/Widgets.h\"\n", true},
        {"platform/core/Menu.cpp", "#include \"testing/Driver.h\"\n", true},
        {"platform/core/Menu.cpp", "#include \"shared/Shared.h\"\n", true},
        {"platform/qt/Widgets.cpp", "#include \"core/Core.h\"\n#include \"pm/win.h\"\n", false},
        {"platform/qt/Widgets.cpp", "#include \"testing/Driver.h\"\n", true},
        {"platform/qt/Widgets.cpp", "#include \"cairo/CairoDevice.h\"\n#include \"cups/Spooler.h\"\n", false},
        {"platform/cairo/Fonts.cpp", "#include \"qt/Widgets.h\"\n", true},
        {"platform/cairo/Fonts.cpp", "#include \"cups/Spooler.h\"\n", true},
        {"platform/cups/Spooler.cpp", "#include \"cairo/RecordedPage.h\"\n#include \"core/Errors.h\"\n",
         false},
        {"platform/cups/Spooler.cpp", "#include \"qt/QtBackend.h\"\n", true},
        {"platform/testing/Driver.cpp", "#include \"qt/Widgets.h\"\n#include <QWidget>\n", false},
        {"platform/testing/Driver.cpp", "#include \"console/Console.h\"\n", true},
        // Comments are not includes.
        {"console/Console.cpp", "// #include <QWidget>\n/* #include <cairo.h>\n#include <cups/cups.h> */\n",
         false},
        {"console/Console.cpp", "/* a comment */ #include <QWidget>\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + ": " + c.text);
        const auto found = CheckFile(c.file, c.text, {"NumberText.cpp", "Text.h"});
        EXPECT_EQ(!found.empty(), c.violates) << Describe(found);
    }
}

TEST(Boundary, ViolationNamesFileLineAndInclude) {
    const auto found = CheckFile("console/LineInput.cpp", "#include <cstdint>\n\n#include <QKeyEvent>\n");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].file, "console/LineInput.cpp");
    EXPECT_EQ(found[0].line, 3);
    EXPECT_EQ(found[0].include, "<QKeyEvent>");
}

}  // namespace
