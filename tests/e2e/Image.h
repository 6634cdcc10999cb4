#pragma once
// Screen images as grey levels, and the console's ink counted cell by cell:
// two renderings of the same text agree cell for cell even where their frames,
// their placement on the screen and their antialiasing differ a little.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;  // from the top left, y down
    bool Contains(int px, int py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};

struct Image {
    int w = 0, h = 0;
    std::vector<std::uint8_t> grey;  // row by row
    int At(int x, int y) const { return grey[static_cast<std::size_t>(y) * w + x]; }
};

// The grey levels of a PNG file; nothing when it cannot be read.
std::optional<Image> LoadPng(const std::string& path);
Image Crop(const Image& img, const Rect& r);

// The console's client area in a grab of the whole top-level window: the white
// block that reaches the window's bottom edge, below the system-menu bar.
std::optional<Rect> FindClientArea(const Image& window);

constexpr int Rows = 25, Columns = 80;
constexpr int InkLevel = 128;  // darker than this is ink

// Ink pels per console cell (Rows × Columns), ignoring the pels inside mask.
std::vector<int> CellInk(const Image& client, int cellWidth, int cellHeight, const Rect& mask);

// Empty when both grids agree within a small tolerance; else one line per differing cell.
std::string CompareCells(const std::vector<int>& real, const std::vector<int>& expected);

// The darkest ink and the share of pure white pels: black text on white.
int Darkest(const Image& img);
double WhiteShare(const Image& img);

}  // namespace e2e
