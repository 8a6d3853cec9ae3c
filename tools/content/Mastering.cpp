// The mastering chain: high-pass, presence, peak normalise, compress, make up, limit
// by true peaks, trim, check through the codec.
//
// Loops: the chain runs over the sound laid out as it plays, the intro once and the
// loop three times. The loop's samples take their gains from the middle pass, whose
// history is the loop itself, so the gain where the loop ends equals the gain where it
// begins again; the intro's last second blends towards the gains that lead into the
// loop, so the first pass into the loop has no step either.
#include "tools/content/Mastering.h"

#include <algorithm>
#include <cmath>
#include <deque>

#include "sound/Adpcm.h"
#include "tools/content/Synth.h"

namespace Content {

namespace {

// Coefficient of a one-pole follower with the given time constant.
double Follow(double seconds) { return 1.0 - std::exp(-1.0 / (seconds * kSampleRate)); }

// Where each played position of the laid-out sound comes from in the source.
struct Layout {
    std::vector<int> source;  // laid-out index -> source index
    int intro = 0;
    int loop = 0;
    bool looped = false;

    Layout(int length, bool isLooped, int loopStart) {
        looped = isLooped && loopStart >= 0 && loopStart < length;
        if (!looped) {
            source.resize(size_t(length));
            for (int i = 0; i < length; ++i) source[size_t(i)] = i;
            return;
        }
        intro = loopStart;
        loop = length - loopStart;
        for (int i = 0; i < intro; ++i) source.push_back(i);
        for (int pass = 0; pass < 3; ++pass)
            for (int j = 0; j < loop; ++j) source.push_back(intro + j);
    }

