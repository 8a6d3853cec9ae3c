// Benchmarks: our decoder against libjpeg-turbo (one decompressor reused, RGB
// out, its accurate integer inverse DCT) on the game's 640 archive frames, on
// 320 x 240 photos at 4:2:0 and 4:4:4, and on synthetic 320 x 120 pictures; and
// a whole movie-background frame (decode, copies, darkening). libjpeg-turbo
// picks its SIMD path once per process: run once as is and once with
// JSIMD_FORCENONE=1; the label says which. The archive comes from the build's
// run folder (DRAVIK_BUILD_DIR); without it those benchmarks are skipped.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "graphics/BackGround.h"
#include "graphics/Jpeg.h"
#include "resources/ResourceArchive.h"
#include "tests/graphics/jpeg_corpus.h"

namespace {

// The movie frames of the generated archive, in picture and frame order.
const std::vector<std::vector<uint8_t>>& ArchiveFrames()
{
    static const std::vector<std::vector<uint8_t>> frames = [] {
        std::vector<std::vector<uint8_t>> out;
        const char* build = std::getenv("DRAVIK_BUILD_DIR");
        const std::string path = std::string(build != nullptr ? build : ".") + "/run/dravik.dat";
        std::FILE* f = std::fopen(path.c_str(), "rb");
        if (f == nullptr) {
            return out;
        }
        std::vector<uint8_t> file;
        uint8_t chunk[65536];
        size_t n = 0;
        while ((n = std::fread(chunk, 1, sizeof(chunk), f)) > 0) {
            file.insert(file.end(), chunk, chunk + n);
        }
        std::fclose(f);
        if (ResourceArchive::OpenFromMemory(file.data(), file.size(), "dravik.dat") == nullptr) {
            return out;
        }
        for (int k = 0; k < 10; ++k) {
            for (int frame = 0; frame < 64; ++frame) {
                char name[32];
                std::snprintf(name, sizeof(name), "JPG_M%c00_%.2d", '0' + k, frame);
                const uint8_t* data = ResourceArchive::DataOf(name);
                if (data != nullptr) {
                    out.emplace_back(data, data + ResourceArchive::SizeOf(name));
                }
            }
        }
        return out;
    }();
    return frames;
}

// A 320 x 240 photo: two halves of a movie picture of the archive (decoded by
// libjpeg-turbo) put together and encoded at quality 90 with the sampling given.
std::vector<uint8_t> Photo(int lumaH, int lumaV)
{
    const std::vector<std::vector<uint8_t>>& frames = ArchiveFrames();
    if (frames.size() < 2) {
        return {};
    }
    std::vector<uint8_t> rgb;
    for (int half = 0; half < 2; ++half) {
        int w = 0, h = 0;
        const std::vector<uint8_t> part = jpegtest::ReferenceDecodeRgb(frames[size_t(half)], &w, &h, true);
        rgb.insert(rgb.end(), part.begin(), part.end());
    }
    jpegtest::EncodeOptions o;
    o.width = 320;
    o.height = 240;
    o.lumaH = lumaH;
    o.lumaV = lumaV;
    o.quality = 90;
    return jpegtest::Encode(rgb, o);
}

const std::vector<uint8_t>& Photo420()
{
    static const std::vector<uint8_t> p = Photo(2, 2);
    return p;
}

const std::vector<uint8_t>& Photo444()
{
    static const std::vector<uint8_t> p = Photo(1, 1);
    return p;
}

std::vector<uint8_t> MoviePicture(int lumaH, int lumaV)
{
    jpegtest::EncodeOptions o;
    o.width = 320;
    o.height = 120;
    o.lumaH = lumaH;
    o.lumaV = lumaV;
    o.quality = 90;
    return jpegtest::EncodePattern(o);
}

const std::vector<uint8_t>& Picture420()
{
    static const std::vector<uint8_t> p = MoviePicture(2, 2);
    return p;
}

const std::vector<uint8_t>& Picture444()
{
    static const std::vector<uint8_t> p = MoviePicture(1, 1);
    return p;
}

std::string SimdLabel()
{
    const char* v = std::getenv("JSIMD_FORCENONE");
    return v != nullptr && std::strcmp(v, "1") == 0 ? "libjpeg-turbo without SIMD" : "libjpeg-turbo default SIMD";
}

void OursDecode(benchmark::State& state, const std::vector<uint8_t>& jpeg)
{
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, 320, 120, 24, 0x0000FF, 0x00FF00, 0xFF0000, 0);
    for (auto _ : state) {
        benchmark::DoNotOptimize(DecodeJpegInto(jpeg.data(), jpeg.size(), s));
        benchmark::ClobberMemory();
    }
    SDL_FreeSurface(s);
}

