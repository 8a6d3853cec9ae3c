// The ADPCM arithmetic against worked values, and an encode-decode round trip.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "sound/Adpcm.h"

namespace {

struct DecodeCase {
    const char* label;
    std::vector<uint8_t> codes;
    int count;
    std::vector<int16_t> samples;
    int finalStep;
};

TEST(AdpcmDecode, ProducesTheWorkedSamplesAndStepsFromTheStartState) {
    const DecodeCase cases[] = {
        {"one 0x7", {0x70}, 1, {238}, 303},
        {"one 0x0 keeps the minimum step", {0x00}, 1, {15}, 127},
        {"three 0xF go down", {0xFF, 0xF0}, 3, {-238, -806, -2163}, 1730},
        {"twenty 0x7 climb and hold at the top",
         std::vector<uint8_t>(10, 0x77),
         20,
         {238, 806, 2163, 5406, 13159, 31693, 32767, 32767, 32767, 32767, 32767, 32767, 32767, 32767, 32767, 32767,
          32767, 32767, 32767, 32767},
         24576},
    };
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.label);
        int p = kAdpcmStartPredictor;
        int s = kAdpcmStartStep;
        std::vector<int16_t> out(c.count);
        AdpcmDecode(c.codes.data(), out.data(), c.count, p, s);
        EXPECT_EQ(out, c.samples);
        EXPECT_EQ(p, c.samples.back());
        EXPECT_EQ(s, c.finalStep);
    }
}

TEST(AdpcmDecode, CountZeroChangesNothingAndOddCountStopsAfterAHighNibble) {
    const uint8_t codes[] = {0x77, 0x7F};
    int p = 1234;
    int s = 555;
    int16_t out[4] = {-1, -1, -1, -1};
    AdpcmDecode(codes, out, 0, p, s);
    EXPECT_EQ(p, 1234);
    EXPECT_EQ(s, 555);
    EXPECT_EQ(out[0], -1);

    p = kAdpcmStartPredictor;
    s = kAdpcmStartStep;
    AdpcmDecode(codes, out, 3, p, s);
    // The low nibble 0xF of the second byte must not be decoded.
    EXPECT_EQ(out[0], 238);
    EXPECT_EQ(out[1], 806);
    EXPECT_EQ(out[2], 2163);
    EXPECT_EQ(out[3], -1);
    EXPECT_EQ(p, 2163);
    EXPECT_EQ(s, 1730);
}

TEST(AdpcmDecodeMix, AddsScaledSamplesWithTheSameStateAsThePlainDecode) {
    const uint8_t codes[] = {0x7F, 0x31, 0xA5};
    int32_t acc[6] = {5, 5, 5, 5, 5, 5};
    int mp = kAdpcmStartPredictor, ms = kAdpcmStartStep;
    AdpcmDecodeMix(codes, acc, 6, mp, ms, 300);
    int16_t out[6];
    int dp = kAdpcmStartPredictor, ds = kAdpcmStartStep;
    AdpcmDecode(codes, out, 6, dp, ds);
    EXPECT_EQ(mp, dp);
    EXPECT_EQ(ms, ds);
    for (int i = 0; i < 6; ++i) {
        // The shift is arithmetic: negative samples round toward minus infinity.
        const int scaled = static_cast<int>(std::floor(out[i] * 300 / 1024.0));
        EXPECT_EQ(acc[i], 5 + scaled) << "sample " << i;
    }
}

TEST(AdpcmDecodeMix, MixesAnOvershootUnclampedAndContinuesFromTheClampedPredictor) {
    // 30001 + (15 x 5333) / 8 = 30001 + 9999 = 40000 before the clamp.
    const uint8_t codes[] = {0x70};
    int32_t acc[1] = {0};
    int p = 30001;
    int s = 5333;
    AdpcmDecodeMix(codes, acc, 1, p, s, 512);
    EXPECT_EQ(acc[0], 40000 * 512 >> 10);
    EXPECT_EQ(p, 32767);
    EXPECT_EQ(s, 5333 * 153 / 64);
}

TEST(AdpcmEncode, ChoosesTheCodesOfTheWorkedValues) {
    const int16_t samples[] = {238, 806, -2000};
    uint8_t codes[2] = {0xAA, 0xAA};
    int p = kAdpcmStartPredictor;
    int s = kAdpcmStartStep;
    const int last = AdpcmEncode(samples, codes, 3, p, s);
    // 238 and 806 are hit exactly by code 0x7; -2000 lies far below, so 0xF.
    EXPECT_EQ(codes[0], 0x77);
    EXPECT_EQ(codes[1], 0xF0);  // an even sample clears the low nibble
    EXPECT_EQ(last, p);
    EXPECT_EQ(p, 806 - (15 * 724) / 8);  // the step after two 0x7 codes is 724
}

// A chirp with a slow envelope plus a second tone: covers quiet, loud and fast passages.
std::vector<int16_t> SyntheticSignal(int count) {
    std::vector<int16_t> x(count);
    const double pi = 3.14159265358979323846;
    for (int i = 0; i < count; ++i) {
        const double t = i / 22050.0;
        const double envelope = 0.5 + 0.45 * std::sin(2 * pi * 0.7 * t);
        const double chirp = std::sin(2 * pi * (110.0 + 900.0 * t) * t);
        const double tone = 0.3 * std::sin(2 * pi * 440.0 * t);
        x[i] = static_cast<int16_t>(std::lround(16000.0 * envelope * chirp + 6000.0 * tone));
    }
    return x;
}

TEST(AdpcmEncode, RoundTripsThroughTheDecoderWithinAMeasuredErrorBound) {
    const int count = 22050;  // one second
    const std::vector<int16_t> x = SyntheticSignal(count);
    std::vector<uint8_t> codes((count + 1) / 2);
    int ep = kAdpcmStartPredictor, es = kAdpcmStartStep;
    const int encoderLast = AdpcmEncode(x.data(), codes.data(), count, ep, es);

    std::vector<int16_t> y(count);
    int dp = kAdpcmStartPredictor, ds = kAdpcmStartStep;
    AdpcmDecode(codes.data(), y.data(), count, dp, ds);
    // The encoder tracks the decoder exactly.
    EXPECT_EQ(encoderLast, dp);
    EXPECT_EQ(y.back(), encoderLast);
    EXPECT_EQ(es, ds);

    double signal = 0, noise = 0;
    int maxError = 0;
    for (int i = 0; i < count; ++i) {
        const int e = y[i] - x[i];
        signal += double(x[i]) * x[i];
        noise += double(e) * e;
        maxError = std::max(maxError, std::abs(e));
    }
    const double snrDb = 10.0 * std::log10(signal / noise);
    RecordProperty("snr_db", std::to_string(snrDb));
    RecordProperty("max_error", maxError);
    // This signal measures 33.5 dB and a worst sample 658 off; the bounds leave a small
    // margin, well above what a wrong step table or rounding rule gives.
    EXPECT_GT(snrDb, 30.0);
    EXPECT_LT(maxError, 1000);
}

}  // namespace
