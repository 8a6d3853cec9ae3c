// The JPEG decoder against libjpeg-turbo on generated pictures, and its
// behaviour on wrong sizes, other coding processes and damaged files.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "graphics/Jpeg.h"
#include "tests/graphics/jpeg_corpus.h"
#include "tests/graphics/jpeg_paths.h"

namespace {

using jpegtest::EncodeOptions;

// Our decode into a tight RGB buffer of the picture's size; empty when rejected.
std::vector<uint8_t> DecodeOurs(const std::vector<uint8_t>& jpeg, int width, int height)
{
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 3, 0);
    JpegPixels out{pixels.data(), width, height, width * 3};
    if (DecodeJpegIntoPixels(jpeg.data(), jpeg.size(), out) != 1) {
        return {};
    }
    return pixels;
}

// The same into RGB565 words, two bytes each; empty when rejected.
std::vector<uint8_t> DecodeOurs565(const std::vector<uint8_t>& jpeg, int width, int height)
{
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 2, 0);
    JpegPixels out{pixels.data(), width, height, width * 2, JpegPixelFormat::kRgb565};
    if (DecodeJpegIntoPixels(jpeg.data(), jpeg.size(), out) != 1) {
        return {};
    }
    return pixels;
}

// RGB bytes reduced to the RGB565 words the 16-bit output must hold.
std::vector<uint8_t> TopBits565(const std::vector<uint8_t>& rgb)
{
    std::vector<uint8_t> words;
    for (size_t i = 0; i + 2 < rgb.size(); i += 3) {
        const uint16_t w = uint16_t(((rgb[i] >> 3) << 11) | ((rgb[i + 1] >> 2) << 5) | (rgb[i + 2] >> 3));
        words.push_back(uint8_t(w & 0xFF));
        words.push_back(uint8_t(w >> 8));
    }
    return words;
}

struct CorpusCase {
    const char* name;
    EncodeOptions options;
};

EncodeOptions Options(int width, int height, int components, int lumaH, int lumaV, int restartMcus = 0)
{
    EncodeOptions o;
    o.width = width;
    o.height = height;
    o.components = components;
    o.lumaH = lumaH;
    o.lumaV = lumaV;
    o.restartMcus = restartMcus;
    return o;
}

std::vector<CorpusCase> Corpus()
{
    std::vector<CorpusCase> cases = {
        {"baseline_444", Options(64, 48, 3, 1, 1)},
        {"baseline_422", Options(64, 48, 3, 2, 1)},
        {"baseline_420", Options(64, 48, 3, 2, 2)},
        {"background_size_420", Options(320, 120, 3, 2, 2)},
        {"greyscale", Options(40, 24, 1, 1, 1)},
        {"greyscale_with_2x2_factors", Options(40, 24, 1, 2, 2)},
        {"baseline_411", Options(64, 32, 3, 4, 1)},
        {"baseline_440", Options(40, 48, 3, 1, 2)},
        {"luma_3x2_chroma_1x1", Options(50, 30, 3, 3, 2)},
        {"odd_size_444", Options(13, 9, 3, 1, 1)},
        {"odd_size_422", Options(50, 17, 3, 2, 1)},
        {"odd_size_420", Options(37, 23, 3, 2, 2)},
        {"single_pixel_420", Options(1, 1, 3, 2, 2)},
        {"odd_size_grey", Options(21, 11, 1, 1, 1)},
        {"restart_every_mcu_420", Options(48, 40, 3, 2, 2, 1)},
        {"restart_every_3_mcus_444", Options(61, 30, 3, 1, 1, 3)},
        {"restart_every_7_mcus_422", Options(64, 48, 3, 2, 1, 7)},
        {"restart_grey", Options(40, 40, 1, 1, 1, 2)},
    };
    EncodeOptions markers = Options(64, 48, 3, 2, 2);
    markers.appSegment = true;
    markers.comments = {"made by the dravik tests", std::string(300, 'x')};
    cases.push_back({"app_and_com_segments", markers});
    EncodeOptions lowQuality = Options(64, 48, 3, 2, 2);
    lowQuality.quality = 20;
    cases.push_back({"low_quality_large_coefficients", lowQuality});
    return cases;
}

