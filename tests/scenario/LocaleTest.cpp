// The user's locale decides nothing about numbers: with a decimal comma, what the program shows, records
// and answers is what it is in C's locale.

#include <gtest/gtest.h>

#include <string>

#include "tests/support/Scenario.h"

namespace {

TEST(Locale, ADecimalCommaChangesNoNumberShownRecordedOrAnswered) {
    support::ScratchDir dir("locale");
    // The locale is compiled into the scratch folder, so nothing need be installed; where
    // localedef fails, the test is skipped, not failed.
    if (!support::Run({"localedef", "-i", "de_DE", "-f", "UTF-8", dir.Path("de_DE.UTF-8")}).Ok())
        GTEST_SKIP() << "no de_DE locale can be made here";
    const auto play = [&](const std::string& name, const support::Env& env) {
        // Fractions go in at both prompts, so reading is tested as well as writing; each run
        // records its plot under its own name.
        const std::string script =
            "type 5000.5 300 98.6F\nkey Enter\ntype 0.25 3.5\nkey Enter\nkey Enter\nstate\nscreen\n"
            "plot " +
            dir.Path(name + ".json") + "\npoint 300 200\ntooltip\nkey Enter\nscreen\nstate\n";
        return scenario::Run(script, env);
    };
    const auto c = play("c", {{"LC_ALL", "C.UTF-8"}});
    // LOCPATH makes the C library look for de_DE.UTF-8 in the scratch folder.
    const auto german = play("de", {{"LOCPATH", dir.Path()}, {"LC_ALL", "de_DE.UTF-8"}});
    ASSERT_EQ(c.exitCode, 0) << c.err;
    ASSERT_FALSE(c.Starting("KelvinTemps: ").empty());
    // The 20 characters include the blank after 5000.5, so 5000.55 would fail.
    EXPECT_EQ(c.Starting("KelvinTemps: ").front().substr(0, 20), "KelvinTemps: 5000.5 ");
    EXPECT_EQ(c.Starting("RangeEnd: ").front(), "RangeEnd: 3.5");
    EXPECT_EQ(german.exitCode, 0) << german.err;
    EXPECT_EQ(german.lines, c.lines);
    const std::string plot = support::Slurp(dir.Path("c.json"));
    // Without a path in it, two empty recordings would pass as equal below.
    EXPECT_NE(plot.find("\"op\":\"path\""), std::string::npos);
    EXPECT_EQ(support::Slurp(dir.Path("de.json")), plot);
}

}  // namespace
