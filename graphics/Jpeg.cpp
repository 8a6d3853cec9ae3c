// The background movies' baseline JPEG decoder: one fixed state record, one MCU
// at a time, every length checked before it is read.
//
// Sections, in order:
//   1. Tables and limits         zigzag order, coefficient bound
//   2. Byte reading              bounded big-endian reads from the header area
//   3. Huffman table building    canonical codes, decoding tables
//   4. Header parsing            SOI .. SOS, with the baseline limits enforced
//   5. Bit reader                byte stuffing, markers, zeros past the end
//   6. Block decoding            Huffman symbols, EXTEND, dequantisation
//   7. Inverse DCT               the two-pass integer butterfly (scalar and AVX2)
//   8. Upsampling                nearest-neighbour, as a map from MCU pixels to samples
//   9. Colour conversion         YCbCr to RGB bytes or RGB565, chroma terms once per sample
//  10. Scan decoding             MCU loop and restart intervals
//  11. Entry points
#include "graphics/Jpeg.h"

#include <cstddef>
#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

// The hot helpers of the entropy decoder and the inverse DCT must inline into
// the scan loop for their state to stay in registers.
#if defined(__GNUC__) || defined(__clang__)
#define DRAVIK_JPEG_INLINE __attribute__((always_inline)) inline
#else
#define DRAVIK_JPEG_INLINE inline
#endif

namespace {

// ---------------------------------------------------------------------------
// 0. Path choice
// ---------------------------------------------------------------------------

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define DRAVIK_JPEG_X86 1
#endif

JpegPath BestPath()
{
#if defined(DRAVIK_JPEG_X86)
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
        __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("bmi2")) {
        return JpegPath::kAvx512;
    }
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi2")) {
        return JpegPath::kAvx2;
    }
    return JpegPath::kSse2;
#else
    return JpegPath::kScalar;
#endif
}

// Chosen once, when the program loads; tests switch it.
JpegPath g_path = BestPath();

inline bool UsesSse2() { return g_path >= JpegPath::kSse2; }
inline bool UsesAvx2() { return g_path >= JpegPath::kAvx2; }
inline bool UsesAvx512() { return g_path >= JpegPath::kAvx512; }

// ---------------------------------------------------------------------------
// 1. Tables and limits
// ---------------------------------------------------------------------------

// Natural (row-major) index of the k-th coefficient in coded order.
constexpr uint8_t kZigzag[64] = {
    0,  1,  8,  16, 9,  2,  3,  10,
    17, 24, 32, 25, 18, 11, 4,  5,
    12, 19, 26, 33, 40, 48, 41, 34,
    27, 20, 13, 6,  7,  14, 21, 28,
    35, 42, 49, 56, 57, 50, 43, 36,
    29, 22, 15, 23, 30, 37, 44, 51,
    58, 59, 52, 45, 38, 31, 39, 46,
    53, 60, 61, 54, 47, 55, 62, 63,
};
static_assert(sizeof(kZigzag) == 64, "one entry per coefficient");

// Dequantised coefficients of an 8-bit picture stay within about +-2200; damaged
// data can claim far more. With this bound every product of the inverse DCT stays
// below 2^29 and every sample below 7 x 16383, so the colour conversion fits in
// 32 bits too, and no picture an encoder can produce is touched.
constexpr int kCoefficientLimit = 16383;
// Quantised DC values of real pictures stay within +-2048; the predictor is held
// to this so that a long run of damaged differences cannot overflow it.
constexpr int kPredictorLimit = 1 << 16;

// Markers (the byte after 0xFF).
constexpr uint8_t kMarkerSoi = 0xD8;
constexpr uint8_t kMarkerEoi = 0xD9;
constexpr uint8_t kMarkerSof0 = 0xC0;
constexpr uint8_t kMarkerDht = 0xC4;
constexpr uint8_t kMarkerDqt = 0xDB;
constexpr uint8_t kMarkerDri = 0xDD;
constexpr uint8_t kMarkerSos = 0xDA;

// Frame types other than baseline: extended, progressive, lossless, arithmetic.
bool IsOtherFrameMarker(uint8_t marker)
{
    return marker >= 0xC1 && marker <= 0xCF && marker != kMarkerDht && marker != 0xC8 && marker != 0xCC;
}

