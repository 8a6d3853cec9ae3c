// Canvas drawing, BMP and PNG writers and the archive blob wrapper.
#include "tools/content/Image.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>

namespace Content {

namespace {

// Paints pictures in memory and turns them into file bytes. The drawing methods put their pixels
// down through Set, which clips, and the picture writers read them back through At, taking alpha 0
// as clear. The writers build byte vectors: BMP and blob headers go through the little-endian
// Put16 and Put32, PNG fields through the big-endian helper here. Disk access is left to WriteFile
// and ReadFile, so a caller encodes first and then saves.
void Put32Be(std::vector<uint8_t>& v, uint32_t x) {
    v.push_back(uint8_t(x >> 24));
    v.push_back(uint8_t(x >> 16));
    v.push_back(uint8_t(x >> 8));
    v.push_back(uint8_t(x));
}

// BITMAPFILEHEADER + BITMAPINFOHEADER for a bottom-up picture.
void BmpHeader(std::vector<uint8_t>& out, int width, int height, int bits, int paletteEntries,
               uint32_t pixelBytes) {
    // The palette sits between the headers and the pixels, so it moves their offset: 256 entries
    // give 14 + 40 + 1024 = 1078, a 24-bit picture without palette gives 54.
    const uint32_t dataOffset = 14 + 40 + 4 * uint32_t(paletteEntries);
    out.push_back('B');
    out.push_back('M');
    Put32(out, dataOffset + pixelBytes);
    Put32(out, 0);
    Put32(out, dataOffset);
    Put32(out, 40);
    Put32(out, uint32_t(width));
    // A positive height declares the rows bottom-up, so every caller has to emit its last row
    // first.
    Put32(out, uint32_t(height));
    Put16(out, 1);
    Put16(out, uint16_t(bits));
    Put32(out, 0);  // BI_RGB
    Put32(out, pixelBytes);
    Put32(out, 2835);
    Put32(out, 2835);
    Put32(out, uint32_t(paletteEntries));
    Put32(out, 0);
}

// Alpha is left out, so two visible colours that differ only in alpha share one palette entry.
uint32_t Key(Rgb c) { return uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b; }

}  // namespace

Rgb Mix(Rgb a, Rgb b, int t) {
    // Worked in int because y - x may be negative: from 200 to 100 at t = 64 gives 200 - 25 = 175.
    // A t outside 0..256 can leave the byte range and wrap in the cast.
    auto m = [t](int x, int y) { return uint8_t(x + (y - x) * t / 256); };
    return Rgb{m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), a.a};
}

Rgb Scale(Rgb c, int q) {
    // The clamp must come before the cast: 200 at q = 384 gives 300, which would wrap to 44
    // instead of stopping at 255.
    auto s = [q](int x) { return uint8_t(std::min(255, x * q / 256)); };
    return Rgb{s(c.r), s(c.g), s(c.b), c.a};
}

CImage::CImage(int w, int h, Rgb fill) : width(w), height(h), pixels(size_t(w) * size_t(h), fill) {}

Rgb CImage::At(int x, int y) const {
    // Without the x test, a column past the right edge would read from the next row, since rows
    // lie end to end.
    if (x < 0 || y < 0 || x >= width || y >= height) return kClear;
    return pixels[size_t(y) * size_t(width) + size_t(x)];
}

// Replaces the pixel whole, alpha included, without blending; setting kClear erases.
void CImage::Set(int x, int y, Rgb c) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    pixels[size_t(y) * size_t(width) + size_t(x)] = c;
}

void CImage::Fill(int x, int y, int w, int h, Rgb c) {
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) Set(i, j, c);
}

// Width and height are outer sizes of at least 1: a 4 x 3 frame at (0, 0) has its far edges at
// column 3 and row 2.
void CImage::Frame(int x, int y, int w, int h, Rgb c) {
    Fill(x, y, w, 1, c);
    Fill(x, y + h - 1, w, 1, c);
    Fill(x, y, 1, h, c);
    Fill(x + w - 1, y, 1, h, c);
}

// Bresenham's line in integers, both end points included. Keeping dy negative lets one error term
// serve every direction.
void CImage::Line(int x0, int y0, int x1, int y1, Rgb c) {
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        Set(x0, y0, c);
        if (x0 == x1 && y0 == y1) break;
        // Doubled once before either step, so both tests see the same error and a diagonal move
        // can happen. From (0, 0) to (2, 1) the pixels are (0, 0), (1, 1), (2, 1).
        const int e2 = 2 * err;
        if (e2 >= dy) { err += dy; x0 += sx; }
        if (e2 <= dx) { err += dx; y0 += sy; }
    }
}

