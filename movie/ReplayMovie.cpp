// The headless replay renderer: the front end built as the game builds it, the replay
// started as the demo-file menu starts it, and one recorded frame per game frame.
#include "movie/ReplayMovie.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "frontend/GameAssembly.h"
#include "frontend/Main.h"
#include "frontend/ReplaySeek.h"
#include "movie/AviStandIn.h"
#include "movie/FfmpegOutput.h"
#include "movie/MovieRecorder.h"
#include "movie/MovieSound.h"
#include "resources/ResourceArchive.h"
#include "save/SingleReplay.h"
#include "shell/IKeyInput.h"
#include "sound/AdpcmMixer.h"
#include "sound/ArchiveSounds.h"

namespace {

// The movie declares 44100 Hz; the mixer is set to it so the sound keeps its pitch.
constexpr int kRenderRateHz = kMovieSampleRate;
// A replay ends with its side back at press start; 120 frames later the front end stops
// counting frames as movie frames. This bounds a record that never ends (an hour).
constexpr int kMaxRenderFrames = 60 * 60 * 60;
constexpr int kProgressFrames = 60;  // progress is told once per second of movie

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

// The front end built as the game builds it, on a surface and a bank of its own, with
// the record started on side 1 as the demo-file menu starts it.
struct RenderedGame {
    std::unique_ptr<SoundRender::Adpcm> bank;
    SDL_Surface* frame = nullptr;
    Game::CGameAssembly assembly;
    Game::SideReplay replay;

    ~RenderedGame() {
        if (frame) SDL_FreeSurface(frame);
    }

    // False with one message on err.
    bool Build(const char* savePath, int replayIndex, std::FILE* err) {
        if (ResourceArchive::EntryCount() <= 0) {
            std::fprintf(err, "dravik-replay: no resource archive is open\n");
            return false;
        }
        if (std::FILE* save = std::fopen(savePath, "rb")) {
            std::fclose(save);
        } else {
            std::fprintf(err, "dravik-replay: cannot read %s\n", savePath);
            return false;
        }
        bank = std::make_unique<SoundRender::Adpcm>();
        SoundRender::RegisterArchiveSounds(*bank);
        bank->SetOutputRate(kRenderRateHz);
        frame = SDL_CreateRGBSurface(SDL_SWSURFACE, kMovieWidth, kMovieHeight, 16, 0, 0, 0, 0);
        if (!frame) {
            std::fprintf(err, "dravik-replay: no picture surface: %s\n", SDL_GetError());
            return false;
        }
        Game::GameSettings settings;
        settings.saveName = savePath;
        settings.randomStateName.clear();  // the player's random state is left alone
        assembly.Build(frame, settings, bank.get(), [] { return std::unique_ptr<IKeyInput>(new IdleKeys()); });
        if (replayIndex < 0 || !Game::StartSideReplay(*assembly.Main(), 0, replayIndex, replay)) {
            std::fprintf(err, "dravik-replay: record %d of %s is not a replay that can be played\n", replayIndex,
                         savePath);
            return false;
        }
        return true;
    }
};

}  // namespace

