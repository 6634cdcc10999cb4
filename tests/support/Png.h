#pragma once
// PNG files (grabs of the window, the driver's backing image) as 8-bit RGB pels.

#include <cstddef>
#include <string>
#include <vector>

namespace support {

struct Image {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;  // row by row, from the top left

    const unsigned char* At(int x, int y) const {
        return &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
    }
    // The pel's grey level, weighted as the eye sees the channels.
    int Grey(int x, int y) const {
        const unsigned char* p = At(x, y);
        return (p[0] * 30 + p[1] * 59 + p[2] * 11) / 100;
    }
    // Darker than mid-grey; false outside the image.
    bool Dark(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return false;
        const unsigned char* p = At(x, y);
        return p[0] + p[1] + p[2] < 3 * 128;
    }
    // How many pels are dark: the image's ink.
    int DarkCount() const {
        int n = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) n += Dark(x, y);
        return n;
    }
};

// The file's pels, any transparency laid over white; an image of 0 × 0 when it cannot be read.
Image ReadPng(const std::string& file);

}  // namespace support