TEST(JpegDecoder, DecodesTheGeneratedCorpusLikeLibjpegTurbo)
{
    for (const CorpusCase& c : Corpus()) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> jpeg = jpegtest::EncodePattern(c.options);
        int width = 0, height = 0;
        ASSERT_TRUE(ReadJpegSize(jpeg.data(), jpeg.size(), &width, &height));
        EXPECT_EQ(width, c.options.width);
        EXPECT_EQ(height, c.options.height);

        const std::vector<uint8_t> ours = DecodeOurs(jpeg, width, height);
        ASSERT_FALSE(ours.empty());
        int refWidth = 0, refHeight = 0;
        // Same upsampling as ours (replication), so the comparison measures the
        // entropy decoding, the inverse DCT and the colour conversion.
        const std::vector<uint8_t> reference = jpegtest::ReferenceDecodeRgb(jpeg, &refWidth, &refHeight, false);
        EXPECT_GE(jpegtest::Psnr(ours, reference), 36.0);
    }
}

// The same file with every quantiser q of its (widened, so 16-bit) tables
// replaced by change(q).
std::vector<uint8_t> ChangedQuantisers(const std::vector<uint8_t>& jpeg, int (*change)(int))
{
    std::vector<uint8_t> out = jpegtest::WidenQuantTables(jpeg);
    size_t i = 2;
    while (i + 4 <= out.size() && out[i] == 0xFF && out[i + 1] != 0xDA) {
        const size_t length = (size_t(out[i + 2]) << 8) | out[i + 3];
        if (out[i + 1] == 0xDB) {
            for (size_t p = i + 4; p + 129 <= i + 2 + length; p += 129) {
                for (int k = 0; k < 64; ++k) {
                    const int q = change((out[p + 1 + 2 * k] << 8) | out[p + 2 + 2 * k]);
                    out[p + 1 + 2 * k] = uint8_t(q >> 8);
                    out[p + 2 + 2 * k] = uint8_t(q);
                }
            }
        }
        i += 2 + length;
    }
    return out;
}

TEST(JpegDecoder, EveryVectorPathGivesThePixelsOfThePlainOne)
{
    std::vector<CorpusCase> cases = Corpus();
    cases.push_back({"extreme_quantisers_420", Options(64, 48, 3, 2, 2)});
    cases.push_back({"raised_quantisers_444", Options(64, 48, 3, 1, 1)});
    for (const CorpusCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = c.name;
        std::vector<uint8_t> jpeg = jpegtest::EncodePattern(c.options);
        // Quantisers past 32000: the coefficients hit their limit and the samples
        // leave the range of real pictures, so the vector paths must take their
        // wide arithmetic throughout.
        if (name.rfind("extreme", 0) == 0) jpeg = ChangedQuantisers(jpeg, [](int q) { return 0x7F00 | q; });
        // Quantisers raised twelvefold: the transform's intermediate values straddle the
        // bound up to which the vector path narrows them, block by block.
        if (name.rfind("raised", 0) == 0) jpeg = ChangedQuantisers(jpeg, [](int q) { return q * 12; });
        const JpegPath previous = SetJpegPath(JpegPath::kScalar);
        const std::vector<uint8_t> plain = DecodeOurs(jpeg, c.options.width, c.options.height);
        const std::vector<uint8_t> plain565 = DecodeOurs565(jpeg, c.options.width, c.options.height);
        ASSERT_FALSE(plain.empty());
        // The 16-bit output is the top bits of the same bytes, on every path.
        EXPECT_EQ(plain565, TopBits565(plain));
        for (JpegPath path : jpegtest::AvailablePaths()) {
            SCOPED_TRACE(jpegtest::PathName(path));
            SetJpegPath(path);
            EXPECT_EQ(DecodeOurs(jpeg, c.options.width, c.options.height), plain);
            EXPECT_EQ(DecodeOurs565(jpeg, c.options.width, c.options.height), plain565);
        }
        SetJpegPath(previous);
    }
}

TEST(JpegDecoder, GreyPicturesComeOutGrey)
{
    const std::vector<uint8_t> jpeg = jpegtest::EncodePattern(Options(24, 16, 1, 1, 1));
    const std::vector<uint8_t> ours = DecodeOurs(jpeg, 24, 16);
    ASSERT_FALSE(ours.empty());
    for (size_t i = 0; i < ours.size(); i += 3) {
        ASSERT_EQ(ours[i], ours[i + 1]) << "pixel " << i / 3;
        ASSERT_EQ(ours[i], ours[i + 2]) << "pixel " << i / 3;
    }
}

