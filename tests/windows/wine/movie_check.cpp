// dravik-movie-check: records a movie through the recorder and the AVI library of the
// system it runs on (wine's, in the Windows tests), from counted sound and numbered
// pictures, and writes what the movie must hold beside it for the test to compare:
//   expected-frame.bgr   picture number frames / 2, top row first, blue-green-red
//   expected-sound.s16   every sample of the sound track, 16-bit little-endian
// Usage: dravik-movie-check [FRAMES]; exit status 0 when the recording ran to its end.
#include <SDL.h>
#undef main  // a console program with its own entry; SDL's main wrapper is not wanted

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "movie/MovieRecorder.h"
#include "movie/MovieSound.h"

namespace {

// Sample n of the mix (from 1) is n, so lost or repeated samples show.
class CountingSound : public IMovieSound {
public:
    void RenderMovieSound(int16_t* samples, int bytes) override {
        for (int i = 0; i < bytes / 2; ++i) samples[i] = static_cast<int16_t>(samples[i] + next++);
    }
    void SetLiveSoundSilenced(bool) override {}
    int next = 1;
};

void Paint(SDL_Surface* s, int frame) {
    for (int y = 0; y < s->h; ++y) {
        auto* row = reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x) row[x] = static_cast<uint16_t>((x * 7 + y * 311 + frame * 4099) & 0xFFFF);
    }
}

bool WriteFile(const char* path, const void* data, size_t bytes) {
    FILE* f = std::fopen(path, "wb");
    if (!f) return false;
    const bool ok = std::fwrite(data, 1, bytes, f) == bytes;
    return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::atoi(argv[1]) : 30;
    if (frames < 1 || frames > 40) {
        std::fprintf(stderr, "dravik-movie-check: FRAMES must be 1..40\n");
        return 1;
    }
    SDL_Surface* surface = SDL_CreateRGBSurface(SDL_SWSURFACE, kMovieWidth, kMovieHeight, 16, 0, 0, 0, 0);
    if (!surface) {
        std::fprintf(stderr, "dravik-movie-check: no surface: %s\n", SDL_GetError());
        return 1;
    }
    CountingSound sound;
    CMovieRecorder recorder(&sound, nullptr);
    if (!recorder.StartMovie()) {
        std::fprintf(stderr, "dravik-movie-check: no recording (choice cancelled or the AVI library refused)\n");
        return 2;
    }
    std::vector<uint8_t> expectedFrame(kMovieFrameBytes);
    for (int i = 0; i < frames; ++i) {
        Paint(surface, i);
        recorder.CaptureMovieFrame(surface);
        if (i == frames / 2) {
            // The recorder stores the bottom row first; the decoder hands out the top first.
            const uint8_t* stored = recorder.FrameBuffer();
            for (int y = 0; y < kMovieHeight; ++y)
                std::copy(stored + (kMovieHeight - 1 - y) * kMovieRowBytes, stored + (kMovieHeight - y) * kMovieRowBytes,
                          expectedFrame.begin() + y * kMovieRowBytes);
        }
    }
    const bool writing = recorder.IsWriting();
    const int framesWritten = recorder.FramesWritten();
    const int samplesWritten = recorder.SamplesWritten();
    recorder.StopMovie();
    SDL_FreeSurface(surface);

    std::vector<int16_t> expectedSound(kMovieLeadInFrames * kMovieSamplesPerFrame, 0);
    for (int i = 1; i <= frames * kMovieSamplesPerFrame; ++i) expectedSound.push_back(static_cast<int16_t>(i));
    if (!WriteFile("expected-frame.bgr", expectedFrame.data(), expectedFrame.size()) ||
        !WriteFile("expected-sound.s16", expectedSound.data(), expectedSound.size() * sizeof expectedSound[0])) {
        std::fprintf(stderr, "dravik-movie-check: cannot write the expected data\n");
        return 1;
    }
    std::printf("frames=%d samples=%d\n", framesWritten, samplesWritten);
    if (!writing) {
        std::fprintf(stderr, "dravik-movie-check: a write failed\n");
        return 3;
    }
    return 0;
}
