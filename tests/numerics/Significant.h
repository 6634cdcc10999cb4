#pragma once
// A value rounded to a number of significant digits by glibc's printf, to compare results with values
// stated to so many digits ("4.021037e+13").

#include <cstdio>
#include <string>

inline std::string Significant(long double x, int digits) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*Le", digits - 1, x);
    return text;
}