// The green row with its Cb term: a saturated blue keeps its green low, where a
// Cr-only green would lift it by about 0.344 x (Cb - 128).
TEST(JpegDecoder, KeepsTheGreenOfStrongBlueAndYellowTrue)
{
    struct FlatCase {
        uint8_t r, g, b;
    };
    for (const FlatCase& c : {FlatCase{20, 40, 230}, FlatCase{230, 220, 20}, FlatCase{128, 128, 128}}) {
        EncodeOptions o = Options(16, 16, 3, 1, 1);
        o.quality = 100;
        const std::vector<uint8_t> jpeg = jpegtest::Encode(jpegtest::MakeFlat(16, 16, c.r, c.g, c.b), o);
        const std::vector<uint8_t> ours = DecodeOurs(jpeg, 16, 16);
        ASSERT_FALSE(ours.empty());
        EXPECT_NEAR(ours[0], c.r, 3);
        EXPECT_NEAR(ours[1], c.g, 3);
        EXPECT_NEAR(ours[2], c.b, 3);
    }
}

// A hand-made baseline picture of flat, DC-only blocks, so that the exact
// colour arithmetic shows in every pixel: all quantisers 1, a DC table with the
// categories 0 and 5 (codes 0 and 1), an AC table holding only the end of block
// (code 0). A DC value must be 0 or of magnitude 16..31. lumaFactor 1 gives an
// 8 x 8 4:4:4 picture, 2 a 16 x 16 4:2:0 one.
std::vector<uint8_t> FlatDcPicture(int dcY, int dcCb, int dcCr, int lumaFactor)
{
    const int size = 8 * lumaFactor;
    const uint8_t factors = static_cast<uint8_t>(lumaFactor * 16 + lumaFactor);
    std::vector<uint8_t> f = {0xFF, 0xD8, 0xFF, 0xDB, 0x00, 0x43, 0x00};
    f.insert(f.end(), 64, 1);
    const std::vector<uint8_t> frame = {0xFF, 0xC0, 0x00, 0x11, 0x08, 0x00, uint8_t(size), 0x00, uint8_t(size), 0x03,
                                        0x01, factors, 0x00, 0x02, 0x11, 0x00, 0x03, 0x11, 0x00};
    f.insert(f.end(), frame.begin(), frame.end());
    std::vector<uint8_t> dht = {0xFF, 0xC4, 0x00, 0x27, 0x00, 2};
    dht.insert(dht.end(), 15, 0);
    dht.insert(dht.end(), {0, 5, 0x10, 1});
    dht.insert(dht.end(), 15, 0);
    dht.push_back(0x00);
    f.insert(f.end(), dht.begin(), dht.end());
    f.insert(f.end(), {0xFF, 0xDA, 0x00, 0x0C, 0x03, 0x01, 0x00, 0x02, 0x00, 0x03, 0x00, 0x00, 0x3F, 0x00});

    uint32_t bits = 0;
    int count = 0;
    auto put = [&](uint32_t value, int n) {
        bits = (bits << n) | value;
        count += n;
        while (count >= 8) {
            const uint8_t byte = uint8_t(bits >> (count - 8));
            f.push_back(byte);
            if (byte == 0xFF) {
                f.push_back(0x00);
            }
            count -= 8;
        }
    };
    auto block = [&](int difference) {
        if (difference == 0) {
            put(0, 1);
        } else {
            put(1, 1);
            put(uint32_t(difference > 0 ? difference : difference + 31), 5);
        }
        put(0, 1);   // end of block
    };
    for (int i = 0; i < lumaFactor * lumaFactor; ++i) {
        block(i == 0 ? dcY : 0);
    }
    block(dcCb);
    block(dcCr);
    if (count > 0) {
        put((1u << (8 - count)) - 1, 8 - count);
    }
    f.insert(f.end(), {0xFF, 0xD9});
    return f;
}

