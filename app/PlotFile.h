#pragma once
// The plot as a file: one drawing pass into a file device context; or its curves' numbers as a data file.

#include <string>

// Why the last file could not be written, in the platform's words ("No space left on device."), or empty.
std::string WriteFailureCause();
// Draws the plot as the screen does into the named file of the type, on a page of the form ("A4" or
// "WIDTHxHEIGHT" in pels); true when the file was written whole.
bool WritePlotFile(const std::string& name, const char* type, const std::string& form);
// Writes the curves' table (CurveTable) into the named CSV file; true when the file was written whole.
bool WriteDataFile(const std::string& name);
