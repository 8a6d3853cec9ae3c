// The game's music. Sections 0-4, 5-6, 7-8 and 9 climb in tempo and weight:
// a calm A minor at 92, D minor at 116, E minor at 132, C minor at 150. The menu
// is a relaxed F major at 104, the end roll a bright G major at 140.
#include "tools/content/Music.h"

namespace Content {

namespace {

// Holds six pieces of background music as score text and lists them with their entry names and
// titles. Each text sets tempo, intro bars and echo delay, then chords, voices and parts.
// RenderScore joins the lines of a part, expands the brackets and requires each part to last as
// long as the chord line, so a bar added to the chords must be added to the other parts too, as
// notes or rests. Here the chords give 2 + 8 + 8 = 18 bars, matched by counts such as [..]2
// [..]16.
const char* const kStillWater = R"(
tempo 92
intro 2
delay 0.75 0.35
chords: Am . . . Am . . .
chords: Am . . . F . . . C . . . G . . .   Am . . . F . . . G . . . E . . .
chords: F . . . G . . . Em . . . Am . . .  Dm . . . G . . . C . . . E . . .

voice pad   pad   0.13 octave 3 chords
voice arp   pluck 0.11 octave 4 steps 8 echo 0.3
voice bass  bass  0.24 octave 2 steps 8
voice lead  tri   0.26 octave 4 echo 0.25
voice shine bell  0.06 copy lead transpose 12 echo 0.4
voice kick  drums 0.30 steps 16
voice hat   drums 0.06 steps 16

arp:  [1.3.5...]2 [12343212]16
bass: [1-------]2 [1---1-5-]16

lead: r1 r1
lead: o4 e4 a8 b8 o5 c4 o4 b8 a8 | o4 a4. g8 f4 e4 | o4 g4 e8 g8 o5 c4 o4 b8 g8 | o4 d2. r4
lead: o4 e4 a8 b8 o5 c4 d8 e8 | o5 f4 e8 d8 c4 o4 a4 | o4 b4 a8 g8 b4 o5 d4 | o4 b2 g#4 e4
lead: o4 a4 o5 c4 f4 e8 d8 | o5 d4 o4 b8 o5 c8 d2 | o4 b4 g8 a8 b4 o5 e4 | o5 c2 o4 a2
lead: o4 f4 a8 o5 d8 f4 e8 d8 | o5 d4 o4 b8 g8 b4 o5 d4 | o5 e4 d8 c8 o4 g4 o5 c4 | o4 b2. g#4

kick: [................]2 [K.......K.......]16
hat:  [................]2 [....H.......H...]8 [..H...H...H...H.]8
)";

// Digits in a step part pick a tone of the chord sounding at that step, so one pattern follows the
// harmony. In the bass under Dm (root 38), 1 gives 38, 8 gives 50, and 5 wraps past the three
// tones to the third an octave up, 53. Under A7, with four tones, 5 is the root an octave up, 57.
// A bracket with no number plays once.
const char* const kRisingTide = R"(
tempo 116
intro 2
delay 0.75 0.3
chords: Dm . . . Dm . . .
chords: [Dm . . . Bb . . . C . . . Am . . .  Dm . . . Bb . . . C . . . A7 . . .]
chords: Gm . . . C . . . F . . . Dm . . .  Bb . . . C . . . A . . . A7 . . .
chords: Dm . . . Bb . . . C . . . Am . . .  Dm . . . Bb . . . C . . . A7 . . .

voice pad   pad     0.08 octave 3 chords
voice arp   pluck   0.10 octave 4 steps 16 echo 0.25
voice bass  bass    0.26 octave 2 steps 8
voice lead  pulse25 0.15 octave 5 echo 0.3
voice low   tri     0.12 copy lead transpose -12
voice kick  drums   0.34 steps 16
voice snare drums   0.16 steps 16
voice hat   drums   0.07 steps 16

arp:  [1...3...5...3...]2 [1323132313231323]24
bass: [1-------]2 [1.1.5.18]24

lead: r1 r1
lead: [o5 d4 f8 a8 g8 f8 e8 f8 | o5 f4 d8 f8 b-4 a8 g8 | o5 e4 c8 e8 g4 e8 c8 | o5 a2 e4 c4
lead:  o5 d4 f8 a8 o6 d4 o5 a8 f8 | o5 g4 f8 e8 f4 d4 | o5 e4 g8 o6 c8 o5 b-4 g4 | o5 a2 e4 c#4]
lead: o5 b-4 a8 g8 d4 g4 | o5 c4 e8 g8 o6 c4 o5 b-4 | o5 a4 g8 f8 c4 f4 | o5 f2 d2
lead: o5 d4 f8 b-8 o6 d4 c4 | o6 c4 o5 b-8 a8 g4 e4 | o5 c#4 e8 a8 o6 c#4 o5 a4 | o5 g2 e4 c#4
lead: o5 d4 f8 a8 g8 f8 e8 f8 | o5 f4 d8 f8 b-4 a8 g8 | o5 e4 c8 e8 g4 e8 c8 | o5 a2 e4 c4
lead: o5 d4 f8 a8 o6 d4 o5 a8 f8 | o5 g4 f8 e8 f4 d4 | o5 e4 g8 o6 c8 o5 b-4 g4 | o5 a2 e4 c#4

kick:  [................]2 [K.......K.K.....]24
snare: [................]2 [....S.......S...]7 [....S.......S.SS]1 [....S.......S...]7 [....S.......SSSS]1 [....S.......S...]8
hat:   [..H...H...H...H.]2 [H.h.H.h.H.h.H.O.]24
)";

// The tom fills fall in bars 2, 10, 18 and 26, the last bar of the intro and of the three sections
// after it. The empty bars are written out because a step's position comes only from counting
// characters. The lead's bracket may open on one line and close on the next, since the lines are
// joined before repeats are expanded.
const char* const kUndertow = R"(
tempo 132
intro 2
delay 0.5 0.3
chords: Em . . . Em . . .
chords: [Em . . . C . . . D . . . B7 . . .]2
chords: Am . . . D . . . G . . . Em . . .  C . . . D . . . B7 . . . B7 . . .
chords: [Em . . . C . . . D . . . B7 . . .]2

voice pad   pad    0.07 octave 3 chords
voice arp   square 0.05 octave 5 steps 16
voice bass  bass   0.27 octave 2 steps 8
voice lead  saw    0.10 octave 5 echo 0.35
voice low   pulse25 0.06 copy lead transpose -12
voice kick  drums  0.36 steps 16
voice clap  drums  0.17 steps 16
voice hat   drums  0.08 steps 16
voice tom   drums  0.14 steps 16

arp:  [................]2 [1234321412343214]24
bass: [1-1-1-1-]2 [1-181-58]24

lead: r1 r1
# The phrase twice: the first time it lands on B, the second time it walks down.
lead: [o5 e8 g8 b8 o6 e8 d8 o5 b8 g8 a8 | o5 g4 e8 g8 c4 e4 | o5 f#8 a8 o6 d8 o5 a8 f#8 a8 d4 | o5 d#4 f#4 b2
lead:  o5 e8 g8 b8 o6 e8 d8 o5 b8 g8 a8 | o5 g4 e8 g8 c4 e4 | o5 f#8 a8 o6 d8 o5 a8 f#8 a8 d4 | o5 b4 a4 f#4 d#4]
lead: o5 a4 o6 c8 o5 b8 a4 e4 | o5 f#4 a8 g8 f#4 d4 | o5 g4 b8 o6 d8 o5 b4 g4 | o5 e2 b4 g4
lead: o5 c4 e8 g8 o6 c4 o5 g4 | o5 a4 f#8 a8 o6 d4 c4 | o5 b4 a8 g8 f#4 d#4 | o5 f#2 b2
lead: [o5 e8 g8 b8 o6 e8 d8 o5 b8 g8 a8 | o5 g4 e8 g8 c4 e4 | o5 f#8 a8 o6 d8 o5 a8 f#8 a8 d4 | o5 d#4 f#4 b2
lead:  o5 e8 g8 b8 o6 e8 d8 o5 b8 g8 a8 | o5 g4 e8 g8 c4 e4 | o5 f#8 a8 o6 d8 o5 a8 f#8 a8 d4 | o5 b4 a4 f#4 d#4]

kick: [K...K...K...K...]2 [K...K...K...K...]24
clap: [................]2 [....C.......C...]24
hat:  [H.h.H.h.H.h.H.h.]2 [H.hOH.h.H.hOH.h.]24
tom:  [................]1 [..............TT]1 [................]7 [............T.TT]1 [................]7 [........T.T.TTTT]1 [................]7 [............TTTT]1
)";

// At 22050 samples a second a beat lasts 8820 samples, so the loop begins after the one-bar intro
// at sample 35280. The crash spans the 33 bars with one empty bar and an eight-bar block played
// four times, striking at the head of each block. Lower-case drum letters play at half velocity,
// which leaves the hat's accents on the beats and the closing open hat.
const char* const kRedSky = R"(
tempo 150
intro 1
delay 0.75 0.25
chords: Cm . . .
chords: [Cm . . . Ab . . . Eb . . . Bb . . .  Cm . . . Ab . . . Bb . . . G . . .]2
chords: Fm . . . Cm . . . Ab . . . Eb . . .  Fm . . . G . . . Cm . . . G . . .
chords: Cm . . . Ab . . . Eb . . . Bb . . .  Cm . . . Ab . . . Bb . . . G . . .

voice pad   pad     0.07 octave 3 chords
voice arp   pulse25 0.05 octave 5 steps 16
voice bass  bass    0.26 octave 2 steps 16
voice lead  pulse12 0.13 octave 5 echo 0.3
voice low   saw     0.07 copy lead transpose -12
voice kick  drums   0.36 steps 16
voice snare drums   0.18 steps 16
voice hat   drums   0.07 steps 16
voice crash drums   0.10 steps 16

arp:  [................]1 [1343134313431343]32
bass: [1.1.1.1.1.1.1.1.]1 [1.1.8.1.1.1.8.5.]32

lead: r1
lead: [o5 c8 e-8 g8 o6 c8 o5 b-8 g8 e-8 g8 | o5 a-4 o6 c8 o5 a-8 e-4 c4 | o5 b-8 g8 e-8 g8 b-4 o6 e-4 | o6 d4 c8 o5 b-8 f4 d4
lead:  o5 g4 c8 e-8 g4 o6 c4 | o6 c4 o5 b-8 a-8 e-4 c4 | o5 d4 f8 b-8 o6 d4 f4 | o6 d4 o5 b4 g4 f4]2
lead: o5 f4 a-8 o6 c8 f4 e-4 | o6 e-4 d8 c8 o5 g4 e-4 | o5 a-4 o6 c8 e-8 a-4 g4 | o6 g2 e-4 o5 b-4
lead: o5 a-4 f8 a-8 o6 c4 f4 | o6 d4 o5 b8 o6 d8 g4 f4 | o6 e-4 d8 c8 o5 b-4 g4 | o5 g2 b4 o6 d4
lead: o5 c8 e-8 g8 o6 c8 o5 b-8 g8 e-8 g8 | o5 a-4 o6 c8 o5 a-8 e-4 c4 | o5 b-8 g8 e-8 g8 b-4 o6 e-4 | o6 d4 c8 o5 b-8 f4 d4
lead: o5 g4 c8 e-8 g4 o6 c4 | o6 c4 o5 b-8 a-8 e-4 c4 | o5 d4 f8 b-8 o6 d4 f4 | o6 d4 o5 b4 g4 f4

kick:  [K...K...K...K.K.]1 [K...K...K...K..K]32
snare: [........S.S.SSSS]1 [....S..s....S...]7 [....S.......S.SS]1 [....S.......S...]7 [....S...S.S.SSSS]1 [....S.......S...]7 [....S.......S.SS]1 [....S.......S...]7 [....S...S.S.SSSS]1
hat:   [H.h.H.h.H.h.H.h.]1 [HhhhHhhhHhhhHhhO]32
crash: [................]1 [X...............................................................................................................................]4
)";

// These chords have four tones, so the bass steps 1-3-5-4- over Fmaj7 give root, fifth, octave and
// seventh: 41, 48, 53, 52. The body voice copies the lead's text but not its octave setting; both
// sound at the same pitch because the lead's text sets the octave itself with o marks.
const char* const kTitleTheme = R"(
tempo 104
intro 2
delay 0.75 0.35
chords: Fmaj7 . . . Fmaj7 . . .
chords: [Fmaj7 . . . Dm7 . . . Gm7 . . . C7 . . .]2
chords: Bbmaj7 . . . C7 . . . Am7 . . . Dm7 . . .  Gm7 . . . C7 . . . Fmaj7 . . . Fmaj7 . . .
chords: Gm7 . . . C7 . . . Fmaj7 . . . C7 . . .

voice pad   pad   0.09 octave 4 chords
voice arp   pluck 0.10 octave 4 steps 8 echo 0.3
voice bass  bass  0.24 octave 2 steps 8
voice lead  bell  0.16 octave 5 echo 0.35
voice body  organ 0.06 copy lead
voice kick  drums 0.26 steps 16
voice clap  drums 0.10 steps 16
voice hat   drums 0.06 steps 16

arp:  [1.2.3.4.]2 [1324.324]20
bass: [1-------]2 [1-3-5-4-]20

lead: r1 r1
lead: o5 a4. g8 f4 e4 | o5 d4 f8 a8 o6 c4 o5 a4 | o5 b-4 a8 g8 f4 d4 | o5 e2 g4 b-4
lead: o5 a4 o6 c8 o5 a8 g4 f4 | o5 f4 a8 o6 c8 d4 c4 | o5 b-4 g8 b-8 o6 d4 c4 | o5 b-2 g2
lead: o5 d4 f8 a8 o6 d4 c4 | o5 b-4 g8 e8 c4 e4 | o5 c4 e8 g8 a4 g4 | o5 f2 d4 f4
lead: o5 g4 b-8 o6 d8 f4 d4 | o6 c4 o5 b-8 a8 g4 e4 | o5 f2 a4 o6 c4 | o6 e2. r4
lead: o5 d4 f8 g8 b-4 a4 | o5 g4 e8 f8 g4 b-4 | o5 a2 f4 a4 | o5 g2 e4 c4

kick: [................]2 [K......K..K.....]20
clap: [................]2 [....C.......C...]20
hat:  [H...H...H...H...]2 [H.hhH.hhH.hhH.hh]20
)";

