#pragma once
// The lines read at one prompt during this run, oldest first: what Up and Down bring back while a line is
// typed there.

#include <cstddef>
#include <vector>

#include "numerics/Text.h"

class LineHistory {
  public:
    // Keeps a line as the dialogue reads it, its blanks at either end removed. A line that is blank (an empty
    // line, one that Esc ended) is not kept, nor one equal to the line kept last, so each Up brings another
    // line; the oldest goes once the history holds its most.
    void Keep(const String255& line);
    std::size_t Size() const { return lines_.size(); }
    // The i-th line kept, 0 the oldest.
    const String255& At(std::size_t i) const { return lines_[i]; }

    static constexpr std::size_t Most = 100;

  private:
    std::vector<String255> lines_;
};
