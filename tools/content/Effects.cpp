// The sound effects and the two voices. Each effect is a few lines of synthesis:
// short, with a fast attack so it sits on top of the music.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "tools/content/Image.h"
#include "tools/content/Sounds.h"
#include "tools/content/Synth.h"

namespace Content {

namespace {

// Builds the game's sound effects and two voice clips as mono float samples. Tone, Note and
// NoiseBurst each return a fresh buffer, and AddAt mixes such buffers on a shared time line, so an
// effect is a sum of layers placed in seconds. MakeEffectClips runs the recipes one after another,
// passes each result through Master and collects the named clips. The voices come from an external
// speech program through Speak, with SynthVoice as the fallback when that fails.
constexpr double kPi = 3.141592653589793;
using Buffer = std::vector<float>;

Buffer Silence(double seconds) { return Buffer(size_t(seconds * kSampleRate), 0.0f); }

// Mixes by adding, and lengthens the target only when the new layer ends past it, so layers can be
// added in any order. The start time must not be negative, because it is converted to an unsigned
// index.
void AddAt(Buffer& into, const Buffer& what, double atSeconds, double gain) {
    const size_t start = size_t(atSeconds * kSampleRate);
    if (into.size() < start + what.size()) into.resize(start + what.size(), 0.0f);
    for (size_t i = 0; i < what.size(); ++i) into[start + i] += what[i] * float(gain);
}

// A sine tone with an exponential decay and a short attack, optional glide.
Buffer Tone(double hz, double seconds, double decayPerSecond, double glideTo = 0, double harmonics = 0) {
    Buffer b = Silence(seconds);
    double phase = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = double(i) / kSampleRate;
        // The glide is exponential, so pitch moves by equal musical steps: 600 to 1500 Hz passes
        // about 949 Hz halfway. A glideTo of 0 keeps the pitch fixed.
        const double f = glideTo > 0 ? hz * std::pow(glideTo / hz, t / seconds) : hz;
        // Phase is summed in cycles instead of computed as f * t, which would bend the pitch
        // wrongly while f changes.
        phase += f / kSampleRate;
        const double w = 2 * kPi * phase;
        const double s = std::sin(w) + harmonics * (0.5 * std::sin(2 * w) + 0.25 * std::sin(3 * w));
        const double env = std::min(1.0, t / 0.003) * std::exp(-t * decayPerSecond);
        // The last 10 ms ramp towards zero, so a tone cut off before its decay has finished does
        // not click.
        const double fadeOut = std::min(1.0, (seconds - t) / 0.01);
        // The overtones add at most 0.5 + 0.25 = 0.75 times harmonics, so this divisor keeps the
        // wave within -1 to 1.
        b[i] = float(s * env * fadeOut / (1 + harmonics * 0.75));
    }
    return b;
}

Buffer Note(Instrument inst, double midi, double seconds, double velocity = 1.0, uint32_t seed = 7) {
    SynthNote n;
    n.instrument = inst;
    n.frequencyHz = MidiToHz(midi);
    n.gateSamples = int(seconds * kSampleRate);
    n.velocity = velocity;
    n.seed = seed;
    const std::vector<float> s = RenderNote(n);
    return Buffer(s.begin(), s.end());
}

// Noise limited to the band between lowHz and highHz. The filters carry state from sample to
// sample, so they must run in order. There is no end fade: seconds times decay sets what remains,
// and 0.04 * 90 = 3.6 leaves about 3 percent.
Buffer NoiseBurst(double seconds, double decay, double lowHz, double highHz, uint32_t seed) {
    Buffer b = Silence(seconds);
    Noise noise(seed);
    HighPass hp(lowHz);
    LowPass lp(highHz);
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = double(i) / kSampleRate;
        b[i] = float(lp.Step(hp.Step(noise.Next())) * std::exp(-t * decay) * std::min(1.0, t / 0.001));
    }
    return b;
}

