/*
 * Encodes RGB24 cairo image surfaces as a PNG. Begin must come first, then Rows for each band from
 * the top, then Finish. Each row is filtered against the one before it and fed to a single zlib
 * stream that runs through the whole image; Drain writes what comes out as IDAT chunks. Begin sets
 * ok_ and a failed Rows clears it, after which further rows and Finish are refused.
 */
#include "cairo/PngFile.h"

#include <cstdint>
#include <cstring>

namespace platform::cairo {
namespace {

// PNG numbers go highest byte first: 640 becomes 00 00 02 80.
void Put32(std::vector<unsigned char>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<unsigned char>(v >> shift));
}

// One chunk: length, type, data, and the CRC of type and data.
bool WriteChunk(FileOutput& file, const char* type, const unsigned char* data, std::size_t size) {
    std::vector<unsigned char> head;
    Put32(head, static_cast<std::uint32_t>(size));
    head.insert(head.end(), type, type + 4);
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type), 4);
    // Skipped for an empty chunk: given a null buffer, zlib returns its starting value and the CRC
    // of the type would be lost.
    if (size) crc = crc32_z(crc, data, size);
    std::vector<unsigned char> tail;
    Put32(tail, static_cast<std::uint32_t>(crc));
    return file.Write(head.data(), head.size()) && (size == 0 || file.Write(data, size)) &&
           file.Write(tail.data(), tail.size());
}

}  // namespace

PngWriter::~PngWriter() {
    if (started_) deflateEnd(&z_);
}

bool PngWriter::Begin(int width, int height) {
    if (started_ || width <= 0 || height <= 0) return false;
    width_ = width;
    height_ = height;
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<unsigned char> header;
    Put32(header, static_cast<std::uint32_t>(width));
    Put32(header, static_cast<std::uint32_t>(height));
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, adaptive filters, no interlace
    if (!file_.Write(signature, sizeof signature) || !WriteChunk(file_, "IHDR", header.data(), header.size()))
        return false;
    // Window bits of 15 give the zlib wrapper PNG requires, and Z_RLE matches only repeats of the
    // preceding byte. started_ is set after this succeeds, so the destructor never ends a stream
    // that was not set up.
    if (deflateInit2(&z_, 1, Z_DEFLATED, 15, 8, Z_RLE) != Z_OK) return false;
    started_ = ok_ = true;
    const std::size_t rowBytes = 1 + 3 * static_cast<std::size_t>(width);
    previous_.assign(static_cast<std::size_t>(width), 0);
    filtered_.assign(rowBytes, 0);
    out_.resize(1 << 16);
    return true;
}

// A full buffer may mean more is waiting, so deflate runs again until room is left over. If
// nothing was waiting it returns Z_BUF_ERROR without output, which is no failure here and writes
// no chunk.
bool PngWriter::Drain(int flush) {
    do {
        z_.next_out = out_.data();
        z_.avail_out = static_cast<uInt>(out_.size());
        if (deflate(&z_, flush) == Z_STREAM_ERROR) return false;
        std::size_t n = out_.size() - z_.avail_out;
        if (n && !WriteChunk(file_, "IDAT", out_.data(), n)) return false;
    } while (z_.avail_out == 0);
    return true;
}

bool PngWriter::Rows(cairo_surface_t* image) {
    if (!ok_ || cairo_surface_get_type(image) != CAIRO_SURFACE_TYPE_IMAGE ||
        cairo_image_surface_get_format(image) != CAIRO_FORMAT_RGB24 ||
        cairo_image_surface_get_width(image) != width_)
        return ok_ = false;
    cairo_surface_flush(image);
    const int h = cairo_image_surface_get_height(image), stride = cairo_image_surface_get_stride(image);
    const unsigned char* pixels = cairo_image_surface_get_data(image);
    // Bands may not run past the height: after 800 of 1000 rows, one of 300 is refused.
    if (!pixels || h <= 0 || given_ + h > height_) return ok_ = false;
    for (int y = 0; y < h && ok_; ++y) {
        const auto* words =
            reinterpret_cast<const std::uint32_t*>(pixels + static_cast<std::size_t>(y) * stride);
        // The Up filter on R, G, B bytes of native-endian 0x00RRGGBB words: each byte less the one above,
        // so a row like the one above becomes zeros, one long run (a byte's difference needs only the low
        // eight bits of each side, so the word's unused top byte drops out).
        filtered_[0] = 2;
        unsigned char* f = filtered_.data() + 1;
        if (std::memcmp(words, previous_.data(), 4 * static_cast<std::size_t>(width_)) == 0) {
            std::memset(f, 0, 3 * static_cast<std::size_t>(width_));
        } else {
            for (int x = 0; x < width_; ++x) {
                const std::uint32_t p = words[x], q = previous_[x];
                // Differences wrap modulo 256: 0x10 below 0x20 is stored as 0xF0, and a reader's
                // addition gives 0x10 back.
                f[3 * x] = static_cast<unsigned char>((p >> 16) - (q >> 16));
                f[3 * x + 1] = static_cast<unsigned char>((p >> 8) - (q >> 8));
                f[3 * x + 2] = static_cast<unsigned char>(p - q);
            }
            std::memcpy(previous_.data(), words, 4 * static_cast<std::size_t>(width_));
        }
        // Drain succeeds only once deflate has taken the whole row, so filtered_ can be reused for
        // the next.
        z_.next_in = filtered_.data();
        z_.avail_in = static_cast<uInt>(filtered_.size());
        ok_ = Drain(Z_NO_FLUSH);
    }
    given_ += h;
    return ok_;
}

bool PngWriter::Finish() {
    if (!ok_ || given_ != height_) return false;
    z_.next_in = nullptr;
    z_.avail_in = 0;
    ok_ = Drain(Z_FINISH);
    return ok_ && WriteChunk(file_, "IEND", nullptr, 0);
}

// The surface is checked before Begin, so one of the wrong kind leaves the file unwritten; a later
// failure may leave part of a PNG in it.
bool WritePng(FileOutput& file, cairo_surface_t* image) {
    if (cairo_surface_get_type(image) != CAIRO_SURFACE_TYPE_IMAGE ||
        cairo_image_surface_get_format(image) != CAIRO_FORMAT_RGB24)
        return false;
    PngWriter png(file);
    return png.Begin(cairo_image_surface_get_width(image), cairo_image_surface_get_height(image)) &&
           png.Rows(image) && png.Finish();
}

}  // namespace platform::cairo