// Each colour is (4096 Y + chroma terms) / 4096 + 128 with the division
// truncating toward zero, Y, Cb and Cr being the samples around 0 that the
// inverse DCT gives (a DC of 16 gives 2, -16 gives -2, -24 gives -3).
TEST(JpegDecoder, ConvertsColourWithTheTruncatingFixedPointRows)
{
    struct ColourCase {
        int dcY, dcCb, dcCr;
        int r, g, b;
    };
    const ColourCase cases[] = {
        {0, -16, 16, 130, 128, 125},    // Y 0, Cb -2, Cr 2: 2.80, -0.74, -3.55
        {-24, 0, 16, 128, 124, 125},    // Y -3, Cb 0, Cr 2: -0.20, -4.43, -3.00
        {16, 16, 0, 130, 129, 133},     // Y 2, Cb 2, Cr 0: 2, 1.31, 5.54
    };
    const JpegPath previous = SetJpegPath(JpegPath::kScalar);
    for (const JpegPath path : jpegtest::AvailablePaths()) {
        SetJpegPath(path);
        for (const int lumaFactor : {1, 2}) {
            for (const ColourCase& c : cases) {
                SCOPED_TRACE(::testing::Message() << "DC " << c.dcY << " " << c.dcCb << " " << c.dcCr << ", factor "
                                                  << lumaFactor << ", " << jpegtest::PathName(path));
                const int size = 8 * lumaFactor;
                const std::vector<uint8_t> ours = DecodeOurs(FlatDcPicture(c.dcY, c.dcCb, c.dcCr, lumaFactor), size, size);
                ASSERT_EQ(ours.size(), size_t(size) * size * 3);
                for (size_t i = 0; i < ours.size(); i += 3) {
                    ASSERT_EQ(ours[i], c.r) << "pixel " << i / 3;
                    ASSERT_EQ(ours[i + 1], c.g) << "pixel " << i / 3;
                    ASSERT_EQ(ours[i + 2], c.b) << "pixel " << i / 3;
                }
            }
        }
    }
    SetJpegPath(previous);
}

TEST(JpegDecoder, UsesSixteenBitQuantisationTablesWhole)
{
    const std::vector<uint8_t> narrow = jpegtest::EncodePattern(Options(48, 32, 3, 2, 2));
    const std::vector<uint8_t> wide = jpegtest::WidenQuantTables(narrow);
    ASSERT_GT(wide.size(), narrow.size());
    const long dqt = jpegtest::FindMarker(wide, 0xDB);
    ASSERT_GE(dqt, 0);
    ASSERT_EQ(wide[size_t(dqt) + 4] >> 4, 1) << "the rewritten table must be 16-bit";

    const std::vector<uint8_t> ours = DecodeOurs(wide, 48, 32);
    ASSERT_FALSE(ours.empty());
    int w = 0, h = 0;
    EXPECT_GE(jpegtest::Psnr(ours, jpegtest::ReferenceDecodeRgb(wide, &w, &h, false)), 36.0);
    EXPECT_EQ(ours, DecodeOurs(narrow, 48, 32));
}

TEST(JpegDecoder, WrongSizesReturnZeroAndLeaveThePixelsAlone)
{
    const std::vector<uint8_t> jpeg = jpegtest::EncodePattern(Options(32, 24, 3, 2, 2));
    struct SizeCase {
        int width, height;
    };
    for (const SizeCase& s : {SizeCase{31, 24}, SizeCase{33, 24}, SizeCase{32, 23}, SizeCase{32, 25}, SizeCase{24, 32}}) {
        std::vector<uint8_t> pixels(static_cast<size_t>(s.width) * s.height * 3, 0xA5);
        JpegPixels out{pixels.data(), s.width, s.height, s.width * 3};
        EXPECT_EQ(DecodeJpegIntoPixels(jpeg.data(), jpeg.size(), out), 0) << s.width << "x" << s.height;
        EXPECT_EQ(pixels, std::vector<uint8_t>(pixels.size(), 0xA5));
    }
    std::vector<uint8_t> pixels(32 * 24 * 3, 0xA5);
    EXPECT_EQ(DecodeJpegIntoPixels(nullptr, 100, JpegPixels{pixels.data(), 32, 24, 96}), 0);
    EXPECT_EQ(DecodeJpegIntoPixels(jpeg.data(), jpeg.size(), JpegPixels{pixels.data(), 32, 24, 95}), 0);
    EXPECT_EQ(pixels, std::vector<uint8_t>(pixels.size(), 0xA5));
}

