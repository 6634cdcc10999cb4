#pragma once
// The plot as a file: its type from the name, and one drawing pass into a file device context.

#include <string>

// The file device's type for a name's extension (.pdf, .svg, .png in any case), or null for any other.
const char* PlotFileType(const std::string& name);
// Why the last file could not be written, in the platform's words ("No space left on device."), or empty.
std::string WriteFailureCause();
// Draws the plot as the screen does into the named file of the type, on a page of the form ("A4" or
// "WIDTHxHEIGHT" in pels); true when the file was written whole.
bool WritePlotFile(const std::string& name, const char* type, const std::string& form);