bool IsStandaloneMarker(uint8_t marker)
{
    return (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01;
}

// ---------------------------------------------------------------------------
// 2. Byte reading (header area: every read is checked against the end)
// ---------------------------------------------------------------------------

bool ReadU8(JpegDecoder& d, int* value)
{
    if (d.position >= d.length) {
        return false;
    }
    *value = d.data[d.position++];
    return true;
}

bool ReadU16(JpegDecoder& d, int* value)
{
    if (d.position > d.length || d.length - d.position < 2) {
        return false;
    }
    *value = (d.data[d.position] << 8) | d.data[d.position + 1];
    d.position += 2;
    return true;
}

// Reads a segment's length word and checks that the whole segment is present.
// On success *end is the position just past the segment.
bool ReadSegmentLength(JpegDecoder& d, size_t* end)
{
    int lengthBytes = 0;
    if (!ReadU16(d, &lengthBytes) || lengthBytes < 2) {
        return false;
    }
    const size_t remaining = static_cast<size_t>(lengthBytes) - 2;
    if (d.length - d.position < remaining) {
        return false;
    }
    *end = d.position + remaining;
    return true;
}

// ---------------------------------------------------------------------------
// 3. Huffman table building
// ---------------------------------------------------------------------------

// Builds the canonical codes of T.81 Annex C from the 16 length counts and the
// decoding tables. False when the counts describe more codes than fit.
bool BuildHuffmanTable(JpegHuffmanTable& table, const uint8_t counts[16], const uint8_t* values, int valueCount)
{
    std::memset(&table, 0, sizeof(table));
    int index = 0;
    uint32_t code = 0;
    for (int length = 1; length <= 16; ++length) {
        table.valueOffset[length] = index - static_cast<int>(code);
        for (int i = 0; i < counts[length - 1]; ++i) {
            if (code >= (1u << length)) {
                return false;
            }
            table.codes[index] = static_cast<uint16_t>(code);
            table.lengths[index] = static_cast<uint8_t>(length);
            table.values[index] = values[index];
            ++index;
            ++code;
        }
        table.maxCode[length] = counts[length - 1] ? static_cast<int32_t>(code) - 1 : -1;
        code <<= 1;
    }
    table.maxCode[0] = -1;
    table.maxCode[17] = 0x7FFFFFFF;
    table.codeCount = valueCount;
    for (int i = 0; i < valueCount; ++i) {
        const int length = table.lengths[i];
        if (length > kJpegLookaheadBits) {
            break;
        }
        const int shift = kJpegLookaheadBits - length;
        const int first = table.codes[i] << shift;
        const uint16_t entry = static_cast<uint16_t>((length << 8) | table.values[i]);
        for (int fill = 0; fill < (1 << shift); ++fill) {
            table.lookahead[first + fill] = entry;
        }
    }
    return true;
}

// The fast window: a code of length l with a run/size symbol of size s and
// l + s <= kJpegAcFastBits bits decodes, value extended, from one peek of the
// window. An AC symbol of size 0 has the value 0 (sixteen zeros and the like),
// except the end of block, which is marked as such. A DC symbol is a size with
// no run; DC symbols above 15 (damaged tables) are left to the plain path.
constexpr int32_t kAcFastEndOfBlock = 1 << 15;

void BuildFastTable(JpegHuffmanTable& table, bool ac)
{
    std::memset(table.acFast, 0, sizeof(table.acFast));
    for (int i = 0; i < table.codeCount; ++i) {
        const int length = table.lengths[i];
        const int run = table.values[i] >> 4;
        const int size = table.values[i] & 15;
        if (length > kJpegAcFastBits) {
            break;   // lengths ascend: no later code fits the window
        }
        if (length + size > kJpegAcFastBits || (!ac && run != 0)) {
            continue;
        }
        const int spare = kJpegAcFastBits - length - size;
        for (int bits = 0; bits < (1 << size); ++bits) {
            int32_t entry = 0;
            if (ac && table.values[i] == 0) {
                entry = kAcFastEndOfBlock | (length << 5) | length;
            } else {
                const int extended = size == 0 ? 0 : (bits < (1 << (size - 1)) ? bits - (1 << size) + 1 : bits);
                entry = static_cast<int32_t>(static_cast<uint32_t>(extended) << 16) | (run << 10) | (length << 5) |
                        (length + size);
            }
            const int first = ((table.codes[i] << size) | bits) << spare;
            for (int fill = 0; fill < (1 << spare); ++fill) {
                table.acFast[first + fill] = entry;
            }
        }
    }
}

// ---------------------------------------------------------------------------
// 4. Header parsing
// ---------------------------------------------------------------------------

bool ParseFrame(JpegDecoder& d)
{
    size_t end = 0;
    int precision = 0, count = 0;
    if (d.frameComponentCount != 0 || !ReadSegmentLength(d, &end) || !ReadU8(d, &precision) || !ReadU16(d, &d.height) ||
        !ReadU16(d, &d.width) || !ReadU8(d, &count)) {
        return false;
    }
    // 8-bit samples, a known height (no DNL), one to three components.
    if (precision != 8 || d.width == 0 || d.height == 0 || count < 1 || count > kJpegMaxComponents ||
        end - d.position < static_cast<size_t>(3 * count)) {
        return false;
    }
    for (int i = 0; i < count; ++i) {
        JpegFrameComponent& c = d.frameComponents[i];
        int sampling = 0;
        ReadU8(d, &c.id);
        ReadU8(d, &sampling);
        ReadU8(d, &c.quantTable);
        c.hSampling = sampling >> 4;
        c.vSampling = sampling & 15;
        if (c.hSampling < 1 || c.hSampling > kJpegMaxSamplingFactor || c.vSampling < 1 ||
            c.vSampling > kJpegMaxSamplingFactor || c.quantTable >= kJpegMaxTables) {
            return false;
        }
        if (c.hSampling > d.hMax) d.hMax = c.hSampling;
        if (c.vSampling > d.vMax) d.vMax = c.vSampling;
    }
    d.frameComponentCount = count;
    d.position = end;
    return true;
}

bool ParseHuffmanTables(JpegDecoder& d)
{
    size_t end = 0;
    if (!ReadSegmentLength(d, &end)) {
        return false;
    }
    while (d.position < end) {
        if (end - d.position < 17) {
            return false;
        }
        const int classAndNumber = d.data[d.position];
        const int tableClass = classAndNumber >> 4;
        const int number = classAndNumber & 15;
        if (tableClass > 1 || number >= kJpegMaxTables) {
            return false;
        }
        const uint8_t* counts = d.data + d.position + 1;
        int valueCount = 0;
        for (int i = 0; i < 16; ++i) {
            valueCount += counts[i];
        }
        d.position += 17;
        if (valueCount > 256 || end - d.position < static_cast<size_t>(valueCount)) {
            return false;
        }
        JpegHuffmanTable& table = d.huffman[tableClass][number];
        if (!BuildHuffmanTable(table, counts, d.data + d.position, valueCount)) {
            return false;
        }
        BuildFastTable(table, tableClass == 1);
        d.position += valueCount;
    }
    return true;
}

bool ParseQuantTables(JpegDecoder& d)
{
    size_t end = 0;
    if (!ReadSegmentLength(d, &end)) {
        return false;
    }
    while (d.position < end) {
        const int precisionAndNumber = d.data[d.position++];
        const int precision = precisionAndNumber >> 4;
        const int number = precisionAndNumber & 15;
        const size_t bytes = precision == 0 ? 64 : 128;
        if (precision > 1 || number >= kJpegMaxTables || end - d.position < bytes) {
            return false;
        }
        const uint8_t* p = d.data + d.position;
        for (int k = 0; k < 64; ++k) {
            // 16-bit entries are used whole: dropping the low byte would divide
            // every coefficient by 256 and ruin the picture.
            d.quant[number][k] = precision == 0 ? p[k] : (p[2 * k] << 8) | p[2 * k + 1];
        }
        d.quantDefined[number] = true;
        d.position += bytes;
    }
    return true;
}

bool ParseRestartInterval(JpegDecoder& d)
{
    size_t end = 0;
    if (!ReadSegmentLength(d, &end) || end - d.position < 2) {
        return false;
    }
    ReadU16(d, &d.restartIntervalMcus);
    d.position = end;
    return true;
}

bool ParseScan(JpegDecoder& d)
{
    size_t end = 0;
    int count = 0;
    if (d.frameComponentCount == 0 || !ReadSegmentLength(d, &end) || !ReadU8(d, &count)) {
        return false;
    }
    if (count < 1 || count > kJpegMaxComponents || end - d.position != static_cast<size_t>(2 * count + 3)) {
        return false;
    }
    for (int i = 0; i < count; ++i) {
        JpegScanComponent& c = d.scanComponents[i];
        int tables = 0;
        ReadU8(d, &c.id);
        ReadU8(d, &tables);
        c.dcTable = tables >> 4;
        c.acTable = tables & 15;
        if (c.dcTable >= kJpegMaxTables || c.acTable >= kJpegMaxTables) {
            return false;
        }
    }
    // Baseline scans cover the whole spectrum in one pass.
    const uint8_t* p = d.data + d.position;
    if (p[0] != 0 || p[1] != 63 || p[2] != 0) {
        return false;
    }
    d.scanComponentCount = count;
    d.position = end;
    return true;
}

// Parses up to and including the scan header. False when the data holds no
// baseline scan the decoder can take.
bool ParseHeaders(JpegDecoder& d)
{
    for (;;) {
        int byte = 0, marker = 0;
        if (!ReadU8(d, &byte) || byte != 0xFF || !ReadU8(d, &marker)) {
            return false;
        }
        while (marker == 0xFF) {   // fill bytes before a marker
            if (!ReadU8(d, &marker)) {
                return false;
            }
        }
        bool ok = true;
        switch (marker) {
        case kMarkerSoi:
            break;
        case kMarkerEoi:
            return false;
        case kMarkerSof0:
            ok = ParseFrame(d);
            break;
        case kMarkerDht:
            ok = ParseHuffmanTables(d);
            break;
        case kMarkerDqt:
            ok = ParseQuantTables(d);
            break;
        case kMarkerDri:
            ok = ParseRestartInterval(d);
            break;
        case kMarkerSos:
            return ParseScan(d);
        default:
            if (IsOtherFrameMarker(static_cast<uint8_t>(marker))) {
                return false;   // baseline only
            }
            if (!IsStandaloneMarker(static_cast<uint8_t>(marker))) {
                size_t end = 0;
                ok = ReadSegmentLength(d, &end);   // APPn, COM and the like
                d.position = ok ? end : d.position;
            }
            break;
        }
        if (!ok) {
            return false;
        }
    }
}

// ---------------------------------------------------------------------------
// 5. Bit reader
// ---------------------------------------------------------------------------

// The entropy decoder's input: kept in a local of the scan loop, so that its
// fields stay in registers instead of being reloaded after every store of a
// coefficient (which the compiler must otherwise assume could overwrite them).
struct JpegBitReader {
    const uint8_t* data;
    size_t length;
    size_t position;
    uint64_t buffer;
    int count;        // valid bits in buffer (the low ones)
    bool hitMarker;   // the entropy data ran into a marker or the end: zeros follow
};

// Bits one refill guarantees, and the bits a code (16) and its value (15) need
// at most: the buffer is topped up only when fewer than those are left, so each
// refill takes several bytes at once.
constexpr int kJpegFilledBits = 57;
constexpr int kJpegCodeAndValueBits = 31;

// Tops the buffer up to at least 57 bits. A stuffed 0xFF 0x00 gives 0xFF; a
// marker or the end of the data is never consumed, and zeros are fed after it,
// so damaged data decodes as flat blocks instead of reading past the buffer.
// Eight bytes without a 0xFF among them go in at once.
DRAVIK_JPEG_INLINE void FillBits(JpegBitReader& br)
{
    while (br.count < kJpegFilledBits) {
        if (!br.hitMarker && br.length - br.position >= 8 && br.position <= br.length) {
            const uint8_t* p = br.data + br.position;
            uint64_t word = 0;
            for (int i = 0; i < 8; ++i) {
                word = (word << 8) | p[i];
            }
            // A byte of 0xFF makes that byte of ~word zero.
            const uint64_t inverted = ~word;
            if (((inverted - 0x0101010101010101ull) & ~inverted & 0x8080808080808080ull) == 0) {
                const int bytes = (64 - br.count) >> 3;   // 1..8 whole bytes fit
                br.buffer = bytes == 8 ? word : (br.buffer << (8 * bytes)) | (word >> (64 - 8 * bytes));
                br.position += static_cast<size_t>(bytes);
                br.count += 8 * bytes;
                continue;
            }
        }
        uint32_t byte = 0;
        if (!br.hitMarker) {
            if (br.position < br.length) {
                byte = br.data[br.position];
                if (byte != 0xFF) {
                    ++br.position;
                } else if (br.position + 1 < br.length && br.data[br.position + 1] == 0x00) {
                    br.position += 2;
                } else {
                    br.hitMarker = true;
                    byte = 0;
                }
            } else {
                br.hitMarker = true;
            }
        }
        br.buffer = (br.buffer << 8) | byte;
        br.count += 8;
    }
}

inline uint32_t PeekBits(const JpegBitReader& br, int count)
{
    return static_cast<uint32_t>(br.buffer >> (br.count - count)) & ((1u << count) - 1);
}

// Takes count bits (1..16); the buffer must hold them.
inline int TakeBits(JpegBitReader& br, int count)
{
    const uint32_t bits = PeekBits(br, count);
    br.count -= count;
    return static_cast<int>(bits);
}

// After a restart interval: drop the partial byte and step over the RSTn marker.
// Bytes left before it (only in damaged data) are skipped; another marker ends
// the entropy data, and zeros follow.
void RestartBits(JpegBitReader& br)
{
    br.buffer = 0;
    br.count = 0;
    br.hitMarker = false;
    while (br.position + 1 < br.length) {
        if (br.data[br.position] != 0xFF) {
            ++br.position;
            continue;
        }
        const uint8_t next = br.data[br.position + 1];
        if (next == 0x00) {
            br.position += 2;
        } else if (next == 0xFF) {
            ++br.position;
        } else if (next >= 0xD0 && next <= 0xD7) {
            br.position += 2;
            return;
        } else {
            br.hitMarker = true;
            return;
        }
    }
    br.position = br.length;
    br.hitMarker = true;
}

// ---------------------------------------------------------------------------
// 6. Block decoding
// ---------------------------------------------------------------------------

// The next Huffman symbol, or -1 when no code of up to 16 bits matches. The
// buffer must hold 16 bits (FillBits).
DRAVIK_JPEG_INLINE int DecodeSymbol(JpegBitReader& br, const JpegHuffmanTable& table)
{
    const uint16_t entry = table.lookahead[PeekBits(br, kJpegLookaheadBits)];
    if (entry != 0) {
        br.count -= entry >> 8;
        return entry & 0xFF;
    }
    for (int length = kJpegLookaheadBits + 1; length <= 16; ++length) {
        const int32_t code = static_cast<int32_t>(PeekBits(br, length));
        if (code <= table.maxCode[length]) {
            br.count -= length;
            return table.values[code + table.valueOffset[length]];
        }
    }
    return -1;
}

// EXTEND of T.81: s bits as a signed magnitude category. The buffer must hold
// s bits.
DRAVIK_JPEG_INLINE int ReceiveExtend(JpegBitReader& br, int s)
{
    if (s == 0) {
        return 0;
    }
    const int v = TakeBits(br, s);
    return v < (1 << (s - 1)) ? v - (1 << s) + 1 : v;
}

// value x quantiser, held to the coefficient limit (16-bit quantisers make the
// raw product exceed 32 bits).
inline int DequantiseClamped(int value, int quantiser)
{
    const long long v = static_cast<long long>(value) * quantiser;
    return static_cast<int>(v < -kCoefficientLimit ? -kCoefficientLimit : (v > kCoefficientLimit ? kCoefficientLimit : v));
}

// What DecodeBlock found.
enum class BlockKind {
    kFull,      // coefficients beyond the DC one
    kDcOnly,    // only the DC coefficient (the common case of smooth areas)
    kDamaged,   // no DC code matched: the block repeats the previous one
};

// Held to 16 bits, a quantised value dequantises to what it would unheld: a DC
// predictor beyond 32767 times any quantiser from 1 up lies beyond the
// coefficient limit either way, and times 0 it is 0 either way.
inline int16_t HeldTo16Bits(int v)
{
    return static_cast<int16_t>(v < -32767 ? -32767 : (v > 32767 ? 32767 : v));
}

// Decodes one block's quantised coefficients (natural order, the rest
// cleared). A damaged DC code leaves them as they were. One refill serves
// each code and its value; short codes whose value bits follow within the fast
// window come out of one lookup, run, value and all. Nothing is dequantised
// here: that is done for a whole block at once, in vector registers.
DRAVIK_JPEG_INLINE BlockKind DecodeBlock(const JpegDecoder& d, JpegBitReader& br, int scanIndex, int* dcPredictor,
                                         int16_t coefficients[64])
{
    const JpegScanComponent& c = d.scanComponents[scanIndex];
    if (br.count < kJpegCodeAndValueBits) {
        FillBits(br);
    }
    const JpegHuffmanTable& dc = d.huffman[0][c.dcTable];
    const int32_t dcFast = dc.acFast[PeekBits(br, kJpegAcFastBits)];
    int difference = 0;
    if (dcFast != 0) {
        br.count -= dcFast & 31;
        difference = dcFast >> 16;
    } else {
        const int s = DecodeSymbol(br, dc);
        if (s < 0 || s > 15) {
            return BlockKind::kDamaged;
        }
        difference = ReceiveExtend(br, s);
    }
    int predictor = *dcPredictor + difference;
    predictor = predictor < -kPredictorLimit ? -kPredictorLimit : (predictor > kPredictorLimit ? kPredictorLimit : predictor);
    *dcPredictor = predictor;
    // 128 bytes: clearing them all costs less than tracking which were set. In
    // plain vector stores where there are vectors: the compiler's string store
    // for a memset starts too slowly for so few bytes (measured).
#if defined(__SSE2__)
    for (int i = 0; i < 64; i += 8) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(coefficients + i), _mm_setzero_si128());
    }
#else
    std::memset(coefficients, 0, 64 * sizeof(int16_t));
#endif
    bool dcOnly = true;
    coefficients[0] = HeldTo16Bits(predictor);

    const JpegHuffmanTable& ac = d.huffman[1][c.acTable];
    for (int k = 1; k < 64;) {
        if (br.count < kJpegCodeAndValueBits) {
            FillBits(br);
        }
        const int32_t fast = ac.acFast[PeekBits(br, kJpegAcFastBits)];
        int value = 0;
        if (fast != 0) {
            if (fast & kAcFastEndOfBlock) {
                br.count -= fast & 31;
                break;
            }
            const int run = (fast >> 10) & 15;
            if (k + run > 63) {
                br.count -= (fast >> 5) & 31;   // the code is taken, its value is not
                break;                          // a run past the last coefficient: damaged data
            }
            br.count -= fast & 31;
            k += run;
            value = fast >> 16;
        } else {
            const int rs = DecodeSymbol(br, ac);
            if (rs <= 0) {
                break;   // end of block, or a damaged code
            }
            const int run = rs >> 4;
            if (k + run > 63) {
                break;
            }
            k += run;
            value = ReceiveExtend(br, rs & 15);
        }
        // Values of up to 15 bits: 16 bits hold them as they are.
        coefficients[kZigzag[k]] = static_cast<int16_t>(value);
        dcOnly = false;
        ++k;
    }
    return dcOnly ? BlockKind::kDcOnly : BlockKind::kFull;
}

