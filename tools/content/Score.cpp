// Score parsing and rendering. Notes are rendered one by one into the piece; a
// tail that runs past the end wraps to the loop start, exactly where it would
// sound when the piece loops, so the loop seam is continuous.
#include "tools/content/Score.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <sstream>

namespace Content {

namespace {

// The limit counts events over all voices together, and RenderScore calls RenderNote once per
// event, so it also bounds the rendering work of one score.
constexpr size_t kMaxScoreEvents = 20000;

// One note or drum hit. Times are in beats from the start of the piece, and midi is the pitch
// before the voice's transpose, which RenderScore adds when it checks the range and renders.
struct Event {
    double startBeat = 0, lengthBeats = 0;
    double midi = 60;
    double velocity = 1;
    Drum drum = Drum::Kick;
};

// A voice line fills the settings, later part lines append to part, and ParseNotes, ParseSteps or
// the chord branch of RenderScore turns that into events. The events stay unscaled: volume, echo
// and transpose are applied at rendering.
struct Voice {
    std::string name;
    Instrument instrument = Instrument::Square;
    double volume = 0.2;
    int octave = 4;
    // Steps per bar of four beats, so 16 makes each step a quarter of a beat.
    int steps = 0;        // 0: note text
    bool chords = false;  // plays the chord line
    // Share of the voice's signal, after its volume, that feeds the echo; 0 keeps the voice dry.
    double echo = 0;
    std::string copyOf;   // plays another voice's part
    int transpose = 0;    // semitones
    std::string part;
    std::vector<Event> events;
    double lengthBeats = 0;  // where the part ends, rests included
};

// Chords lie end to end on the beat line, each starting where the one before it ends. Intervals
// are semitones above the root and may pass an octave, as the 14 of add9 does.
struct Chord {
    double startBeat, lengthBeats;
    std::vector<int> intervals;
    int root;  // pitch class 0..11
};

// The letter must be lower case a to g, since it indexes the table directly. Octaves turn over at
// c, so a and b are the highest classes of an octave, not the lowest.
int PitchClass(char letter) {
    static const int kPc[7] = {9, 11, 0, 2, 4, 5, 7};  // a b c d e f g
    return kPc[letter - 'a'];
}

// Splits a name into a letter, an optional accidental and a quality that must match the table
// exactly. "F#m7" gives root 5 + 1 = 6 and the intervals 0, 3, 7, 10. The root may already be
// overwritten when the result is false.
bool ParseChordName(const std::string& tok, int& root, std::vector<int>& intervals) {
    if (tok.empty() || tok[0] < 'A' || tok[0] > 'G') return false;
    root = PitchClass(char(tok[0] - 'A' + 'a'));
    size_t i = 1;
    if (i < tok.size() && (tok[i] == '#' || tok[i] == 'b')) {
        // A flat adds 11 instead of taking 1 away, so the value never goes negative before the
        // modulo: Cb is (0 + 11) % 12 = 11.
        root = (root + (tok[i] == '#' ? 1 : 11)) % 12;
        ++i;
    }
    static const std::map<std::string, std::vector<int>> kQualities = {
        {"", {0, 4, 7}},          {"m", {0, 3, 7}},        {"7", {0, 4, 7, 10}},
        {"m7", {0, 3, 7, 10}},    {"maj7", {0, 4, 7, 11}}, {"sus4", {0, 5, 7}},
        {"sus2", {0, 2, 7}},      {"dim", {0, 3, 6}},      {"add9", {0, 4, 7, 14}},
        {"m9", {0, 3, 7, 10, 14}}, {"5", {0, 7}},          {"6", {0, 4, 7, 9}},
        {"m6", {0, 3, 7, 9}},
    };
    const auto it = kQualities.find(tok.substr(i));
    if (it == kQualities.end()) return false;
    intervals = it->second;
    return true;
}

// Both bounds are shifted down by a tiny margin because step times are sums of fractions. A beat
// that lands at 3.9999999999 instead of 4 still finds the chord that starts at 4, not the one that
// ends there. The pointer is into the caller's vector.
const Chord* ChordAt(const std::vector<Chord>& chords, double beat) {
    for (const Chord& c : chords)
        if (beat >= c.startBeat - 1e-9 && beat < c.startBeat + c.lengthBeats - 1e-9) return &c;
    return nullptr;
}

// Reads a note length (1, 2, 4, 8, 16, 32 with dots) at text[i]; beats or 0.
double ReadLength(const std::string& s, size_t& i, double fallback) {
    // With no digit the fallback is returned and nothing is consumed, so dots work only after a
    // number; in "c." ParseNotes meets the dot next and rejects it.
    if (i >= s.size() || !std::isdigit(static_cast<unsigned char>(s[i]))) return fallback;
    int n = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) n = n * 10 + (s[i++] - '0');
    // Any number from 1 to 64 passes, not just powers of two, so 12 gives a triplet of 4 / 12 =
    // 1/3 beat. Callers treat the 0 returned here as an error.
    if (n <= 0 || n > 64) return 0;
    // Each dot adds half of what the previous one added: "4" is 1 beat, "4." is 1.5 and "4.." is
    // 1.75.
    double beats = 4.0 / n, add = beats / 2;
    while (i < s.size() && s[i] == '.') {
        beats += add;
        add /= 2;
        ++i;
    }
    return beats;
}

// Walks the text once, carrying octave, default length, velocity and the current beat from note to
// note. Rests move the beat without making an event, and lengthBeats follows every note and rest
// so that RenderScore can compare it with the chord line.
bool ParseNotes(Voice& v, std::string& error) {
    int octave = v.octave;
    double length = 1.0, velocity = 1.0, beat = 0;
    const std::string& s = v.part;
    for (size_t i = 0; i < s.size();) {
        const char c = s[i];
        if (std::isspace(static_cast<unsigned char>(c)) || c == '|') {
            ++i;
        } else if (c == 'o') {
            ++i;
            // The comma operator stores the message first and then yields false, so one statement
            // both reports and fails; the other errors use the same form.
            if (i >= s.size() || !std::isdigit(static_cast<unsigned char>(s[i]))) return error = "octave digit", false;
            octave = s[i++] - '0';
        } else if (c == '>' || c == '<') {
            octave += c == '>' ? 1 : -1;
            ++i;
        } else if (c == 'l') {
            ++i;
            length = ReadLength(s, i, 0);
            if (length <= 0) return error = "bad l length in " + v.name, false;
        } else if (c == 'v') {
            ++i;
            int n = 0;
            while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) n = n * 10 + (s[i++] - '0');
            // The scale is 1 to 15, with 15 as full velocity; "v0" is raised to 1, so a note never
            // becomes silent this way.
            velocity = std::clamp(n, 1, 15) / 15.0;
        } else if (c == 'r' || (c >= 'a' && c <= 'g')) {
            ++i;
            int pitch = c == 'r' ? 0 : PitchClass(c);
            while (c != 'r' && i < s.size() && (s[i] == '#' || s[i] == '+' || s[i] == '-')) pitch += s[i++] == '-' ? -1 : 1;
            double beats = ReadLength(s, i, length);
            if (beats <= 0) return error = "bad note length in " + v.name, false;
            // Ties add lengths to the same event, so the note is not struck again: "c4^8" lasts 1
            // + 0.5 = 1.5 beats. A bare "^" adds the default length.
            while (i < s.size() && s[i] == '^') {
                ++i;
                const double more = ReadLength(s, i, length);
                if (more <= 0) return error = "bad tie in " + v.name, false;
                beats += more;
            }
            if (c != 'r') {
                Event e;
                e.startBeat = beat;
                e.lengthBeats = beats;
                // Octave 4 puts c at 12 * 5 + 0 = 60 and a at 69. Accidentals may take the pitch
                // outside 0 to 11, which simply reaches the neighbouring octave: "o4c-" is 59. The
                // range is checked later, after transposing.
                e.midi = 12 * (octave + 1) + pitch;
                e.velocity = velocity;
                v.events.push_back(e);
            }
            beat += beats;
            v.lengthBeats = beat;
        } else {
            return error = std::string("unexpected '") + c + "' in " + v.name, false;
        }
    }
    return true;
}