// The two snare lines form one part of 1 + 4 x 8 = 33 bars. Over a triad the bass step 5 sounds
// above step 8: on G (root 43) the pattern gives 43, 43, 59, 55. The low voice's transpose is
// applied after the text is parsed, so the o marks it copies do not cancel the octave drop.
const char* const kLongRoad = R"(
tempo 140
intro 1
delay 0.75 0.3
chords: G . . .
chords: [G . . . D . . . Em . . . C . . .  G . . . D . . . C . . . D . . .]2
chords: Em . . . C . . . G . . . D . . .  Em . . . C . . . D . . . D . . .
chords: G . . . D . . . Em . . . C . . .  G . . . D . . . C . . . D . . .

voice pad   pad     0.08 octave 3 chords
voice arp   pluck   0.11 octave 4 steps 8 echo 0.2
voice bass  bass    0.26 octave 2 steps 8
voice lead  pulse25 0.14 octave 5 echo 0.3
voice low   tri     0.12 copy lead transpose -12
voice kick  drums   0.34 steps 16
voice snare drums   0.17 steps 16
voice hat   drums   0.07 steps 16
voice crash drums   0.10 steps 16

arp:  [1.3.5.3.]1 [13531353]32
bass: [1-1-5-8-]1 [1-1-5-8-]32