// ---------------------------------------------------------------------------
// 7a. Dequantisation (a whole block at once)
// ---------------------------------------------------------------------------

void DequantisePlain(const int16_t raw[64], const uint16_t quantiser[64], int16_t out[64])
{
    for (int i = 0; i < 64; ++i) {
        out[i] = static_cast<int16_t>(DequantiseClamped(raw[i], quantiser[i]));
    }
}

#if defined(DRAVIK_JPEG_X86)
// The vector forms multiply in signed 16-bit lanes, low and high halves of each
// 32-bit product, then narrow with saturation and hold to the coefficient
// limit: exact while every quantiser is below 32768 (the caller checks).
inline __m128i DequantiseLanesSse2(__m128i raw, __m128i quantiser)
{
    const __m128i low = _mm_mullo_epi16(raw, quantiser);
    const __m128i high = _mm_mulhi_epi16(raw, quantiser);
    const __m128i product = _mm_packs_epi32(_mm_unpacklo_epi16(low, high), _mm_unpackhi_epi16(low, high));
    return _mm_min_epi16(_mm_max_epi16(product, _mm_set1_epi16(-kCoefficientLimit)), _mm_set1_epi16(kCoefficientLimit));
}

void DequantiseSse2(const int16_t raw[64], const uint16_t quantiser[64], int16_t out[64])
{
    for (int i = 0; i < 64; i += 8) {
        const __m128i r = _mm_loadu_si128(reinterpret_cast<const __m128i*>(raw + i));
        const __m128i q = _mm_load_si128(reinterpret_cast<const __m128i*>(quantiser + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), DequantiseLanesSse2(r, q));
    }
}

__attribute__((target("avx2"))) void DequantiseAvx2(const int16_t raw[64], const uint16_t quantiser[64],
                                                     int16_t out[64])
{
    for (int i = 0; i < 64; i += 16) {
        const __m256i r = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(raw + i));
        const __m256i q = _mm256_load_si256(reinterpret_cast<const __m256i*>(quantiser + i));
        const __m256i low = _mm256_mullo_epi16(r, q);
        const __m256i high = _mm256_mulhi_epi16(r, q);
        const __m256i product =
            _mm256_packs_epi32(_mm256_unpacklo_epi16(low, high), _mm256_unpackhi_epi16(low, high));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i),
                            _mm256_min_epi16(_mm256_max_epi16(product, _mm256_set1_epi16(-kCoefficientLimit)),
                                             _mm256_set1_epi16(kCoefficientLimit)));
    }
}

__attribute__((target("avx512f,avx512bw"))) void DequantiseAvx512(const int16_t raw[64],
                                                                 const uint16_t quantiser[64], int16_t out[64])
{
    for (int i = 0; i < 64; i += 32) {
        const __m512i r = _mm512_loadu_si512(raw + i);
        const __m512i q = _mm512_load_si512(quantiser + i);
        const __m512i low = _mm512_mullo_epi16(r, q);
        const __m512i high = _mm512_mulhi_epi16(r, q);
        const __m512i product =
            _mm512_packs_epi32(_mm512_unpacklo_epi16(low, high), _mm512_unpackhi_epi16(low, high));
        _mm512_storeu_si512(out + i, _mm512_min_epi16(_mm512_max_epi16(product, _mm512_set1_epi16(-kCoefficientLimit)),
                                                      _mm512_set1_epi16(kCoefficientLimit)));
    }
}
#endif

// Quantised coefficients times their quantisers (natural order), held to the
// coefficient limit, by the chosen path.
DRAVIK_JPEG_INLINE void DequantiseBlock(const int16_t raw[64], const uint16_t quantiser[64], bool fitsInt16,
                                        int16_t out[64])
{
#if defined(DRAVIK_JPEG_X86)
    if (fitsInt16) {
        if (UsesAvx512()) {
            DequantiseAvx512(raw, quantiser, out);
            return;
        }
        if (UsesAvx2()) {
            DequantiseAvx2(raw, quantiser, out);
            return;
        }
        if (UsesSse2()) {
            DequantiseSse2(raw, quantiser, out);
            return;
        }
    }
#else
    (void)fitsInt16;
#endif
    DequantisePlain(raw, quantiser, out);
}

// ---------------------------------------------------------------------------
// 7. Inverse DCT
// ---------------------------------------------------------------------------

// The butterfly over eight values at in[0], in[stride], ..., scaled by inScale,
// written to out[0], out[stride], ... ("/" truncates toward zero throughout).
template <typename Sample>
DRAVIK_JPEG_INLINE void Butterfly(const Sample* in, int* out, int stride, int inScale)
{
    const int x0 = in[0] * inScale, x1 = in[stride] * inScale, x2 = in[2 * stride] * inScale;
    const int x3 = in[3 * stride] * inScale, x4 = in[4 * stride] * inScale, x5 = in[5 * stride] * inScale;
    const int x6 = in[6 * stride] * inScale, x7 = in[7 * stride] * inScale;
    const int t1 = (x1 * 100 - x7 * 502) / 512;
    const int t2 = (x5 * 426 - x3 * 284) / 512;
    const int t3 = (x3 * 426 + x5 * 284) / 512;
    const int t4 = (x1 * 502 + x7 * 100) / 512;
    const int e0 = ((x0 + x4) * 362) / 512;
    const int e1 = ((x0 - x4) * 362) / 512;
    const int e2 = (x2 * 196 - x6 * 473) / 512;
    const int e3 = (x2 * 473 + x6 * 196) / 512;
    const int a = e0 + e3;
    const int b = e0 - e3;
    const int c = t4 + t3;
    const int dd = t4 - t3;
    const int f = ((dd - (t1 - t2)) * 362) / 512;
    const int g = ((dd + (t1 - t2)) * 362) / 512;
    out[0] = a + c;
    out[stride] = e1 + e2 + g;
    out[2 * stride] = e1 - e2 + f;
    out[3 * stride] = b + (t1 + t2);
    out[4 * stride] = b - (t1 + t2);
    out[5 * stride] = e1 - e2 - f;
    out[6 * stride] = e1 + e2 - g;
    out[7 * stride] = a - c;
}

// v / 16 rounded to nearest, halves away from zero ((v - 8) / 16 for negative
// v, (v + 8) / 16 otherwise), without a branch on the sign: the signs of the
// samples of a block are a coin toss for the branch predictor.
inline int RoundSixteenth(int v)
{
    const int sign = v >> 31;
    const int rounded = (((v ^ sign) - sign) + 8) >> 4;
    return (rounded ^ sign) - sign;
}

// A block with only its DC coefficient: both passes see one non-zero input per
// line, so all 64 samples are the same value.
void InverseDctDcOnly(int dc, int* samples, int outStride)
{
    const int v = RoundSixteenth((((dc * 4 * 362) / 512) * 362) / 512);
    for (int row = 0; row < 8; ++row) {
        int* out = samples + outStride * row;
        for (int k = 0; k < 8; ++k) {
            out[k] = v;
        }
    }
}

// Coefficients to 64 samples around 0 (not level-shifted), written as 8 rows
// of 8 samples, outStride apart. Pass 1 runs the butterfly down each column
// (inputs x 4), pass 2 along each row of the result. A line whose inputs past
// the first are all zero gives eight equal outputs; that is what the butterfly
// yields too, so the short cut changes no result.
void InverseDct(const int16_t coefficients[64], int* samples, int outStride)
{
    int work[64];
    for (int col = 0; col < 8; ++col) {
        const int16_t* in = coefficients + col;
        if ((in[8] | in[16] | in[24] | in[32] | in[40] | in[48] | in[56]) == 0) {
            const int v = (in[0] * 4 * 362) / 512;
            for (int k = 0; k < 8; ++k) {
                work[col + 8 * k] = v;
            }
        } else {
            Butterfly(in, work + col, 8, 4);
        }
    }
    for (int row = 0; row < 8; ++row) {
        int* line = work + 8 * row;
        int* out = samples + outStride * row;
        if ((line[1] | line[2] | line[3] | line[4] | line[5] | line[6] | line[7]) == 0) {
            const int v = RoundSixteenth((line[0] * 362) / 512);
            for (int k = 0; k < 8; ++k) {
                out[k] = v;
            }
        } else {
            Butterfly(line, line, 1, 1);
            for (int k = 0; k < 8; ++k) {
                out[k] = RoundSixteenth(line[k]);
            }
        }
    }
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define DRAVIK_JPEG_AVX2 1

// The same two passes with AVX2, eight lines per instruction: every add,
// multiply and truncating division is the scalar one in each 32-bit lane, so
// the samples are bit for bit those of InverseDct. Used when the processor has
// AVX2 (checked once at run time).
#define DRAVIK_AVX2 __attribute__((target("avx2")))

DRAVIK_AVX2 inline __m256i DivideBy512(__m256i v)
{
    // Truncation toward zero: negative values get 511 added before the shift.
    return _mm256_srai_epi32(_mm256_add_epi32(v, _mm256_and_si256(_mm256_srai_epi32(v, 31), _mm256_set1_epi32(511))), 9);
}

DRAVIK_AVX2 inline __m256i Times(__m256i v, int k)
{
    return _mm256_mullo_epi32(v, _mm256_set1_epi32(k));
}

// The butterfly's last level, from the products t1..t4 and e0..e3 and the
// second-level products f = (d - (t1 - t2)) 362 and g = (d + (t1 - t2)) 362, all
// already divided by 512, to the eight outputs.
DRAVIK_AVX2 inline void ButterflyOutputsAvx2(__m256i t1, __m256i t2, __m256i t3, __m256i t4, __m256i e0,
                                             __m256i e1, __m256i e2, __m256i e3, __m256i f, __m256i g,
                                             __m256i x[8])
{
    const __m256i a = _mm256_add_epi32(e0, e3);
    const __m256i b = _mm256_sub_epi32(e0, e3);
    const __m256i c = _mm256_add_epi32(t4, t3);
    const __m256i s12 = _mm256_add_epi32(t1, t2);
    const __m256i e12p = _mm256_add_epi32(e1, e2);
    const __m256i e12m = _mm256_sub_epi32(e1, e2);
    x[0] = _mm256_add_epi32(a, c);
    x[1] = _mm256_add_epi32(e12p, g);
    x[2] = _mm256_add_epi32(e12m, f);
    x[3] = _mm256_add_epi32(b, s12);
    x[4] = _mm256_sub_epi32(b, s12);
    x[5] = _mm256_sub_epi32(e12m, f);
    x[6] = _mm256_sub_epi32(e12p, g);
    x[7] = _mm256_sub_epi32(a, c);
}

// The butterfly's second half, from the products t1..t4 and e0..e3 (already
// divided by 512) to the eight outputs.
DRAVIK_AVX2 inline void ButterflyTailAvx2(__m256i t1, __m256i t2, __m256i t3, __m256i t4, __m256i e0, __m256i e1,
                                          __m256i e2, __m256i e3, __m256i x[8])
{
    const __m256i d = _mm256_sub_epi32(t4, t3);
    const __m256i t12 = _mm256_sub_epi32(t1, t2);
    const __m256i f = DivideBy512(Times(_mm256_sub_epi32(d, t12), 362));
    const __m256i g = DivideBy512(Times(_mm256_add_epi32(d, t12), 362));
    ButterflyOutputsAvx2(t1, t2, t3, t4, e0, e1, e2, e3, f, g, x);
}

DRAVIK_AVX2 inline void ButterflyAvx2(__m256i x[8])
{
    ButterflyTailAvx2(DivideBy512(_mm256_sub_epi32(Times(x[1], 100), Times(x[7], 502))),
                      DivideBy512(_mm256_sub_epi32(Times(x[5], 426), Times(x[3], 284))),
                      DivideBy512(_mm256_add_epi32(Times(x[3], 426), Times(x[5], 284))),
                      DivideBy512(_mm256_add_epi32(Times(x[1], 502), Times(x[7], 100))),
                      DivideBy512(Times(_mm256_add_epi32(x[0], x[4]), 362)),
                      DivideBy512(Times(_mm256_sub_epi32(x[0], x[4]), 362)),
                      DivideBy512(_mm256_sub_epi32(Times(x[2], 196), Times(x[6], 473))),
                      DivideBy512(_mm256_add_epi32(Times(x[2], 473), Times(x[6], 196))), x);
}

// Two coefficient rows of 16-bit values interleaved, (a[j], b[j]) in 32-bit
// lane j, for _mm256_madd_epi16: lane j then gets a[j] p + b[j] q in 32 bits.
DRAVIK_AVX2 inline __m256i RowPairs(const int16_t* a, const int16_t* b)
{
    const __m128i ra = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a));
    const __m128i rb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b));
    return _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_unpacklo_epi16(ra, rb)), _mm_unpackhi_epi16(ra, rb), 1);
}

