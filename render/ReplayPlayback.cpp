// The headless playback of a replay: the front end built as the game builds it, the
// replay started as the demo-file menu starts it, one movie frame per front-end frame.
#include "render/ReplayPlayback.h"

#include <SDL.h>

#include <vector>

#include "frontend/Main.h"
#include "game/engine/IKeyInput.h"
#include "game/rules/SinglePlay.h"
#include "movie/MovieRecorder.h"
#include "movie/MovieSound.h"
#include "render/SoundUpsampler.h"
#include "resources/ResourceArchive.h"
#include "shell/Config.h"
#include "sound/AdpcmMixer.h"
#include "sound/ArchiveSounds.h"

namespace {

// The bank mixes at the game's own rate, as the game mixes it with the sample
// configuration, and the mix is doubled to the movie's 44100 Hz by interpolation.
constexpr int kMixRateHz = kMovieSampleRate / 2;
// The movie's mix is limited 0.8 dB under the game's -1 dBFS: a lossy sound codec adds
// its own error to every peak, a few tenths of a dB at the movie's bit rate, and the
// movie's sound must stay under -1 dBTP once decoded. In busy play this costs about
// half a LU of loudness against the game's own mix.
const float kMovieMixCeiling = SoundRender::CMixLimiter::kCeiling * 0.944f;  // -1.5 dBFS
// A replay ends with its side back at press start; 120 frames later the front end stops
// counting frames as movie frames. This bounds a record that never ends (an hour).
constexpr long kMaxMovieFrames = 60L * 60 * 60;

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

// The recorder asks for even counts of 44100 Hz samples (736, 736, 736, 732 a cycle of
// four frames): half as many are mixed, an even count as every real buffer is.
class BankSound : public IMovieSound {
public:
    explicit BankSound(SoundRender::Adpcm& bank) : bank(bank) {}
    void RenderMovieSound(int16_t* samples, int bytes) override {
        const int count = bytes / int(sizeof(int16_t)) / 2;
        mixed.assign(size_t(count), 0);
        bank.Render(mixed.data(), count * int(sizeof(int16_t)));
        // The recorder's buffer was cleared for the mixer to add into; the doubled mix
        // is written over it.
        upsampler.Upsample(mixed.data(), count, samples);
    }
    void SetLiveSoundSilenced(bool) override {}

private:
    SoundRender::Adpcm& bank;
    CSoundUpsampler upsampler;
    std::vector<int16_t> mixed;
};

}  // namespace

CReplayPlayback::CReplayPlayback() = default;

CReplayPlayback::~CReplayPlayback() {
    if (surface) SDL_FreeSurface(surface);
}

bool CReplayPlayback::Build(const char* savePath, int replayIndex, const std::string& configPath, std::FILE* err) {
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
    // The configuration's defaults stand without a file, as in the game.
    SDL_Stub::CConfig config;
    if (configPath.empty()) {
        config.LoadText("", 0);
    } else if (!config.Load(configPath.c_str())) {
        std::fprintf(err, "dravik-replay: cannot read %s\n", configPath.c_str());
        return false;
    }
    bank = std::make_unique<SoundRender::Adpcm>();
    SoundRender::RegisterArchiveSounds(*bank);
    bank->SetOutputRate(kMixRateHz);
    bank->SetMasterGain(config.GetInt("master_gain"));
    bank->SetLimiterCeiling(kMovieMixCeiling);
    sound = std::make_unique<BankSound>(*bank);
    surface = SDL_CreateRGBSurface(SDL_SWSURFACE, kMovieWidth, kMovieHeight, 16, 0, 0, 0, 0);
    if (!surface) {
        std::fprintf(err, "dravik-replay: no picture surface: %s\n", SDL_GetError());
        return false;
    }
    Game::GameSettings settings;
    Game::ReadConfiguredSettings(config, settings);
    settings.saveName = savePath;
    settings.randomStateName.clear();  // the player's random state is left alone
    settings.saveAtExit = false;       // pieces render side by side; none owns a save file
    assembly.Build(surface, settings, bank.get(), [] { return std::unique_ptr<IKeyInput>(new IdleKeys()); });
    if (replayIndex < 0 || !Game::StartSideReplay(Main(), 0, replayIndex, replay)) {
        std::fprintf(err, "dravik-replay: record %d of %s is not a replay that can be played\n", replayIndex,
                     savePath);
        return false;
    }
    return true;
}

int CReplayPlayback::RecordEnd() {
    Game::CReplaySimulator simulator(*Main().saveArchive);
    return simulator.RunTo(replay.start.record, Game::kMaxReplayFrames);
}

long CReplayPlayback::StartAt(long target) {
    if (target < 0 || target > Game::kMaxReplayFrames) return -1;
    const int reached = Game::SeekReplaySide(Main(), replay, int(target));
    if (reached < 0) return -1;
    // The seek leaves the front end's own counts alone: they are set as playing every
    // frame before this one leaves them (else the next frame would enter single play
    // afresh and start the background over, and the screen would blink out of step).
    Main().StandAsPlayedTo(reached);
    frame = reached - 1;
    updateFirst = false;
    return reached;
}

bool CReplayPlayback::Advance(bool draw) {
    if (frame + 1 >= kMaxMovieFrames) return false;
    Game::CMain& main = Main();
    // The frame on which the menu starts a replay (or a seek's frame) is drawn as it
    // stands; each later one follows an Update of the whole front end.
    if (updateFirst) {
        main.keyInput->Update();
        main.Update();
    }
    updateFirst = true;
    main.UpdateSound();
    if (draw) main.Draw();
    if (!main.IsMovieFrame()) return false;
    ++frame;
    return true;
}