bool DrumOf(char c, Drum& d) {
    switch (c) {
    case 'K': d = Drum::Kick; return true;
    case 'S': d = Drum::Snare; return true;
    case 'C': d = Drum::Clap; return true;
    case 'H': d = Drum::Hat; return true;
    case 'O': d = Drum::OpenHat; return true;
    case 'X': d = Drum::Crash; return true;
    case 'T': d = Drum::Tom; return true;
    default: return false;
    }
}

// Reads one character per step, skipping blanks and bars. Melodic voices take their pitches from
// the chord under each step, so the chord line has to be parsed first; drum voices ignore it.
bool ParseSteps(Voice& v, const std::vector<Chord>& chords, std::string& error) {
    const double step = 4.0 / v.steps;
    double beat = 0;
    Event* last = nullptr;
    for (char c : v.part) {
        if (std::isspace(static_cast<unsigned char>(c)) || c == '|') continue;
        // A hold lengthens the last event, even across a chord change, and keeps its pitch. After
        // a rest or at the start there is nothing to lengthen and only time passes. At 16 steps
        // "1---" is one note of 1 beat.
        if (c == '-') {
            if (last) last->lengthBeats += step;
        } else if (c == '.') {
            last = nullptr;
        } else {
            Event e;
            e.startBeat = beat;
            e.lengthBeats = step;
            if (v.instrument == Instrument::Drums) {
                // Lower case is the same drum played softly: the accents of a groove.
                const bool soft = std::islower(static_cast<unsigned char>(c)) != 0;
                if (!DrumOf(char(std::toupper(static_cast<unsigned char>(c))), e.drum))
                    return error = std::string("unknown drum '") + c + "' in " + v.name, false;
                e.velocity = soft ? 0.5 : 1.0;
                e.midi = e.drum == Drum::Tom ? 50 : 60;
            } else {
                const Chord* chord = ChordAt(chords, beat);
                if (!chord) return error = "no chord under a step of " + v.name, false;
                const int base = 12 * (v.octave + 1) + chord->root;
                const int n = int(chord->intervals.size());
                if (c == '8') {
                    e.midi = base + 12;
                } else if (c >= '1' && c <= '6') {
                    const int k = c - '1';
                    // Digits climb the chord tones and go on an octave up when they run out. On a
                    // triad 4 is k = 3, so it is interval 0 plus 12; on a four-note chord it is
                    // the fourth tone itself.
                    e.midi = base + chord->intervals[size_t(k % n)] + 12 * (k / n);
                } else {
                    return error = std::string("unknown step '") + c + "' in " + v.name, false;
                }
            }
            v.events.push_back(e);
            // Growing the vector can move its events, so the pointer is taken afresh after each
            // push.
            last = &v.events.back();
        }
        beat += step;
    }
    v.lengthBeats = beat;
    return true;
}

}  // namespace