DRAVIK_AVX2 inline __m256i PairWeights(int p, int q)
{
    return _mm256_set1_epi32(static_cast<int>((static_cast<uint32_t>(q) << 16) | (static_cast<uint32_t>(p) & 0xFFFF)));
}

// Pass 1's butterfly on the coefficient rows. Its inputs are 4 C, and each
// product pair x_i w + x_j v is C_i (4 w) + C_j (4 v) exactly: the coefficients
// fit 16 bits and so do the weights times 4, and the sums fit 32 bits, so one
// multiply-add per pair gives the scalar products.
DRAVIK_AVX2 inline void ButterflyFirstPassAvx2(const int16_t coefficients[64], __m256i x[8])
{
    const __m256i p04 = RowPairs(coefficients, coefficients + 32);
    const __m256i p26 = RowPairs(coefficients + 16, coefficients + 48);
    const __m256i p17 = RowPairs(coefficients + 8, coefficients + 56);
    const __m256i p53 = RowPairs(coefficients + 40, coefficients + 24);
    ButterflyTailAvx2(DivideBy512(_mm256_madd_epi16(p17, PairWeights(400, -2008))),
                      DivideBy512(_mm256_madd_epi16(p53, PairWeights(1704, -1136))),
                      DivideBy512(_mm256_madd_epi16(p53, PairWeights(1136, 1704))),
                      DivideBy512(_mm256_madd_epi16(p17, PairWeights(2008, 400))),
                      DivideBy512(_mm256_madd_epi16(p04, PairWeights(1448, 1448))),
                      DivideBy512(_mm256_madd_epi16(p04, PairWeights(1448, -1448))),
                      DivideBy512(_mm256_madd_epi16(p26, PairWeights(784, -1892))),
                      DivideBy512(_mm256_madd_epi16(p26, PairWeights(1892, 784))), x);
}

DRAVIK_AVX2 inline void Transpose8x8(__m256i r[8])
{
    const __m256i t0 = _mm256_unpacklo_epi32(r[0], r[1]), t1 = _mm256_unpackhi_epi32(r[0], r[1]);
    const __m256i t2 = _mm256_unpacklo_epi32(r[2], r[3]), t3 = _mm256_unpackhi_epi32(r[2], r[3]);
    const __m256i t4 = _mm256_unpacklo_epi32(r[4], r[5]), t5 = _mm256_unpackhi_epi32(r[4], r[5]);
    const __m256i t6 = _mm256_unpacklo_epi32(r[6], r[7]), t7 = _mm256_unpackhi_epi32(r[6], r[7]);
    const __m256i u0 = _mm256_unpacklo_epi64(t0, t2), u1 = _mm256_unpackhi_epi64(t0, t2);
    const __m256i u2 = _mm256_unpacklo_epi64(t1, t3), u3 = _mm256_unpackhi_epi64(t1, t3);
    const __m256i u4 = _mm256_unpacklo_epi64(t4, t6), u5 = _mm256_unpackhi_epi64(t4, t6);
    const __m256i u6 = _mm256_unpacklo_epi64(t5, t7), u7 = _mm256_unpackhi_epi64(t5, t7);
    r[0] = _mm256_permute2x128_si256(u0, u4, 0x20);
    r[1] = _mm256_permute2x128_si256(u1, u5, 0x20);
    r[2] = _mm256_permute2x128_si256(u2, u6, 0x20);
    r[3] = _mm256_permute2x128_si256(u3, u7, 0x20);
    r[4] = _mm256_permute2x128_si256(u0, u4, 0x31);
    r[5] = _mm256_permute2x128_si256(u1, u5, 0x31);
    r[6] = _mm256_permute2x128_si256(u2, u6, 0x31);
    r[7] = _mm256_permute2x128_si256(u3, u7, 0x31);
}

// Pass 2 in 16-bit lanes takes pass 1 results of magnitude up to this. The
// products of one value pair then fit 32 bits with room to spare, and so do the
// second-level terms t4 - t3 and t1 - t2 fit 16 bits: |t1|, |t4| <= 602 M / 512
// and |t2|, |t3| <= 710 M / 512, so each difference stays within 32759.
constexpr int kNarrowPassLimit = 12784;

// Pass 1's rows narrowed to 16 bits, two rows a register: rows[r] holds row r in
// its low half and row r + 4 in its high half. False (rows unusable) when a value
// lies beyond kNarrowPassLimit; the saturating narrowing keeps such a value
// beyond it, and the unsigned maximum of the magnitudes sees -32768 as 32768.
DRAVIK_AVX2 inline bool NarrowRows(const __m256i x[8], __m256i rows[4])
{
    __m256i largest = _mm256_setzero_si256();
    for (int r = 0; r < 4; ++r) {
        rows[r] = _mm256_permute4x64_epi64(_mm256_packs_epi32(x[r], x[r + 4]), 0xD8);
        largest = _mm256_max_epu16(largest, _mm256_abs_epi16(rows[r]));
    }
    const __m256i beyond = _mm256_subs_epu16(largest, _mm256_set1_epi16(kNarrowPassLimit));
    return _mm256_testz_si256(beyond, beyond) != 0;
}

// Pass 2's butterfly on the narrowed rows: each row's values regrouped as the
// pairs (1, 7), (5, 3), (0, 4), (2, 6), then gathered so that lane r of pairs[j]
// is pair j of row r, and one multiply-add per product pair gives in each
// 32-bit lane exactly the scalar x_i w + x_j v. The two products of the second
// level, (d -+ (t1 - t2)) 362, come the same way from the pair (d, t1 - t2). On
// return x[k] holds, lane r, the k-th value of row r, as ButterflyAvx2 leaves it.
DRAVIK_AVX2 inline void ButterflySecondPassNarrowAvx2(__m256i rows[4], __m256i x[8])
{
    const __m256i regroup = _mm256_setr_epi8(2, 3, 14, 15, 10, 11, 6, 7, 0, 1, 8, 9, 4, 5, 12, 13,
                                             2, 3, 14, 15, 10, 11, 6, 7, 0, 1, 8, 9, 4, 5, 12, 13);
    for (int r = 0; r < 4; ++r) {
        rows[r] = _mm256_shuffle_epi8(rows[r], regroup);
    }
    const __m256i a = _mm256_unpacklo_epi32(rows[0], rows[1]), b = _mm256_unpackhi_epi32(rows[0], rows[1]);
    const __m256i c = _mm256_unpacklo_epi32(rows[2], rows[3]), e = _mm256_unpackhi_epi32(rows[2], rows[3]);
    const __m256i p17 = _mm256_unpacklo_epi64(a, c), p53 = _mm256_unpackhi_epi64(a, c);
    const __m256i p04 = _mm256_unpacklo_epi64(b, e), p26 = _mm256_unpackhi_epi64(b, e);
    const __m256i t1 = DivideBy512(_mm256_madd_epi16(p17, PairWeights(100, -502)));
    const __m256i t2 = DivideBy512(_mm256_madd_epi16(p53, PairWeights(426, -284)));
    const __m256i t3 = DivideBy512(_mm256_madd_epi16(p53, PairWeights(284, 426)));
    const __m256i t4 = DivideBy512(_mm256_madd_epi16(p17, PairWeights(502, 100)));
    const __m256i e0 = DivideBy512(_mm256_madd_epi16(p04, PairWeights(362, 362)));
    const __m256i e1 = DivideBy512(_mm256_madd_epi16(p04, PairWeights(362, -362)));
    const __m256i e2 = DivideBy512(_mm256_madd_epi16(p26, PairWeights(196, -473)));
    const __m256i e3 = DivideBy512(_mm256_madd_epi16(p26, PairWeights(473, 196)));
    const __m256i td = _mm256_sub_epi32(t4, t3);
    const __m256i t12 = _mm256_sub_epi32(t1, t2);
    const __m256i pdt = _mm256_blend_epi16(td, _mm256_slli_epi32(t12, 16), 0xAA);
    const __m256i f = DivideBy512(_mm256_madd_epi16(pdt, PairWeights(362, -362)));
    const __m256i g = DivideBy512(_mm256_madd_epi16(pdt, PairWeights(362, 362)));
    ButterflyOutputsAvx2(t1, t2, t3, t4, e0, e1, e2, e3, f, g, x);
}

// The second half of InverseDctAvx2: pass 2 on pass 1's rows x, rounding, the
// eight rows of samples stored.
DRAVIK_AVX2 inline void InverseDctTailAvx2(__m256i x[8], int* samples, int outStride)
{
    __m256i rows[4];
    if (NarrowRows(x, rows)) {
        ButterflySecondPassNarrowAvx2(rows, x);
    } else {
        Transpose8x8(x);
        ButterflyAvx2(x);
    }
    Transpose8x8(x);
    const __m256i eight = _mm256_set1_epi32(8);
    for (int r = 0; r < 8; ++r) {
        const __m256i sign = _mm256_srai_epi32(x[r], 31);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(samples + outStride * r),
                            _mm256_srai_epi32(_mm256_add_epi32(_mm256_add_epi32(x[r], eight), sign), 4));
    }
}

// Two blocks at once, their steps interleaved so that the processor works on
// one while the other waits for its results (the same bits as two calls).
DRAVIK_AVX2 void InverseDctPairAvx2(const int16_t* a, int* samplesA, int strideA, const int16_t* b, int* samplesB,
                                    int strideB)
{
    __m256i xa[8], xb[8];
    ButterflyFirstPassAvx2(a, xa);
    ButterflyFirstPassAvx2(b, xb);
    __m256i rowsA[4], rowsB[4];
    const bool narrowA = NarrowRows(xa, rowsA);
    const bool narrowB = NarrowRows(xb, rowsB);
    if (narrowA && narrowB) {
        ButterflySecondPassNarrowAvx2(rowsA, xa);
        ButterflySecondPassNarrowAvx2(rowsB, xb);
        Transpose8x8(xa);
        Transpose8x8(xb);
        const __m256i eight = _mm256_set1_epi32(8);
        for (int r = 0; r < 8; ++r) {
            const __m256i signA = _mm256_srai_epi32(xa[r], 31);
            const __m256i signB = _mm256_srai_epi32(xb[r], 31);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(samplesA + strideA * r),
                                _mm256_srai_epi32(_mm256_add_epi32(_mm256_add_epi32(xa[r], eight), signA), 4));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(samplesB + strideB * r),
                                _mm256_srai_epi32(_mm256_add_epi32(_mm256_add_epi32(xb[r], eight), signB), 4));
        }
        return;
    }
    InverseDctTailAvx2(xa, samplesA, strideA);
    InverseDctTailAvx2(xb, samplesB, strideB);
}