TEST(JpegDecoder, WritesRowsAtThePitchAndNothingBetweenThem)
{
    const std::vector<uint8_t> jpeg = jpegtest::EncodePattern(Options(13, 9, 3, 2, 2));
    const int pitch = 13 * 3 + 5;
    std::vector<uint8_t> padded(static_cast<size_t>(pitch) * 9, 0xA5);
    ASSERT_EQ(DecodeJpegIntoPixels(jpeg.data(), jpeg.size(), JpegPixels{padded.data(), 13, 9, pitch}), 1);
    const std::vector<uint8_t> tight = DecodeOurs(jpeg, 13, 9);
    for (int y = 0; y < 9; ++y) {
        EXPECT_EQ(0, std::memcmp(&padded[size_t(y) * pitch], &tight[size_t(y) * 39], 39)) << "row " << y;
        for (int i = 39; i < pitch; ++i) {
            EXPECT_EQ(padded[size_t(y) * pitch + i], 0xA5) << "row " << y << " padding " << i;
        }
    }
}

TEST(JpegDecoder, RejectsEverythingButBaselineWithoutWriting)
{
    EncodeOptions progressive = Options(32, 24, 3, 2, 2);
    progressive.progressive = true;
    EncodeOptions arithmetic = Options(32, 24, 3, 2, 2);
    arithmetic.arithmetic = true;
    const std::vector<uint8_t> baseline = jpegtest::EncodePattern(Options(32, 24, 3, 2, 2));
    const long sos = jpegtest::FindMarker(baseline, 0xDA);
    ASSERT_GT(sos, 0);
    std::vector<uint8_t> extended = baseline;
    extended[size_t(jpegtest::FindMarker(extended, 0xC0)) + 1] = 0xC1;

    struct RejectCase {
        const char* name;
        std::vector<uint8_t> data;
    };
    const std::vector<RejectCase> cases = {
        {"progressive", jpegtest::EncodePattern(progressive)},
        {"arithmetic", jpegtest::EncodePattern(arithmetic)},
        {"extended sequential", extended},
        {"four components", jpegtest::EncodePattern(Options(32, 24, 4, 1, 1))},
        {"headers without a scan", std::vector<uint8_t>(baseline.begin(), baseline.begin() + sos)},
        {"no frame header", {0xFF, 0xD8, 0xFF, 0xD9}},
        {"not a jpeg", {'B', 'M', 0, 0, 0, 0}},
        {"empty", {}},
    };
    for (const RejectCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> pixels(32 * 24 * 3, 0xA5);
        EXPECT_EQ(DecodeJpegIntoPixels(c.data.data(), c.data.size(), JpegPixels{pixels.data(), 32, 24, 96}), 0);
        EXPECT_EQ(pixels, std::vector<uint8_t>(pixels.size(), 0xA5));
    }
}

TEST(JpegDecoder, RejectsTableNumbersComponentCountsAndFactorsBeyondTheLimits)
{
    const std::vector<uint8_t> baseline = jpegtest::EncodePattern(Options(32, 24, 3, 2, 2));
    const size_t sof = size_t(jpegtest::FindMarker(baseline, 0xC0));
    const size_t dqt = size_t(jpegtest::FindMarker(baseline, 0xDB));
    const size_t dht = size_t(jpegtest::FindMarker(baseline, 0xC4));
    const size_t sos = size_t(jpegtest::FindMarker(baseline, 0xDA));
    // Frame: FF C0 len(2) precision height(2) width(2) count, then id, HV, Tq per component.
    struct Patch {
        const char* name;
        size_t offset;
        uint8_t value;
    };
    const std::vector<Patch> patches = {
        {"quantisation table 3 in the frame", sof + 12, 3},
        {"quantisation table 2, never defined", sof + 12, 2},
        {"AC table 2, never defined", sos + 6, 0x02},
        {"horizontal factor 5", sof + 11, 0x51},
        {"vertical factor 0", sof + 11, 0x20},
        {"precision 12", sof + 4, 12},
        {"zero width", sof + 7, 0},
        {"quantisation table number 3", dqt + 4, 0x03},
        {"quantisation precision 2", dqt + 4, 0x20},
        {"huffman table number 3", dht + 4, 0x03},
        {"huffman class 2", dht + 4, 0x20},
        {"scan component count 4", sos + 4, 4},
        {"scan DC table 3", sos + 6, 0x30},
        {"scan component unknown to the frame", sos + 5, 77},
        {"spectral selection of a progressive scan", sos + 12, 5},
    };
    for (const Patch& p : patches) {
        SCOPED_TRACE(p.name);
        std::vector<uint8_t> data = baseline;
        if (std::string(p.name) == "zero width") {
            data[p.offset + 1] = 0;
        }
        data[p.offset] = p.value;
        std::vector<uint8_t> pixels(32 * 24 * 3, 0xA5);
        EXPECT_EQ(DecodeJpegIntoPixels(data.data(), data.size(), JpegPixels{pixels.data(), 32, 24, 96}), 0);
        EXPECT_EQ(pixels, std::vector<uint8_t>(pixels.size(), 0xA5));
    }
}

