#include "Image.h"

#include <algorithm>
#include <cstdlib>

#include "tests/support/Png.h"

namespace e2e {

std::optional<Image> LoadPng(const std::string& path) {
    const support::Image rgb = support::ReadPng(path);
    if (rgb.width == 0 || rgb.height == 0) return std::nullopt;
    Image img;
    img.w = rgb.width;
    img.h = rgb.height;
    img.grey.resize(static_cast<std::size_t>(img.w) * img.h);
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x)
            img.grey[static_cast<std::size_t>(y) * img.w + x] = static_cast<std::uint8_t>(rgb.Grey(x, y));
    return img;
}

Image Crop(const Image& img, const Rect& r) {
    Image out;
    out.w = r.w;
    out.h = r.h;
    out.grey.assign(static_cast<std::size_t>(r.w) * r.h, 255);
    for (int y = 0; y < r.h; ++y)
        for (int x = 0; x < r.w; ++x)
            if (r.x + x < img.w && r.y + y < img.h)
                out.grey[static_cast<std::size_t>(y) * r.w + x] =
                    static_cast<std::uint8_t>(img.At(r.x + x, r.y + y));
    return out;
}

std::optional<Rect> FindClientArea(const Image& window) {
    // The grab holds only what lies on the screen, so this is the client's visible part.
    if (window.w == 0 || window.h == 0) return std::nullopt;
    // Console text never reaches the last column, so the right edge is white from
    // the client's top down; the bar above it is not.
    const int edge = window.w - 1;
    int top = window.h;
    while (top > 0 && window.At(edge, top - 1) == 255) --top;
    if (top == window.h) return std::nullopt;
    // The client spans the window's width: the bottom row is white throughout.
    int left = edge;
    while (left > 0 && window.At(left - 1, window.h - 1) == 255) --left;
    return Rect{left, top, window.w - left, window.h - top};
}

std::vector<int> CellInk(const Image& client, int cellWidth, int cellHeight, const Rect& mask) {
    // A row's cell reaches a descender's depth (about a fifth of the cell) below its baseline,
    // which lies a whole cell below the row above.
    const int shift = cellHeight / 5;
    std::vector<int> ink(Rows * Columns, 0);
    for (int y = shift; y < client.h && y < Rows * cellHeight + shift; ++y)
        for (int x = 0; x < client.w && x < Columns * cellWidth; ++x)
            if (client.At(x, y) < InkLevel && !mask.Contains(x, y))
                ++ink[((y - shift) / cellHeight) * Columns + x / cellWidth];
    return ink;
}

std::string CompareCells(const std::vector<int>& real, const std::vector<int>& expected) {
    std::string diff;
    int shown = 0;
    for (int i = 0; i < Rows * Columns; ++i) {
        const int a = real[i], b = expected[i];
        // A glyph is dozens of pels; a few pels of antialiasing either way are not a difference.
        const int tolerance = std::max(3, std::max(a, b) / 8);
        if (std::abs(a - b) <= tolerance) continue;
        if (++shown <= 40)
            diff += "row " + std::to_string(i / Columns) + " column " + std::to_string(i % Columns + 1) +
                    ": window " + std::to_string(a) + " ink pels, offscreen " + std::to_string(b) + "\n";
    }
    if (shown > 40) diff += "… " + std::to_string(shown - 40) + " more cells differ\n";
    return diff;
}

int Darkest(const Image& img) {
    return img.grey.empty() ? 255 : *std::min_element(img.grey.begin(), img.grey.end());
}

double WhiteShare(const Image& img) {
    if (img.grey.empty()) return 0;
    return static_cast<double>(std::count(img.grey.begin(), img.grey.end(), 255)) / img.grey.size();
}

}  // namespace e2e