int RenderReplayMovie(const char* savePath, int replayIndex, const char* outPath, std::FILE* err,
                      ReplayMovieStats* stats, const ReplayMovieOptions& options) {
    if (stats) *stats = ReplayMovieStats{};
    const VideoKind kind = VideoKindOf(outPath);
    if (kind == VideoKind::kUnknown) {
        std::fprintf(err, "dravik-replay: %s: the name must end in .avi, .mp4, .mkv or .webm\n", outPath);
        return 2;
    }
    if (kind == VideoKind::kAvi && options.scale != 1) {
        std::fprintf(err, "dravik-replay: an AVI is written at 320 x 240; --scale needs .mp4, .mkv or .webm\n");
        return 2;
    }
    if (options.scale < 1 || options.fromFrame < 0 || (options.toFrame >= 0 && options.toFrame <= options.fromFrame)) {
        std::fprintf(err, "dravik-replay: the part to render is empty\n");
        return 2;
    }
    RenderedGame game;
    if (!game.Build(savePath, replayIndex, err)) return 2;
    Game::CMain& main = *game.assembly.Main();

    BankSound sound(*game.bank);
    CMovieRecorder recorder(&sound, nullptr);
    CFfmpegOutput encoded;
    std::string why;
    if (kind != VideoKind::kAvi && !encoded.Open(outPath, kind, options.scale, why)) {
        std::fprintf(err, "dravik-replay: %s\n", why.c_str());
        return 2;
    }
    // The AVI's layout is fixed when the file is opened.
    AviStandIn::SetExtendedLayout(kind == VideoKind::kAvi && options.extendedAvi);
    const bool started = kind == VideoKind::kAvi ? recorder.StartMovieAt(outPath) : recorder.StartMovieInto(&encoded);
    AviStandIn::SetExtendedLayout(false);
    if (!started) {
        std::fprintf(err, "dravik-replay: cannot write %s\n", outPath);
        return 2;
    }
    int status = 0;
    bool begun = false;
    long movieFrame = 0;
    // The frame on which the menu starts a replay is drawn and is already a movie frame
    // (frame 0); each later one follows an Update of the whole front end.
    for (int i = 0; i < kMaxRenderFrames; ++i) {
        if (i > 0) {
            main.keyInput->Update();
            main.Update();
        }
        main.UpdateSound();
        main.Draw();
        const bool isMovieFrame = main.IsMovieFrame();
        if (!isMovieFrame && begun) break;
        if (!isMovieFrame) continue;
        begun = true;
        if (options.toFrame >= 0 && movieFrame >= options.toFrame) break;
        // Frames before the part are made, sound and all, but not written.
        recorder.SetDiscarding(movieFrame < options.fromFrame);
        recorder.CaptureMovieFrame(game.frame);
        ++movieFrame;
        if (options.progress && movieFrame % kProgressFrames == 0) options.progress(recorder.FramesWritten());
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
    if (kind != VideoKind::kAvi && !encoded.Close(why) && status == 0) {
        std::fprintf(err, "dravik-replay: %s: %s\n", outPath, why.c_str());
        status = 2;
    }
    if (status == 0 && movieFrame <= options.fromFrame) {
        std::fprintf(err, "dravik-replay: the movie ends before frame %ld\n", options.fromFrame);
        status = 2;
    }
    return status;
}

int ReplayPictureAt(const char* savePath, int replayIndex, long frame, std::vector<uint8_t>& picture,
                    std::FILE* err) {
    RenderedGame game;
    if (!game.Build(savePath, replayIndex, err)) return 2;
    if (frame < 0 || frame > Game::kMaxReplayFrames) {
        std::fprintf(err, "dravik-replay: no frame %ld\n", frame);
        return 2;
    }
    Game::CMain& main = *game.assembly.Main();
    // Movie frame t is the picture drawn after the replay's update t (frame 0 is the one
    // drawn on the frame the replay starts).
    const int target = int(frame);
    const int reached = Game::SeekReplaySide(main, game.replay, target);
    if (reached < 0) {
        std::fprintf(err, "dravik-replay: record %d of %s cannot be played\n", replayIndex, savePath);
        return 2;
    }
    if (reached < target) {
        std::fprintf(err, "dravik-replay: the replay ends at frame %d (%s)\n", reached,
                     Game::ReplayTimeText(reached).c_str());
        return 2;
    }
    main.Draw();
    picture.assign(kMovieFrameBytes, 0);
    const bool locked = SDL_MUSTLOCK(game.frame) && SDL_LockSurface(game.frame) == 0;
    ConvertMovieFrame(game.frame->pixels, game.frame->format->BitsPerPixel, game.frame->pitch, picture.data());
    if (locked) SDL_UnlockSurface(game.frame);
    return 0;
}