// A knock: a falling tone with its overtones and a short burst of wood noise. The
// body sits above 150 Hz, where laptop speakers still carry it.
Buffer Thud(double hz, double seconds) {
    Buffer b = Tone(hz, seconds, 18, hz * 0.6, 0.8);
    AddAt(b, NoiseBurst(0.04, 90, 300, 3500, 3), 0, 0.8);
    return b;
}

// One chime per piece: each piece has its own note and its own timbre, so the
// next piece can be told by ear.
Buffer PieceChime(int piece) {
    constexpr double kMidi[7] = {84, 79, 81, 76, 77, 86, 72};  // O J L Z S T I
    const double harm[7] = {0.0, 0.6, 0.3, 0.9, 0.5, 0.15, 1.0};
    Buffer b = Tone(MidiToHz(kMidi[piece]), 0.14, 26, 0, harm[piece]);
    // A quieter second tone seven semitones up, a fifth, enters after 28 ms. It ends at 0.128 s,
    // inside the first tone's 0.14 s, so the chime's length does not change.
    AddAt(b, Tone(MidiToHz(kMidi[piece] + 7), 0.10, 34, 0, harm[piece] * 0.5), 0.028, 0.45);
    return b;
}

Buffer Arpeggio(const std::vector<double>& midi, double stepSeconds, Instrument inst, double noteSeconds) {
    Buffer b;
    // Each note gets its own seed, and notes longer than the step overlap and add up. An empty
    // list gives an empty buffer.
    for (size_t i = 0; i < midi.size(); ++i) AddAt(b, Note(inst, midi[i], noteSeconds, 1.0, uint32_t(i + 3)), i * stepSeconds, 1.0);
    return b;
}

Buffer Danger() {
    // One second of a two-tone pulse; both tones complete whole cycles in the
    // second, and the gate pattern repeats, so the loop is seamless.
    Buffer b = Silence(1.0);
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = double(i) / kSampleRate;
        const bool high = std::fmod(t, 0.5) < 0.25;
        const double f = high ? 990 : 660;
        const double local = std::fmod(t, 0.25);
        // The gate is zero at the start of each quarter second and falls back towards zero at its
        // end, which hides the switch between 990 and 660 Hz.
        const double gate = std::min(1.0, local / 0.01) * std::min(1.0, (0.25 - local) / 0.02) * std::exp(-local * 6);
        const double w = 2 * kPi * f * t;
        b[i] = float((0.7 * std::sin(w) + 0.3 * std::sin(3 * w) / 3) * gate);
    }
    return b;
}

Buffer Fanfare() {
    Buffer b = Arpeggio({67, 72, 76, 79, 84}, 0.09, Instrument::Pulse25, 0.08);
    const double chord[4] = {72, 76, 79, 84};
    for (int i = 0; i < 4; ++i) {
        // The chord enters at 0.45 s, which is five steps of 0.09 s, just where a sixth arpeggio
        // note would fall. Change both together.
        AddAt(b, Note(Instrument::Saw, chord[i], 0.9), 0.45, 0.35);
        AddAt(b, Note(Instrument::Bell, chord[i] + 12, 0.2), 0.45, 0.25);
    }
    AddAt(b, NoiseBurst(1.2, 3, 4000, 9000, 11), 0.45, 0.25);
    return b;
}

Buffer GameOver() {
    Buffer b;
    const double notes[5] = {67, 63, 60, 55, 48};
    for (int i = 0; i < 5; ++i) AddAt(b, Note(Instrument::Square, notes[i], i == 4 ? 0.9 : 0.22, 0.9), i * 0.26, 0.6);
    AddAt(b, Note(Instrument::Pad, 48, 1.2), 1.0, 0.5);
    return b;
}

