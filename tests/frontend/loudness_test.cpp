// How loud the game is in play: a scripted minute of single play (menu music, the
// level music, piece chimes, landings, locks, line clears, game overs) mixed by the
// real bank at 22050 Hz and the default volume, measured as integrated loudness (LUFS),
// RMS and peak, with the mix as it is and with the master gain of the run folder's
// dravik.ini.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "frontend/Main.h"
#include "shell/Config.h"
#include "game/rules/SinglePlay.h"
#include "tests/frontend/FrontendHarness.h"
#include "tests/support/LoudnessMeter.h"
#include "tools/content/Mastering.h"

using namespace FrontendTest;

namespace {

constexpr int kFramesPerSecond = 60;
constexpr int kMinuteFrames = 60 * kFramesPerSecond;

struct Loudness {
    double lufs = -200;
    double rmsDbfs = -200;
    double peakDbfs = -200;
    int peak = 0;
    long railed = 0;  // samples at -32768 or 32767: the mix clipped there
    double truePeakDbtp = -200;  // read between the samples, 4x oversampled
};

Loudness Measure(const std::vector<int16_t>& pcm) {
    Loudness l;
    double sum = 0;
    for (int16_t v : pcm) {
        sum += double(v) * v;
        l.peak = std::max(l.peak, std::abs(int(v)));
        l.railed += v == 32767 || v == -32768;
    }
    const double rms = std::sqrt(sum / double(std::max<size_t>(1, pcm.size())));
    l.rmsDbfs = 20 * std::log10(std::max(rms, 1e-3) / 32768.0);
    l.peakDbfs = 20 * std::log10(std::max(l.peak, 1) / 32768.0);
    l.lufs = TestMeter::IntegratedLufs(pcm, 22050);
    l.truePeakDbtp = 20 * std::log10(std::max(Content::TruePeak(pcm, -1), 1e-9));
    return l;
}

// One minute of play from the title: A taps through the title and the menus, and in
// play a fixed pattern that moves, turns and soft-drops every piece, so it lands,
// locks and now and then clears lines until the stack tops out and a new game starts.
// The mix is pulled after every frame, as many base-rate samples as a 60 Hz frame
// lasts (kept even, as every real buffer is).
enum class Part { kWholeMix, kMusicOnly, kEffectsOnly };

bool IsMusic(const char* name) {
    return std::strncmp(name, "SND_M", 5) == 0 || std::strncmp(name, "SND_SP", 6) == 0 ||
           std::strcmp(name, "SND_ROLL") == 0;
}

// Silences the voices that are not part of what is measured (after every frame,
// since the game sets music and alarm volumes as it goes).
void Mute(SoundRender::Adpcm& mixer, Part part) {
    if (part == Part::kWholeMix) return;
    for (int i = 0; i < mixer.VoiceCount(); ++i) {
        const char* name = mixer.VoiceAt(i).name;
        if (IsMusic(name) != (part == Part::kMusicOnly)) mixer.SetVolume(name, 0);
    }
}

std::vector<int16_t> CaptureMinuteOfPlay(Harness& h, Part part, int masterGainPercent) {
    h.Mixer().SetOutputRate(22050);
    h.Mixer().SetMasterGain(masterGainPercent);
    ScriptedKeys& keys = h.Keys();
    const Game::CSinglePlay& side = h.Main().players[0];
    std::vector<int16_t> pcm;
    long mixed = 0;
    bool active = false;
    int pieces = 0, pieceFrame = 0;
    for (int frame = 0; frame < kMinuteFrames; ++frame) {
        for (bool& b : keys.buttonDown[0]) b = false;
        if (side.state == Game::kSingleStatePlaying) {
            // Each new piece: a few taps sideways (-4..4 columns), one turn, then a
            // soft drop, so the pieces spread over the well instead of piling up.
            if (side.play.phase == Game::kPhaseActive && !active) {
                ++pieces;
                pieceFrame = 0;
            }
            active = side.play.phase == Game::kPhaseActive;
            const int t = pieceFrame++;
            const int shift = (pieces * 7) % 9 - 4;
            const int taps = std::abs(shift);
            if (!active) {
            } else if (t < 2 * taps) {
                keys.buttonDown[0][shift < 0 ? kLeft : kRight] = t % 2 == 0;
            } else if (t == 2 * taps + 1) {
                keys.buttonDown[0][pieces % 2 ? kA : kB] = true;
            } else if (t > 2 * taps + 3) {
                keys.buttonDown[0][kDown] = true;
            }
        } else {
            keys.buttonDown[0][kA] = frame % 16 == 0;
        }
        h.Frame();
        Mute(h.Mixer(), part);
        const long due = (long(frame) + 1) * 22050 / kFramesPerSecond;
        const int n = int((due - mixed) & ~1L);
        std::vector<int16_t> chunk(size_t(n), 0);
        h.Mixer().Render(chunk.data(), n * 2);
        pcm.insert(pcm.end(), chunk.begin(), chunk.end());
        mixed += n;
    }
    return pcm;
}

std::string RunFolderOf(const std::string& archivePath) { return archivePath.substr(0, archivePath.rfind('/')); }

Loudness MinuteOfPlay(Part part, int masterGainPercent) {
    Harness h("loudness");
    const Loudness l = Measure(CaptureMinuteOfPlay(h, part, masterGainPercent));
    const char* names[] = {"whole mix", "music", "effects"};
    std::printf("a minute of play at master gain %d, %s: %.1f LUFS, RMS %.1f dBFS, peak %.1f dBFS (true peak %.2f dBTP), %ld samples at the rails\n",
                masterGainPercent, names[int(part)], l.lufs, l.rmsDbfs, l.peakDbfs, l.truePeakDbtp, l.railed);
    return l;
}

class GameLoudness : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(OpenGeneratedArchive()) << "no archive at " << GeneratedArchivePath(); }
};