DRAVIK_AVX2 void InverseDctAvx2(const int16_t coefficients[64], int* samples, int outStride)
{
    __m256i x[8];
    // Pass 1: lane j is column j; x[k] is row k of the result.
    ButterflyFirstPassAvx2(coefficients, x);
    // Pass 2 on the rows, lane r being row r and x[k] its k-th value: in 16-bit
    // lanes when pass 1's results are small enough (nearly every block of a
    // picture), else in 32-bit lanes.
    __m256i rows[4];
    if (NarrowRows(x, rows)) {
        ButterflySecondPassNarrowAvx2(rows, x);
    } else {
        Transpose8x8(x);
        ButterflyAvx2(x);
    }
    Transpose8x8(x);
    const __m256i eight = _mm256_set1_epi32(8);
    for (int r = 0; r < 8; ++r) {
        // RoundSixteenth in each lane, halves away from zero: (v + 8) >> 4 for
        // v >= 0 and (v + 7) >> 4, which is -((-v + 8) >> 4), for v < 0.
        const __m256i sign = _mm256_srai_epi32(x[r], 31);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(samples + outStride * r),
                            _mm256_srai_epi32(_mm256_add_epi32(_mm256_add_epi32(x[r], eight), sign), 4));
    }
}

#endif

// The inverse DCT the scan loop calls: the vector form when the processor has it.
DRAVIK_JPEG_INLINE void InverseDctBlock(const int16_t coefficients[64], int* samples, int outStride)
{
#if defined(DRAVIK_JPEG_AVX2)
    if (UsesAvx2()) {
        InverseDctAvx2(coefficients, samples, outStride);
        return;
    }
#endif
    InverseDct(coefficients, samples, outStride);
}

// ---------------------------------------------------------------------------
// 8. Upsampling
// ---------------------------------------------------------------------------

// Nearest-neighbour upsampling as a lookup: block (h, v) of a component with
// H x V blocks covers the MCU rectangle x from mcuWidth h / H to
// mcuWidth (h + 1) / H (likewise y), and MCU pixel (x, y) inside it takes the
// block sample (8 (y - y0) / (y1 - y0), 8 (x - x0) / (x1 - x0)). The blocks
// stay in the segment's plane at their own resolution, each MCU's 8 H columns
// after the last one's; these tables say which sample each pixel of the
// segment reads, so no upsampled copy is ever written.
void BuildUpsamplingMap(JpegDecoder& d, int plane, int hBlocks, int vBlocks)
{
    int mcuColumn[8 * kJpegMaxSamplingFactor];
    for (int h = 0; h < hBlocks; ++h) {
        const int x0 = d.mcuWidth * h / hBlocks, x1 = d.mcuWidth * (h + 1) / hBlocks;
        for (int x = x0; x < x1; ++x) {
            mcuColumn[x] = 8 * h + 8 * (x - x0) / (x1 - x0);
        }
    }
    const int stride = d.segmentMcus * 8 * hBlocks;
    d.planeStride[plane] = stride;
    const int pixels = d.segmentMcus * d.mcuWidth;
    for (int x = 0, mcu = 0; x < pixels; x += d.mcuWidth, mcu += 8 * hBlocks) {
        for (int c = 0; c < d.mcuWidth; ++c) {
            d.planeColumn[plane][x + c] = mcu + mcuColumn[c];
        }
    }
    for (int v = 0; v < vBlocks; ++v) {
        const int y0 = d.mcuHeight * v / vBlocks, y1 = d.mcuHeight * (v + 1) / vBlocks;
        for (int y = y0; y < y1; ++y) {
            d.planeRowOffset[plane][y] = (8 * v + 8 * (y - y0) / (y1 - y0)) * stride;
        }
    }
}

// A plane no scan component fills: one sample of 0 (neutral, the samples are
// not level-shifted) that every pixel reads.
void ClearAbsentPlane(JpegDecoder& d, int plane)
{
    d.planes[plane][0] = 0;
    d.planeStride[plane] = 0;
    std::memset(d.planeColumn[plane], 0, sizeof(int) * static_cast<size_t>(d.segmentMcus * d.mcuWidth));
    std::memset(d.planeRowOffset[plane], 0, sizeof(d.planeRowOffset[plane]));
}

// True when pixel c reads luma sample c and chroma sample c / 2 for every
// column of the segment: the common 4:2:0 and 4:2:2 layouts.
bool IsHalfWidthChroma(const int* yColumn, const int* chromaColumn, int columns)
{
    for (int c = 0; c < columns; ++c) {
        if (yColumn[c] != c || chromaColumn[c] != c / 2) {
            return false;
        }
    }
    return true;
}

// ---------------------------------------------------------------------------
// 9. Colour conversion
// ---------------------------------------------------------------------------

// The conversion, per pixel, with Y, Cb, Cr around 0 and "/" truncating
// toward zero:
//   R = (4096 Y + 5742 Cr) / 4096 + 128
//   G = (4096 Y - 1410 Cb - 2925 Cr) / 4096 + 128
//   B = (4096 Y + 7257 Cb - 4 Cr) / 4096 + 128
// Red and blue are the game's fixed-point rows; green is the standard one with
// its Cb term (G = Y - 0.344136 Cb - 0.714136 Cr), which keeps greys, skin
// tones and strong blues true where a Cr-only green would tint them.
// A chroma sample shared by several pixels is converted once: its term X
// splits as 4096 q + r (q = floor(X / 4096), 0 <= r < 4096), so the sum is
// 4096 (Y + q) + r, which is negative exactly when Y + q is; the truncated
// quotient is then Y + q, plus 1 when that is negative and r is not 0. Each
// term is kept packed as 2q + (r != 0).
inline int PackedTerm(int x)
{
    return (x >> 12) * 2 + ((x & 4095) != 0 ? 1 : 0);
}

struct ChromaOffsets {
    int red;     // packed terms (PackedTerm)
    int green;
    int blue;
};

inline ChromaOffsets OffsetsOf(int cb, int cr)
{
    return {PackedTerm(5742 * cr), PackedTerm(-1410 * cb - 2925 * cr), PackedTerm(7257 * cb - 4 * cr)};
}

inline uint8_t ClampByte(int v)
{
    if (static_cast<unsigned>(v) > 255u) {
        v = v < 0 ? 0 : 255;
    }
    return static_cast<uint8_t>(v);
}

// One colour of one pixel: luma plus a packed chroma term. With t = Y + q,
// (2 Y + packed) / 2 = (2 t + (r != 0)) / 2 truncates to t, or to t + 1 when t
// is negative and r is not 0: the quotient above.
inline uint8_t Channel(int y, int packed)
{
    return ClampByte((2 * y + packed) / 2 + 128);
}

// Stores one pixel at column c of an output row: three bytes R, G, B, or one
// RGB565 word holding the top 5, 6 and 5 bits of each (what SDL's blit of the
// three bytes to the game's 16-bit frame keeps).
template <bool k565>
DRAVIK_JPEG_INLINE void PutPixel(uint8_t* row, int c, uint8_t r, uint8_t g, uint8_t b)
{
    if (k565) {
        const uint16_t v = static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
        std::memcpy(row + 2 * c, &v, 2);
    } else {
        row[3 * c] = r;
        row[3 * c + 1] = g;
        row[3 * c + 2] = b;
    }
}

// One row of a picture whose three planes share one layout: pixels c0..end.
template <bool k565>
void ConvertRowSameLayout(const int* yRow, const int* cbRow, const int* crRow, uint8_t* dst, int c0, int end)
{
    for (int c = c0; c < end; ++c) {
        const int y = yRow[c];
        const ChromaOffsets o = OffsetsOf(cbRow[c], crRow[c]);
        PutPixel<k565>(dst, c, Channel(y, o.red), Channel(y, o.green), Channel(y, o.blue));
    }
}

#if defined(DRAVIK_JPEG_AVX2)
// Eight pixels c..c+7 of a row from the channel values in r, g, b (0..255 in
// each 32-bit lane), stored whole: 24 bytes, or eight RGB565 words.
template <bool k565>
DRAVIK_AVX2 inline void StorePixels8(uint8_t* row, int c, __m256i r, __m256i g, __m256i b)
{
    if (k565) {
        const __m256i v = _mm256_or_si256(
            _mm256_or_si256(_mm256_slli_epi32(_mm256_srli_epi32(r, 3), 11), _mm256_slli_epi32(_mm256_srli_epi32(g, 2), 5)),
            _mm256_srli_epi32(b, 3));
        // Words 0..3 sit in the low half of each 128-bit lane.
        const __m256i words = _mm256_permute4x64_epi64(_mm256_packus_epi32(v, v), 0x08);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + 2 * c), _mm256_castsi256_si128(words));
        return;
    }
    // Per 128-bit lane (pixels 0..3, then 4..7): bytes r0..r3 g0..g3 b0..b3,
    // shuffled to r0 g0 b0 r1 ... b3, then the two 12-byte runs joined.
    const __m256i bytes = _mm256_packus_epi16(_mm256_packs_epi32(r, g), _mm256_packs_epi32(b, b));
    const __m256i order = _mm256_setr_epi8(0, 4, 8, 1, 5, 9, 2, 6, 10, 3, 7, 11, -1, -1, -1, -1,
                                           0, 4, 8, 1, 5, 9, 2, 6, 10, 3, 7, 11, -1, -1, -1, -1);
    const __m256i packed = _mm256_shuffle_epi8(bytes, order);
    const __m128i low = _mm256_castsi256_si128(packed);
    const __m128i high = _mm256_extracti128_si256(packed, 1);
    uint8_t* p = row + 3 * c;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm_or_si128(low, _mm_slli_si128(high, 12)));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p + 16), _mm_srli_si128(high, 4));
}

// Channel in each lane, as the formula stands: (4096 Y + x) / 4096 + 128, the
// division truncating (a negative sum gets 4095 added before the shift),
// clamped to a byte; y4096 is 4096 Y.
DRAVIK_AVX2 inline __m256i ChannelAvx2(__m256i y4096, __m256i x)
{
    const __m256i sum = _mm256_add_epi32(y4096, x);
    const __m256i bias = _mm256_srli_epi32(_mm256_srai_epi32(sum, 31), 20);
    const __m256i t = _mm256_add_epi32(_mm256_srai_epi32(_mm256_add_epi32(sum, bias), 12), _mm256_set1_epi32(128));
    return _mm256_max_epi32(_mm256_min_epi32(t, _mm256_set1_epi32(255)), _mm256_setzero_si256());
}

// The same row, eight pixels per step with the arithmetic of Channel in
// each lane; the remainder goes through the plain loop.
template <bool k565>
DRAVIK_AVX2 void ConvertRowSameLayoutAvx2(const int* yRow, const int* cbRow, const int* crRow, uint8_t* dst,
                                          int columns)
{
    int c = 0;
    for (; c + 8 <= columns; c += 8) {
        const __m256i y = _mm256_slli_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(yRow + c)), 12);
        const __m256i cb = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(cbRow + c));
        const __m256i cr = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(crRow + c));
        const __m256i r = ChannelAvx2(y, Times(cr, 5742));
        const __m256i g = ChannelAvx2(y, _mm256_add_epi32(Times(cb, -1410), Times(cr, -2925)));
        const __m256i b = ChannelAvx2(y, _mm256_sub_epi32(Times(cb, 7257), Times(cr, 4)));
        StorePixels8<k565>(dst, c, r, g, b);
    }
    ConvertRowSameLayout<k565>(yRow, cbRow, crRow, dst, c, columns);
}
#endif

