// The score format: repeats, bar counting, rendering lengths and the loop seam
// that wraps note tails to the loop start.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "tools/content/Score.h"

namespace {

using Content::RenderedMusic;
using Content::RenderScore;

// Renders small scores written as text and checks the samples that come out. The expected lengths
// and loop points follow from the tempo and the bar count, and peaks and sums of absolute samples
// stand in for listening. The last test goes the other way, with scores that must be refused along
// with an error text.
TEST(ScoreRepeats, ExpandNestedBracketsAndRejectUnbalancedOnes) {
    std::string out;
    ASSERT_TRUE(Content::ExpandRepeats("a [b [c]2]2 d", out));
    std::string compact;
    for (char c : out)
        if (c != ' ') compact += c;
    // Worked from the inside out: [c]2 gives c c, then [b c c]2 gives b c c b c c, between the a
    // and the d.
    EXPECT_EQ(compact, "abccbccd");
    EXPECT_FALSE(Content::ExpandRepeats("a [b", out));
    EXPECT_FALSE(Content::ExpandRepeats("a ]b", out));
}

TEST(ScoreRendering, LastsItsBarsAtItsTempoAndLoopsAfterTheIntro) {
    // 120 beats a minute: a bar of four beats is 2 s, 44100 samples.
    const std::string score =
        "tempo 120\nintro 1\n"
        "chords: C . . . G . . .\n"
        "voice lead square 0.3\n"
        "lead: o4 c4 e4 g4 c4 | d2 b2\n"
        "voice kick drums 0.3 steps 8\n"
        "kick: K...K... K.K.K.K.\n";
    RenderedMusic music;
    std::string error;
    ASSERT_TRUE(RenderScore(score, music, error)) << error;
    // Eight beats of chords make two bars, so 2 x 44100 samples; the one intro bar puts the loop
    // start at 44100.
    EXPECT_EQ(music.samples.size(), 88200u);
    EXPECT_EQ(music.loopStartSample, 44100);
    float peak = 0;
    for (float s : music.samples) peak = std::max(peak, std::fabs(s));
    EXPECT_GT(peak, 0.1f);
}

TEST(ScoreRendering, WrapsTailsPastTheEndToTheLoopStart) {
    // The only note is a bell struck on the last beat; its ring must continue at
    // the loop start, where the piece goes on when it loops.
    const std::string score =
        "tempo 120\nintro 1\n"
        "chords: C . . . C . . .\n"
        "voice bell bell 0.5\n"
        "bell: r1 r2. c4\n";
    // r1 rests four beats and r2. three, so c4 starts on the eighth beat, 3.5 s in, with 11025
    // samples left before the end.
    RenderedMusic music;
    std::string error;
    ASSERT_TRUE(RenderScore(score, music, error)) << error;
    double intro = 0, afterLoop = 0;
    for (int i = 0; i < 2000; ++i) {
        intro += std::fabs(music.samples[size_t(i)]);
        afterLoop += std::fabs(music.samples[size_t(music.loopStartSample + i)]);
    }
    // The intro is not part of the loop, so the tail must not be added at sample 0; with only
    // rests there the sum is exactly zero.
    EXPECT_EQ(intro, 0.0);
    EXPECT_GT(afterLoop, 10.0);
}

TEST(ScoreRendering, PlaysLowerCaseDrumsAtHalfStrength) {
    auto peakOf = [](const char* pattern) {
        const std::string score = std::string("chords: C . . .\nvoice d drums 0.5 steps 4\nd: ") + pattern + "\n";
        RenderedMusic music;
        std::string error;
        // EXPECT and not ASSERT, because ASSERT returns without a value and would not compile in a
        // lambda that returns a float.
        EXPECT_TRUE(RenderScore(score, music, error)) << error;
        float peak = 0;
        for (float s : music.samples) peak = std::max(peak, std::fabs(s));
        return peak;
    };
    const float loud = peakOf("K..."), soft = peakOf("k...");
    // A silent loud hit would make the division below meaningless.
    ASSERT_GT(loud, 0.0f);
    EXPECT_NEAR(soft / loud, 0.5f, 0.01f);
}

TEST(ScoreRendering, RejectsScoresThatWouldPlayWrong) {
    struct Case {
        const char* what;
        const char* score;
    };
    // Each score breaks one rule and is otherwise well formed. KQKK, for instance, has the four
    // steps its bar needs, so only the Q can cause the refusal.
    const Case cases[] = {
        {"a part one beat short", "chords: C . . .\nvoice a square 0.2\na: c4 c4 c4\n"},
        {"a part one beat long", "chords: C . . .\nvoice a square 0.2\na: c4 c4 c4 c4 c4\n"},
        {"a chord line that is not whole bars", "chords: C . .\n"},
        {"an unknown instrument", "chords: C . . .\nvoice a kazoo 0.2\na: c1\n"},
        {"an unknown chord", "chords: Cxyz . . .\n"},
        {"a hold before any chord", "chords: . C . .\n"},
        {"a part for no voice", "chords: C . . .\nb: c1\n"},
        {"an unbalanced repeat", "chords: C . . .\nvoice a square 0.2\na: [c1\n"},
        {"an unknown drum", "chords: C . . .\nvoice d drums 0.2 steps 4\nd: KQKK\n"},
        {"an intro as long as the piece", "intro 1\nchords: C . . .\nvoice a square 0.2\na: c1\n"},
    };
    for (const Case& c : cases) {
        RenderedMusic music;
        std::string error;
        EXPECT_FALSE(RenderScore(c.score, music, error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

}  // namespace
