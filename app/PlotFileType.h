#pragma once
// A plot or data file's type, from its name alone.

#include <string>

// The file device's type for a name's extension (.pdf, .svg, .png in any case), or null for any other.
const char* PlotFileType(const std::string& name);
// "CSV" for a name ending in .csv (in any case): the curves' numbers, not their drawing; else null.
const char* DataFileType(const std::string& name);
