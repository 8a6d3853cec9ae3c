// Every sound of the generated archive decodes, registers with the game's bank,
// loops where it should without a click at the seam, and sits at its level: centred,
// never above -1 dBTP, the music open and under the effects, the line clear on top.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "resources/ResourceArchive.h"
#include "sound/Adpcm.h"
#include "sound/AdpcmMixer.h"
#include "sound/ArchiveSounds.h"
#include "tests/content/RunArchive.h"
#include "tools/content/Mastering.h"

namespace {

// Measures the sounds in the run archive against fixed limits. Each test opens the archive first,
// since the helpers read from it, then walks the "SND_" entries or looks some up by name. Most of
// the checks work on samples decoded from the entry's ADPCM data, while the loop and bank tests
// use its header fields and a mixer. The names listed here decide which sounds are held to the
// music's limits, so a new track has to be added to the list and to the expected count of six.
const char* const kMusic[] = {"SND_M000", "SND_M500", "SND_M700", "SND_M900", "SND_MENU", "SND_ROLL"};

// Gives the expected answer from the name alone, not from loopMode, so the tests can hold the
// archive's flag against it. std::find compares a std::string with each entry, so text is matched,
// not pointers.
bool IsLooped(const std::string& name) {
    return name == "SND_SE_DANGER" || std::find(std::begin(kMusic), std::end(kMusic), name) != std::end(kMusic);
}

// Each ADPCM byte holds two 4-bit codes, so 1000 bytes become 2000 samples. The whole sound is
// decoded in one call from the codec's start state, because a predictor or step carried over from
// another sound would bend the wave.
std::vector<int16_t> Decode(const ArchiveEntry& e) {
    std::vector<int16_t> pcm(size_t(e.size) * 2);
    int p = kAdpcmStartPredictor, s = kAdpcmStartStep;
    AdpcmDecode(ResourceArchive::DataOf(e.name), pcm.data(), int(pcm.size()), p, s);
    return pcm;
}

// The result is in sample units, not a fraction of full scale: {300, -400} gives about 354.
// Summing in double keeps a long track from overflowing an int. An empty vector would give NaN,
// which fails the comparisons made with it.
double Rms(const std::vector<int16_t>& pcm) {
    double sum = 0;
    for (int16_t v : pcm) sum += double(v) * v;
    return std::sqrt(sum / double(pcm.size()));
}

std::vector<const ArchiveEntry*> Sounds() {
    std::vector<const ArchiveEntry*> out;
    for (int i = 0; i < ResourceArchive::EntryCount(); ++i)
        if (std::strncmp(ResourceArchive::EntryAt(i)->name, "SND_", 4) == 0) out.push_back(ResourceArchive::EntryAt(i));
    return out;
}

TEST(GeneratedSounds, LoopExactlyTheMusicAndTheAlarmFromAnEvenStart) {
    ASSERT_TRUE(OpenRunArchive());
    for (const ArchiveEntry* e : Sounds()) {
        const std::string name = e->name;
        const uint32_t length = 2 * e->size;
        if (IsLooped(name)) {
            EXPECT_EQ(e->loopMode, 1u) << name;
            // Two samples share a byte, so an even start lets the loop resume on a byte boundary.
            EXPECT_EQ(e->loopStart % 2, 0u) << name;
            EXPECT_LT(e->loopStart, length) << name;
        } else {
            EXPECT_EQ(e->loopMode, 0u) << name;
        }
    }
    for (const char* name : kMusic) {
        const ArchiveEntry* e = ResourceArchive::EntryAt(int(ResourceArchive::IndexOf(name)));
        ASSERT_NE(e, nullptr) << name;
        EXPECT_GE(2 * e->size, 45u * 22050u) << name << " is shorter than 45 seconds";
        EXPECT_GE(2 * e->size - e->loopStart, 30u * 22050u) << name << " loops too short a stretch";
    }
}

TEST(GeneratedSounds, RegisterWithTheBankAndPlayOnOrStopAsTheirLoopModeSays) {
    ASSERT_TRUE(OpenRunArchive());
    SoundRender::Adpcm bank;
    const int sounds = int(Sounds().size());
    EXPECT_EQ(SoundRender::RegisterArchiveSounds(bank), sounds + 3) << "SND_SE_ROUND counts four times";
    // At the rate the lengths here are counted in, one output sample uses up one source sample,
    // which the buffer count below relies on.
    bank.SetOutputRate(22050);
    std::vector<int16_t> buffer(1024);
    for (const ArchiveEntry* e : Sounds()) {
        // The bank knows this entry under numbered names, so one of them stands for all four.
        const std::string name = std::strcmp(e->name, "SND_SE_ROUND") == 0 ? "SND_SE_ROUND1" : e->name;
        bank.StopAll();
        bank.Play(name.c_str());
        // Play one second past the end of the sound.
        const int buffers = int(2 * e->size + 22050) / 1024 + 1;
        // For a sound of 10000 bytes, 20000 + 22050 samples need 42 buffers of 1024. The extra
        // second leaves a one-shot time to end, so a voice still playing after it must be looping.
        for (int b = 0; b < buffers; ++b) {
            std::fill(buffer.begin(), buffer.end(), int16_t(0));
            bank.Render(buffer.data(), 2048);
        }
        bool playing = false;
        for (int v = 0; v < bank.VoiceCount(); ++v)
            if (name == bank.VoiceAt(v).name) playing = bank.VoiceAt(v).playing == 1;
        EXPECT_EQ(playing, IsLooped(e->name)) << name;
    }
}

TEST(GeneratedSounds, LoopSeamsAreNoLouderThanTheMusicAroundThem) {
    ASSERT_TRUE(OpenRunArchive());
    for (const ArchiveEntry* e : Sounds()) {
        if (e->loopMode != 1) continue;
        const std::vector<int16_t> pcm = Decode(*e);
        const size_t end = pcm.size(), start = e->loopStart;
        int local = 0;
        // The largest step between neighbouring samples in the last 512 before the end, then in
        // the first 512 from the loop start, is the yardstick for the jump from the last sample
        // back to the start. The 512 added to it is about 1.6 % of full scale. The sound needs at
        // least 512 samples from its loop start on, or the indices leave the vector.
        for (size_t i = end - 512; i + 1 < end; ++i) local = std::max(local, std::abs(pcm[i + 1] - pcm[i]));
        for (size_t i = start; i + 1 < start + 512; ++i) local = std::max(local, std::abs(pcm[i + 1] - pcm[i]));
        const int seam = std::abs(pcm[start] - pcm[end - 1]);
        EXPECT_LE(seam, local + 512) << e->name;
    }
}

TEST(GeneratedSounds, StayCenteredUnderTheTruePeakCeilingWithTheMusicOpenButUnderTheEffects) {
    ASSERT_TRUE(OpenRunArchive());
    const double kCeiling = std::pow(10.0, -1.0 / 20);  // -1 dBTP
    std::vector<double> musicRms, effectRms;
    for (const ArchiveEntry* e : Sounds()) {
        const std::vector<int16_t> pcm = Decode(*e);
        const std::string name = e->name;
        double sum = 0;
        int peak = 0;
        for (int16_t v : pcm) {
            sum += v;
            peak = std::max(peak, std::abs(int(v)));
        }
        // The limit is a mean of about 65 sample steps away from zero.
        EXPECT_LT(std::fabs(sum / double(pcm.size()) / 32768.0), 0.002) << name << " carries an offset";
        const double truePeak = Content::TruePeak(pcm, e->loopMode == 1 ? int(e->loopStart) : -1);
        EXPECT_LE(truePeak, kCeiling) << name << " peaks above -1 dBTP between its samples";
        EXPECT_GT(peak, 8000) << name << " is nearly silent";
        const bool music = std::find(std::begin(kMusic), std::end(kMusic), name) != std::end(kMusic);
        if (music) {
            // Mixed, not squashed: 14-18 dB between the true peak and the RMS.
            const double crestDb = 20 * std::log10(truePeak * 32768.0 / Rms(pcm));
            // With the true peak right at the ceiling, about 29205, these bounds let the RMS lie
            // between roughly 3680 and 5830.
            EXPECT_GE(crestDb, 14.0) << name;
            EXPECT_LE(crestDb, 18.0) << name;
        }
        (music ? musicRms : effectRms).push_back(Rms(pcm));
    }
    ASSERT_EQ(musicRms.size(), 6u);
    std::sort(effectRms.begin(), effectRms.end());
    // With an even count this takes the upper of the two middle values. A median keeps one very
    // loud or very quiet effect from moving the limit. If it is 6000, each track's RMS must stay
    // under 8000, as 192/256 is three quarters.
    const double effectMedian = effectRms[effectRms.size() / 2];
    // The game plays music at volume 192 and effects at 256.
    for (double m : musicRms) EXPECT_LT(m * 192, effectMedian * 256);
}

TEST(GeneratedSounds, MakeTheLineClearTheClearestCueOfItsFrame) {
    ASSERT_TRUE(OpenRunArchive());
    auto rmsOf = [](const char* name) { return Rms(Decode(*ResourceArchive::EntryAt(int(ResourceArchive::IndexOf(name))))); };
    const double clear = rmsOf("SND_SE_BREAK") * 256;
    double music = 0;
    for (const char* m : kMusic) music = std::max(music, rmsOf(m) * 192);
    // 4 dB is a ratio of about 1.58, measured against the loudest track after both volumes are
    // applied.
    EXPECT_GT(20 * std::log10(clear / music), 4.0) << "the line clear is lost in the music";
    for (const char* beside : {"SND_SE_GRADEUP", "SND_SE_MEDAL", "SND_SE_SPEEDUP", "SND_SE_WOW", "SND_SE_WOW2",
                               "SND_SE_APPLE_HOUSE"})
        EXPECT_LT(rmsOf(beside) * 256, clear * 0.6) << beside << " covers the line clear it comes with";
}

// The landing sounds carry on small speakers: most of their energy lies above 150 Hz.
TEST(GeneratedSounds, PutTheLandingsAboveWhatSmallSpeakersDrop) {
    ASSERT_TRUE(OpenRunArchive());
    for (const char* name : {"SND_SE_FALL", "SND_SE_ROUND"}) {
        const std::vector<int16_t> pcm = Decode(*ResourceArchive::EntryAt(int(ResourceArchive::IndexOf(name))));
        // A first difference weighs a band by its frequency: what lies under 150 Hz
        // loses most of its level to it, what lies over keeps or gains it. For a tone
        // at f the ratio of RMS is 2 sin(pi f / 22050), 0.043 at 150 Hz.
        double level = 0, slope = 0;
        // Both sums start at sample 1 so that they cover the same samples. The limit is the ratio
        // of a 300 Hz tone, about 0.085, so a pure 150 Hz tone fails at 0.043 and a 400 Hz one
        // passes at 0.114. Silence gives 0/0, a NaN, and fails too.
        for (size_t i = 1; i < pcm.size(); ++i) {
            level += double(pcm[i]) * pcm[i];
            slope += double(pcm[i] - pcm[i - 1]) * (pcm[i] - pcm[i - 1]);
        }
        EXPECT_GT(std::sqrt(slope / level), 2 * std::sin(3.141592653589793 * 300 / 22050)) << name;
    }
}

TEST(GeneratedSounds, GiveEveryPieceItsOwnAppearanceSound) {
    ASSERT_TRUE(OpenRunArchive());
    std::vector<std::vector<int16_t>> chimes;
    for (int p = 1; p <= 7; ++p) {
        const std::string name = "SND_SE_BLOCK" + std::to_string(p);
        chimes.push_back(Decode(*ResourceArchive::EntryAt(int(ResourceArchive::IndexOf(name.c_str())))));
    }
    for (size_t a = 0; a < chimes.size(); ++a)
        for (size_t b = a + 1; b < chimes.size(); ++b) {
            // Only the stretch both sounds share is compared, sample against sample, with no shift
            // in time tried.
            const size_t n = std::min(chimes[a].size(), chimes[b].size());
            double dot = 0, na = 0, nb = 0;
            for (size_t i = 0; i < n; ++i) {
                dot += double(chimes[a][i]) * chimes[b][i];
                na += double(chimes[a][i]) * chimes[a][i];
                nb += double(chimes[b][i]) * chimes[b][i];
            }
            // This is the normalised correlation: 1 for the same wave at whatever volume, near 0
            // for unrelated ones. The absolute value catches an inverted copy as well. The indices
            // printed are one below the names' numbers, so "pieces 0 and 1" are SND_SE_BLOCK1 and
            // SND_SE_BLOCK2.
            EXPECT_LT(std::fabs(dot) / std::sqrt(na * nb), 0.8) << "pieces " << a << " and " << b << " sound alike";
        }
}

}  // namespace
