// How archive entries become voices: the SND_ prefix, and the landing sound's four names.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "sound/ArchiveSounds.h"

namespace {

using SoundRender::Adpcm;

// Names come in registration order, so comparing the lists checks the order of the voices as well
// as their names.
std::vector<std::string> VoiceNames(const Adpcm& mixer) {
    std::vector<std::string> names;
    for (int i = 0; i < mixer.VoiceCount(); ++i) names.push_back(mixer.VoiceAt(i).name);
    return names;
}

TEST(SoundRegistration, RegistersSndEntriesAndSkipsTheRest) {
    const uint8_t data[64] = {0x12, 0x34};
    struct Case {
        const char* name;
        std::vector<std::string> voices;
    };
    // The prefix includes the underscore and is case-sensitive. Only the exact name SND_SE_ROUND
    // expands to four voices; SND_SE_ROUND1 is registered as it stands.
    const Case cases[] = {
        {"SND_M000", {"SND_M000"}},
        {"SND_", {"SND_"}},
        {"SND_SE_ROUND", {"SND_SE_ROUND1", "SND_SE_ROUND2", "SND_SE_ROUND3", "SND_SE_ROUND4"}},
        {"SND_SE_ROUND1", {"SND_SE_ROUND1"}},
        {"BMP_FONT1", {}},
        {"snd_m000", {}},
        {"SND", {}},
        {"ETC_ENDROLL", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Adpcm mixer;
        EXPECT_EQ(SoundRender::RegisterSoundEntry(mixer, c.name, data, 64, 20, 1), static_cast<int>(c.voices.size()));
        EXPECT_EQ(VoiceNames(mixer), c.voices);
        for (int i = 0; i < mixer.VoiceCount(); ++i) {
            const SoundRender::SoundVoice& v = mixer.VoiceAt(i);
            // The voice points at the caller's bytes, and the four landing voices share them, so
            // the data must outlive the mixer.
            EXPECT_EQ(v.data, data);
            // 64 bytes hold two samples each.
            EXPECT_EQ(v.length, 128);
            EXPECT_EQ(v.loopStart, 20);
            EXPECT_EQ(v.loopMode, 1);
        }
    }
}

TEST(SoundRegistration, TheFourLandingVoicesPlayIndependently) {
    const uint8_t data[64] = {0x77};
    Adpcm mixer;
    SoundRender::RegisterSoundEntry(mixer, "SND_SE_ROUND", data, 64, 0, 0);
    mixer.Play("SND_SE_ROUND2");
    EXPECT_EQ(mixer.VoiceAt(1).playing, 1);
    EXPECT_EQ(mixer.VoiceAt(0).playing + mixer.VoiceAt(2).playing + mixer.VoiceAt(3).playing, 0);
    // The bare name belongs to no voice once it has been expanded, so playing it does nothing.
    mixer.Play("SND_SE_ROUND");
    EXPECT_EQ(mixer.VoiceAt(0).playing, 0);
}

TEST(SoundRegistration, ArchiveWordsOutOfRangeAreRefusedNotWrapped) {
    const uint8_t data[64] = {};
    Adpcm mixer;
    // A loop start of 2^31 or more would turn negative as an int and send the loop
    // before the data; the bank must refuse it.
    EXPECT_EQ(SoundRender::RegisterSoundEntry(mixer, "SND_A", data, 64, 0x80000000u, 1), 0);
    // As an int this size would be -1, and the bank refuses negative sizes.
    EXPECT_EQ(SoundRender::RegisterSoundEntry(mixer, "SND_B", data, 0xFFFFFFFFu, 0, 0), 0);
    // Any unusual mode holds at the end.
    EXPECT_EQ(SoundRender::RegisterSoundEntry(mixer, "SND_C", data, 64, 0, 0xFFFFFFFFu), 1);
    // Mode 0 plays once and mode 1 loops; any other value holds, so the exact number stored
    // doesn't matter.
    EXPECT_NE(mixer.VoiceAt(0).loopMode, 0);
    EXPECT_NE(mixer.VoiceAt(0).loopMode, 1);
    // Only SND_C was added; the two refused entries took no slot.
    EXPECT_EQ(mixer.VoiceCount(), 1);
}

}  // namespace