// One picture through a kept decompressor, RGB out into the given rows.
void LibjpegDecodeOne(jpeg_decompress_struct& d, const std::vector<uint8_t>& jpeg, std::vector<JSAMPROW>& rows)
{
    jpeg_mem_src(&d, jpeg.data(), jpeg.size());
    jpeg_read_header(&d, TRUE);
    d.out_color_space = JCS_RGB;
    jpeg_start_decompress(&d);
    while (d.output_scanline < d.output_height) {
        jpeg_read_scanlines(&d, &rows[d.output_scanline], d.output_height - d.output_scanline);
    }
    jpeg_finish_decompress(&d);
}

// libjpeg-turbo as a movie player would use it: one decompressor kept for all
// pictures, RGB out, its default (accurate integer) inverse DCT.
void LibjpegDecode(benchmark::State& state, const std::vector<uint8_t>& jpeg)
{
    jpeg_decompress_struct d;
    jpeg_error_mgr err;
    d.err = jpeg_std_error(&err);
    jpeg_create_decompress(&d);
    std::vector<uint8_t> out(320 * 120 * 3);
    std::vector<JSAMPROW> rows(120);
    for (int y = 0; y < 120; ++y) {
        rows[y] = &out[size_t(y) * 960];
    }
    for (auto _ : state) {
        LibjpegDecodeOne(d, jpeg, rows);
        benchmark::ClobberMemory();
    }
    jpeg_destroy_decompress(&d);
    state.SetLabel(SimdLabel());
}

// A list of pictures of one size, decoded in turn: time per iteration is the
// whole list; items are pictures.
void OursDecodeAll(benchmark::State& state, const std::vector<std::vector<uint8_t>>& pictures, int width,
                   int height)
{
    if (pictures.empty() || pictures[0].empty()) {
        state.SkipWithError("no pictures (the run folder's archive is not built)");
        return;
    }
    std::vector<uint8_t> out(size_t(width) * height * 3);
    const JpegPixels pixels{out.data(), width, height, width * 3};
    for (auto _ : state) {
        for (const std::vector<uint8_t>& jpeg : pictures) {
            benchmark::DoNotOptimize(DecodeJpegIntoPixels(jpeg.data(), jpeg.size(), pixels));
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(pictures.size()));
}

void LibjpegDecodeAll(benchmark::State& state, const std::vector<std::vector<uint8_t>>& pictures, int width,
                      int height)
{
    if (pictures.empty() || pictures[0].empty()) {
        state.SkipWithError("no pictures (the run folder's archive is not built)");
        return;
    }
    jpeg_decompress_struct d;
    jpeg_error_mgr err;
    d.err = jpeg_std_error(&err);
    jpeg_create_decompress(&d);
    std::vector<uint8_t> out(size_t(width) * height * 3);
    std::vector<JSAMPROW> rows(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        rows[size_t(y)] = &out[size_t(y) * size_t(width) * 3];
    }
    for (auto _ : state) {
        for (const std::vector<uint8_t>& jpeg : pictures) {
            LibjpegDecodeOne(d, jpeg, rows);
        }
        benchmark::ClobberMemory();
    }
    jpeg_destroy_decompress(&d);
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(pictures.size()));
    state.SetLabel(SimdLabel());
}