// A damaged restart interval spoils only its own MCUs: the decoder finds the
// next RSTn marker and the rows after it come out right again.
TEST(JpegDecoder, ResynchronisesOnTheNextRestartMarker)
{
    EncodeOptions o = Options(64, 64, 3, 1, 1, 8);   // one restart interval per MCU row
    const std::vector<uint8_t> clean = jpegtest::EncodePattern(o);
    std::vector<uint8_t> damaged = clean;
    const size_t sos = size_t(jpegtest::FindMarker(clean, 0xDA));
    const size_t entropy = sos + 2 + ((size_t(clean[sos + 2]) << 8) | clean[sos + 3]);
    for (size_t i = entropy + 3; i < entropy + 13; ++i) {
        damaged[i] = damaged[i] == 0x00 ? 0x5A : 0x00;   // no new 0xFF, so no false marker
    }
    const std::vector<uint8_t> good = DecodeOurs(clean, 64, 64);
    const std::vector<uint8_t> bad = DecodeOurs(damaged, 64, 64);
    ASSERT_FALSE(bad.empty());
    EXPECT_NE(0, std::memcmp(good.data(), bad.data(), 64 * 8 * 3)) << "the damage must show in the first MCU row";
    EXPECT_EQ(0, std::memcmp(good.data() + 64 * 8 * 3, bad.data() + 64 * 8 * 3, 64 * 56 * 3));
}

// Cut and scrambled files decode or are rejected, never touching memory
// outside the output (the guard bytes) or outside the input (sanitizer builds).
TEST(JpegDecoder, SurvivesTruncatedAndScrambledFiles)
{
    const std::vector<uint8_t> restartFile = jpegtest::EncodePattern(Options(48, 32, 3, 2, 2, 2));
    const std::vector<uint8_t> plainFile = jpegtest::EncodePattern(Options(48, 32, 3, 2, 1));
    std::mt19937 random(1234);
    const size_t guard = 64;
    for (const std::vector<uint8_t>* source : {&restartFile, &plainFile}) {
        std::vector<std::vector<uint8_t>> variants;
        for (size_t cut = 0; cut < source->size(); cut += 7) {
            variants.emplace_back(source->begin(), source->begin() + long(cut));
        }
        for (int n = 0; n < 300; ++n) {
            std::vector<uint8_t> v = *source;
            for (int flips = 0; flips < 4; ++flips) {
                v[random() % v.size()] = uint8_t(random());
            }
            variants.push_back(v);
        }
        for (const std::vector<uint8_t>& v : variants) {
            std::vector<uint8_t> buffer(guard + 48 * 32 * 3 + guard, 0x3C);
            // An exact-size heap copy, so reading one byte past the end is caught.
            std::vector<uint8_t> input(v);
            DecodeJpegIntoPixels(input.data(), input.size(), JpegPixels{buffer.data() + guard, 48, 32, 144});
            for (size_t i = 0; i < guard; ++i) {
                ASSERT_EQ(buffer[i], 0x3C);
                ASSERT_EQ(buffer[buffer.size() - 1 - i], 0x3C);
            }
        }
    }
}

}  // namespace
