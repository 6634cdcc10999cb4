// The least a program needs to write the export's plot: cairo straight on a font file (FreeType, no
// fontconfig), ten curves of 201 points, a frame, ticks and a few texts, into a PDF, SVG or PNG file
// written as the export writes one (a temporary file beside it, fsync, rename, fsync of the folder).
// The yardstick of the export's own pace.
//   lean_export FILE.{pdf,svg,png} FONTFILE [WIDTHxHEIGHT]

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>
#include <fcntl.h>
#include <ft2build.h>
#include <unistd.h>
#include FT_FREETYPE_H

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Write takes its descriptor from here, since main hands cairo a null closure. It must stay open
// until the surface is finished.
int out = -1;

// write may accept only part of the buffer, so the loop advances and tries again with the rest;
// zero or an error ends it with a failure status for cairo.
cairo_status_t Write(void*, const unsigned char* data, unsigned int length) {
    while (length > 0) {
        ssize_t n = ::write(out, data, length);
        if (n <= 0) return CAIRO_STATUS_WRITE_ERROR;
        data += n;
        length -= static_cast<unsigned int>(n);
    }
    return CAIRO_STATUS_SUCCESS;
}

// Planck's law per unit wavelength. Zero micrometres would divide by zero, so Draw starts its
// curves at 0.02; there at 5000 K the exponent is about 144, which a double's exp still holds.
double Radiance(double micrometres, double kelvin) {
    const double c1 = 1.191042e8, c2 = 1.4387769e4;
    return c1 / std::pow(micrometres, 5) / (std::exp(c2 / (micrometres * kelvin)) - 1);
}

void Draw(cairo_t* cr, cairo_font_face_t* face, double w, double h) {
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    // At 1920x1080 the frame runs from 192 to 1728 across and 108 to 918 down; the curve labels go
    // in the right margin.
    const double left = 0.1 * w, right = 0.9 * w, top = 0.1 * h, bottom = 0.85 * h;
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_line_width(cr, 1);
    cairo_rectangle(cr, left, top, right - left, bottom - top);
    // The ticks join the rectangle's path, so the one stroke below draws the frame and all ticks.
    for (int i = 0; i <= 10; ++i) {
        double x = left + (right - left) * i / 10, y = bottom - (bottom - top) * i / 10;
        cairo_move_to(cr, x, bottom);
        cairo_line_to(cr, x, bottom + 8);
        cairo_move_to(cr, left - 8, y);
        cairo_line_to(cr, left, y);
    }
    cairo_stroke(cr);

    cairo_set_font_face(cr, face);
    cairo_set_font_size(cr, 0.025 * h);
    char label[32];
    for (int i = 0; i <= 10; i += 2) {
        std::snprintf(label, sizeof label, "%.1f", 0.4 * i);
        cairo_move_to(cr, left + (right - left) * i / 10 - 10, bottom + 0.05 * h);
        cairo_show_text(cr, label);
    }
    cairo_move_to(cr, 0.4 * w, 0.06 * h);
    cairo_show_text(cr, "Blackbody Radiation");
    cairo_move_to(cr, 0.42 * w, 0.95 * h);
    cairo_show_text(cr, "Wavelength Microns");

    const double temperatures[] = {50000, 20000, 10000, 8000, 7000, 6000, 5800, 5500, 5200, 5000};
    // Wien's law puts the 50000 K peak near 0.058 micrometres. A hotter body radiates more at
    // every wavelength, so scaling by that peak fits all ten curves under the frame's top.
    const double from = 0.02, to = 3.9905, top_radiance = Radiance(2897.77 / 50000, 50000);
    for (int c = 0; c < 10; ++c) {
        cairo_set_source_rgb(cr, (c % 3) / 2.0, ((c + 1) % 3) / 2.0, ((c + 2) % 3) / 2.0);
        for (int i = 0; i <= 200; ++i) {
            double l = from + (to - from) * i / 200;
            double x = left + (right - left) * i / 200;
            double y = bottom - (bottom - top) * std::fmin(1, Radiance(l, temperatures[c]) / top_radiance);
            // Showing text leaves a current point behind it; a line_to here would join the curve
            // to the last label.
            if (i == 0)
                cairo_move_to(cr, x, y);
            else
                cairo_line_to(cr, x, y);
        }
        cairo_set_line_width(cr, 2);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);
        std::snprintf(label, sizeof label, "%.0f K", temperatures[c]);
        cairo_move_to(cr, right + 10, top + 0.03 * h * (c + 1));
        cairo_show_text(cr, label);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: lean_export FILE.{pdf,svg,png} FONTFILE [WIDTHxHEIGHT]\n");
        return 2;
    }
    const std::string path = argv[1];
    int w = 1920, h = 1080;
    // Without a third argument, or with one that doesn't parse, the defaults stay.
    if (argc > 3) std::sscanf(argv[3], "%dx%d", &w, &h);
    const std::string kind = path.substr(path.rfind('.') + 1);
    const std::string folder = path.rfind('/') == std::string::npos ? "." : path.substr(0, path.rfind('/'));
    const std::string temporary = path + ".tmp";

    FT_Library ft;
    FT_Face ftFace;
    if (FT_Init_FreeType(&ft) || FT_New_Face(ft, argv[2], 0, &ftFace)) {
        std::fprintf(stderr, "lean_export: cannot load %s\n", argv[2]);
        return 1;
    }
    cairo_font_face_t* face = cairo_ft_font_face_create_for_ft_face(ftFace, 0);

    out = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0) return 1;
    cairo_surface_t* surface;
    // PDF sizes are in points, 72 to the inch against 96 pixels: 1920x1080 becomes 1440x810.
    if (kind == "pdf")
        surface = cairo_pdf_surface_create_for_stream(Write, nullptr, w * 0.75, h * 0.75);
    else if (kind == "svg")
        surface = cairo_svg_surface_create_for_stream(Write, nullptr, w, h);
    else
        surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    cairo_t* cr = cairo_create(surface);
    // Lets Draw keep pixel coordinates on the smaller PDF page.
    if (kind == "pdf") cairo_scale(cr, 0.75, 0.75);
    Draw(cr, face, w, h);
    cairo_destroy(cr);
    if (kind == "png") cairo_surface_write_to_png_stream(surface, Write, nullptr);
    // PDF and SVG output is completed here through Write, so the status is read afterwards and out
    // is closed later still.
    cairo_surface_finish(surface);
    const bool ok = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    cairo_font_face_destroy(face);
    FT_Done_Face(ftFace);
    FT_Done_FreeType(ft);

    // The order matters: data reaches the disk before the rename gives it the final name, and a
    // failure in an earlier step stops short of replacing an existing file.
    if (!ok || ::fsync(out) != 0 || ::close(out) != 0 || ::rename(temporary.c_str(), path.c_str()) != 0)
        return 1;
    // Syncing the folder makes the rename itself durable; a failure here returns 1 although the
    // new file is already in place.
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0 || ::fsync(dir) != 0) return 1;
    ::close(dir);
    return 0;
}