    // Takes a gain per laid-out position back to one per source sample (see the top).
    std::vector<double> Fold(const std::vector<double>& laidOut, bool safeBlend) const {
        if (!looped) return laidOut;
        std::vector<double> out(size_t(intro + loop));
        for (int j = 0; j < loop; ++j) out[size_t(intro + j)] = laidOut[size_t(intro + loop + j)];
        const int blend = std::min(intro, kSampleRate);
        for (int i = 0; i < intro; ++i) {
            const double own = laidOut[size_t(i)];
            // The same distance before the loop start, but coming from the loop's end.
            const int lead = intro - i;
            if (lead > blend || lead > loop) {
                out[size_t(i)] = own;
                continue;
            }
            const double intoLoop = laidOut[size_t(intro + loop - lead)];
            // The limiter's gain must never rise above what the intro's own peaks
            // allow; the compressor's may be blended freely, the limiter follows it.
            const double w = 1.0 - double(lead) / blend;
            out[size_t(i)] = safeBlend ? std::min(own, intoLoop) : own + (intoLoop - own) * w;
        }
        return out;
    }
};

// The 4x oversampler of the true-peak meter: a Hann-windowed sinc of 32 taps per
// phase reconstructs the three points between two samples.
constexpr int kOversample = 4;
constexpr int kHalfTaps = 16;

struct Interpolator {
    double taps[kOversample][2 * kHalfTaps];
    Interpolator() {
        constexpr double kPi = 3.141592653589793;
        for (int p = 1; p < kOversample; ++p)
            for (int k = 0; k < 2 * kHalfTaps; ++k) {
                const double t = double(k - kHalfTaps + 1) - double(p) / kOversample;  // distance to the tap
                const double window = 0.5 + 0.5 * std::cos(kPi * t / kHalfTaps);
                taps[p][k] = std::sin(kPi * t) / (kPi * t) * window;
            }
    }
};

// Per sample i: the largest magnitude of the signal over [i, i + 1), the sample
// itself and the three points after it.
template <class Sample>
std::vector<double> OversampledMagnitude(const Sample* y, size_t n, double scale) {
    static const Interpolator kInterpolator;
    std::vector<double> out(n);
    for (size_t i = 0; i < n; ++i) {
        double top = std::fabs(double(y[i]) * scale);
        for (int p = 1; p < kOversample; ++p) {
            double v = 0;
            for (int k = 0; k < 2 * kHalfTaps; ++k) {
                const long at = long(i) + k - kHalfTaps + 1;
                if (at >= 0 && at < long(n)) v += double(y[at]) * kInterpolator.taps[p][k];
            }
            top = std::max(top, std::fabs(v * scale));
        }
        out[i] = top;
    }
    return out;
}

std::vector<double> OversampledMagnitude(const std::vector<double>& y) { return OversampledMagnitude(y.data(), y.size(), 1.0); }

// The oversampled magnitude of 16-bit samples as a fraction of full scale, per
// sample. A loop is read as it plays: its end runs on into its start.
std::vector<double> PlayedMagnitude(const std::vector<int16_t>& pcm, int loopStart) {
    std::vector<int16_t> played(pcm);
    if (loopStart >= 0 && size_t(loopStart) < pcm.size())
        for (size_t i = 0; i < size_t(kHalfTaps); ++i)
            played.push_back(pcm[size_t(loopStart) + i % (pcm.size() - size_t(loopStart))]);
    std::vector<double> m = OversampledMagnitude(played.data(), played.size(), 1.0 / 32768.0);
    m.resize(pcm.size());
    return m;
}

// Compressor gain per laid-out sample: a peak follower, a soft-knee curve, and a gain
// that falls quickly and recovers slowly, all read 5 ms ahead, so that the gain is
// already down when an attack arrives instead of letting the attack through whole.
std::vector<double> CompressorGain(const std::vector<double>& x, const MasterSettings& s) {
    constexpr size_t kLookAhead = kSampleRate / 200;
    const double attack = Follow(0.002), release = Follow(0.12);
    const double gainFall = Follow(0.001), gainRise = Follow(0.2);
    constexpr double kKneeDb = 6;
    std::vector<double> gain(x.size());
    double env = 0, reductionDb = 0;
    for (size_t i = 0; i < x.size(); ++i) {
        const double a = std::fabs(x[i]);
        env += (a - env) * (a > env ? attack : release);
        const double over = 20 * std::log10(env + 1e-9) - s.thresholdDbfs;
        const double slope = 1.0 / s.ratio - 1.0;
        double want = 0;
        if (2 * over > kKneeDb) want = slope * over;
        else if (2 * over > -kKneeDb) want = slope * (over + kKneeDb / 2) * (over + kKneeDb / 2) / (2 * kKneeDb);
        reductionDb += (want - reductionDb) * (want < reductionDb ? gainFall : gainRise);
        gain[i] = std::pow(10.0, reductionDb / 20);
    }
    for (size_t i = 0; i < gain.size(); ++i) gain[i] = gain[std::min(i + kLookAhead, gain.size() - 1)];
    return gain;
}

// Look-ahead limiter gain per laid-out sample: never more than ceiling / |y| at any
// sample (a window minimum smoothed by a box of the same length cannot exceed it), and
// a slow recovery after a peak.
// y is read by its true peaks: the magnitude of the signal between the samples too.
// The ceiling is given per sample: lowered where the codec overshoots.
std::vector<double> LimiterGain(const std::vector<double>& y, const std::vector<double>& ceiling) {
    constexpr int kLookAhead = 64;  // about 3 ms
    const double recover = Follow(0.08);
    const size_t n = y.size();
    std::vector<double> need = OversampledMagnitude(y);
    for (size_t i = 0; i < n; ++i) need[i] = need[i] > ceiling[i] ? ceiling[i] / need[i] : 1.0;
    // Minimum of need over [i, i + kLookAhead - 1], by a monotone queue.
    std::vector<double> windowMin(n);
    std::deque<size_t> q;
    for (size_t k = n; k-- > 0;) {
        while (!q.empty() && need[q.back()] >= need[k]) q.pop_back();
        q.push_back(k);
        while (q.front() >= k + kLookAhead) q.pop_front();
        windowMin[k] = need[q.front()];
    }
    // Box average of the window minimum over [i - kLookAhead + 1, i].
    std::vector<double> gain(n);
    double sum = 0;
    double held = 1.0;
    for (size_t i = 0; i < n; ++i) {
        sum += windowMin[i];
        if (i >= kLookAhead) sum -= windowMin[i - kLookAhead];
        const double box = i + 1 >= kLookAhead ? sum / kLookAhead : std::min(need[i], sum / double(i + 1));
        // Falls with the box at once, rises back slowly: both stay at or under the box.
        held = std::min(box, held + (1.0 - held) * recover);
        gain[i] = held;
    }
    return gain;
}

// The gain changes of the compressor and the limiter fall unevenly on a lopsided
// wave and leave a trace of offset. A loop loses it to one more high-pass run round
// the circle; a one-shot sound has its mean taken out under a raised-cosine window,
// so that it still starts and ends at silence.
// How an offset is taken out of a sound without a click: a one-shot sound under a
// raised-cosine window, so that it still starts and ends at silence; a loop wholly
// over the loop, so that its seam stays whole, and over the intro ramped in from
// silence.
std::vector<double> OffsetShape(size_t n, int circleFrom) {
    constexpr double kPi = 3.141592653589793;
    std::vector<double> shape(n, 1.0);
    if (circleFrom < 0) {
        for (size_t i = 0; i < n; ++i) shape[i] = 0.5 - 0.5 * std::cos(2 * kPi * (double(i) + 0.5) / double(n));
    } else {
        for (int i = 0; i < circleFrom; ++i) shape[size_t(i)] = 0.5 - 0.5 * std::cos(kPi * (i + 0.5) / circleFrom);
    }
    return shape;
}

// The gain changes of the compressor and the limiter fall unevenly on a lopsided
// wave and leave a trace of offset: a loop loses it to one more high-pass run round
// the circle, a one-shot sound has its mean taken out under its offset shape.
void RemoveOffset(std::vector<double>& y, int circleFrom, const std::vector<double>& shape) {
    if (circleFrom >= 0) {
        FilterAsPlayed(y, Biquad::HighPass(kRumbleCutHz), circleFrom);
        return;
    }
    double sum = 0, shapeSum = 0;
    for (size_t i = 0; i < y.size(); ++i) {
        sum += y[i];
        shapeSum += shape[i];
    }
    const double scale = sum / std::max(shapeSum, 1e-9);
    for (size_t i = 0; i < y.size(); ++i) y[i] -= scale * shape[i];
}

// The mean of a decoded sound over what repeats of it: the loop, or the whole sound.
double PlayedMean(const std::vector<int16_t>& decoded, int circleFrom) {
    const size_t from = circleFrom >= 0 ? size_t(circleFrom) : 0;
    double sum = 0;
    for (size_t i = from; i < decoded.size(); ++i) sum += decoded[i];
    return sum / 32768.0 / double(std::max<size_t>(1, decoded.size() - from));
}

std::vector<int16_t> ToPcm(const std::vector<double>& y) {
    std::vector<int16_t> out(y.size() + (y.size() & 1), 0);
    for (size_t i = 0; i < y.size(); ++i) out[i] = int16_t(std::lround(std::clamp(y[i], -1.0, 1.0) * 32767.0));
    return out;
}

double Rms(const std::vector<double>& y) {
    double sum = 0;
    for (double v : y) sum += v * v;
    return std::sqrt(sum / double(std::max<size_t>(1, y.size())));
}

}  // namespace

double TruePeak(const std::vector<int16_t>& pcm, int loopStart) {
    const std::vector<double> m = PlayedMagnitude(pcm, loopStart);
    return m.empty() ? 0.0 : *std::max_element(m.begin(), m.end());
}

std::vector<int16_t> AdpcmRoundTrip(const std::vector<int16_t>& pcm) {
    std::vector<uint8_t> codes((pcm.size() + 1) / 2, 0);
    int p = kAdpcmStartPredictor, s = kAdpcmStartStep;
    AdpcmEncode(pcm.data(), codes.data(), int(pcm.size()), p, s);
    std::vector<int16_t> decoded(pcm.size());
    p = kAdpcmStartPredictor;
    s = kAdpcmStartStep;
    AdpcmDecode(codes.data(), decoded.data(), int(decoded.size()), p, s);
    return decoded;
}

std::vector<int16_t> Master(const std::vector<float>& samples, const MasterSettings& settings, bool looped,
                            int loopStart) {
    const int length = int(samples.size());
    if (length == 0) return {};
    const bool circle = looped && loopStart >= 0 && loopStart < length;
    const int circleFrom = circle ? loopStart : -1;

    // A one-shot sound gets room for the high-pass to ring out, so that what it
    // takes away from the offset is given back before the sound ends.
    std::vector<double> x(samples.begin(), samples.end());
    if (!circle) x.resize(x.size() + kSampleRate / 20, 0.0);
    FilterAsPlayed(x, Biquad::HighPass(kRumbleCutHz), circleFrom);
    if (settings.presenceDb != 0) FilterAsPlayed(x, Biquad::HighShelf(2500, settings.presenceDb), circleFrom);
    if (!circle) {
        const size_t fade = kSampleRate / 100;
        for (size_t i = 0; i < fade; ++i) x[x.size() - 1 - i] *= double(i) / fade;
    }
    const Layout filtered(int(x.size()), looped, loopStart);

    double peak = 1e-9;
    for (double v : x) peak = std::max(peak, std::fabs(v));
    for (double& v : x) v /= peak;

    auto laidOut = [&filtered](const std::vector<double>& v) {
        std::vector<double> out(filtered.source.size());
        for (size_t e = 0; e < out.size(); ++e) out[e] = v[size_t(filtered.source[e])];
        return out;
    };

    const std::vector<double> compressor = filtered.Fold(CompressorGain(laidOut(x), settings), false);
    std::vector<double> compressed(x.size());
    for (size_t i = 0; i < x.size(); ++i) compressed[i] = x[i] * compressor[i];

    // Make-up: to the RMS target, or to the ceiling plus the drive into the limiter.
    const double ceilingLinear = std::pow(10.0, settings.ceilingDbtp / 20);
    double makeUp;
    if (settings.targetRmsDbfs < 0) {
        makeUp = std::pow(10.0, settings.targetRmsDbfs / 20) / std::max(Rms(compressed), 1e-9);
    } else {
        double top = 1e-9;
        for (double v : compressed) top = std::max(top, std::fabs(v));
        makeUp = ceilingLinear / top * std::pow(10.0, settings.limiterDriveDb / 20);
    }
    const double trim = std::pow(10.0, std::min(0.0, settings.trimDb) / 20);

    // The codec adds a little noise of its own, and on some waves a little offset.
    // Where the decoded sound's true peak passes the real ceiling, the limiter's
    // ceiling comes down around that place; and the samples lean against the codec's
    // offset until it is gone.
    constexpr double kOffsetGoal = 0.0005;
    constexpr int kReach = 48;  // samples either side a local ceiling covers
    const std::vector<double> shape = OffsetShape(x.size(), circleFrom);
    const double goal = ceilingLinear * trim;
    std::vector<double> ceiling(x.size(), ceilingLinear);
    double lean = 0;
    std::vector<int16_t> pcm;
    for (int attempt = 0; attempt < 24; ++attempt) {
        std::vector<double> y(x.size());
        for (size_t i = 0; i < x.size(); ++i) y[i] = compressed[i] * makeUp;
        const std::vector<double> limiter = filtered.Fold(LimiterGain(laidOut(y), laidOut(ceiling)), true);
        for (size_t i = 0; i < y.size(); ++i) y[i] *= limiter[i] * trim;
        RemoveOffset(y, circleFrom, shape);
        for (size_t i = 0; i < y.size(); ++i) y[i] -= lean * shape[i];
        pcm = ToPcm(y);
        const std::vector<int16_t> decoded = AdpcmRoundTrip(pcm);
        const std::vector<double> magnitude = PlayedMagnitude(decoded, circleFrom);
        const double offset = PlayedMean(decoded, circleFrom);
        std::vector<double> lower(x.size(), 1.0);
        bool peakOk = true;
        for (size_t i = 0; i < magnitude.size() && i < x.size(); ++i) {
            if (magnitude[i] <= goal) continue;
            peakOk = false;
            const double factor = goal / magnitude[i] * 0.99;
            for (size_t j = i > kReach ? i - kReach : 0; j < std::min(x.size(), i + kReach + 1); ++j)
                lower[j] = std::min(lower[j], factor);
        }
        const bool offsetOk = std::fabs(offset) <= kOffsetGoal;
        if (peakOk && offsetOk) break;
        for (size_t i = 0; i < x.size(); ++i) ceiling[i] *= lower[i];
        if (!offsetOk) {
            double shapeMean = 0;
            for (size_t i = size_t(std::max(circleFrom, 0)); i < shape.size(); ++i) shapeMean += shape[i];
            lean += offset * double(shape.size() - size_t(std::max(circleFrom, 0))) / std::max(shapeMean, 1e-9);
        }
    }
    return pcm;
}

}  // namespace Content