void CImage::Disc(int cx, int cy, int radius, Rgb c) {
    for (int y = -radius; y <= radius; ++y)
        for (int x = -radius; x <= radius; ++x)
            if (x * x + y * y <= radius * radius + radius) Set(cx + x, cy + y, c);
}

void CImage::Paste(const CImage& src, int x, int y) {
    for (int j = 0; j < src.height; ++j)
        for (int i = 0; i < src.width; ++i) {
            const Rgb c = src.At(i, j);
            if (c.a) Set(x + i, y + j, c);
        }
}

CImage CImage::Scaled(int factor) const {
    CImage out(width * factor, height * factor);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) out.Set(x, y, At(x / factor, y / factor));
    return out;
}

bool WriteIndexedBmp(const CImage& img, int keyIndex, std::vector<uint8_t>& out) {
    std::vector<Rgb> palette(256, Rgb{0, 0, 0, 255});
    if (keyIndex == 255) palette[255] = Opaque(255, 0, 255);
    std::map<uint32_t, int> index;
    // Starts past the key when the key is 0, so no visible colour can take the transparent index.
    int next = keyIndex == 0 ? 1 : 0;
    const int w = img.Width(), h = img.Height();
    // Rounds up to a multiple of 4: a width of 6 gives 8.
    const int stride = (w + 3) & ~3;
    std::vector<uint8_t> rows(size_t(stride) * size_t(h), 0);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const Rgb c = img.At(x, y);
            int v = keyIndex;
            if (c.a) {
                auto it = index.find(Key(c));
                if (it == index.end()) {
                    // Key 0 hands out 1..255 and key 255 hands out 0..254; either way the 256th
                    // colour fails here, before out is touched.
                    if (next == keyIndex || next > 255) return false;
                    palette[size_t(next)] = c;
                    it = index.emplace(Key(c), next++).first;
                }
                v = it->second;
            }
            // Flips the picture: row 0 lands in the last stride. Padding bytes keep the zero they
            // were created with.
            rows[size_t(h - 1 - y) * size_t(stride) + size_t(x)] = uint8_t(v);
        }
    }
    out.clear();
    BmpHeader(out, w, h, 8, 256, uint32_t(rows.size()));
    for (const Rgb& c : palette) {
        out.push_back(c.b);
        out.push_back(c.g);
        out.push_back(c.r);
        out.push_back(0);
    }
    out.insert(out.end(), rows.begin(), rows.end());
    return true;
}

// values holds w * h bytes, top row first, and is read without a size check. A palette of any size
// but 256 falls back to the grey ramp.
std::vector<uint8_t> WriteGreyBmp(int w, int h, const std::vector<uint8_t>& values, const std::vector<Rgb>& palette) {
    const int stride = (w + 3) & ~3;
    std::vector<uint8_t> out;
    BmpHeader(out, w, h, 8, 256, uint32_t(stride * h));
    for (int i = 0; i < 256; ++i) {
        const Rgb c = palette.size() == 256 ? palette[size_t(i)] : Opaque(uint8_t(i), uint8_t(i), uint8_t(i));
        out.push_back(c.b);
        out.push_back(c.g);
        out.push_back(c.r);
        out.push_back(0);
    }
    for (int y = h - 1; y >= 0; --y) {
        for (int x = 0; x < stride; ++x)
            out.push_back(x < w ? values[size_t(y) * size_t(w) + size_t(x)] : 0);
    }
    return out;
}

std::vector<uint8_t> WriteRgbBmp(const CImage& img) {
    const int w = img.Width(), h = img.Height();
    // Padding counts bytes, not pixels: 5 pixels take 15 bytes and a stride of 16.
    const int stride = (3 * w + 3) & ~3;
    std::vector<uint8_t> out;
    BmpHeader(out, w, h, 24, 0, uint32_t(stride * h));
    for (int y = h - 1; y >= 0; --y) {
        for (int x = 0; x < w; ++x) {
            const Rgb c = img.At(x, y);
            out.push_back(c.a ? c.b : 0);
            out.push_back(c.a ? c.g : 0);
            out.push_back(c.a ? c.r : 0);
        }
        for (int p = 3 * w; p < stride; ++p) out.push_back(0);
    }
    return out;
}

