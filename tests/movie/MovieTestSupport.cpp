// Test support for the movie recorder.
#include "tests/movie/MovieTestSupport.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

// Test doubles and helpers for the recorder tests. RenderMovieSound adds a running counter to the
// buffer instead of overwriting it, and a sample that was not zero beforehand clears
// rendersIntoZeros for good. The font notes texts and may paint boxes, ScratchDirectory moves the
// process into a temporary directory, and PaintFrame and ExpectedMovieFrame give a 5-6-5 picture
// and the 24-bit bytes expected for it.
void CountingMovieSound::RenderMovieSound(int16_t* samples, int bytes) {
    const int count = bytes / 2;
    renderSamples.push_back(count);
    for (int i = 0; i < count; ++i) {
        if (samples[i] != 0) rendersIntoZeros = false;
        samples[i] = static_cast<int16_t>(samples[i] + nextValue++);
    }
}

int RecordingFont::DrawText(int x, int y, int colour, const char* text) {
    drawn.push_back(DrawnText{x, y, colour, text});
    if (target) {
        SDL_Rect box{static_cast<Sint16>(x), static_cast<Sint16>(y), static_cast<Uint16>(TextWidth(text)), 6};
        SDL_FillRect(target, &box, 0xFFFF);
    }
    return 0;
}

int RecordingFont::TextWidth(const char* text) const { return 6 * static_cast<int>(std::strlen(text)); }

ScratchDirectory::ScratchDirectory() {
    char pattern[] = "/tmp/dravik-movie-XXXXXX";
    const char* made = mkdtemp(pattern);
    path = made ? made : "";
    // Noted before the change, since the destructor goes back there.
    previous = std::filesystem::current_path().string();
    if (!path.empty()) std::filesystem::current_path(path);
}

ScratchDirectory::~ScratchDirectory() {
    std::error_code ignored;
    // Steps out of the directory before deleting it. The error_code forms report failures without
    // throwing, as a destructor must not throw.
    std::filesystem::current_path(previous, ignored);
    if (!path.empty()) std::filesystem::remove_all(path, ignored);
}

SDL_Surface* MakeOffscreen() { return SDL_CreateRGBSurface(SDL_SWSURFACE, 320, 240, 16, 0, 0, 0, 0); }

void PaintFrame(SDL_Surface* surface, int frame) {
    for (int y = 0; y < surface->h; ++y) {
        auto* row = reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(surface->pixels) + y * surface->pitch);
        // The next frame adds 4099 to a pixel modulo 65536, so neighbouring frames differ
        // everywhere.
        for (int x = 0; x < surface->w; ++x) row[x] = static_cast<uint16_t>((x * 7 + y * 311 + frame * 4099) & 0xFFFF);
    }
}

std::vector<uint8_t> ExpectedMovieFrame(SDL_Surface* surface) {
    std::vector<uint8_t> frame(320 * 240 * 3);
    for (int y = 0; y < 240; ++y) {
        const auto* row = reinterpret_cast<const uint16_t*>(static_cast<uint8_t*>(surface->pixels) + y * surface->pitch);
        // Rows are 320 * 3 = 960 bytes, stored bottom up: y 0 goes to offset 239 * 960 = 229440.
        uint8_t* out = &frame[static_cast<size_t>(239 - y) * 960];
        for (int x = 0; x < 320; ++x) {
            const uint16_t p = row[x];
            // 5-6-5 widened by a shift, the low bits left zero.
            out[3 * x + 0] = static_cast<uint8_t>((p & 0x1F) << 3);
            out[3 * x + 1] = static_cast<uint8_t>(((p >> 5) & 0x3F) << 2);
            out[3 * x + 2] = static_cast<uint8_t>(((p >> 11) & 0x1F) << 3);
        }
    }
    return frame;
}

std::string RunCommand(const std::string& command, int* status) {
    std::string output;
    // When the pipe cannot be opened, the output is empty and status keeps its old value.
    if (std::FILE* pipe = popen(command.c_str(), "r")) {
        char chunk[65536];
        size_t got;
        while ((got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) output.append(chunk, got);
        const int raw = pclose(pipe);
        if (status) *status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    return output;
}

bool HaveFfmpegAndProbe() {
    return std::system("command -v ffmpeg >/dev/null 2>&1 && command -v ffprobe >/dev/null 2>&1") == 0;
}