// The packed chroma terms of each chroma sample of an MCU, when Cb and Cr
// share one layout.
struct ChromaTerms {
    const int* red;
    const int* green;
    const int* blue;
};

// One row of pixels c0..end whose chroma comes from the shared terms: pixel c
// reads luma yRow[yColumn[c]] and the terms at chromaRow + chromaColumn[c].
template <bool k565>
void ConvertRowSharedChroma(const int* yRow, const int* yColumn, const ChromaTerms& terms, int chromaRow,
                            const int* chromaColumn, uint8_t* dst, int c0, int end)
{
    for (int c = c0; c < end; ++c) {
        const int y = yRow[yColumn[c]];
        const int k = chromaRow + chromaColumn[c];
        PutPixel<k565>(dst, c, Channel(y, terms.red[k]), Channel(y, terms.green[k]), Channel(y, terms.blue[k]));
    }
}

#if defined(DRAVIK_JPEG_AVX2)
// Channel in each lane: (2 Y + packed) / 2 + 128, the division truncating
// (a negative numerator gets 1 added before the shift), clamped to a byte.
DRAVIK_AVX2 inline __m256i PackedChannelAvx2(__m256i doubleY, __m256i packed)
{
    const __m256i n = _mm256_add_epi32(doubleY, packed);
    const __m256i q = _mm256_srai_epi32(_mm256_add_epi32(n, _mm256_srli_epi32(n, 31)), 1);
    const __m256i t = _mm256_add_epi32(q, _mm256_set1_epi32(128));
    return _mm256_max_epi32(_mm256_min_epi32(t, _mm256_set1_epi32(255)), _mm256_setzero_si256());
}

// Four terms from t, each twice: t[0], t[0], t[1], t[1], ..., t[3], t[3].
DRAVIK_AVX2 inline __m256i Doubled(const int* t)
{
    const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t));
    return _mm256_permutevar8x32_epi32(_mm256_castsi128_si256(four), _mm256_setr_epi32(0, 0, 1, 1, 2, 2, 3, 3));
}

// PackedTerm in each lane: (x >> 12) x 2 + (x & 4095 != 0).
DRAVIK_AVX2 inline __m256i PackedTermAvx2(__m256i x)
{
    const __m256i q2 = _mm256_slli_epi32(_mm256_srai_epi32(x, 12), 1);
    const __m256i zero = _mm256_cmpeq_epi32(_mm256_and_si256(x, _mm256_set1_epi32(4095)), _mm256_setzero_si256());
    return _mm256_add_epi32(q2, _mm256_andnot_si256(zero, _mm256_set1_epi32(1)));
}

// OffsetsOf for eight chroma samples at a time; returns how many samples are
// done (the rest, fewer than eight, go through the plain code).
DRAVIK_AVX2 int ChromaTermsAvx2(const int* cbPlane, const int* crPlane, int samples, int* red, int* green, int* blue,
                                int* largest)
{
    int i = 0;
    __m256i big = _mm256_setzero_si256();
    for (; i + 8 <= samples; i += 8) {
        const __m256i cb = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(cbPlane + i));
        const __m256i cr = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(crPlane + i));
        const __m256i r = PackedTermAvx2(Times(cr, 5742));
        const __m256i g = PackedTermAvx2(_mm256_add_epi32(Times(cb, -1410), Times(cr, -2925)));
        const __m256i b = PackedTermAvx2(_mm256_sub_epi32(Times(cb, 7257), Times(cr, 4)));
        _mm256_store_si256(reinterpret_cast<__m256i*>(red + i), r);
        _mm256_store_si256(reinterpret_cast<__m256i*>(green + i), g);
        _mm256_store_si256(reinterpret_cast<__m256i*>(blue + i), b);
        big = _mm256_max_epi32(big, _mm256_max_epi32(_mm256_abs_epi32(r), _mm256_max_epi32(_mm256_abs_epi32(g), _mm256_abs_epi32(b))));
    }
    alignas(32) int lanes[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(lanes), big);
    *largest = 0;
    for (int lane : lanes) {
        *largest = lane > *largest ? lane : *largest;
    }
    return i;
}

// The same row for half-width chroma, eight pixels per step: eight luma
// samples and four terms of each colour, each term doubled across its two
// pixels; the remainder goes through the plain loop.
// Sixteen pixels c..c+15 from their channels (0..255 in 16-bit lanes, in
// pixel order), stored whole: 48 bytes, or sixteen RGB565 words.
template <bool k565>
DRAVIK_AVX2 inline void StorePixels16(uint8_t* row, int c, __m256i r, __m256i g, __m256i b)
{
    if (k565) {
        const __m256i v = _mm256_or_si256(
            _mm256_or_si256(_mm256_slli_epi16(_mm256_srli_epi16(r, 3), 11), _mm256_slli_epi16(_mm256_srli_epi16(g, 2), 5)),
            _mm256_srli_epi16(b, 3));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + 2 * c), v);
        return;
    }
    // Per 128-bit lane (pixels 0..7, then 8..15): bytes r0..r7 g0..g7 and b0..b7.
    const __m256i rg = _mm256_packus_epi16(r, g);
    const __m256i bb = _mm256_packus_epi16(b, b);
    const __m256i firstRg = _mm256_setr_epi8(0, 8, -1, 1, 9, -1, 2, 10, -1, 3, 11, -1, 4, 12, -1, 5,
                                             0, 8, -1, 1, 9, -1, 2, 10, -1, 3, 11, -1, 4, 12, -1, 5);
    const __m256i firstB = _mm256_setr_epi8(-1, -1, 0, -1, -1, 1, -1, -1, 2, -1, -1, 3, -1, -1, 4, -1,
                                            -1, -1, 0, -1, -1, 1, -1, -1, 2, -1, -1, 3, -1, -1, 4, -1);
    const __m256i restRg = _mm256_setr_epi8(13, -1, 6, 14, -1, 7, 15, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                            13, -1, 6, 14, -1, 7, 15, -1, -1, -1, -1, -1, -1, -1, -1, -1);
    const __m256i restB = _mm256_setr_epi8(-1, 5, -1, -1, 6, -1, -1, 7, -1, -1, -1, -1, -1, -1, -1, -1,
                                           -1, 5, -1, -1, 6, -1, -1, 7, -1, -1, -1, -1, -1, -1, -1, -1);
    const __m256i first = _mm256_or_si256(_mm256_shuffle_epi8(rg, firstRg), _mm256_shuffle_epi8(bb, firstB));
    const __m256i rest = _mm256_or_si256(_mm256_shuffle_epi8(rg, restRg), _mm256_shuffle_epi8(bb, restB));
    uint8_t* p = row + 3 * c;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm256_castsi256_si128(first));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p + 16), _mm256_castsi256_si128(rest));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 24), _mm256_extracti128_si256(first, 1));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p + 40), _mm256_extracti128_si256(rest, 1));
}

// PackedChannelAvx2 in 16-bit lanes; exact while 2 Y + packed fits 16 bits.
DRAVIK_AVX2 inline __m256i NarrowChannel(__m256i doubleY, const int* terms)
{
    const __m256i t = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(terms));
    const __m256i packed = _mm256_packs_epi32(t, t);   // per lane: 4 terms twice
    const __m256i n = _mm256_add_epi16(doubleY, _mm256_unpacklo_epi16(packed, packed));
    const __m256i q = _mm256_srai_epi16(_mm256_add_epi16(n, _mm256_srli_epi16(n, 15)), 1);
    const __m256i v = _mm256_add_epi16(q, _mm256_set1_epi16(128));
    return _mm256_max_epi16(_mm256_min_epi16(v, _mm256_set1_epi16(255)), _mm256_setzero_si256());
}

// Largest |Y| of a row's first `columns` samples, sixteen at a time (the rest: 0).
DRAVIK_AVX2 inline int LargestLuma16(const int* yRow, int columns)
{
    __m256i big = _mm256_setzero_si256();
    for (int c = 0; c + 16 <= columns; c += 16) {
        big = _mm256_max_epi32(big, _mm256_abs_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(yRow + c))));
        big = _mm256_max_epi32(big, _mm256_abs_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(yRow + c + 8))));
    }
    alignas(32) int lanes[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(lanes), big);
    int largest = 0;
    for (int lane : lanes) {
        largest = lane > largest ? lane : largest;
    }
    return largest;
}

template <bool k565>
DRAVIK_AVX2 void ConvertRowHalfChromaAvx2(const int* yRow, const int* yColumn, const ChromaTerms& terms,
                                          int chromaRow, const int* chromaColumn, uint8_t* dst, int columns,
                                          bool narrow, int c = 0)
{
    // Samples of real pictures stay far inside 16 bits: with |Y| < 8192 and
    // terms below 16384 in magnitude (narrow), 2 Y + packed fits, and sixteen
    // pixels go in one step of 16-bit lanes.
    if (narrow) {
        for (; c + 16 <= columns; c += 16) {
            const __m256i pair = _mm256_packs_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(yRow + c)),
                                                    _mm256_loadu_si256(reinterpret_cast<const __m256i*>(yRow + c + 8)));
            const __m256i y16 = _mm256_permute4x64_epi64(pair, 0xD8);
            const __m256i doubleY = _mm256_add_epi16(y16, y16);
            const int k = chromaRow + c / 2;
            StorePixels16<k565>(dst, c, NarrowChannel(doubleY, terms.red + k), NarrowChannel(doubleY, terms.green + k),
                                NarrowChannel(doubleY, terms.blue + k));
        }
    }
    for (; c + 8 <= columns; c += 8) {
        const __m256i doubleY = _mm256_slli_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(yRow + c)), 1);
        const int k = chromaRow + c / 2;
        StorePixels8<k565>(dst, c, PackedChannelAvx2(doubleY, Doubled(terms.red + k)),
                           PackedChannelAvx2(doubleY, Doubled(terms.green + k)),
                           PackedChannelAvx2(doubleY, Doubled(terms.blue + k)));
    }
    ConvertRowSharedChroma<k565>(yRow, yColumn, terms, chromaRow, chromaColumn, dst, c, columns);
}
#endif

#if defined(DRAVIK_JPEG_AVX2)
#define DRAVIK_AVX512 __attribute__((target("avx2,avx512f,avx512bw,avx512vl")))
// GCC's AVX-512 intrinsics fill the unused operand of their masked forms with
// an undefined value, which its own flow analysis then reports.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

// ChannelAvx2 in sixteen lanes.
DRAVIK_AVX512 inline __m512i ChannelAvx512(__m512i y4096, __m512i x)
{
    const __m512i sum = _mm512_add_epi32(y4096, x);
    const __m512i bias = _mm512_srli_epi32(_mm512_srai_epi32(sum, 31), 20);
    const __m512i t = _mm512_add_epi32(_mm512_srai_epi32(_mm512_add_epi32(sum, bias), 12), _mm512_set1_epi32(128));
    return _mm512_max_epi32(_mm512_min_epi32(t, _mm512_set1_epi32(255)), _mm512_setzero_si512());
}

DRAVIK_AVX512 inline __m512i Times512(__m512i v, int k)
{
    return _mm512_mullo_epi32(v, _mm512_set1_epi32(k));
}

