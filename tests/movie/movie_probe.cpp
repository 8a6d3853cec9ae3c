// movie-probe: what a movie file holds, read by the tests' own AVI reader, as one line a
// script compares: "pictures N samples M size WxH fps F sound RATE CHANNELS BITS".
// The Windows check reads the movie the game recorded under wine with it.
// Usage: movie-probe FILE.avi; status 0 when the file reads, 2 otherwise.
#include <cstdint>
#include <cstdio>
#include <string>

#include "tests/movie/AviReader.h"

namespace {

uint32_t Little(const std::vector<uint8_t>& bytes, size_t at, int count) {
    uint32_t v = 0;
    for (int i = count - 1; i >= 0; --i) v = v << 8 | (at + i < bytes.size() ? bytes[at + i] : 0);
    return v;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: movie-probe FILE.avi\n");
        return 2;
    }
    AviContents movie;
    std::string error;
    if (!ReadAvi(argv[1], movie, error)) {
        std::fprintf(stderr, "movie-probe: %s: %s\n", argv[1], error.c_str());
        return 2;
    }
    const AviStreamInfo* video = nullptr;
    const AviStreamInfo* sound = nullptr;
    for (const AviStreamInfo& s : movie.streams) {
        if (s.type == "vids" && !video) video = &s;
        if (s.type == "auds" && !sound) sound = &s;
    }
    const unsigned fps = video && video->scale ? video->rate / video->scale : 0;
    // WAVEFORMATEX: format tag, channels, samples a second, bytes a second, block, bits.
    const uint32_t rate = sound ? Little(sound->format, 4, 4) : 0;
    const uint32_t channels = sound ? Little(sound->format, 2, 2) : 0;
    const uint32_t bits = sound ? Little(sound->format, 14, 2) : 0;
    std::printf("pictures %zu samples %zu size %ux%u fps %u sound %u %u %u\n", movie.ChunksOf("db").size(),
                movie.Samples().size(), movie.width, movie.height, fps, rate, channels, bits);
    return 0;
}
