// The background movies' own baseline JPEG decoder: header parsing, Huffman
// decoding, integer inverse DCT, nearest-neighbour upsampling and YCbCr to RGB,
// one MCU at a time in a fixed state record (no allocation). SDL-free.
#pragma once

#include <cstddef>
#include <cstdint>

struct SDL_Surface;

constexpr int kJpegMaxComponents = 3;       // Y, Cb, Cr
constexpr int kJpegMaxTables = 3;           // table numbers 0..2 per kind
constexpr int kJpegMaxSamplingFactor = 4;   // so an MCU is at most 32 x 32
constexpr int kJpegMcuSamples = 1024;       // 8 Hmax x 8 Vmax at most
// The picture is decoded in row segments: one MCU row, or as many MCUs of it as
// fit these bounds (16 at least, a whole row of the game's pictures).
constexpr int kJpegSegmentSamples = 8192;   // samples of one component in a segment
constexpr int kJpegSegmentPixels = kJpegSegmentSamples / 8;   // pixels across a segment at most
constexpr int kJpegSegmentBlocks = kJpegMaxComponents * kJpegSegmentSamples / 64;
constexpr int kJpegLookaheadBits = 9;       // Huffman codes this short decode in one step
constexpr int kJpegAcFastBits = 10;         // AC code and value bits decoded together in one step

// One Huffman table as read from a DHT segment, with the canonical codes built
// from the length counts, plus the derived decoding tables.
struct JpegHuffmanTable {
    int codeCount;             // 0: table not defined (nothing ever matches)
    uint16_t codes[256];       // canonical codes, ascending length
    uint8_t lengths[256];      // bit length of each code, ascending
    uint8_t values[256];       // symbol of each code
    int32_t maxCode[18];       // largest code of each length, -1 when none (index 17: sentinel)
    int32_t valueOffset[17];   // values index of a code of that length = code + valueOffset
    // Codes of up to kJpegLookaheadBits bits decode from one peek: symbol in the
    // low byte, code length above it; 0 means "longer code, decode bit by bit".
    uint16_t lookahead[1 << kJpegLookaheadBits];
    // A code and its value bits of up to kJpegAcFastBits bits in all decode
    // from one peek (DC tables: run 0, never an end of block): extended value << 16 | end of block << 15 |
    // run << 10 | code length << 5 | code and value length; 0 means "decode code
    // and value separately".
    int32_t acFast[1 << kJpegAcFastBits];
};

struct JpegFrameComponent {
    int id;
    int hSampling;
    int vSampling;
    int quantTable;
};

struct JpegScanComponent {
    int id;
    int dcTable;
    int acTable;
    int hSampling;   // copied from the frame component
    int vSampling;
    int quantTable;
};

// The whole decoder state of one picture; lives on the caller's stack.
struct JpegDecoder {
    // input
    const uint8_t* data;
    size_t length;
    size_t position;
    // frame
    int width;
    int height;
    int frameComponentCount;
    JpegFrameComponent frameComponents[kJpegMaxComponents];
    int hMax;
    int vMax;
    // MCU size in samples
    int mcuWidth;
    int mcuHeight;
    // scan
    int scanComponentCount;
    JpegScanComponent scanComponents[kJpegMaxComponents];
    int restartIntervalMcus;
    // tables: quantisation in zigzag (stored) order; Huffman [class 0 DC / 1 AC][number]
    int quant[kJpegMaxTables][64];
    bool quantDefined[kJpegMaxTables];
    // The same in natural order, for dequantising a whole block at once, and
    // whether every entry fits a signed 16-bit lane (8-bit tables always do).
    alignas(64) uint16_t quantNatural[kJpegMaxTables][64];
    bool quantFitsInt16[kJpegMaxTables];
    JpegHuffmanTable huffman[2][kJpegMaxTables];
    // (the bit reader, 64 bits wide, and the DC predictors live in the scan loop itself)
    // One row segment of samples per component at the component's own
    // resolution (its blocks side by side, planeStride samples a row), and for
    // each pixel column and row of the segment the plane column and row offset
    // that the nearest-neighbour upsampling picks for it.
    int segmentMcus;
    bool sharedPlanes;   // two scan components fill one plane (damaged data)
    int planes[kJpegMaxComponents][kJpegSegmentSamples];
    int planeStride[kJpegMaxComponents];
    int planeColumn[kJpegMaxComponents][kJpegSegmentPixels];
    int planeRowOffset[kJpegMaxComponents][8 * kJpegMaxSamplingFactor];
    bool halfWidthChroma;   // a whole segment's pixels read luma c and chroma c / 2
    // A segment's blocks as the entropy decoder leaves them (quantised, natural
    // order), in decoding order, and what each one is (a BlockKind).
    alignas(64) int16_t coefficients[kJpegSegmentBlocks][64];
    uint8_t blockKinds[kJpegSegmentBlocks];
    // The packed chroma terms of a segment's chroma samples (colour conversion).
    alignas(32) int chromaTerms[3][kJpegSegmentSamples];
};

// How decoded pixels are stored: 3 bytes R, G, B, or one 16-bit RGB565 word in
// the machine's byte order (the game's frame format; the top 5, 6 and 5 bits of
// the same R, G, B bytes).
enum class JpegPixelFormat { kRgb24, kRgb565 };

// Where decoded pixels go.
struct JpegPixels {
    uint8_t* pixels;
    int width;
    int height;
    int pitchBytes;   // distance between rows, at least width x bytes per pixel
    JpegPixelFormat format = JpegPixelFormat::kRgb24;
};

// The ways the decoder can run its dequantisation, inverse DCT and colour
// conversion: plain code, or vector lanes of SSE2 (every x86-64 processor),
// AVX2 or AVX-512. Each gives the same bits; the best one the processor has is
// chosen when the program loads.
enum class JpegPath { kScalar, kSse2, kAvx2, kAvx512 };

// Whether this processor (and this build) can run the path.
bool JpegPathAvailable(JpegPath path);

// Forces a path for tests and benchmarks (an unavailable one falls back to the
// best available below it); returns the previous one. Not thread-safe: call
// before decoding starts.
JpegPath SetJpegPath(JpegPath path);

// Reads the headers only and reports the picture's size. False for anything the
// decoder would reject (not baseline, broken segments, no scan, limits exceeded).
bool ReadJpegSize(const uint8_t* data, size_t length, int* width, int* height);

// Decodes a baseline JPEG into out when the picture's size equals out's.
// Returns 1 when decoded, 0 (nothing written) when data is null, the sizes
// differ or the file is rejected.
int DecodeJpegIntoPixels(const uint8_t* data, size_t length, const JpegPixels& out);

// The same into the pixel memory of a surface of exactly the picture's size:
// 24-bit (red in the lowest byte) or 16-bit RGB565; 0 and nothing written for
// any other surface.
// Lives in dravik_graphics_bg, which brings SDL.
int DecodeJpegInto(const uint8_t* data, size_t length, SDL_Surface* surface);