// Single quotes stop the shell from expanding anything inside. A quote in the text closes the
// string, adds an escaped quote and reopens it, so it's becomes 'it'\''s'.
std::string ShellQuote(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// A voice from espeak-ng, resampled to 22050 Hz; false when the program is
// missing or its output cannot be read.
bool Speak(const std::string& espeak, const std::string& scratch, const std::string& text, int pitch,
           Buffer& out) {
    if (espeak.empty()) return false;
    const std::string wav = scratch + "/voice.wav";
    const std::string cmd = ShellQuote(espeak) + " -v en -s 150 -p " + std::to_string(pitch) + " -a 180 -w " +
                            ShellQuote(wav) + " " + ShellQuote(text) + " >/dev/null 2>&1";
    if (std::system(cmd.c_str()) != 0) return false;
    std::vector<uint8_t> file;
    std::vector<float> samples;
    int rate = 0;
    const bool ok = ReadFile(wav, file) && ReadWav(file, samples, rate) && !samples.empty();
    // The scratch file is removed after reading, whether or not the read succeeded.
    std::remove(wav.c_str());
    if (!ok) return false;
    out.clear();
    // Input samples per output sample: a 44100 Hz file gives 2, so every second sample is taken.
    // Other ratios blend two neighbours, and the loop stops while samples[i + 1] still exists.
    const double ratio = double(rate) / kSampleRate;
    for (double p = 0; p + 1 < samples.size(); p += ratio) {
        const size_t i = size_t(p);
        const double f = p - double(i);
        out.push_back(float(samples[i] * (1 - f) + samples[i + 1] * f));
    }
    // Trim the leading and trailing silence so the voice lands on its cue.
    auto loud = [](float s) { return std::fabs(s) > 0.01f; };
    const auto first = std::find_if(out.begin(), out.end(), loud);
    // base() turns the reverse iterator into one just past the last loud sample. With nothing
    // loud, first is the end and last the beginning, so the next test reports failure.
    const auto last = std::find_if(out.rbegin(), out.rend(), loud).base();
    if (first >= last) return false;
    // The trimmed copy is complete before it replaces out, so the iterators into out stay valid
    // while they are read.
    out = Buffer(first, last);
    // Fades the last 64 samples, about 3 ms, down to exactly zero, since the trim cuts right at a
    // loud sample.
    for (size_t i = 0; i < 64 && i < out.size(); ++i) out[out.size() - 1 - i] *= float(i) / 64.0f;
    return true;
}

Buffer SynthVoice(bool go) {
    // Without a speech engine: a two-note call for READY, one bright note for GO.
    if (go) return Arpeggio({79, 91}, 0.02, Instrument::Square, 0.3);
    return Arpeggio({67, 72}, 0.22, Instrument::Pulse25, 0.18);
}

}  // namespace