lead: r1
lead: [o5 g4 b8 o6 d8 d4 o5 b4 | o5 a4 f#8 a8 o6 d4 o5 a4 | o5 g4 e8 g8 b4 g4 | o5 e4 g8 o6 c8 e4 d4
lead:  o6 d4 o5 b8 g8 d4 g4 | o5 f#4 a8 o6 d8 f#4 e4 | o6 e4 d8 c8 o5 g4 e4 | o5 f#2 a2]2
lead: o5 b4 g8 b8 o6 e4 d4 | o6 c4 o5 g8 e8 g4 o6 c4 | o6 d4 o5 b8 o6 d8 g4 f#4 | o6 f#2 e4 d4
lead: o6 e4 o5 b8 g8 e4 g4 | o5 a4 g8 a8 o6 c4 e4 | o6 d4 c8 o5 b8 a4 f#4 | o5 a2 o6 d2
lead: o5 g4 b8 o6 d8 d4 o5 b4 | o5 a4 f#8 a8 o6 d4 o5 a4 | o5 g4 e8 g8 b4 g4 | o5 e4 g8 o6 c8 e4 d4
lead: o6 d4 o5 b8 g8 d4 g4 | o5 f#4 a8 o6 d8 f#4 e4 | o6 e4 d8 c8 o5 g4 e4 | o5 g1

kick:  [K.......K.......]1 [K.......K.K.....]32
snare: [....S.......S.SS]1 [....S.......S...]7 [....S.......SSSS]1
snare: [....S.......S...]7 [....S.......SSSS]1 [....S.......S...]7 [....S.......SSSS]1 [....S.......S...]7 [....S...S.S.SSSS]1
hat:   [H.h.H.h.H.h.H.h.]1 [H.h.H.h.H.h.H.h.]32
crash: [................]1 [X...............................................................................................................................]4
)";

}  // namespace

// The table is built on the first call and lives until the program ends, so callers may keep the
// reference and the text pointers. These point at string literals and must not be freed.
const std::vector<MusicPiece>& MusicPieces() {
    // Fields follow the order entry name, title, score. All three are plain character pointers, so
    // swapping two of them would still compile.
    static const std::vector<MusicPiece> pieces = {
        {"SND_M000", "STILL WATER", kStillWater},
        {"SND_M500", "RISING TIDE", kRisingTide},
        {"SND_M700", "UNDERTOW", kUndertow},
        {"SND_M900", "RED SKY", kRedSky},
        {"SND_MENU", "TITLE THEME", kTitleTheme},
        {"SND_ROLL", "LONG ROAD", kLongRoad},
    };
    return pieces;
}

}  // namespace Content