// Replaces "[...]n" by n copies of its contents, working from the inside out by recursion. A
// missing count or a 0 means once. False means an unmatched bracket or a result over the size
// limit, and out may then hold part of the text.
bool ExpandRepeats(const std::string& text, std::string& out) {
    out.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == ']') return false;
        if (text[i] != '[') {
            out += text[i];
            continue;
        }
        int depth = 1;
        size_t j = i + 1;
        for (; j < text.size() && depth > 0; ++j) depth += text[j] == '[' ? 1 : text[j] == ']' ? -1 : 0;
        if (depth != 0) return false;
        std::string inner;
        // Here j is one past the matching bracket, so the contents are j - i - 2 characters long:
        // in "[ab]3" i is 0, j is 4 and "ab" is passed on.
        if (!ExpandRepeats(text.substr(i + 1, j - i - 2), inner)) return false;
        long times = 0;
        while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j])))
            times = std::min(100000L, times * 10 + (text[j++] - '0'));
        if (times <= 0) times = 1;
        // Checked before anything is appended, so a large count fails without building the text.
        // The 2 stands for the blanks put around each copy, which keep the tokens of neighbouring
        // copies apart.
        if (out.size() + size_t(times) * (inner.size() + 2) > kMaxExpandedChars) return false;
        for (long t = 0; t < times; ++t) out += " " + inner + " ";
        i = j - 1;
    }
    return true;
}

