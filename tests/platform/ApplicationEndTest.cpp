// The application's end leaves fontconfig as it found it for whatever runs next in the process: a later
// start of the window system, or the program's own font matching, still finds the system's fonts, whether
// or not Qt showed any text of its own, on each platform Qt may be started on.

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QGuiApplication>
#include <cstdlib>
#include <string>

#include "pm/pm.h"
#include "qt/Runtime.h"

namespace {

// The file fontconfig matches for a family, or empty.
std::string MatchedFile(const char* family) {
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    std::string file;
    FcChar8* path = nullptr;
    if (match && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch)
        file = reinterpret_cast<const char*>(path);
    if (match) FcPatternDestroy(match);
    return file;
}

TEST(ApplicationEnd, FontconfigStillMatchesAfterEveryPlatformsEnd) {
    platform::qt::InstallBackend();
    const struct {
        const char* platform;
        bool qtText;  // Qt measures text of its own, which loads its font database
    } cases[] = {
        {"offscreen", false},
        {"offscreen", true},
        {"minimal", false},
        {"minimal", true},
        {"minimal:enable_fonts", false},
        {"minimal:enable_fonts", true},
        {"offscreen", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.platform) + (c.qtText ? ", Qt text shown" : ""));
        ::setenv("QT_QPA_PLATFORM", c.platform, 1);
        HAB hab = WinInitialize(0);
        ASSERT_NE(hab, NULLHANDLE);
        if (c.qtText) {
            EXPECT_GE(QFontMetrics(QGuiApplication::font()).horizontalAdvance("Veltra"), 0);
        }
        WinTerminate(hab);
        EXPECT_NE(MatchedFile("DejaVu Sans Mono"), "");
    }
}

}  // namespace