// ConvertRowSameLayoutAvx2 sixteen pixels a step: the same lane arithmetic,
// the channels narrowed to 16 bits for the sixteen-pixel store.
template <bool k565>
DRAVIK_AVX512 void ConvertRowSameLayoutAvx512(const int* yRow, const int* cbRow, const int* crRow, uint8_t* dst,
                                              int columns)
{
    int c = 0;
    for (; c + 16 <= columns; c += 16) {
        const __m512i y = _mm512_slli_epi32(_mm512_loadu_si512(yRow + c), 12);
        const __m512i cb = _mm512_loadu_si512(cbRow + c);
        const __m512i cr = _mm512_loadu_si512(crRow + c);
        const __m512i r = ChannelAvx512(y, Times512(cr, 5742));
        const __m512i g = ChannelAvx512(y, _mm512_add_epi32(Times512(cb, -1410), Times512(cr, -2925)));
        const __m512i b = ChannelAvx512(y, _mm512_sub_epi32(Times512(cb, 7257), Times512(cr, 4)));
        StorePixels16<k565>(dst, c, _mm512_cvtepi32_epi16(r), _mm512_cvtepi32_epi16(g), _mm512_cvtepi32_epi16(b));
    }
    ConvertRowSameLayoutAvx2<k565>(yRow + c, cbRow + c, crRow + c, dst + c * (k565 ? 2 : 3), columns - c);
}

// NarrowChannel for 32 pixels from their sixteen terms (each doubled).
DRAVIK_AVX512 inline __m512i NarrowChannel512(__m512i doubleY, const int* terms)
{
    const __m512i pairs = _mm512_set_epi16(15, 15, 14, 14, 13, 13, 12, 12, 11, 11, 10, 10, 9, 9, 8, 8,
                                           7, 7, 6, 6, 5, 5, 4, 4, 3, 3, 2, 2, 1, 1, 0, 0);
    const __m256i t = _mm512_cvtsepi32_epi16(_mm512_loadu_si512(terms));
    const __m512i doubled = _mm512_permutexvar_epi16(pairs, _mm512_castsi256_si512(t));
    const __m512i n = _mm512_add_epi16(doubleY, doubled);
    const __m512i q = _mm512_srai_epi16(_mm512_add_epi16(n, _mm512_srli_epi16(n, 15)), 1);
    const __m512i v = _mm512_add_epi16(q, _mm512_set1_epi16(128));
    return _mm512_max_epi16(_mm512_min_epi16(v, _mm512_set1_epi16(255)), _mm512_setzero_si512());
}

