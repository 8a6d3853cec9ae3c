// Instrument voices of the synthesizer. Each note is rendered on its own from a
// fresh phase, so a note sounds the same wherever it falls in a piece.
#include "tools/content/Synth.h"

#include <algorithm>
#include <cmath>

namespace Content {

namespace {

// Turns a note description into a buffer of mono samples and supplies the filters and oscillators
// for doing so. RenderNote picks a voice by instrument; pulse and saw notes share one routine,
// while the others have their own. A voice sizes its buffer first, then computes one sample at a
// time as waveform times level times velocity, with filtering where the timbre needs it. Phases,
// filter memories and noise generators are local to the call, so notes share no state and equal
// inputs give equal samples.
constexpr double kPi = 3.141592653589793;

// Correction that rounds off an upward jump at phase 0, where dt is the phase step per sample. It
// climbs from 0 to 1 in the last step before the wrap, restarts at -1 and returns to 0 one step
// later, so only the samples beside the jump change. The two windows must not overlap, which needs
// dt below 0.5.
double PolyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

// Attack, decay to sustain, release after the gate; times in seconds.
struct Envelope {
    double attack, decay, sustain, release;
    double At(int i, int gate) const {
        const double t = double(i) / kSampleRate;
        const double gateT = double(gate) / kSampleRate;
        auto held = [this](double s) {
            if (s < attack) return s / attack;
            const double d = (s - attack) / decay;
            // After one decay time exp(-3) leaves about 5 % of the fall: with sustain 0.6 the
            // level is then about 0.62.
            return sustain + (1.0 - sustain) * std::exp(-d * 3.0);
        };
        if (t < gateT) return held(t);
        // Release starts from the level reached when the gate closed, so a note let go during its
        // attack fades from there without a step.
        const double level = held(gateT);
        return level * std::exp(-(t - gateT) / release * 4.0);
    }
    // The tail is cut one release time after the gate, where exp(-4) has brought it to about 2 %
    // of the level at let-go.
    int Length(int gate) const { return gate + int(release * kSampleRate) + 1; }
};

// Duty matters only to the pulse; the saw ignores it. The filter runs before the envelope, so its
// memory follows the full-level wave and the envelope alone shapes the loudness.
std::vector<float> Oscillator(const SynthNote& n, double duty, bool saw, const Envelope& env,
                              double cutoffHz) {
    const int len = env.Length(n.gateSamples);
    std::vector<float> out(static_cast<size_t>(len));
    LowPass lp(cutoffHz);
    double phase = 0.0;
    for (int i = 0; i < len; ++i) {
        // A gentle vibrato grows in after a quarter second of a held note.
        const double t = double(i) / kSampleRate;
        // The depth ramps from 0 at 0.25 s to its full 0.4 % a third of a second later, so the
        // pitch does not jump when the vibrato sets in.
        const double vib = t > 0.25 ? std::min(1.0, (t - 0.25) * 3) * 0.004 * std::sin(2 * kPi * 5.5 * t) : 0;
        const double dt = n.frequencyHz * (1.0 + vib) / kSampleRate;
        // A pulse of duty d averages 2d - 1: taken off so the wave swings around zero.
        const double s = saw ? BlepSaw(phase, dt) : BlepPulse(phase, dt, duty) - (2 * duty - 1);
        phase += dt;
        // The oscillators need a phase within 0..1: PolyBlep finds the jump by comparing against
        // both ends of that range.
        phase -= std::floor(phase);
        out[size_t(i)] = float(lp.Step(s) * env.At(i, n.gateSamples) * n.velocity);
    }
    return out;
}

std::vector<float> TriangleNote(const SynthNote& n) {
    const Envelope env{0.004, 0.25, 0.7, 0.12};
    const int len = env.Length(n.gateSamples);
    std::vector<float> out(static_cast<size_t>(len));
    double phase = 0.0;
    for (int i = 0; i < len; ++i) {
        // Runs from -1 at phase 0 to 1 at 0.5 and back. The wave has corners but no jumps, so it
        // does without the PolyBlep correction.
        const double s = phase < 0.5 ? 4 * phase - 1 : 3 - 4 * phase;
        phase += n.frequencyHz / kSampleRate;
        phase -= std::floor(phase);
        out[size_t(i)] = float(s * env.At(i, n.gateSamples) * n.velocity);
    }
    return out;
}

// The gate only lengthens the buffer here; the bell fades at the same rate whether the key is held
// or not. Even with a zero gate, 1.6 s brings it down to about 2 %.
std::vector<float> BellNote(const SynthNote& n) {
    const int len = n.gateSamples + int(1.6 * kSampleRate);
    std::vector<float> out(static_cast<size_t>(len));
    for (int i = 0; i < len; ++i) {
        const double t = double(i) / kSampleRate;
        // The modulation depth falls from 2.5 towards 0.3, so the strike is bright and the ring
        // nears a pure sine. The modulator's ratio of 3.5 is not whole, which gives partials off
        // the harmonic series.
        const double index = 2.2 * std::exp(-t * 5.0) + 0.3;
        const double mod = std::sin(2 * kPi * n.frequencyHz * 3.5 * t) * index;
        const double amp = std::min(1.0, t / 0.002) * std::exp(-t * 2.4);
        out[size_t(i)] = float(std::sin(2 * kPi * n.frequencyHz * t + mod) * amp * n.velocity);
    }
    return out;
}

// A burst of filtered noise circulates in a delay line one period long, and each trip round
// averages neighbouring samples, so the high partials die first.
std::vector<float> PluckNote(const SynthNote& n) {
    const int len = n.gateSamples + int(0.35 * kSampleRate);
    std::vector<float> out(static_cast<size_t>(len));
    // The period is a whole number of samples, so pitch is approximate and coarser for high notes:
    // 440 Hz gives 50.11, rounded to 50. At least 2 keeps the line usable at extreme pitches.
    const int period = std::max(2, int(std::lround(kSampleRate / n.frequencyHz)));
    std::vector<double> line(static_cast<size_t>(period));
    Noise noise(n.seed);
    LowPass soft(5000);
    for (int i = 0; i < period; ++i) line[size_t(i)] = soft.Step(noise.Next());
    double prev = 0;
    for (int i = 0; i < len; ++i) {
        const size_t at = size_t(i % period);
        const double cur = line[at];
        // Damp faster once the key is let go.
        const double damp = i < n.gateSamples ? 0.996 : 0.95;
        // Damping applies once per trip round the line, so a high note, with its shorter line,
        // fades sooner than a low one.
        line[at] = damp * 0.5 * (cur + prev);
        prev = cur;
        // The noise can start at any value; a ramp of 20 samples, just under 1 ms, avoids a click.
        // It scales the output only, not what circulates.
        const double fadeIn = std::min(1.0, i / 20.0);
        out[size_t(i)] = float(cur * fadeIn * n.velocity);
    }
    return out;
}

std::vector<float> PadNote(const SynthNote& n) {
    const Envelope env{0.3, 0.8, 0.85, 0.9};
    const int len = env.Length(n.gateSamples);
    std::vector<float> out(static_cast<size_t>(len));
    constexpr double kDetune[3] = {-0.006, 0.0, 0.0065};
    // Staggered start phases keep the three saws from jumping together at the onset. The uneven
    // detuning makes the outer two beat against the middle one at different rates: about 2.6 and
    // 2.9 Hz at 440 Hz.
    double phase[3] = {0.0, 0.33, 0.71};
    LowPass lp(1400), lp2(1400);
    for (int i = 0; i < len; ++i) {
        double s = 0;
        for (int k = 0; k < 3; ++k) {
            const double dt = n.frequencyHz * (1 + kDetune[k]) / kSampleRate;
            s += BlepSaw(phase[k], dt);
            phase[k] += dt;
            phase[k] -= std::floor(phase[k]);
        }
        out[size_t(i)] = float(lp2.Step(lp.Step(s / 3)) * env.At(i, n.gateSamples) * n.velocity);
    }
    return out;
}

std::vector<float> BassNote(const SynthNote& n) {
    const Envelope env{0.003, 0.3, 0.75, 0.06};
    const int len = env.Length(n.gateSamples);
    std::vector<float> out(static_cast<size_t>(len));
    LowPass lp(800), lp2(800);
    double phase = 0.0, sub = 0.0;
    for (int i = 0; i < len; ++i) {
        const double t = double(i) / kSampleRate;
        const double dt = n.frequencyHz / kSampleRate;
        // The cutoff glides from 1960 Hz down to 260 Hz, passing about 680 Hz at 0.1 s. Both
        // filters move together, and changing the cutoff leaves their memory alone, so the sweep
        // is smooth.
        lp.SetCutoff(260 + 1700 * std::exp(-t * 14));
        lp2.SetCutoff(260 + 1700 * std::exp(-t * 14));
        const double s = 0.7 * BlepSaw(phase, dt) + 0.5 * std::sin(2 * kPi * sub);
        phase += dt;
        phase -= std::floor(phase);
        sub += dt;
        sub -= std::floor(sub);
        out[size_t(i)] = float(lp2.Step(lp.Step(s)) * env.At(i, n.gateSamples) * n.velocity);
    }
    return out;
}

std::vector<float> OrganNote(const SynthNote& n) {
    const Envelope env{0.01, 0.4, 0.8, 0.08};
    const int len = env.Length(n.gateSamples);
    std::vector<float> out(static_cast<size_t>(len));
    for (int i = 0; i < len; ++i) {
        const double t = double(i) / kSampleRate;
        // The pitch is constant, so phase can come straight from time; a gliding pitch would need
        // an accumulated phase, as in the kick.
        const double w = 2 * kPi * n.frequencyHz * t;
        const double s = 0.6 * std::sin(w) + 0.3 * std::sin(2 * w) + 0.15 * std::sin(3 * w) + 0.08 * std::sin(4 * w);
        out[size_t(i)] = float(s * env.At(i, n.gateSamples) * n.velocity);
    }
    return out;
}

// Drums ignore the gate: each has a fixed length. Only the tom reads the note's frequency, and the
// seed decides the noise.
std::vector<float> DrumNote(const SynthNote& n) {
    Noise noise(n.seed);
    auto make = [](double seconds) { return std::vector<float>(size_t(seconds * kSampleRate)); };
    std::vector<float> out;
    switch (n.drum) {
    case Drum::Kick: {
        out = make(0.35);
        double phase = 0;
        for (size_t i = 0; i < out.size(); ++i) {
            const double t = double(i) / kSampleRate;
            // Settles at 62 Hz, not lower: under 60 Hz small speakers play nothing.
            const double f = 62 + 90 * std::exp(-t * 30);
            // Summing frequency step by step keeps the wave continuous while the pitch drops from
            // 152 Hz; multiplying the changing frequency by time would bend the pitch wrongly.
            phase += f / kSampleRate;
            const double click = i < 40 ? noise.Next() * (1 - i / 40.0) * 0.3 : 0;
            out[i] = float((std::sin(2 * kPi * phase) * std::exp(-t * 9) + click) * n.velocity);
        }
        break;
    }
    case Drum::Snare: {
        out = make(0.25);
        HighPass hp(1200);
        for (size_t i = 0; i < out.size(); ++i) {
            const double t = double(i) / kSampleRate;
            const double tone = std::sin(2 * kPi * 190 * t) * std::exp(-t * 35) * 0.6;
            const double rattle = hp.Step(noise.Next()) * std::exp(-t * 16) * 0.8;
            out[i] = float((tone + rattle) * n.velocity);
        }
        break;
    }
    case Drum::Clap: {
        out = make(0.25);
        HighPass hp(900);
        LowPass lp(4000);
        for (size_t i = 0; i < out.size(); ++i) {
            const double t = double(i) / kSampleRate;
            // Three quick bursts then the tail: hands that do not quite meet.
            const double bursts = (t < 0.03) ? std::exp(-std::fmod(t, 0.01) * 300) : std::exp(-(t - 0.03) * 18);
            out[i] = float(lp.Step(hp.Step(noise.Next())) * bursts * 0.9 * n.velocity);
        }
        break;
    }
    case Drum::Hat:
    case Drum::OpenHat: {
        const double decay = n.drum == Drum::Hat ? 55 : 9;
        out = make(n.drum == Drum::Hat ? 0.08 : 0.4);
        // Two one-pole filters in series cut the lows twice as steeply as one, leaving mostly
        // hiss.
        HighPass hp(6000), hp2(6000);
        for (size_t i = 0; i < out.size(); ++i) {
            const double t = double(i) / kSampleRate;
            out[i] = float(hp2.Step(hp.Step(noise.Next())) * std::exp(-t * decay) * n.velocity);
        }
        break;
    }
    case Drum::Crash: {
        out = make(1.4);
        HighPass hp(3500);
        for (size_t i = 0; i < out.size(); ++i) {
            const double t = double(i) / kSampleRate;
            out[i] = float(hp.Step(noise.Next()) * std::exp(-t * 2.6) * 0.8 * n.velocity);
        }
        break;
    }
    case Drum::Tom: {
        out = make(0.4);
        double phase = 0;
        for (size_t i = 0; i < out.size(); ++i) {
            const double t = double(i) / kSampleRate;
            // The pitch starts at 1.6 times the note's frequency and settles onto it: a 100 Hz tom
            // begins at 160 Hz and is near 122 Hz after 50 ms.
            const double f = n.frequencyHz * (1 + 0.6 * std::exp(-t * 20));
            phase += f / kSampleRate;
            out[i] = float(std::sin(2 * kPi * phase) * std::exp(-t * 8) * n.velocity);
        }
        break;
    }
    }
    return out;
}

}  // namespace

// Matches the whole name, case included; on an unknown name, out keeps its old value.
bool InstrumentByName(const std::string& name, Instrument& out) {
    struct Row {
        const char* name;
        Instrument instrument;
    };
    static const Row kRows[] = {
        {"pulse12", Instrument::Pulse12}, {"pulse25", Instrument::Pulse25}, {"square", Instrument::Square},
        {"saw", Instrument::Saw},         {"tri", Instrument::Triangle},    {"bell", Instrument::Bell},
        {"pluck", Instrument::Pluck},     {"pad", Instrument::Pad},         {"bass", Instrument::Bass},
        {"organ", Instrument::Organ},     {"drums", Instrument::Drums},
    };
    for (const Row& r : kRows)
        if (name == r.name) {
            out = r.instrument;
            return true;
        }
    return false;
}

// Note 69 is 440 Hz and 12 steps double it, so 57 gives 220 Hz. Fractions are accepted and fall
// between semitones.
double MidiToHz(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }

// For a positive cutoff the factor stays between 0 and 1, so the output moves towards the input
// without overshooting: 1000 Hz gives about 0.25 a sample.
void LowPass::SetCutoff(double hz) { a = 1.0 - std::exp(-2.0 * kPi * hz / kSampleRate); }

// Everything is divided by a0 because Step assumes a leading coefficient of 1. The b terms sum to
// zero, so a constant offset is removed entirely.
Biquad Biquad::HighPass(double hz) {
    const double w = 2 * kPi * hz / kSampleRate, cs = std::cos(w), alpha = std::sin(w) / (2 * std::sqrt(0.5));
    const double a0 = 1 + alpha;
    Biquad q;
    q.b0 = (1 + cs) / 2 / a0;
    q.b1 = -(1 + cs) / a0;
    q.b2 = q.b0;
    q.a1 = -2 * cs / a0;
    q.a2 = (1 - alpha) / a0;
    return q;
}

Biquad Biquad::HighShelf(double hz, double gainDb) {
    // A is the square root of the amplitude gain, hence 40 rather than 20: the shelf's top reaches
    // A squared, while the lowest frequencies pass unchanged. At 0 dB the filter passes its input
    // through.
    const double A = std::pow(10.0, gainDb / 40), w = 2 * kPi * hz / kSampleRate;
    const double cs = std::cos(w), alpha = std::sin(w) / 2 * std::sqrt(2.0), rootA = 2 * std::sqrt(A) * alpha;
    const double a0 = (A + 1) - (A - 1) * cs + rootA;
    Biquad q;
    q.b0 = A * ((A + 1) + (A - 1) * cs + rootA) / a0;
    q.b1 = -2 * A * ((A - 1) + (A + 1) * cs) / a0;
    q.b2 = A * ((A + 1) + (A - 1) * cs - rootA) / a0;
    q.a1 = 2 * ((A - 1) - (A + 1) * cs) / a0;
    q.a2 = ((A + 1) - (A - 1) * cs - rootA) / a0;
    return q;
}

// The saw drops at the wrap, so the upward correction is subtracted; both sides of the drop then
// meet near 0.
double BlepSaw(double phase, double dt) { return 2.0 * phase - 1.0 - PolyBlep(phase, dt); }

double BlepPulse(double phase, double dt, double duty) {
    double v = phase < duty ? 1.0 : -1.0;
    v += PolyBlep(phase, dt);
    // The pulse rises at 0 and falls at duty. Shifting the phase moves the fall to 0 for PolyBlep,
    // and floor wraps negatives: phase 0.1 with duty 0.25 becomes 0.85.
    double shifted = phase - duty;
    shifted -= std::floor(shifted);
    v -= PolyBlep(shifted, dt);
    return v;
}

// The braces give attack, decay, sustain and release in that order, followed by the low-pass
// cutoff in Hz. A value outside the enum yields an empty buffer.
std::vector<float> RenderNote(const SynthNote& n) {
    switch (n.instrument) {
    case Instrument::Pulse12: return Oscillator(n, 0.125, false, {0.004, 0.15, 0.55, 0.09}, 6000);
    case Instrument::Pulse25: return Oscillator(n, 0.25, false, {0.004, 0.2, 0.6, 0.1}, 5000);
    case Instrument::Square: return Oscillator(n, 0.5, false, {0.004, 0.2, 0.6, 0.1}, 4000);
    case Instrument::Saw: return Oscillator(n, 0.0, true, {0.006, 0.3, 0.65, 0.12}, 3200);
    case Instrument::Triangle: return TriangleNote(n);
    case Instrument::Bell: return BellNote(n);
    case Instrument::Pluck: return PluckNote(n);
    case Instrument::Pad: return PadNote(n);
    case Instrument::Bass: return BassNote(n);
    case Instrument::Organ: return OrganNote(n);
    case Instrument::Drums: return DrumNote(n);
    }
    return {};
}

}  // namespace Content