TEST_F(GameLoudness, AMinuteOfPlayWithTheMixAsItIsIsLoudAndNeverClips) {
    // Mastered sounds at the mix the bank makes by itself (master gain 100).
    const Loudness mix = MinuteOfPlay(Part::kWholeMix, SoundRender::kUnityMasterGain);
    // The music keeps 14-18 dB of crest, so the plain mix is open rather than loud.
    EXPECT_GE(mix.rmsDbfs, -29.5);
    EXPECT_LE(mix.peakDbfs, -3.0);
    EXPECT_EQ(mix.railed, 0);
    const Loudness music = MinuteOfPlay(Part::kMusicOnly, SoundRender::kUnityMasterGain);
    EXPECT_GE(music.rmsDbfs, -35.5);
    EXPECT_LE(music.peakDbfs, -13.0);
}

TEST_F(GameLoudness, AMinuteOfPlayAtTheRunFolderMasterGainIsAtGameLoudnessAndLimited) {
    SDL_Stub::CConfig config;
    ASSERT_TRUE(config.Load((RunFolderOf(GeneratedArchivePath()) + "/dravik.ini").c_str()));
    const int gain = config.GetInt("master_gain");
    ASSERT_GT(gain, SoundRender::kUnityMasterGain) << "the sample dravik.ini raises the master gain";
    const Loudness mix = MinuteOfPlay(Part::kWholeMix, gain);
    EXPECT_NEAR(mix.lufs, -16.0, 1.5) << "a minute of play is not at game loudness";
    EXPECT_LE(mix.truePeakDbtp, -1.0) << "the limiter lets the wave over -1 dBTP between the samples";
    EXPECT_EQ(mix.railed, 0);
    const Loudness music = MinuteOfPlay(Part::kMusicOnly, gain);
    EXPECT_GE(music.lufs, -24.0);
}

}  // namespace
