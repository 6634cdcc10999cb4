#pragma once
// A value rounded to a number of significant digits by glibc's printf, to compare results with values
// stated to so many digits ("4.021037e+13").

#include <cstdio>
#include <string>

#include "numerics/Extended.h"

inline std::string Significant(Extended x, int digits) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*Le", digits - 1, extended::Native(x));
    return text;
}
