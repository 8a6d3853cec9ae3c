// The mastering chain: peak normalise, compress, make up, limit, check through the codec.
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
std::vector<double> LimiterGain(const std::vector<double>& y, double ceiling) {
    constexpr int kLookAhead = 64;  // about 3 ms
    const double recover = Follow(0.08);
    const size_t n = y.size();
    std::vector<double> need(n);
    for (size_t i = 0; i < n; ++i) {
        const double a = std::fabs(y[i]);
        need[i] = a > ceiling ? ceiling / a : 1.0;
    }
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

int DecodedPeak(const std::vector<int16_t>& pcm) {
    std::vector<uint8_t> codes((pcm.size() + 1) / 2, 0);
    int p = kAdpcmStartPredictor, s = kAdpcmStartStep;
    AdpcmEncode(pcm.data(), codes.data(), int(pcm.size()), p, s);
    std::vector<int16_t> decoded(pcm.size());
    p = kAdpcmStartPredictor;
    s = kAdpcmStartStep;
    AdpcmDecode(codes.data(), decoded.data(), int(decoded.size()), p, s);
    int peak = 0;
    for (int16_t v : decoded) peak = std::max(peak, std::abs(int(v)));
    return peak;
}

std::vector<int16_t> Master(const std::vector<float>& samples, const MasterSettings& settings, bool looped,
                            int loopStart) {
    const int length = int(samples.size());
    if (length == 0) return {};
    double peak = 1e-9;
    for (float v : samples) peak = std::max(peak, double(std::fabs(v)));
    std::vector<double> x(samples.size());
    for (size_t i = 0; i < samples.size(); ++i) x[i] = samples[i] / peak;

    const Layout layout(length, looped, loopStart);
    auto laidOut = [&layout](const std::vector<double>& v) {
        std::vector<double> out(layout.source.size());
        for (size_t e = 0; e < out.size(); ++e) out[e] = v[size_t(layout.source[e])];
        return out;
    };

    const std::vector<double> compressor = layout.Fold(CompressorGain(laidOut(x), settings), false);
    std::vector<double> compressed(x.size());
    for (size_t i = 0; i < x.size(); ++i) compressed[i] = x[i] * compressor[i];

    // Make-up: to the RMS target, or to the ceiling plus the drive into the limiter.
    double makeUp;
    if (settings.targetRmsDbfs < 0) {
        makeUp = std::pow(10.0, settings.targetRmsDbfs / 20) / std::max(Rms(compressed), 1e-9);
    } else {
        double top = 1e-9;
        for (double v : compressed) top = std::max(top, std::fabs(v));
        makeUp = settings.ceiling / top * std::pow(10.0, settings.limiterDriveDb / 20);
    }

    // The codec can overshoot a little: lower the limiter's ceiling until the decoded
    // sound stays under the real one.
    const int ceilingSample = int(settings.ceiling * 32767.0);
    double ceiling = settings.ceiling;
    std::vector<int16_t> pcm;
    for (int attempt = 0; attempt < 8; ++attempt) {
        std::vector<double> y(x.size());
        for (size_t i = 0; i < x.size(); ++i) y[i] = compressed[i] * makeUp;
        const std::vector<double> limiter = layout.Fold(LimiterGain(laidOut(y), ceiling), true);
        for (size_t i = 0; i < y.size(); ++i) y[i] *= limiter[i];
        pcm = ToPcm(y);
        const int decodedPeak = DecodedPeak(pcm);
        if (decodedPeak <= ceilingSample) break;
        ceiling *= double(ceilingSample) / decodedPeak * 0.995;
    }
    return pcm;
}

}  // namespace Content
