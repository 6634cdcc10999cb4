// Without any display the program says so and ends, instead of being aborted by the toolkit.

#include <gtest/gtest.h>

#include "tests/support/Process.h"

TEST(Startup, NoDisplayEndsWithAMessageAndCodeOne) {
    const support::Result r = support::Run(
        {VELTRA_PROGRAM}, {{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}, {"QT_QPA_PLATFORM", std::nullopt}},
        support::milliseconds(30000));
    ASSERT_FALSE(r.timedOut) << "the program did not end by itself\n" << r.err;
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("cannot be initialised"), std::string::npos) << r.err;
}
