// Test pictures for the JPEG decoder: synthetic images encoded and decoded by
// libjpeg-turbo (the reference), plus the comparison and file-editing helpers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace jpegtest {

// How a test picture is encoded.
struct EncodeOptions {
    int width = 64;
    int height = 48;
    int components = 3;      // 1 grey, 3 YCbCr, 4 CMYK
    int lumaH = 1;           // sampling factors of Y, or of the grey component (chroma stays 1 x 1)
    int lumaV = 1;
    int quality = 90;
    int restartMcus = 0;     // restart interval in MCUs (0: none)
    bool progressive = false;
    bool arithmetic = false;
    std::vector<std::string> comments;   // COM segments written before the frame
    bool appSegment = false;             // an APP1 segment before the frame
};

// A smooth colour pattern with a few hard edges, 3 bytes per pixel (R, G, B),
// or 1 per pixel for grey; identical for every call with the same arguments.
std::vector<uint8_t> MakePattern(int width, int height, int components);

// A picture of one flat colour.
std::vector<uint8_t> MakeFlat(int width, int height, uint8_t r, uint8_t g, uint8_t b);

// Encodes pixels (width x height x components bytes; for 4 components the
// pattern is taken as CMY plus K=0) with libjpeg-turbo.
std::vector<uint8_t> Encode(const std::vector<uint8_t>& pixels, const EncodeOptions& options);

// Encodes MakePattern for the options.
std::vector<uint8_t> EncodePattern(const EncodeOptions& options);

// libjpeg-turbo's decode as RGB (grey pictures expanded to R = G = B), with
// replicating upsampling (fancyUpsampling false) or its default smoothing one.
std::vector<uint8_t> ReferenceDecodeRgb(const std::vector<uint8_t>& jpeg, int* width, int* height,
                                        bool fancyUpsampling);

// Peak signal-to-noise ratio in dB of two equal-sized byte arrays (1000 when equal).
double Psnr(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b);

// Offset of the first marker 0xFF m in jpeg, or -1.
long FindMarker(const std::vector<uint8_t>& jpeg, uint8_t marker);

// The same file with every 8-bit quantisation table rewritten as a 16-bit one
// (same values, two bytes each, the segment lengths adjusted).
std::vector<uint8_t> WidenQuantTables(const std::vector<uint8_t>& jpeg);

}  // namespace jpegtest
