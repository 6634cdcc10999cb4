/*
 * Decodes a PNG through cairo and flattens it onto white into tightly packed RGB bytes. A failure
 * of either surface leaves the image at its default 0 × 0, so a caller can tell by the size.
 */
#include "tests/support/Png.h"

#include <cairo.h>

#include <cstdint>
#include <cstring>

namespace support {

Image ReadPng(const std::string& file) {
    Image img;
    cairo_surface_t* png = cairo_image_surface_create_from_png(file.c_str());
    if (cairo_surface_status(png) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(png);
        return img;
    }
    // cairo hands every PNG (grey, palette, 16-bit, with alpha) back as 32-bit pels; painting it on white
    // makes them plain RGB.
    const int w = cairo_image_surface_get_width(png), h = cairo_image_surface_get_height(png);
    cairo_surface_t* rgb = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    cairo_t* cr = cairo_create(rgb);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_set_source_surface(cr, png, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    // Pending drawing must reach the pixel memory before it is read directly below.
    cairo_surface_flush(rgb);
    if (cairo_surface_status(rgb) == CAIRO_STATUS_SUCCESS) {
        img.width = w;
        img.height = h;
        img.rgb.resize(static_cast<std::size_t>(w) * h * 3);
        const unsigned char* data = cairo_image_surface_get_data(rgb);
        const int stride = cairo_image_surface_get_stride(rgb);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                std::uint32_t px;
                // Rows lie stride bytes apart, which may be more than w * 4. A pel is one 32-bit
                // word in the machine's byte order, so shifts pick the channels: 0x102030 gives
                // 16, 32, 48.
                std::memcpy(&px,
                            data + static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x) * 4, 4);
                unsigned char* out = &img.rgb[(static_cast<std::size_t>(y) * w + x) * 3];
                out[0] = (px >> 16) & 0xFF;
                out[1] = (px >> 8) & 0xFF;
                out[2] = px & 0xFF;
            }
        }
    }
    cairo_surface_destroy(rgb);
    cairo_surface_destroy(png);
    return img;
}

}  // namespace support
