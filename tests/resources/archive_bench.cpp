// Where start-up time goes: Open on an archive of about 16 MB, next to zlib's own inflate
// of the same stream and the cipher alone, each in MB/s of archive file.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdio>
#include <vector>

#include "resources/ArchiveKey.h"
#include "resources/ArchiveWriter.h"
#include "resources/ResourceArchive.h"

namespace {

constexpr const char* kKey = "dravik.dat";

// Entries like the game's: sound-like noise that compresses a little, and flat image-like
// runs that compress well, about 16 MB of file in all.
const std::vector<uint8_t>& ArchiveFile() {
    static const std::vector<uint8_t> file = [] {
        CArchiveWriter writer;
        uint32_t seed = 12345;
        std::vector<uint8_t> data(256 * 1024);
        for (int e = 0; e < 80; ++e) {
            for (size_t i = 0; i < data.size(); ++i) {
                seed = seed * 1103515245u + 12345u;
                data[i] = (e % 4 == 0) ? uint8_t((i / 64) & 0xFF) : uint8_t(seed >> 24);
            }
            char name[36];
            std::snprintf(name, sizeof name, "SND_BENCH%03d", e);
            writer.AddEntry(name, data.data(), data.size(), 0, 0);
        }
        return writer.BuildFile(kKey);
    }();
    return file;
}

void SetMegabytes(benchmark::State& state) {
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(ArchiveFile().size()));
    state.counters["file_MB"] = double(ArchiveFile().size()) / 1e6;
}

void BM_OpenFromMemory(benchmark::State& state) {
    const std::vector<uint8_t>& file = ArchiveFile();
    for (auto _ : state) benchmark::DoNotOptimize(ResourceArchive::OpenFromMemory(file.data(), file.size(), kKey));
    SetMegabytes(state);
}
BENCHMARK(BM_OpenFromMemory)->Unit(benchmark::kMillisecond);

void BM_ZlibInflateOnly(benchmark::State& state) {
    std::vector<uint8_t> plain = ArchiveFile();
    MakeArchiveCipher(kKey).DecipherLittleEndian(plain.data(), plain.size());
    const uint32_t u = plain[0] | plain[1] << 8 | plain[2] << 16 | uint32_t(plain[3]) << 24;
    const uint32_t c = plain[4] | plain[5] << 8 | plain[6] << 16 | uint32_t(plain[7]) << 24;
    std::vector<uint8_t> image(u);
    for (auto _ : state) {
        uLongf out = u;
        if (uncompress(image.data(), &out, plain.data() + 8, c) != Z_OK) state.SkipWithError("inflate failed");
        benchmark::DoNotOptimize(image.data());
    }
    SetMegabytes(state);
}
BENCHMARK(BM_ZlibInflateOnly)->Unit(benchmark::kMillisecond);

void BM_BlowfishDecipherOnly(benchmark::State& state) {
    std::vector<uint8_t> buffer = ArchiveFile();
    const CBlowfish cipher = MakeArchiveCipher(kKey);
    for (auto _ : state) {
        cipher.DecipherLittleEndian(buffer.data(), buffer.size());
        benchmark::DoNotOptimize(buffer.data());
    }
    SetMegabytes(state);
}
BENCHMARK(BM_BlowfishDecipherOnly)->Unit(benchmark::kMillisecond);

}  // namespace
