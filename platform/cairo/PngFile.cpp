/*
 * Streams a cairo RGB24 image out as a PNG: signature, IHDR, as many IDAT chunks as the compressed
 * data takes, then IEND. Each row is turned into RGB bytes, reduced to its difference from the row
 * above and fed to one deflate stream, whose output goes out through WriteChunk as it comes. A
 * failed write stops the work with part of the image possibly in the file already.
 */
#include "cairo/PngFile.h"

#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace platform::cairo {
namespace {

void Put32(std::vector<unsigned char>& out, std::uint32_t v) {
    // Highest byte first, as PNG wants its numbers: 300 goes out as 0, 0, 1, 44.
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<unsigned char>(v >> shift));
}

// One chunk: length, type, data, and the CRC of type and data.
bool WriteChunk(FileOutput& file, const char* type, const unsigned char* data, std::size_t size) {
    std::vector<unsigned char> head;
    Put32(head, static_cast<std::uint32_t>(size));
    head.insert(head.end(), type, type + 4);
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type), 4);
    // For IEND the data is null, and zlib's checksum call answers a null buffer with its starting
    // value; skipping the call keeps the checksum of the type.
    if (size) crc = crc32_z(crc, data, size);
    std::vector<unsigned char> tail;
    Put32(tail, static_cast<std::uint32_t>(crc));
    return file.Write(head.data(), head.size()) && (size == 0 || file.Write(data, size)) &&
           file.Write(tail.data(), tail.size());
}

}  // namespace

bool WritePng(FileOutput& file, cairo_surface_t* image) {
    if (cairo_surface_get_type(image) != CAIRO_SURFACE_TYPE_IMAGE ||
        cairo_image_surface_get_format(image) != CAIRO_FORMAT_RGB24)
        return false;
    const int w = cairo_image_surface_get_width(image), h = cairo_image_surface_get_height(image);
    const int stride = cairo_image_surface_get_stride(image);
    const unsigned char* pixels = cairo_image_surface_get_data(image);
    if (!pixels || w <= 0 || h <= 0) return false;

    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<unsigned char> header;
    Put32(header, static_cast<std::uint32_t>(w));
    Put32(header, static_cast<std::uint32_t>(h));
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, adaptive filters, no interlace
    if (!file.Write(signature, sizeof signature) || !WriteChunk(file, "IHDR", header.data(), header.size()))
        return false;

    z_stream z{};
    if (deflateInit2(&z, 1, Z_DEFLATED, 15, 8, Z_RLE) != Z_OK) return false;
    const std::size_t rowBytes = 1 + 3 * static_cast<std::size_t>(w);
    std::vector<unsigned char> row(rowBytes), previous(rowBytes, 0), filtered(rowBytes);
    std::vector<unsigned char> out(1 << 16);
    bool ok = true;
    // Runs deflate until it leaves room in out, which shows it has nothing more to give for now.
    // When the output ends exactly at the buffer's end, one more call may yield no bytes, and then
    // no empty chunk is written.
    auto drain = [&](int flush) {
        do {
            z.next_out = out.data();
            z.avail_out = static_cast<uInt>(out.size());
            int r = deflate(&z, flush);
            if (r == Z_STREAM_ERROR) return false;
            std::size_t n = out.size() - z.avail_out;
            if (n && !WriteChunk(file, "IDAT", out.data(), n)) return false;
        } while (z.avail_out == 0);
        return true;
    };
    for (int y = 0; y < h && ok; ++y) {
        // Native-endian 0x00RRGGBB words to R, G, B bytes.
        const auto* words =
            reinterpret_cast<const std::uint32_t*>(pixels + static_cast<std::size_t>(y) * stride);
        row[0] = 0;
        for (int x = 0; x < w; ++x) {
            std::uint32_t p = words[x];
            row[1 + 3 * x] = static_cast<unsigned char>(p >> 16);
            row[2 + 3 * x] = static_cast<unsigned char>(p >> 8);
            row[3 + 3 * x] = static_cast<unsigned char>(p);
        }
        // The Up filter: a row like the one above becomes zeros, one long run.
        filtered[0] = 2;
        // Differences wrap at 256: 10 under 250 is stored as 16, and a reader gets 10 back from
        // 250 + 16.
        for (std::size_t i = 1; i < rowBytes; ++i)
            filtered[i] = static_cast<unsigned char>(row[i] - previous[i]);
        z.next_in = filtered.data();
        z.avail_in = static_cast<uInt>(rowBytes);
        ok = drain(Z_NO_FLUSH);
        // The row just written becomes the one above for the next; the first row is compared with
        // zeros.
        row.swap(previous);
    }
    z.next_in = nullptr;
    z.avail_in = 0;
    ok = ok && drain(Z_FINISH);
    deflateEnd(&z);
    return ok && WriteChunk(file, "IEND", nullptr, 0);
}

}  // namespace platform::cairo