// ConvertRowHalfChromaAvx2 with thirty-two pixels a step in 16-bit lanes.
template <bool k565>
DRAVIK_AVX512 void ConvertRowHalfChromaAvx512(const int* yRow, const int* yColumn, const ChromaTerms& terms,
                                              int chromaRow, const int* chromaColumn, uint8_t* dst, int columns,
                                              bool narrow)
{
    int c = 0;
    if (narrow) {
        for (; c + 32 <= columns; c += 32) {
            const __m256i low = _mm512_cvtsepi32_epi16(_mm512_loadu_si512(yRow + c));
            const __m256i high = _mm512_cvtsepi32_epi16(_mm512_loadu_si512(yRow + c + 16));
            const __m512i y16 = _mm512_inserti64x4(_mm512_castsi256_si512(low), high, 1);
            const __m512i doubleY = _mm512_add_epi16(y16, y16);
            const int k = chromaRow + c / 2;
            const __m512i r = NarrowChannel512(doubleY, terms.red + k);
            const __m512i g = NarrowChannel512(doubleY, terms.green + k);
            const __m512i b = NarrowChannel512(doubleY, terms.blue + k);
            StorePixels16<k565>(dst, c, _mm512_castsi512_si256(r), _mm512_castsi512_si256(g), _mm512_castsi512_si256(b));
            StorePixels16<k565>(dst, c + 16, _mm512_extracti64x4_epi64(r, 1), _mm512_extracti64x4_epi64(g, 1),
                                _mm512_extracti64x4_epi64(b, 1));
        }
    }
    ConvertRowHalfChromaAvx2<k565>(yRow, yColumn, terms, chromaRow, chromaColumn, dst, columns, narrow, c);
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
#endif

// chromaSamples value for a scan whose three planes have one layout.
constexpr int kJpegSameLayout = -1;

// Writes rows x columns pixels of the current row segment at (x0, y0), whole
// rows at a time.
template <bool k565>
void ConvertSegment(JpegDecoder& d, const JpegPixels& out, int x0, int y0, int rows, int columns, int chromaSamples)
{
    constexpr int kBytesPerPixel = k565 ? 2 : 3;
    const int* yColumn = d.planeColumn[0];
    const int* cbColumn = d.planeColumn[1];
    const int* crColumn = d.planeColumn[2];
    auto rowAt = [&](int r) {
        return out.pixels + static_cast<size_t>(y0 + r) * out.pitchBytes + static_cast<size_t>(x0) * kBytesPerPixel;
    };
    if (chromaSamples == kJpegSameLayout) {
        // Y, Cb and Cr all at full resolution (4:4:4): no lookups at all.
        const int stride = d.planeStride[0];
        for (int r = 0; r < rows; ++r) {
            uint8_t* dst = rowAt(r);
            const int* yRow = d.planes[0] + r * stride;
            const int* cbRow = d.planes[1] + r * stride;
            const int* crRow = d.planes[2] + r * stride;
#if defined(DRAVIK_JPEG_AVX2)
            if (UsesAvx512()) {
                ConvertRowSameLayoutAvx512<k565>(yRow, cbRow, crRow, dst, columns);
                continue;
            }
            if (UsesAvx2()) {
                ConvertRowSameLayoutAvx2<k565>(yRow, cbRow, crRow, dst, columns);
                continue;
            }
#endif
            ConvertRowSameLayout<k565>(yRow, cbRow, crRow, dst, 0, columns);
        }
        return;
    }
    if (chromaSamples > 0) {
        // Cb and Cr share one layout: convert each chroma sample once.
        int* red = d.chromaTerms[0];
        int* green = d.chromaTerms[1];
        int* blue = d.chromaTerms[2];
        int i = 0;
        int largestTerm = 0;
#if defined(DRAVIK_JPEG_AVX2)
        if (UsesAvx2()) {
            i = ChromaTermsAvx2(d.planes[1], d.planes[2], chromaSamples, red, green, blue, &largestTerm);
        }
#endif
        for (; i < chromaSamples; ++i) {
            const ChromaOffsets o = OffsetsOf(d.planes[1][i], d.planes[2][i]);
            red[i] = o.red;
            green[i] = o.green;
            blue[i] = o.blue;
            const int terms[3] = {o.red, o.green, o.blue};
            for (int t : terms) {
                largestTerm = t > largestTerm ? t : (-t > largestTerm ? -t : largestTerm);
            }
        }
        const ChromaTerms terms = {red, green, blue};
#if defined(DRAVIK_JPEG_AVX2)
        // Whole segments share one answer, worked out once per scan.
        const bool halfWidth = UsesAvx2() && d.halfWidthChroma;
#endif
        for (int r = 0; r < rows; ++r) {
            uint8_t* dst = rowAt(r);
            const int* yRow = d.planes[0] + d.planeRowOffset[0][r];
            const int chromaRow = d.planeRowOffset[1][r];
#if defined(DRAVIK_JPEG_AVX2)
            if (halfWidth) {
                const bool narrow = largestTerm < 16384 && LargestLuma16(yRow, columns) < 8192;
                if (UsesAvx512()) {
                    ConvertRowHalfChromaAvx512<k565>(yRow, yColumn, terms, chromaRow, cbColumn, dst, columns, narrow);
                } else {
                    ConvertRowHalfChromaAvx2<k565>(yRow, yColumn, terms, chromaRow, cbColumn, dst, columns, narrow);
                }
                continue;
            }
#endif
            ConvertRowSharedChroma<k565>(yRow, yColumn, terms, chromaRow, cbColumn, dst, 0, columns);
        }
        return;
    }
    for (int r = 0; r < rows; ++r) {
        uint8_t* dst = rowAt(r);
        const int* yRow = d.planes[0] + d.planeRowOffset[0][r];
        const int* cbRow = d.planes[1] + d.planeRowOffset[1][r];
        const int* crRow = d.planes[2] + d.planeRowOffset[2][r];
        for (int c = 0; c < columns; ++c) {
            const int y = yRow[yColumn[c]];
            const ChromaOffsets o = OffsetsOf(cbRow[cbColumn[c]], crRow[crColumn[c]]);
            PutPixel<k565>(dst, c, Channel(y, o.red), Channel(y, o.green), Channel(y, o.blue));
        }
    }
}

// ---------------------------------------------------------------------------
// 10. Scan decoding
// ---------------------------------------------------------------------------

// Matches the scan to the frame and sets the MCU size. The sampling factors a
// scan component carries are its block counts within one MCU; a scan of a
// single component is not interleaved, so its MCU is one block (spread over
// the pixels that block covers). planeOf receives each scan component's plane:
// its frame index, so Y, Cb and Cr land in planes 0, 1, 2 in any scan order.
bool PrepareScan(JpegDecoder& d, int planeOf[kJpegMaxComponents], int* chromaSamples)
{
    for (int i = 0; i < d.scanComponentCount; ++i) {
        JpegScanComponent& s = d.scanComponents[i];
        int match = -1;
        for (int f = 0; f < d.frameComponentCount; ++f) {
            if (d.frameComponents[f].id == s.id) {
                match = f;
                break;
            }
        }
        if (match < 0) {
            return false;
        }
        planeOf[i] = match;
        s.hSampling = d.frameComponents[match].hSampling;
        s.vSampling = d.frameComponents[match].vSampling;
        s.quantTable = d.frameComponents[match].quantTable;
        // Tables the file never defined: nothing sensible to decode with.
        if (!d.quantDefined[s.quantTable] || d.huffman[0][s.dcTable].codeCount == 0 ||
            d.huffman[1][s.acTable].codeCount == 0) {
            return false;
        }
    }
    for (int t = 0; t < kJpegMaxTables; ++t) {
        bool fits = true;
        for (int k = 0; k < 64; ++k) {
            d.quantNatural[t][kZigzag[k]] = static_cast<uint16_t>(d.quant[t][k]);
            fits = fits && d.quant[t][k] < 32768;
        }
        d.quantFitsInt16[t] = fits;
    }
    if (d.scanComponentCount == 1) {
        JpegScanComponent& s = d.scanComponents[0];
        d.mcuWidth = 8 * d.hMax / s.hSampling;
        d.mcuHeight = 8 * d.vMax / s.vSampling;
        s.hSampling = 1;
        s.vSampling = 1;
    } else {
        d.mcuWidth = 8 * d.hMax;
        d.mcuHeight = 8 * d.vMax;
    }
    // A row segment holds as many MCUs as the planes have room for.
    const int mcuColumns = (d.width + d.mcuWidth - 1) / d.mcuWidth;
    const int roomMcus = kJpegSegmentSamples / (d.mcuWidth * d.mcuHeight);
    d.segmentMcus = mcuColumns < roomMcus ? mcuColumns : roomMcus;
    // A damaged scan can name one frame component twice, so that two of its
    // components share a plane: then each MCU is decoded by itself and its
    // blocks written in order, the later one over the earlier.
    d.sharedPlanes = false;
    for (int i = 0; i < d.scanComponentCount; ++i) {
        for (int j = i + 1; j < d.scanComponentCount; ++j) {
            d.sharedPlanes = d.sharedPlanes || planeOf[i] == planeOf[j];
        }
    }
    if (d.sharedPlanes) {
        d.segmentMcus = 1;
    }
    // Planes of components this scan does not carry hold 0 (and every pixel
    // reads their first sample): the samples are not level-shifted, so 0 is
    // neutral chroma and a grey picture comes out grey.
    bool carried[kJpegMaxComponents] = {};
    for (int i = 0; i < d.scanComponentCount; ++i) {
        carried[planeOf[i]] = true;
    }
    for (int p = 0; p < kJpegMaxComponents; ++p) {
        if (!carried[p]) {
            ClearAbsentPlane(d, p);
        }
    }
    // Samples per chroma plane when Cb and Cr are laid out alike (both absent:
    // one neutral sample), else 0 and the conversion reads them pixel by pixel.
    int chromaBlocks[2] = {0, 0};
    bool lumaFull = false;
    for (int i = 0; i < d.scanComponentCount; ++i) {
        const JpegScanComponent& s = d.scanComponents[i];
        BuildUpsamplingMap(d, planeOf[i], s.hSampling, s.vSampling);
        if (planeOf[i] == 0) {
            lumaFull = 8 * s.hSampling == d.mcuWidth && 8 * s.vSampling == d.mcuHeight;
        }
        if (planeOf[i] == 1 || planeOf[i] == 2) {
            chromaBlocks[planeOf[i] - 1] = s.hSampling * 16 + s.vSampling;
        }
    }
    d.halfWidthChroma = IsHalfWidthChroma(d.planeColumn[0], d.planeColumn[1], d.segmentMcus * d.mcuWidth);
    *chromaSamples = 0;
    if (chromaBlocks[0] == chromaBlocks[1]) {
        const int perMcu = chromaBlocks[0] == 0 ? 0 : 64 * (chromaBlocks[0] >> 4) * (chromaBlocks[0] & 15);
        *chromaSamples = perMcu == 0 ? 1 : perMcu * d.segmentMcus;
        // Chroma planes as large as the MCU (and so Y too): one layout for all.
        if (d.scanComponentCount == 3 && lumaFull && perMcu == d.mcuWidth * d.mcuHeight) {
            *chromaSamples = kJpegSameLayout;
        }
    }
    return true;
}

// The blocks of one MCU, in the order the scan holds them: each scan
// component's V rows of H blocks. Calls visit(scan index, v, h).
template <typename Visit>
DRAVIK_JPEG_INLINE void ForEachBlockOfMcu(const JpegDecoder& d, Visit visit)
{
    for (int i = 0; i < d.scanComponentCount; ++i) {
        const int hBlocks = d.scanComponents[i].hSampling;
        const int vBlocks = d.scanComponents[i].vSampling;
        for (int v = 0; v < vBlocks; ++v) {
            for (int h = 0; h < hBlocks; ++h) {
                visit(i, v, h);
            }
        }
    }
}

// The last block as the transform took it: a block whose DC code is damaged
// repeats it (the first such block of a picture, a block of zeros).
struct TransformCarry {
    alignas(64) int16_t dequantised[64] = {};
    bool dcOnly = true;
    int dc = 0;
};

// Dequantises and transforms the blocks of mcus MCUs of a segment into the
// segment's planes. First, in decoding order (which a damaged block needs, to
// repeat the block before it): blocks with a DC coefficient only are filled
// at once, the others dequantised in place and listed; then the listed blocks
// are transformed, two at a time where the processor has the lanes for it.
void TransformSegment(JpegDecoder& d, const int planeOf[kJpegMaxComponents], int mcus, TransformCarry& carry)
{
    int* target[kJpegSegmentBlocks];
    int targetStride[kJpegSegmentBlocks];
    int full[kJpegSegmentBlocks];
    int fullCount = 0;
    int lastFull = -1;
    int block = 0;
    for (int m = 0; m < mcus; ++m) {
        ForEachBlockOfMcu(d, [&](int i, int v, int h) {
            const JpegScanComponent& c = d.scanComponents[i];
            const uint16_t* quantiser = d.quantNatural[c.quantTable];
            const int stride = d.segmentMcus * 8 * c.hSampling;
            int* samples = d.planes[planeOf[i]] + 8 * v * stride + 8 * (m * c.hSampling + h);
            int16_t* coefficients = d.coefficients[block];
            const BlockKind kind = static_cast<BlockKind>(d.blockKinds[block]);
            if (kind == BlockKind::kDcOnly) {
                carry.dc = DequantiseClamped(coefficients[0], quantiser[0]);
                carry.dcOnly = true;
            } else if (kind == BlockKind::kFull) {
                DequantiseBlock(coefficients, quantiser, d.quantFitsInt16[c.quantTable], coefficients);
                carry.dcOnly = false;
            } else if (!carry.dcOnly) {
                std::memcpy(coefficients, lastFull >= 0 ? d.coefficients[lastFull] : carry.dequantised,
                            sizeof(carry.dequantised));
            }
            if (carry.dcOnly) {
                InverseDctDcOnly(carry.dc, samples, stride);
            } else if (d.sharedPlanes) {
                lastFull = block;
                InverseDctBlock(coefficients, samples, stride);
            } else {
                lastFull = block;
                target[block] = samples;
                targetStride[block] = stride;
                full[fullCount++] = block;
            }
            ++block;
        });
    }
    if (lastFull >= 0) {
        std::memcpy(carry.dequantised, d.coefficients[lastFull], sizeof(carry.dequantised));
    }
    int k = 0;
#if defined(DRAVIK_JPEG_AVX2)
    if (UsesAvx2()) {
        for (; k + 2 <= fullCount; k += 2) {
            const int a = full[k], b = full[k + 1];
            InverseDctPairAvx2(d.coefficients[a], target[a], targetStride[a], d.coefficients[b], target[b],
                               targetStride[b]);
        }
    }
#endif
    for (; k < fullCount; ++k) {
        const int a = full[k];
        InverseDctBlock(d.coefficients[a], target[a], targetStride[a]);
    }
}

// The scan as a pipeline of row segments: the entropy decoder fills a
// segment's blocks with quantised coefficients (restart intervals counted in
// MCUs as they pass), then the blocks are dequantised and transformed into
// the planes, then whole rows are converted to pixels.
DRAVIK_JPEG_INLINE void DecodeScanRows(JpegDecoder& d, const JpegPixels& out, const int planeOf[kJpegMaxComponents],
                                       int chromaSamples)
{
    const int mcuColumns = (d.width + d.mcuWidth - 1) / d.mcuWidth;
    const int mcuRows = (d.height + d.mcuHeight - 1) / d.mcuHeight;
    const long long mcuTotal = static_cast<long long>(mcuColumns) * mcuRows;
    TransformCarry carry;
    int dcPredictors[kJpegMaxComponents] = {};
    JpegBitReader br = {d.data, d.length, d.position, 0, 0, false};
    int mcuCounter = 0;
    long long mcuIndex = 0;
    for (int row = 0; row < mcuRows; ++row) {
        for (int column = 0; column < mcuColumns; column += d.segmentMcus) {
            const int mcus = mcuColumns - column < d.segmentMcus ? mcuColumns - column : d.segmentMcus;
            int block = 0;
            for (int m = 0; m < mcus; ++m) {
                // The blocks in the order of ForEachBlockOfMcu, written out so that
                // the entropy decoder inlines into this loop.
                for (int i = 0; i < d.scanComponentCount; ++i) {
                    const int blocks = d.scanComponents[i].hSampling * d.scanComponents[i].vSampling;
                    for (int k = 0; k < blocks; ++k) {
                        d.blockKinds[block] =
                            static_cast<uint8_t>(DecodeBlock(d, br, i, &dcPredictors[i], d.coefficients[block]));
                        ++block;
                    }
                }
                ++mcuIndex;
                if (d.restartIntervalMcus > 0 && ++mcuCounter == d.restartIntervalMcus) {
                    mcuCounter = 0;
                    if (mcuIndex < mcuTotal) {
                        for (int& p : dcPredictors) {
                            p = 0;
                        }
                        RestartBits(br);
                    }
                }
            }
            TransformSegment(d, planeOf, mcus, carry);
            const int x0 = d.mcuWidth * column;
            const int y0 = d.mcuHeight * row;
            const int rows = d.height - y0 < d.mcuHeight ? d.height - y0 : d.mcuHeight;
            const int columns = d.width - x0 < mcus * d.mcuWidth ? d.width - x0 : mcus * d.mcuWidth;
            if (out.format == JpegPixelFormat::kRgb565) {
                ConvertSegment<true>(d, out, x0, y0, rows, columns, chromaSamples);
            } else {
                ConvertSegment<false>(d, out, x0, y0, rows, columns, chromaSamples);
            }
        }
    }
}

void DecodeScanPlain(JpegDecoder& d, const JpegPixels& out, const int planeOf[kJpegMaxComponents], int chromaSamples)
{
    DecodeScanRows(d, out, planeOf, chromaSamples);
}

#if defined(DRAVIK_JPEG_X86)
// The same loop compiled for processors with BMI2 (every one with AVX2): the
// bit reader's shifts by a variable count and its masks take one instruction.
__attribute__((target("avx2,bmi,bmi2"))) void DecodeScanBmi2(JpegDecoder& d, const JpegPixels& out,
                                                              const int planeOf[kJpegMaxComponents],
                                                              int chromaSamples)
{
    DecodeScanRows(d, out, planeOf, chromaSamples);
}
#endif

void DecodeScan(JpegDecoder& d, const JpegPixels& out, const int planeOf[kJpegMaxComponents], int chromaSamples)
{
#if defined(DRAVIK_JPEG_X86)
    if (UsesAvx2()) {
        DecodeScanBmi2(d, out, planeOf, chromaSamples);
        return;
    }
#endif
    DecodeScanPlain(d, out, planeOf, chromaSamples);
}

int BytesPerPixelOf(JpegPixelFormat format)
{
    return format == JpegPixelFormat::kRgb565 ? 2 : 3;
}

// Clears everything but the segment buffers, which every decode writes
// before it reads them.
void ResetDecoder(JpegDecoder& d, const uint8_t* data, size_t length)
{
    std::memset(&d, 0, offsetof(JpegDecoder, planes));
    d.data = data;
    d.length = length;
}

JpegDecoder& ThreadDecoder()
{
    static thread_local JpegDecoder d;
    return d;
}

}  // namespace

// ---------------------------------------------------------------------------
// 11. Entry points
// ---------------------------------------------------------------------------

bool JpegPathAvailable(JpegPath path)
{
    return path <= BestPath();
}

JpegPath SetJpegPath(JpegPath path)
{
    const JpegPath previous = g_path;
    const JpegPath best = BestPath();
    g_path = path <= best ? path : best;
    return previous;
}

bool ReadJpegSize(const uint8_t* data, size_t length, int* width, int* height)
{
    if (data == nullptr) {
        return false;
    }
    JpegDecoder& d = ThreadDecoder();
    ResetDecoder(d, data, length);
    if (!ParseHeaders(d)) {
        return false;
    }
    *width = d.width;
    *height = d.height;
    return true;
}

int DecodeJpegIntoPixels(const uint8_t* data, size_t length, const JpegPixels& out)
{
    if (data == nullptr || out.pixels == nullptr) {
        return 0;
    }
    // About 130 KB of tables, blocks and planes: kept off the stack, one per thread.
    JpegDecoder& d = ThreadDecoder();
    ResetDecoder(d, data, length);
    int planeOf[kJpegMaxComponents] = {};
    int chromaSamples = 0;
    if (!ParseHeaders(d) || d.width != out.width || d.height != out.height ||
        out.pitchBytes < out.width * BytesPerPixelOf(out.format) || !PrepareScan(d, planeOf, &chromaSamples)) {
        return 0;
    }
    DecodeScan(d, out, planeOf, chromaSamples);
    return 1;
}
