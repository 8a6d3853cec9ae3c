// The headless replay renderer: the front end built as the game builds it, the replay
// started as the demo-file menu starts it, and one recorded frame per game frame.
#include "movie/ReplayMovie.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "frontend/GameAssembly.h"
#include "frontend/Main.h"
#include "movie/MovieRecorder.h"
#include "movie/MovieSound.h"
#include "resources/ResourceArchive.h"
#include "shell/IKeyInput.h"
#include "sound/AdpcmMixer.h"
#include "sound/ArchiveSounds.h"

namespace {

// The movie declares 44100 Hz; the mixer is set to it so the sound keeps its pitch.
constexpr int kRenderRateHz = kMovieSampleRate;
// A replay ends with its side back at press start; 120 frames later the front end stops
// counting frames as movie frames. This bounds a record that never ends (an hour).
constexpr int kMaxRenderFrames = 60 * 60 * 60;
constexpr int kProgressFrames = 60 * 60;  // a progress line per minute of movie

// Nobody presses anything: the replay's own input drives the game.
class IdleKeys : public IKeyInput {
public:
    void Update() override {}
    const int* GetPlayerState(int) override { return buttons; }
    const int* GetSystemKeys() override { return system; }

private:
    int buttons[kPlayerButtons] = {};
    int system[kSystemKeys] = {};
};

// The renderer's own bank: no audio device, so only this thread ever mixes.
class BankSound : public IMovieSound {
public:
    explicit BankSound(SoundRender::Adpcm& bank) : bank(bank) {}
    void RenderMovieSound(int16_t* samples, int bytes) override { bank.Render(samples, bytes); }
    void SetLiveSoundSilenced(bool) override {}

private:
    SoundRender::Adpcm& bank;
};

}  // namespace

int RenderReplayMovie(const char* savePath, int replayIndex, const char* outPath, std::FILE* err,
                      ReplayMovieStats* stats) {
    if (stats) *stats = ReplayMovieStats{};
    if (ResourceArchive::EntryCount() <= 0) {
        std::fprintf(err, "dravik-replay: no resource archive is open\n");
        return 2;
    }
    std::FILE* save = std::fopen(savePath, "rb");
    if (!save) {
        std::fprintf(err, "dravik-replay: cannot read %s\n", savePath);
        return 2;
    }
    std::fclose(save);

    auto bank = std::make_unique<SoundRender::Adpcm>();
    SoundRender::RegisterArchiveSounds(*bank);
    bank->SetOutputRate(kRenderRateHz);

    SDL_Surface* frame = SDL_CreateRGBSurface(SDL_SWSURFACE, kMovieWidth, kMovieHeight, 16, 0, 0, 0, 0);
    if (!frame) {
        std::fprintf(err, "dravik-replay: no picture surface: %s\n", SDL_GetError());
        return 2;
    }

    int status = 0;
    {
        Game::GameSettings settings;
        settings.saveName = savePath;
        settings.randomStateName.clear();  // the player's random state is left alone
        Game::CGameAssembly assembly;
        assembly.Build(frame, settings, bank.get(), [] { return std::unique_ptr<IKeyInput>(new IdleKeys()); });
        Game::CMain& main = *assembly.Main();

        // As the demo-file menu starts a replay: side 1 plays it back from this frame on.
        if (replayIndex < 0 || !main.players[0].StartReplay(replayIndex)) {
            std::fprintf(err, "dravik-replay: record %d of %s is not a replay that can be played\n", replayIndex,
                         savePath);
            status = 2;
        } else {
            main.state = main.nextState = Game::kMainSinglePlay;
            main.framesInState = 0;
            if (main.background) main.background->SetLayout(1);

            BankSound sound(*bank);
            CMovieRecorder recorder(&sound, nullptr);
            if (!recorder.StartMovieAt(outPath)) {
                std::fprintf(err, "dravik-replay: cannot write %s\n", outPath);
                status = 2;
            } else {
                bool begun = false;
                for (int i = 0; i < kMaxRenderFrames; ++i) {
                    main.keyInput->Update();
                    main.Update();
                    main.UpdateSound();
                    main.Draw();
                    const bool movieFrame = main.IsMovieFrame();
                    if (!movieFrame && begun) break;
                    if (movieFrame) {
                        begun = true;
                        recorder.CaptureMovieFrame(frame);
                        if (recorder.FramesWritten() % kProgressFrames == 0)
                            std::fprintf(err, "dravik-replay: %d frames (%d:%02d of movie)\n", recorder.FramesWritten(),
                                         recorder.FramesWritten() / 3600, recorder.FramesWritten() / 60 % 60);
                    }
                    if (!recorder.IsWriting()) break;
                }
                if (stats) {
                    stats->frames = recorder.FramesWritten();
                    stats->samples = recorder.SamplesWritten();
                }
                if (!recorder.IsWriting()) {
                    std::fprintf(err, "dravik-replay: writing %s failed\n", outPath);
                    status = 2;
                }
                recorder.StopMovie();
                if (status == 0 && stats)
                    std::fprintf(err, "dravik-replay: %s: %d frames, %d samples\n", outPath, stats->frames,
                                 stats->samples);
            }
        }
    }
    SDL_FreeSurface(frame);
    return status;
}