std::vector<uint8_t> CompressBlob(const std::vector<uint8_t>& file) {
    uLongf packed = compressBound(uLong(file.size()));
    // Leaves 8 bytes in front for the header, which is filled in last because the packed size is
    // known only after compression.
    std::vector<uint8_t> out(8 + packed);
    // packed goes in as the room available and comes back as the length used, hence the resize
    // below. A failure ends the program, so callers have no error to handle.
    if (compress2(out.data() + 8, &packed, file.data(), uLong(file.size()), 9) != Z_OK) {
        std::fprintf(stderr, "dravik-content: zlib failed\n");
        std::exit(1);
    }
    out.resize(8 + packed);
    std::vector<uint8_t> head;
    Put32(head, uint32_t(file.size()));
    Put32(head, uint32_t(packed));
    std::copy(head.begin(), head.end(), out.begin());
    return out;
}

namespace {

// PNG of the picture, 8 bits a channel: RGBA with the picture's own alpha, or RGB
// with clear pixels shown as a dark checkerboard.
std::vector<uint8_t> EncodePng(const CImage& img, bool withAlpha) {
    const int w = img.Width(), h = img.Height();
    const size_t channels = withAlpha ? 4 : 3;
    std::vector<uint8_t> raw;
    raw.reserve(size_t(h) * (size_t(w) * channels + 1));
    for (int y = 0; y < h; ++y) {
        raw.push_back(0);  // filter type none
        for (int x = 0; x < w; ++x) {
            Rgb c = img.At(x, y);
            if (!c.a && !withAlpha) {
                // Squares of 4 pixels: (3, 0) is dark, (4, 0) lighter, (4, 4) dark again.
                const uint8_t v = ((x / 4 + y / 4) & 1) ? 40 : 24;
                c = Opaque(v, v, v);
            }
            raw.push_back(c.r);
            raw.push_back(c.g);
            raw.push_back(c.b);
            if (withAlpha) raw.push_back(c.a);
        }
    }
    uLongf packed = compressBound(uLong(raw.size()));
    std::vector<uint8_t> z(packed);
    compress2(z.data(), &packed, raw.data(), uLong(raw.size()), 6);
    z.resize(packed);

    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    auto chunk = [&out](const char* type, const std::vector<uint8_t>& data) {
        Put32Be(out, uint32_t(data.size()));
        // Taken after the length is written, because the checksum covers the type and data but not
        // the length.
        const size_t start = out.size();
        out.insert(out.end(), type, type + 4);
        out.insert(out.end(), data.begin(), data.end());
        const uLong crc = crc32(0, out.data() + start, uInt(out.size() - start));
        Put32Be(out, uint32_t(crc));
    };
    std::vector<uint8_t> ihdr;
    Put32Be(ihdr, uint32_t(w));
    Put32Be(ihdr, uint32_t(h));
    const uint8_t colourType = withAlpha ? 6 : 2;  // RGBA or RGB
    ihdr.insert(ihdr.end(), {8, colourType, 0, 0, 0});  // no interlace
    chunk("IHDR", ihdr);
    chunk("IDAT", z);
    chunk("IEND", {});
    return out;
}

}  // namespace

std::vector<uint8_t> WritePng(const CImage& img) { return EncodePng(img, false); }

std::vector<uint8_t> WritePngWithAlpha(const CImage& img) { return EncodePng(img, true); }

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose comes first in the test so the file is closed even after a short write, and a failure
    // to flush at closing also counts.
    return std::fclose(f) == 0 && ok;
}

bool ReadFile(const std::string& path, std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    // Cleared only once the file is open, so a failed open leaves the caller's bytes as they were.
    bytes.clear();
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.insert(bytes.end(), buf, buf + n);
    std::fclose(f);
    return true;
}

// Only the low 16 bits are written; higher ones are dropped by the casts.
void Put16(std::vector<uint8_t>& v, uint32_t x) {
    v.push_back(uint8_t(x));
    v.push_back(uint8_t(x >> 8));
}
// Low half first: 0x12345678 becomes 78 56 34 12.
void Put32(std::vector<uint8_t>& v, uint32_t x) {
    Put16(v, x & 0xFFFF);
    Put16(v, x >> 16);
}

}  // namespace Content