// Reads all lines first, then builds the chord timeline, expands and parses the voices against it,
// and only then renders. The order matters: the chord line sets the length every voice is checked
// against. On failure error holds the reason and out is untouched.
bool RenderScore(const std::string& score, RenderedMusic& out, std::string& error, int maxSamples) {
    double tempo = 120, delayBeats = 0.75, feedback = 0.3;
    int introBars = 0;
    std::vector<Voice> voices;
    std::string chordText;
    std::istringstream lines(score);
    std::string line;
    int lineNo = 0;
    while (std::getline(lines, line)) {
        ++lineNo;
        const size_t hash = line.find('#');
        // '#' starts a comment only at the start of a line or after a blank, so
        // sharps such as "c#" and "F#m" stay part of the music.
        if (hash != std::string::npos && (hash == 0 || std::isspace(static_cast<unsigned char>(line[hash - 1]))))
            line.resize(hash);
        std::istringstream in(line);
        std::string word;
        if (!(in >> word)) continue;
        const std::string where = " (line " + std::to_string(lineNo) + ")";
        if (word == "tempo") {
            in >> tempo;
        } else if (word == "intro") {
            in >> introBars;
        } else if (word == "delay") {
            in >> delayBeats >> feedback;
        } else if (word == "voice") {
            Voice v;
            std::string inst;
            in >> v.name >> inst >> v.volume;
            if (!InstrumentByName(inst, v.instrument)) return error = "unknown instrument " + inst + where, false;
            std::string opt;
            while (in >> opt) {
                if (opt == "octave") in >> v.octave;
                else if (opt == "steps") in >> v.steps;
                else if (opt == "chords") v.chords = true;
                else if (opt == "echo") in >> v.echo;
                else if (opt == "copy") in >> v.copyOf;
                else if (opt == "transpose") in >> v.transpose;
                else return error = "unknown voice option " + opt + where, false;
            }
            if (!(v.volume >= 0 && v.volume <= 4) || !(v.echo >= 0 && v.echo <= 1) || v.octave < 0 || v.octave > 8 ||
                v.steps < 0 || v.steps > 64 || v.transpose < -48 || v.transpose > 48)
                return error = "voice option out of range" + where, false;
            voices.push_back(v);
        } else if (word.back() == ':') {
            const std::string name = word.substr(0, word.size() - 1);
            const std::string rest = line.substr(line.find(':') + 1);
            if (name == "chords") {
                chordText += " " + rest;
                continue;
            }
            auto it = std::find_if(voices.begin(), voices.end(), [&](const Voice& v) { return v.name == name; });
            // A voice has to be declared above its part lines. Several lines for one voice are
            // joined in order, as chord lines are.
            if (it == voices.end()) return error = "part for undeclared voice " + name + where, false;
            it->part += " " + rest;
        } else {
            return error = "unknown line " + word + where, false;
        }
        // Reading options until the line runs out also sets the fail flag, but together with end
        // of file. Only a failure before the end, as in "octave x", means a malformed number.
        if (in.fail() && !in.eof()) return error = "bad number" + where, false;
    }
    // Written as a negated range so that a NaN, which fails every comparison, is rejected too.
    if (!(tempo >= 30 && tempo <= 300)) return error = "tempo out of range", false;
    if (!(introBars >= 0 && introBars < 10000)) return error = "intro out of range", false;
    // Feedback must stay below 1, or the repeats of the echo would not die away.
    if (!(delayBeats > 0 && delayBeats <= 16 && feedback >= 0 && feedback < 1)) return error = "delay out of range", false;

    std::string expanded;
    if (!ExpandRepeats(chordText, expanded)) return error = "unbalanced repeat in chords", false;
    std::vector<Chord> chords;
    {
        std::istringstream in(expanded);
        std::string tok;
        double beat = 0;
        while (in >> tok) {
            if (tok == "|") continue;
            // Each token lasts one beat and a dot holds the chord for one more: "C . . . F . G ."
            // gives C 4 beats, F 2 and G 2, which is two bars.
            if (tok == ".") {
                if (chords.empty()) return error = "chord line starts with a hold", false;
                chords.back().lengthBeats += 1;
            } else {
                Chord c{beat, 1, {}, 0};
                if (!ParseChordName(tok, c.root, c.intervals)) return error = "bad chord " + tok, false;
                chords.push_back(c);
            }
            beat += 1;
        }
    }
    const double totalBeats = chords.empty() ? 0 : chords.back().startBeat + chords.back().lengthBeats;
    if (totalBeats <= 0 || std::fmod(totalBeats, 4.0) != 0) return error = "the chord line must fill whole bars", false;
    // Leaves at least one bar to loop, so loopLength is never zero in the modulo of wrap.
    if (introBars * 4 >= totalBeats) return error = "intro longer than the piece", false;

    for (Voice& v : voices) {
        if (v.copyOf.empty()) continue;
        auto it = std::find_if(voices.begin(), voices.end(), [&](const Voice& o) { return o.name == v.copyOf; });
        // A copy of a copy, or of itself, is refused, so the result does not depend on the order
        // of the voices.
        if (it == voices.end() || !it->copyOf.empty()) return error = "voice " + v.name + " copies an unknown voice", false;
        // The text is copied before repeats are expanded, and only the part, steps and chords flag
        // come along. The copying voice keeps its own instrument, octave, transpose, volume and
        // echo.
        v.part = it->part;
        v.steps = it->steps;
        v.chords = it->chords;
    }
    size_t events = 0;
    for (Voice& v : voices) {
        std::string part;
        if (!ExpandRepeats(v.part, part)) return error = "unbalanced repeat in " + v.name, false;
        v.part = part;
        if (v.chords) {
            for (const Chord& c : chords)
                for (int iv : c.intervals) {
                    Event e;
                    e.startBeat = c.startBeat;
                    e.lengthBeats = c.lengthBeats;
                    e.midi = 12 * (v.octave + 1) + c.root + iv;
                    v.events.push_back(e);
                }
        } else if (v.steps > 0) {
            if (!ParseSteps(v, chords, error)) return false;
        } else if (!ParseNotes(v, error)) {
            return false;
        }
        events += v.events.size();
        if (events > kMaxScoreEvents) return error = "too many notes", false;
        for (const Event& e : v.events)
            if (e.midi + v.transpose < 12 || e.midi + v.transpose > 120)
                return error = "a note of " + v.name + " is out of range", false;
        // Every part fills the piece exactly: a part that ends early or late is a
        // miscounted bar, which would shift the music against the loop.
        const double filled = v.chords ? totalBeats : v.lengthBeats;
        // The tolerance absorbs the rounding of added fractions such as triplets, and is far
        // smaller than any step or note length.
        if (std::fabs(filled - totalBeats) > 1e-6)
            return error = "voice " + v.name + " fills " + std::to_string(filled) + " of " +
                           std::to_string(totalBeats) + " beats",
                   false;
    }

    const double samplesPerBeat = kSampleRate * 60.0 / tempo;
    if (totalBeats * samplesPerBeat > maxSamples) return error = "the piece is too long", false;
    // Halving, rounding and doubling makes both the total and the loop start even. A length of
    // 40707.7 samples becomes 20354 * 2 = 40708.
    const int total = int(std::lround(totalBeats * samplesPerBeat / 2)) * 2;
    const int loopStart = int(std::lround(introBars * 4 * samplesPerBeat / 2)) * 2;
    const int loopLength = total - loopStart;
    std::vector<double> dry(size_t(total), 0.0), send(size_t(total), 0.0);
    // Positions past the end re-enter the loop as often as needed and never the intro. With total
    // 100 and loopStart 40, position 100 maps to 40 and 165 to 40 + 65 % 60 = 45.
    auto wrap = [&](int64_t i) { return i < total ? i : loopStart + (i - total) % loopLength; };
    uint32_t seed = 1;
    // Each voice is summed and filtered alone in this buffer, which is cleared for the next one.
    // Volume and echo are applied after the filter, so the echo is fed the filtered sound.
    std::vector<double> track(static_cast<size_t>(total));
    for (const Voice& v : voices) {
        std::fill(track.begin(), track.end(), 0.0);
        for (const Event& e : v.events) {
            SynthNote n;
            n.instrument = v.instrument;
            n.frequencyHz = MidiToHz(e.midi + v.transpose);
            // Small speakers play nothing under 60 Hz: such a note sounds an octave up.
            while (v.instrument != Instrument::Drums && n.frequencyHz < kLowestPitchHz) n.frequencyHz *= 2;
            // Melodic voices leave a breath between notes; held voices are legato so
            // the harmony never drops out at a chord change.
            const bool legato = v.instrument == Instrument::Pad || v.instrument == Instrument::Organ;
            n.gateSamples = std::max(1, int(e.lengthBeats * samplesPerBeat * (legato ? 1.0 : 0.92)));
            n.velocity = e.velocity;
            n.drum = e.drum;
            // The counter runs on across voices, so every note gets its own seed and the same
            // score gets the same seeds each time. Adding a note shifts the seeds of all later
            // ones.
            n.seed = seed++;
            const std::vector<float> s = RenderNote(n);
            const int64_t start = std::lround(e.startBeat * samplesPerBeat);
            for (size_t k = 0; k < s.size(); ++k) track[size_t(wrap(start + int64_t(k)))] += s[k];
        }
        FilterAsPlayed(track, Biquad::HighPass(kRumbleCutHz), loopStart);
        for (int i = 0; i < total; ++i) {
            dry[size_t(i)] += track[size_t(i)] * v.volume;
            send[size_t(i)] += track[size_t(i)] * v.volume * v.echo;
        }
    }
    // Echo over the loop: the recurrence is circular inside the loop, so a few
    // passes settle it to the state it has on every later time round.
    const int delay = std::max(1, int(delayBeats * samplesPerBeat));
    std::vector<double> wet(size_t(total), 0.0);
    // Every read of wet is scaled by feedback, so each pass shrinks the remaining error at least
    // by that factor: at 0.3, six passes leave under 0.1 percent of the peak.
    for (int pass = 0; pass < 6; ++pass)
        for (int i = 0; i < total; ++i) {
            int j = i - delay;
            // A read from before the loop start is taken from the loop's end instead. With total
            // 100, loopStart 40 and delay 15, sample 45 reads 90, not 30. Intro samples don't
            // wrap; before the first delay has passed j is negative and they get no echo.
            if (j < loopStart && i >= loopStart) j = j + loopLength >= loopStart ? j + loopLength : -1;
            const double back = j >= 0 ? wet[size_t(j)] : 0.0;
            // The first echo comes back at the full send level, and each later one is feedback
            // times the one before.
            wet[size_t(i)] = (j >= 0 ? send[size_t(j)] : 0.0) + feedback * back;
        }
    out.samples.resize(size_t(total));
    // Dry and echo are only added, with no limiting, so samples may go beyond 1 in magnitude.
    for (int i = 0; i < total; ++i) out.samples[size_t(i)] = float(dry[size_t(i)] + wet[size_t(i)]);
    out.loopStartSample = loopStart;
    return true;
}

}  // namespace Content
