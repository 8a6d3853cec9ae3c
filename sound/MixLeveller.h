// CMixLeveller: the slow loudness leveller behind the mixer's master gain.
#pragma once

namespace SoundRender {

// A raised master gain brings ordinary play up to game loudness, but fast play at 20G
// fires an effect with nearly every piece and would then sit a few LU louder still. The
// leveller follows how loud the mix sounds (weighted as loudness meters weigh it, over
// the last three seconds) and turns the stretches louder than kThresholdLufs down by
// seven eighths of the excess, slowly (about a second down, 2 dB a second back up), so
// that single effects and the music's own swells pass as they are: it rides the level of
// a stretch of play, not its peaks, which the limiter after it holds. SDL-free, no
// allocation, no delay.
class CMixLeveller {
public:
    static constexpr float kThresholdLufs = -16.0f;
    static constexpr float kRatio = 8.0f;
    // The gain is worked out once per block and glides across it sample by sample.
    static constexpr int kBlock = 32;

    CMixLeveller() { Reset(); }
    // Silence in, no gain taken off.
    void Reset();
    // One sample of the gained mix (16-bit units) in, the levelled sample out.
    float Step(float sample);
    // The gain applied to the latest sample, in dB (0 or below).
    float GainDb() const { return gainDb; }

private:
    struct Section {
        float b0, b1, b2, a1, a2;
        float x1, x2, y1, y2;
        float Step(float x);
    };
    void EndBlock();

    Section shelf;     // the weighting's lift of the upper band, as the ear hears it
    Section highPass;  // and its cut of the deep bass, which sounds quieter than it measures
    float meanSquare;  // the weighted signal's power over about 400 ms
    float gainDb;      // the gain reached at the end of the current block
    float gain;        // the gain of the latest sample, as a factor
    float blockEnd;    // the gain the current block glides to
    float gainStep;    // how much gain changes from one sample to the next in this block
    int blockLeft;
};

}  // namespace SoundRender