void BM_ArchiveFrames_Ours(benchmark::State& state) { OursDecodeAll(state, ArchiveFrames(), 320, 120); }
void BM_ArchiveFrames_Libjpeg(benchmark::State& state) { LibjpegDecodeAll(state, ArchiveFrames(), 320, 120); }
void BM_Photo420_Ours(benchmark::State& state) { OursDecodeAll(state, {Photo420()}, 320, 240); }
void BM_Photo420_Libjpeg(benchmark::State& state) { LibjpegDecodeAll(state, {Photo420()}, 320, 240); }
void BM_Photo444_Ours(benchmark::State& state) { OursDecodeAll(state, {Photo444()}, 320, 240); }
void BM_Photo444_Libjpeg(benchmark::State& state) { LibjpegDecodeAll(state, {Photo444()}, 320, 240); }
// Ours into the game's 16-bit frame format, as the movie background decodes.
void BM_ArchiveFrames_Ours565(benchmark::State& state)
{
    const std::vector<std::vector<uint8_t>>& pictures = ArchiveFrames();
    if (pictures.empty()) {
        state.SkipWithError("no pictures (the run folder's archive is not built)");
        return;
    }
    std::vector<uint8_t> out(320 * 120 * 2);
    const JpegPixels pixels{out.data(), 320, 120, 640, JpegPixelFormat::kRgb565};
    for (auto _ : state) {
        for (const std::vector<uint8_t>& jpeg : pictures) {
            benchmark::DoNotOptimize(DecodeJpegIntoPixels(jpeg.data(), jpeg.size(), pixels));
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(pictures.size()));
}

void BM_Ours_420(benchmark::State& state) { OursDecode(state, Picture420()); }
void BM_Ours_444(benchmark::State& state) { OursDecode(state, Picture444()); }

// Ours on the plain code path (no vector lanes).
void OursPlainDecode(benchmark::State& state, const std::vector<uint8_t>& jpeg)
{
    const JpegPath previous = SetJpegPath(JpegPath::kScalar);
    OursDecode(state, jpeg);
    SetJpegPath(previous);
}
void BM_OursPlain_420(benchmark::State& state) { OursPlainDecode(state, Picture420()); }
void BM_OursPlain_444(benchmark::State& state) { OursPlainDecode(state, Picture444()); }
void BM_Libjpeg_420(benchmark::State& state) { LibjpegDecode(state, Picture420()); }
void BM_Libjpeg_444(benchmark::State& state) { LibjpegDecode(state, Picture444()); }

const uint8_t* AnyFrameLookup(const char*, uint32_t* sizeBytes)
{
    *sizeBytes = uint32_t(Picture420().size());
    return Picture420().data();
}

// One drawn frame of a movie background with the four-panel doubles layout:
// two half blits, one decode, six darkened panels.
void BM_MovieBackgroundFrame(benchmark::State& state)
{
    SDL_Surface* frame = SDL_CreateRGBSurface(SDL_SWSURFACE, 320, 240, 16, 0, 0, 0, 0);
    SDL_Stub::CBackGround bg;
    bg.target = frame;
    bg.SetEntryLookup(AnyFrameLookup);
    bg.Init(nullptr);
    bg.SetBrightness(5);
    bg.SetLayout(4);
    for (int i = 0; i < 8; ++i) {
        bg.Draw();
    }
    for (auto _ : state) {
        bg.Draw();
        benchmark::ClobberMemory();
    }
    SDL_FreeSurface(frame);
}

// The worst frame: layout 0 darkens the whole picture on top of the decode.
void BM_MovieBackgroundFrameWholeDarkened(benchmark::State& state)
{
    SDL_Surface* frame = SDL_CreateRGBSurface(SDL_SWSURFACE, 320, 240, 16, 0, 0, 0, 0);
    SDL_Stub::CBackGround bg;
    bg.target = frame;
    bg.SetEntryLookup(AnyFrameLookup);
    bg.Init(nullptr);
    bg.SetBrightness(5);
    bg.SetLayout(0);
    for (int i = 0; i < 8; ++i) {
        bg.Draw();
    }
    for (auto _ : state) {
        bg.Draw();
        benchmark::ClobberMemory();
    }
    SDL_FreeSurface(frame);
}

// On a shared machine the fastest of several repetitions is the steadiest figure.
double Fastest(const std::vector<double>& times)
{
    return *std::min_element(times.begin(), times.end());
}

}  // namespace

BENCHMARK(BM_ArchiveFrames_Ours)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);
BENCHMARK(BM_ArchiveFrames_Libjpeg)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);
BENCHMARK(BM_ArchiveFrames_Ours565)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);
BENCHMARK(BM_Photo420_Ours)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", Fastest);
BENCHMARK(BM_Photo420_Libjpeg)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", Fastest);
BENCHMARK(BM_Photo444_Ours)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", Fastest);
BENCHMARK(BM_Photo444_Libjpeg)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", Fastest);
BENCHMARK(BM_Ours_420)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", Fastest);
BENCHMARK(BM_Libjpeg_420)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", Fastest);
BENCHMARK(BM_Ours_444)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", Fastest);
BENCHMARK(BM_OursPlain_420)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", Fastest);
BENCHMARK(BM_OursPlain_444)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", Fastest);
BENCHMARK(BM_Libjpeg_444)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", Fastest);
BENCHMARK(BM_MovieBackgroundFrame)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", Fastest);
BENCHMARK(BM_MovieBackgroundFrameWholeDarkened)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", Fastest);
