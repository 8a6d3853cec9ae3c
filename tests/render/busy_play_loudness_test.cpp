// How loud busy play is with the run folder's dravik.ini: a long fast game of the
// planning player (20G, every section's music and effects, line clears one after
// another) played back through the whole front end, its mix taken at the game's own
// 22050 Hz. The master gain lifts it to game loudness; its limiter must keep the wave
// the speaker draws, read between the samples, under -1 dBTP.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "frontend/Main.h"
#include "render/ReplayPlayback.h"
#include "shell/Config.h"
#include "sound/AdpcmMixer.h"
#include "tests/movie/MovieTestSupport.h"
#include "tests/render/ReplayTestSupport.h"
#include "tests/support/LoudnessMeter.h"
#include "tools/content/Mastering.h"

namespace {

constexpr int kMixRateHz = 22050;
constexpr int kFramesPerSecond = 60;

// The replay's whole mix as the game hears it: the bank at 22050 Hz with the game's own
// limiter ceiling, pulled after every frame as the game's device takes it (as many
// samples as a 60 Hz frame lasts, kept even as every real buffer is). Or, for a movie,
// the movie's own mix at 44100 Hz, doubled from the bank's as the recorder takes it.
enum class Mix { kGame, kMovie };

std::vector<int16_t> MixOfReplay(const std::string& save, const std::string& ini, Mix mix = Mix::kGame) {
    CReplayPlayback playback;
    std::vector<int16_t> pcm;
    if (!playback.Build(save.c_str(), 0, ini, stderr)) return pcm;
    if (mix == Mix::kGame) playback.Main().mixer->SetLimiterCeiling(SoundRender::CMixLimiter::kCeiling);
    const int rate = mix == Mix::kGame ? kMixRateHz : 2 * kMixRateHz;
    long frames = 0, mixed = 0;
    while (playback.Advance(false)) {
        ++frames;
        const long due = frames * rate / kFramesPerSecond;
        // The bank mixes an even count: for the movie, twice that at the doubled rate.
        const int n = int((due - mixed) & (mix == Mix::kGame ? ~1L : ~3L));
        std::vector<int16_t> chunk(size_t(n), 0);
        if (mix == Mix::kGame) {
            playback.Main().mixer->Render(chunk.data(), n * 2);
        } else {
            playback.Sound().RenderMovieSound(chunk.data(), n * 2);
        }
        pcm.insert(pcm.end(), chunk.begin(), chunk.end());
        mixed += n;
    }
    return pcm;
}

double Db(double fraction) { return 20 * std::log10(std::max(fraction, 1e-9)); }

TEST(BusyPlayLoudness, AtTheRunFolderMasterGainBusyPlayStaysUnderMinusOneDbtp) {
    if (!ReplayTest::OpenGeneratedArchive()) GTEST_SKIP() << "no generated archive at " << ReplayTest::GeneratedArchivePath();
    const std::string archive = ReplayTest::GeneratedArchivePath();
    const std::string ini = archive.substr(0, archive.rfind('/')) + "/dravik.ini";
    SDL_Stub::CConfig config;
    ASSERT_TRUE(config.Load(ini.c_str())) << ini;
    ASSERT_GT(config.GetInt("master_gain"), SoundRender::kUnityMasterGain) << "the sample dravik.ini raises the master gain";

    ScratchDirectory dir;
    const std::string save = dir.Path() + "/busy.sav";
    ASSERT_TRUE(ReplayTest::RecordPlannedGame(save, 4)) << "the planned game did not end";
    const std::vector<int16_t> pcm = MixOfReplay(save, ini);
    ASSERT_GT(pcm.size(), size_t(90 * kMixRateHz)) << "the game is not long enough to measure";
    // The same game at the mix the bank makes by itself.
    const std::string plainIni = dir.Path() + "/plain.ini";
    std::FILE* f = std::fopen(plainIni.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("master_gain=100\n", f);
    std::fclose(f);
    const std::vector<int16_t> plain = MixOfReplay(save, plainIni);

    const std::vector<int16_t> minute(pcm.begin(), pcm.begin() + 60 * kMixRateHz);
    const double minuteLufs = TestMeter::IntegratedLufs(minute, kMixRateHz);
    const double wholeLufs = TestMeter::IntegratedLufs(pcm, kMixRateHz);
    const double plainLufs = TestMeter::IntegratedLufs(plain, kMixRateHz);
    const double truePeakDbtp = Db(Content::TruePeak(pcm, -1));
    std::printf("busy play (%.0f s) at master gain %d: the first minute %.1f LUFS, the whole game %.1f LUFS (%.1f at 100), "
                "true peak %.2f dBTP (%.2f at 100)\n",
                double(pcm.size()) / kMixRateHz, config.GetInt("master_gain"), minuteLufs, wholeLufs, plainLufs,
                truePeakDbtp, Db(Content::TruePeak(plain, -1)));
    EXPECT_LE(truePeakDbtp, -1.0) << "the limiter lets the wave over -1 dBTP between the samples";
    // The gain lifts busy play, and the limiter takes back only its peaks, not the lift.
    EXPECT_GT(wholeLufs - plainLufs, 5.0);

    // A movie of the game sounds as loud as the game, a little lower under its peaks.
    const std::vector<int16_t> movie = MixOfReplay(save, ini, Mix::kMovie);
    const double movieLufs = TestMeter::IntegratedLufs(movie, 2 * kMixRateHz);
    const double movieTruePeakDbtp = Db(Content::TruePeak(movie, -1));
    std::printf("its movie's mix: %.1f LUFS, true peak %.2f dBTP\n", movieLufs, movieTruePeakDbtp);
    EXPECT_NEAR(movieLufs, wholeLufs, 1.0);
    EXPECT_LT(movieTruePeakDbtp, truePeakDbtp) << "the movie leaves its codec no room";
}

}  // namespace
