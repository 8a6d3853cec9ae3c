// RGB drawing canvas of the content generator: every sheet is painted here in
// 8-bit colour with an explicit "transparent" marker, then written as a BMP.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Content {

// One opaque colour, or the transparent marker (a == 0).
struct Rgb {
    uint8_t r = 0, g = 0, b = 0, a = 0;
};
constexpr Rgb Opaque(int r, int g, int b) {
    return Rgb{uint8_t(r), uint8_t(g), uint8_t(b), 255};
}
constexpr Rgb kClear{0, 0, 0, 0};

// Mixes two colours: t in 0..256 (0 gives a, 256 gives b); alpha of a is kept.
Rgb Mix(Rgb a, Rgb b, int t256);
// Scales a colour's brightness by q256 / 256 (may brighten, saturating at 255).
Rgb Scale(Rgb c, int q256);

class CImage {
public:
    CImage() = default;
    CImage(int width, int height, Rgb fill = kClear);

    int Width() const { return width; }
    int Height() const { return height; }
    Rgb At(int x, int y) const;                  // kClear outside the picture
    void Set(int x, int y, Rgb c);               // ignored outside the picture
    void Fill(int x, int y, int w, int h, Rgb c);
    void Frame(int x, int y, int w, int h, Rgb c);  // one-pixel rectangle outline
    void Line(int x0, int y0, int x1, int y1, Rgb c);
    void Disc(int cx, int cy, int radius, Rgb c);
    // Copies src over this picture at (x, y); transparent source pixels are skipped.
    void Paste(const CImage& src, int x, int y);
    // Pixel-doubles (or more) the picture.
    CImage Scaled(int factor) const;

private:
    int width = 0, height = 0;
    std::vector<Rgb> pixels;
};

// Palettised Windows BMP (8 bits per pixel, bottom-up rows padded to 4 bytes).
// Transparent pixels get index keyIndex (0 or 255) whose palette colour is black
// for key 0 and magenta for key 255, so an accidental opaque use shows at once.
// Opaque colours take the other indices in first-seen order (deterministic).
// Returns false (and leaves out untouched) if the picture holds more than 255 colours.
bool WriteIndexedBmp(const CImage& img, int keyIndex, std::vector<uint8_t>& out);
// 8-bit BMP whose pixel values are given directly, with a grey-ramp palette.
// palette: 256 entries, or empty for the grey ramp.
std::vector<uint8_t> WriteGreyBmp(int width, int height, const std::vector<uint8_t>& values,
                                  const std::vector<Rgb>& palette = {});
// 24-bit BMP; transparent pixels are written black.
std::vector<uint8_t> WriteRgbBmp(const CImage& img);

// An archive image blob: u32 LE inflated size, u32 LE compressed size, zlib stream.
std::vector<uint8_t> CompressBlob(const std::vector<uint8_t>& file);

// 24-bit RGB PNG of the picture (transparent pixels shown as a dark checkerboard).
std::vector<uint8_t> WritePng(const CImage& img);
// 32-bit RGBA PNG with the picture's own alpha (icons for the desktop).
std::vector<uint8_t> WritePngWithAlpha(const CImage& img);

// Little-endian words appended to a file image (BMP, WAV and blob headers).
void Put16(std::vector<uint8_t>& v, uint32_t x);
void Put32(std::vector<uint8_t>& v, uint32_t x);

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);
bool ReadFile(const std::string& path, std::vector<uint8_t>& bytes);

}  // namespace Content
