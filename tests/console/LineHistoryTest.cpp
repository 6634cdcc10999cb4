// What a prompt keeps of the lines it read, for Up and Down: each line as the dialogue reads it, no blank
// line, no line twice in a row, and no more than it can hold.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/LineHistory.h"

namespace {

std::vector<std::string> Kept(const LineHistory& h) {
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < h.Size(); ++i) lines.push_back(h.At(i).Str());
    return lines;
}

TEST(LineHistory, KeepsEachLineTrimmedButNoBlankLineNorTheLastOneAgain) {
    const struct {
        std::vector<const char*> read;
        std::vector<std::string> kept;
    } cases[] = {
        {{"  5000 6000  "}, {"5000 6000"}},
        {{"", "   ", "1 3"}, {"1 3"}},
        {{"1 3", "1 3", " 1 3 "}, {"1 3"}},
        {{"1 3", "2 4", "1 3"}, {"1 3", "2 4", "1 3"}},  // only a repeat of the last line is left out
        {{"a\tb", "1  3"}, {"a\tb", "1  3"}},            // blanks inside and other characters stay
    };
    for (const auto& c : cases) {
        LineHistory h;
        for (const char* line : c.read) h.Keep(line);
        EXPECT_EQ(Kept(h), c.kept) << c.read.size() << " lines, the first \"" << c.read.front() << "\"";
    }
}

TEST(LineHistory, TheOldestLineGoesWhenItIsFull) {
    LineHistory h;
    const std::size_t read = LineHistory::Most + 7;
    for (std::size_t i = 0; i < read; ++i) h.Keep(String255(std::to_string(i)));
    ASSERT_EQ(h.Size(), LineHistory::Most);
    EXPECT_EQ(h.At(0).Str(), std::to_string(read - LineHistory::Most));
    EXPECT_EQ(h.At(h.Size() - 1).Str(), std::to_string(read - 1));
    // A full line of 255 characters comes back whole.
    h.Keep(String255(std::string(255, 'x')));
    EXPECT_EQ(h.At(h.Size() - 1).Str(), std::string(255, 'x'));
}

}  // namespace
