// Benchmarks: our DecodeJpegInto against libjpeg-turbo on the 320 x 120 movie
// pictures, and a whole movie-background frame (decode, blits, darkening).
// libjpeg-turbo picks its SIMD path once per process: run once as is and once
// with JSIMD_FORCENONE=1; the label says which.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "graphics/BackGround.h"
#include "graphics/Jpeg.h"
#include "tests/graphics/jpeg_corpus.h"

namespace {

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
        jpeg_mem_src(&d, jpeg.data(), jpeg.size());
        jpeg_read_header(&d, TRUE);
        d.out_color_space = JCS_RGB;
        jpeg_start_decompress(&d);
        while (d.output_scanline < d.output_height) {
            jpeg_read_scanlines(&d, &rows[d.output_scanline], d.output_height - d.output_scanline);
        }
        jpeg_finish_decompress(&d);
        benchmark::ClobberMemory();
    }
    jpeg_destroy_decompress(&d);
    state.SetLabel(SimdLabel());
}

void BM_Ours_420(benchmark::State& state) { OursDecode(state, Picture420()); }
void BM_Ours_444(benchmark::State& state) { OursDecode(state, Picture444()); }

// Ours on processors without AVX2 (the plain inverse DCT and conversion).
void OursPlainDecode(benchmark::State& state, const std::vector<uint8_t>& jpeg)
{
    const bool previous = SetJpegVectorPath(false);
    OursDecode(state, jpeg);
    SetJpegVectorPath(previous);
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

BENCHMARK(BM_Ours_420)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", Fastest);
BENCHMARK(BM_Libjpeg_420)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", Fastest);
BENCHMARK(BM_Ours_444)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", Fastest);
BENCHMARK(BM_OursPlain_420)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", Fastest);
BENCHMARK(BM_OursPlain_444)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", Fastest);
BENCHMARK(BM_Libjpeg_444)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", Fastest);
BENCHMARK(BM_MovieBackgroundFrame)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", Fastest);
BENCHMARK(BM_MovieBackgroundFrameWholeDarkened)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", Fastest);
