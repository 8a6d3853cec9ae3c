// The effects cover every sound name the game plays, and the voices fall back to
// synthesized calls when no speech engine is there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>

#include "tools/content/Sounds.h"

namespace {

// Builds the effect clips and holds them against a fixed list of names, checking that each clip is
// loud enough, short enough and an even number of samples long. The first test builds them without
// an engine, so the voices come from the fallback. The second builds the set both ways and expects
// the voice clips to differ; it is skipped where the engine program is missing.
TEST(Effects, CoverEveryEffectNameTheGamePlaysWithoutASpeechEngine) {
    const std::vector<Content::SoundClip> clips = Content::MakeEffectClips("", "/nonexistent");
    std::set<std::string> names;
    for (const Content::SoundClip& c : clips) {
        names.insert(c.name);
        EXPECT_EQ(c.pcm.size() % 2, 0u) << c.name;
        int peak = 0;
        for (int16_t v : c.pcm) peak = std::max(peak, std::abs(int(v)));
        EXPECT_GT(peak, 8000) << c.name << " is silent";
        // 88200 samples, which is four seconds at 22050 samples a second.
        EXPECT_LT(c.pcm.size(), size_t(4 * 22050)) << c.name << " is too long for an effect";
    }
    const char* expected[] = {
        "SND_SE_BLOCK1", "SND_SE_BLOCK2", "SND_SE_BLOCK3", "SND_SE_BLOCK4", "SND_SE_BLOCK5",
        "SND_SE_BLOCK6", "SND_SE_BLOCK7", "SND_SE_ROUND", "SND_SE_SELECT", "SND_SE_DECISION",
        "SND_SE_DANGER", "SND_SE_GAMEOVER", "SND_SE_VOICE_READY", "SND_SE_VOICE_GO", "SND_SE_IRS",
        "SND_SE_LOCK", "SND_SE_FALL", "SND_SE_BREAK", "SND_SE_WOW", "SND_SE_WOW2",
        "SND_SE_APPLE_HOUSE", "SND_SE_SPEEDUP", "SND_SE_GM", "SND_SE_MEDAL", "SND_SE_GRADEUP",
    };
    for (const char* name : expected) EXPECT_EQ(names.count(name), 1u) << name;
    // The 25 listed names are distinct, so an equal size rules out extra names: a new effect has
    // to be added to the list as well.
    EXPECT_EQ(names.size(), std::size(expected));
}

TEST(Effects, UseTheSpeechEngineForTheVoicesWhenItIsThere) {
    const char* espeak = "/usr/bin/espeak-ng";
    if (std::system("test -x /usr/bin/espeak-ng") != 0) GTEST_SKIP() << "no espeak-ng here";
    const std::string scratch = std::string(std::getenv("DRAVIK_BUILD_DIR") ? std::getenv("DRAVIK_BUILD_DIR") : ".");
    const auto spoken = Content::MakeEffectClips(espeak, scratch);
    const auto synthesized = Content::MakeEffectClips("", scratch);
    for (const char* voice : {"SND_SE_VOICE_READY", "SND_SE_VOICE_GO"}) {
        auto find = [voice](const std::vector<Content::SoundClip>& v) {
            return std::find_if(v.begin(), v.end(), [voice](const Content::SoundClip& c) { return c.name == voice; });
        };
        ASSERT_NE(find(spoken), spoken.end());
        // Equal samples would mean that the engine's output was not used.
        EXPECT_NE(find(spoken)->pcm, find(synthesized)->pcm) << voice;
    }
}

}  // namespace
