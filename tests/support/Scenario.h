#pragma once
// Runs veltra-drive as its own process with a script and collects its answers:
// every scenario starts the program afresh.

#include <map>
#include <string>
#include <vector>

namespace scenario {

struct Result {
    std::vector<std::string> lines;  // standard output, one answer line each
    int exitCode = -1;

    // The value of the last "NAME: VALUE" line with this name.
    std::string Value(const std::string& name) const;
    // Every line that starts with the prefix, in order.
    std::vector<std::string> Starting(const std::string& prefix) const;
    // The text of row n of the last `screen` / `shown` answer.
    std::string Row(int n) const;
    std::string ShownRow(int n) const;
};

// env: extra environment variables for the driver (e.g. QT_QPA_PLATFORM).
Result Run(const std::string& script, const std::map<std::string, std::string>& env = {});

// The pixels of a PNG file as 8-bit RGB rows.
struct Image {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    bool Dark(int x, int y) const;
};
Image ReadPng(const std::string& file);

// A scratch file path unique to this process.
std::string TempPath(const std::string& name);

}  // namespace scenario
