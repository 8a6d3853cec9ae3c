// The synthesizer behind the music and the effects: band-limited oscillators,
// envelopes, filters, plucked strings, FM bells, pads and a drum kit, all at the
// game's 22050 samples per second, all deterministic (a seeded noise generator).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Content {

constexpr int kSampleRate = 22050;

enum class Instrument {
    Pulse12,  // thin pulse, 12.5 % duty
    Pulse25,  // hollow pulse, 25 % duty
    Square,
    Saw,
    Triangle,
    Bell,     // two-operator FM, long ring
    Pluck,    // plucked string
    Pad,      // three detuned saws, slow swell
    Bass,     // filtered saw with a plucky filter envelope
    Organ,    // drawbar-like sine stack
    Drums,    // the kit below, chosen per note
};

// Parses an instrument name ("pulse12", "pulse25", "square", "saw", "tri", "bell",
// "pluck", "pad", "bass", "organ", "drums"); false when unknown.
bool InstrumentByName(const std::string& name, Instrument& out);

enum class Drum { Kick, Snare, Hat, OpenHat, Crash, Tom, Clap };

// One note as the synthesizer plays it.
struct SynthNote {
    Instrument instrument = Instrument::Square;
    double frequencyHz = 440.0;
    int gateSamples = 0;   // how long the key is held
    double velocity = 1.0; // 0..1
    Drum drum = Drum::Kick;
    uint32_t seed = 1;     // noise seed (plucks, drums)
};

// Renders the note from its start, including its release tail; the result may
// be longer than the gate.
std::vector<float> RenderNote(const SynthNote& note);

double MidiToHz(double midi);

// Deterministic white noise in -1..1.
struct Noise {
    uint32_t state;
    explicit Noise(uint32_t seed) : state(seed * 2654435761u + 12345u) {}
    float Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return float(int32_t(state)) / 2147483648.0f;
    }
};

// One-pole filters with a cut-off in Hz.
struct LowPass {
    double y = 0, a = 0;
    explicit LowPass(double hz) { SetCutoff(hz); }
    void SetCutoff(double hz);
    double Step(double x) { return y += a * (x - y); }
};
struct HighPass {
    LowPass lp;
    explicit HighPass(double hz) : lp(hz) {}
    double Step(double x) { return x - lp.Step(x); }
};

// Second-order sections (RBJ): a Butterworth high-pass that keeps sub-audible
// rumble and offset out of a voice, and a high shelf that lifts the presence band.
struct Biquad {
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    static Biquad HighPass(double hz);
    static Biquad HighShelf(double hz, double gainDb);
    double Step(double x) {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// Runs a filter over a sound as it plays: the intro once, then the loop from
// loopStart to the end over and over. The loop's samples are taken from a later
// time round, when the filter's memory holds the loop's own end, so the loop joins
// itself without a step. With no loop (loopStart < 0) the sound is filtered once.
template <class Filter>
void FilterAsPlayed(std::vector<double>& samples, Filter filter, int loopStart) {
    const int n = int(samples.size());
    const bool looped = loopStart >= 0 && loopStart < n;
    for (int i = 0; i < (looped ? loopStart : n); ++i) samples[size_t(i)] = filter.Step(samples[size_t(i)]);
    if (!looped) return;
    const std::vector<double> loop(samples.begin() + loopStart, samples.end());
    for (int pass = 0; pass < 3; ++pass)
        for (size_t j = 0; j < loop.size(); ++j) {
            const double y = filter.Step(loop[j]);
            if (pass == 2) samples[size_t(loopStart) + j] = y;
        }
}

// The high-pass every voice and effect goes through: its corner lies under the
// lowest note the game plays and above what small speakers turn into a thump.
constexpr double kRumbleCutHz = 25;
// The lowest pitch a melodic note is given (the kick settles just above it too).
constexpr double kLowestPitchHz = 60;

// Band-limited oscillators (polyBLEP); phase in cycles, 0..1.
double BlepSaw(double phase, double dt);
double BlepPulse(double phase, double dt, double duty);

}  // namespace Content
