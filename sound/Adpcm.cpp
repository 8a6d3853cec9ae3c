// The ADPCM arithmetic: one code moves the predictor by (2m + 1) / 8 of the step and
// rescales the step by a factor in 64ths; both stay clamped to their ranges.
#include "sound/Adpcm.h"

namespace {

constexpr int kPredictorMin = -32768;
constexpr int kPredictorMax = 32767;
constexpr int kStepMin = 127;
constexpr int kStepMax = 24576;

// Step factor in 64ths, indexed by the code's magnitude (bits 0..2).
constexpr int kStepFactor64ths[] = {57, 57, 57, 57, 77, 102, 128, 153};
static_assert(sizeof(kStepFactor64ths) / sizeof(kStepFactor64ths[0]) == 8, "one factor per magnitude");

inline int CodeAt(const uint8_t* codes, int i) {
    const uint8_t b = codes[i >> 1];
    return (i & 1) ? (b & 0x0F) : (b >> 4);
}

// The predictor before its clamp: the mixing decode scales this value.
inline int MovePredictor(int code, int predictor, int step) {
    const int m = code & 7;
    const int d = ((2 * m + 1) * step) / 8;
    return (code & 8) ? predictor - d : predictor + d;
}

inline int ClampPredictor(int p) {
    return p < kPredictorMin ? kPredictorMin : (p > kPredictorMax ? kPredictorMax : p);
}

inline int NextStep(int code, int step) {
    const int s = (step * kStepFactor64ths[code & 7]) / 64;
    return s < kStepMin ? kStepMin : (s > kStepMax ? kStepMax : s);
}

}  // namespace

void AdpcmDecode(const uint8_t* codes, int16_t* out, int count, int& predictor, int& step) {
    int p = predictor;
    int s = step;
    for (int i = 0; i < count; ++i) {
        const int c = CodeAt(codes, i);
        p = ClampPredictor(MovePredictor(c, p, s));
        s = NextStep(c, s);
        out[i] = static_cast<int16_t>(p);
    }
    predictor = p;
    step = s;
}

void AdpcmDecodeMix(const uint8_t* codes, int32_t* accumulator, int count, int& predictor, int& step,
                    int volume) {
    int p = predictor;
    int s = step;
    for (int i = 0; i < count; ++i) {
        const int c = CodeAt(codes, i);
        const int raw = MovePredictor(c, p, s);
        // raw stays within about +-79000, so raw * 1024 fits comfortably in 32 bits;
        // the product is formed in 64 bits anyway so no volume can overflow it.
        accumulator[i] += static_cast<int32_t>((static_cast<int64_t>(raw) * volume) >> 10);
        p = ClampPredictor(raw);
        s = NextStep(c, s);
    }
    predictor = p;
    step = s;
}

int AdpcmEncode(const int16_t* samples, uint8_t* codes, int count, int& predictor, int& step) {
    int p = predictor;
    int s = step;
    for (int i = 0; i < count; ++i) {
        const int delta = samples[i] - p;
        int code;
        if (delta >= 0) {
            const int m = (4 * delta) / s;
            code = m > 7 ? 7 : m;
        } else {
            const int m = (-4 * delta) / s;
            code = (m > 7 ? 7 : m) | 8;
        }
        if ((i & 1) == 0)
            codes[i >> 1] = static_cast<uint8_t>(code << 4);
        else
            codes[i >> 1] = static_cast<uint8_t>(codes[i >> 1] | code);
        p = ClampPredictor(MovePredictor(code, p, s));
        s = NextStep(code, s);
    }
    predictor = p;
    step = s;
    return p;
}