std::vector<SoundClip> MakeEffectClips(const std::string& espeak, const std::string& scratch) {
    std::vector<SoundClip> clips;
    auto add = [&clips](const std::string& name, const Buffer& b, int loopMode = 0,
                        const MasterSettings& master = kEffectMaster) {
        SoundClip c;
        c.name = name;
        // Master is told about looping only for mode 1, which the danger alarm alone uses.
        c.pcm = Master(b, master, loopMode == 1, 0);
        c.loopMode = loopMode;
        clips.push_back(c);
    };
    // Pieces count from 0 but clip names from 1, so piece 0 becomes SND_SE_BLOCK1.
    for (int p = 0; p < 7; ++p) add("SND_SE_BLOCK" + std::to_string(p + 1), PieceChime(p));
    add("SND_SE_ROUND", Thud(300, 0.10));
    add("SND_SE_LOCK", [] {
        Buffer b = NoiseBurst(0.05, 90, 2500, 9000, 5);
        AddAt(b, Tone(1800, 0.03, 120), 0, 0.6);
        return b;
    }());
    add("SND_SE_IRS", [] {
        Buffer b = Tone(600, 0.12, 12, 1500);
        AddAt(b, NoiseBurst(0.12, 25, 3000, 8000, 9), 0, 0.4);
        return b;
    }());
    add("SND_SE_FALL", [] {
        Buffer b = Thud(190, 0.25);
        AddAt(b, NoiseBurst(0.25, 14, 160, 1500, 13), 0, 0.7);
        return b;
    }());
    add("SND_SE_BREAK", [] {
        Buffer b = NoiseBurst(0.4, 6, 800, 7000, 17);
        const double sparkle[4] = {96, 91, 88, 84};
        // The four falling tones start 30 ms apart and end by 0.21 s, well inside the 0.4 s of
        // noise.
        for (int i = 0; i < 4; ++i) AddAt(b, Tone(MidiToHz(sparkle[i]), 0.12, 25), 0.03 * i, 0.35);
        return b;
    }(), 0, kClearMaster);
    add("SND_SE_WOW", Arpeggio({72, 76, 79, 84, 88}, 0.05, Instrument::Bell, 0.1), 0, kBesideClearMaster);
    add("SND_SE_WOW2", [] {
        Buffer b = Arpeggio({72, 76, 79, 84, 88, 91, 96}, 0.045, Instrument::Bell, 0.1);
        AddAt(b, Arpeggio({60, 64, 67, 72}, 0.06, Instrument::Pulse25, 0.1), 0, 0.5);
        return b;
    }(), 0, kBesideClearMaster);
    add("SND_SE_APPLE_HOUSE", [] {
        Buffer b;
        const double chord[4] = {65, 69, 72, 77};
        for (int i = 0; i < 4; ++i) AddAt(b, Note(Instrument::Saw, chord[i], 0.35), 0, 0.4);
        // The same chord returns a whole tone higher at 0.18 s, while the first is still held.
        for (int i = 0; i < 4; ++i) AddAt(b, Note(Instrument::Saw, chord[i] + 2, 0.5), 0.18, 0.4);
        AddAt(b, Note(Instrument::Drums, 0, 0.1), 0, 0.8);
        AddAt(b, NoiseBurst(0.6, 6, 3000, 9000, 19), 0.18, 0.2);
        return b;
    }(), 0, kBesideClearMaster);
    add("SND_SE_SPEEDUP", [] {
        Buffer b = Tone(300, 0.35, 4, 1200, 0.6);
        // Both tones rise two octaves in the same time, which keeps them in a 3 to 2 ratio apart
        // from the 20 ms lag.
        AddAt(b, Tone(450, 0.35, 4, 1800, 0.3), 0.02, 0.5);
        return b;
    }(), 0, kBesideClearMaster);
    add("SND_SE_GM", Fanfare());
    add("SND_SE_MEDAL", [] {
        Buffer b = Note(Instrument::Bell, 88, 0.1);
        AddAt(b, Note(Instrument::Bell, 93, 0.2), 0.11, 1.0);
        return b;
    }(), 0, kBesideClearMaster);
    add("SND_SE_GRADEUP", Arpeggio({76, 81, 88}, 0.08, Instrument::Pulse25, 0.09), 0, kBesideClearMaster);
    add("SND_SE_SELECT", Tone(1320, 0.05, 40, 0, 0.8));
    add("SND_SE_DECISION", [] {
        Buffer b = Tone(880, 0.08, 20, 0, 0.6);
        AddAt(b, Tone(1760, 0.14, 18, 0, 0.6), 0.07, 1.0);
        return b;
    }());
    add("SND_SE_DANGER", Danger(), 1, kAlarmMaster);
    add("SND_SE_GAMEOVER", GameOver(), 0, kGameOverMaster);
    Buffer voice;
    // The buffer is used only when Speak returns true. After a failure it may hold leftovers, so
    // the synthesized call is taken instead.
    add("SND_SE_VOICE_READY", Speak(espeak, scratch, "Ready?", 55, voice) ? voice : SynthVoice(false));
    add("SND_SE_VOICE_GO", Speak(espeak, scratch, "Go!", 70, voice) ? voice : SynthVoice(true));
    return clips;
}

}  // namespace Content
