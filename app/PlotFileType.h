#pragma once
// A plot file's type, from its name alone.

#include <string>

// The file device's type for a name's extension (.pdf, .svg, .png in any case), or null for any other.
const char* PlotFileType(const std::string& name);
