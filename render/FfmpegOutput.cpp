// The ffmpeg child (render/FfmpegProcess.h): its standard input taking the pictures
// (raw 4:2:0 YUV, converted here) and its second pipe the sound (raw signed 16-bit mono
// at 44100 Hz). The sound runs at most three frames ahead of the pictures, far less than
// a pipe holds, so neither pipe can stall the other. The pieces of a long movie and their
// joining use the same settings.
#include "render/FfmpegOutput.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "movie/MovieRecorder.h"

namespace {

// Codec settings by kind and quality (the H.264 quality number: lower is finer, 0 is
// lossless). The game moves by whole pixels, so motion is searched to whole pixels only,
// and tuned for PSNR: no adaptive quantization, no psycho-visual tuning, which move bits
// where the eye would not miss them and cost a dB of PSNR at the same size. Measured with
// scripts/movie-quality.sh on the busiest minute of a busy game (20G play over the moving
// backgrounds, clears) at scale 3, decoded and compared in RGB with the lossless movie
// enlarged the same way:
// - chroma from the enlarged picture (see WritePicture) lifts the best a 4:2:0 picture can
//   reach from 33.5 to 35.8 dB, which leaves the encoder only half of the error a 33 dB
//   picture may hold: bits spent on colour pay back most in RGB, so chroma is quantized
//   three steps finer than luma (3 % smaller at the same PSNR; -2 and -4 gain less);
// - a moving background shows a new picture in one half of the screen each frame, the
//   other half a frame later: a B picture between two references copies each half from one
//   of them for almost nothing. Three B pictures, always three: 7 % smaller than one at the
//   same PSNR for no more time; letting x264 choose (b-adapt) places fewer and is 2 %
//   larger; four lose 0.25 dB over the worst tenth of the pictures, five 0.8 dB;
// - three reference pictures mixed per partition: 5 % smaller than two (eight: 4 % more
//   for 12 % more time); trellis quantization: 3 % smaller for 5 % more time;
// - sub-pixel refinement and decisions by rate and distortion pay on the backgrounds'
//   turning pictures (subme 2: 5 % smaller, subme 6: 17 %) but take a third more and 2.1
//   times the processor time: left out, so that the render stays fast;
// - quantizer compression 0.4 (0.3 and 0.6 are larger at the same PSNR), the look-ahead
//   of the preset (10 pictures: 15 to 30 are no smaller), the preset's deblocking (no
//   change from -3 to +1; none: 5 % larger);
// - quality 24: 33.15 dB on average and 31.3 over the worst tenth of the busiest minute in
//   16.8 MB with the sound (quality 23: 18.5 MB, 0.35 dB finer; 25: 15.1 MB, 0.45 dB
//   coarser), for 1.3 times the processor time of one B picture and two references.
// The pieces of a long movie (5 s or more each) each start with a key picture and rate
// control afresh: pieces three times as long made the movie 0.5 % smaller.
// MP4 sound: AAC at 128 kbit/s (mono), 0.94 MB a minute, with the encoder's fast coder. The
// codec's error rides on every peak; over a busy game of 20G play from a mix limited to
// -1.5 dBTP the decoded peaks measured -1.6 dBTP here, where the default coder reached
// +0.5 at this rate and +4.9 at 48 kbit/s. A key picture at least every 10 s.
struct CodecSettings {
    std::vector<std::string> video, sound, container;
};

CodecSettings CodecFor(VideoKind kind, int quality) {
    const std::vector<std::string> h264 = {
        "-c:v", "libx264", "-preset", "veryfast", "-tune", "psnr", "-crf", std::to_string(quality), "-x264-params",
        "subme=0:me=dia:ref=3:mixed-refs=1:bframes=3:b-adapt=0:trellis=1:chroma-qp-offset=-3:qcomp=0.4:keyint=600",
        "-pix_fmt", "yuv420p"};
    switch (kind) {
        case VideoKind::kMp4:
            return {h264, {"-c:a", "aac", "-aac_coder", "fast", "-b:a", "128k"}, {"-f", "mp4", "-movflags", "+faststart"}};
        case VideoKind::kMkv:
            // Opus, not AAC: Matroska records Opus's encoder delay, so the sound starts where
            // the game's does; it would start 1024 samples late with AAC.
            return {h264, {"-c:a", "libopus", "-b:a", "48k"}, {"-f", "matroska"}};
        case VideoKind::kWebm:
            // VP9 numbers its own scale up to 63: the quality is taken nine steps coarser.
            return {{"-c:v", "libvpx-vp9", "-deadline", "realtime", "-cpu-used", "8", "-row-mt", "1", "-crf",
                     std::to_string(std::min(63, quality + 9)), "-b:v", "0", "-pix_fmt", "yuv420p"},
                    {"-c:a", "libopus", "-b:a", "48k"},
                    {"-f", "webm"}};
        default:
            return {};
    }
}

// The start of every ffmpeg command: quiet but for errors, never reading the terminal.
std::vector<std::string> CommandStart(const std::string& program) {
    return {program, "-hide_banner", "-loglevel", "error", "-nostdin", "-y"};
}

// The raw pictures on standard input, as WritePicture makes them: enlarged k times.
std::vector<std::string> PictureInput(int k) {
    const std::string size = std::to_string(kMovieWidth * k) + "x" + std::to_string(kMovieHeight * k);
    return {"-f", "rawvideo", "-pixel_format", "yuv420p", "-color_range", "tv", "-colorspace", "smpte170m",
            "-video_size", size, "-framerate", std::to_string(kMovieFrameRate), "-thread_queue_size", "1024",
            "-probesize", "32", "-analyzeduration", "0", "-i", "pipe:0"};
}

// The raw sound, 16-bit mono at the movie's rate, from source (a pipe or a file).
std::vector<std::string> SoundInput(const std::string& source) {
    return {"-f", "s16le", "-sample_rate", std::to_string(kMovieSampleRate), "-channels", "1",
            "-thread_queue_size", "1024", "-probesize", "32", "-analyzeduration", "0", "-i", source};
}

void Append(std::vector<std::string>& to, const std::vector<std::string>& more) {
    to.insert(to.end(), more.begin(), more.end());
}

// A picture is 113 kB at the game's size, a megabyte enlarged 3 times: a pipe that holds
// one or more lets each write go through in one piece instead of two to sixteen turns of
// the two processes. The system may refuse the size; the pipe then works as it is.
constexpr int kPicturePipeBytes = 1 << 20;

// ffmpeg takes a name with a colon for a protocol and one starting with a dash for an
// option: every file it is given is spelled as a plain file.
std::string FileArgument(const std::string& path) { return "file:" + path; }

}  // namespace

VideoKind VideoKindOf(const std::string& path) {
    const size_t dot = path.find_last_of('.');
    if (dot == std::string::npos) return VideoKind::kUnknown;
    std::string ending = path.substr(dot + 1);
    for (char& c : ending) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (ending == "avi") return VideoKind::kAvi;
    if (ending == "mp4") return VideoKind::kMp4;
    if (ending == "mkv") return VideoKind::kMkv;
    if (ending == "webm") return VideoKind::kWebm;
    return VideoKind::kUnknown;
}

CFfmpegOutput::~CFfmpegOutput() {
    std::string ignored;
    Close(ignored);
}

bool CFfmpegOutput::Open(const std::string& path, VideoKind kind, int scale, int quality, std::string& why) {
    const CodecSettings codec = CodecFor(kind, quality);
    std::vector<std::string> args = CommandStart("");
    Append(args, PictureInput(scale));
    Append(args, SoundInput(kFfmpegSecondPipeInput));
    Append(args, codec.video);
    Append(args, codec.sound);
    Append(args, codec.container);
    args.push_back(FileArgument(path));
    if (!kFfmpegSecondPipe) {
        why = "this system hands ffmpeg no second pipe for the sound";
        return false;
    }
    return !codec.video.empty() && Start(args, true, true, scale, scale, why);
}

bool CFfmpegOutput::OpenPictures(const std::string& path, VideoKind kind, int scale, int quality, int threads,
                                 std::string& why) {
    const CodecSettings codec = CodecFor(kind, quality);
    std::vector<std::string> args = CommandStart("");
    Append(args, PictureInput(scale));
    Append(args, codec.video);
    Append(args, {"-threads", std::to_string(threads < 1 ? 1 : threads), FileArgument(path)});
    return !codec.video.empty() && Start(args, true, false, scale, scale, why);
}

bool CFfmpegOutput::OpenSound(const std::string& path, VideoKind kind, std::string& why) {
    const CodecSettings codec = CodecFor(kind, kDefaultVideoQuality);
    std::vector<std::string> args = CommandStart("");
    Append(args, SoundInput("pipe:0"));
    Append(args, codec.sound);
    args.push_back(FileArgument(path));
    return !codec.video.empty() && Start(args, false, true, 1, 1, why);
}

const char* PictureEnding(VideoKind kind) {
    return kind == VideoKind::kMp4 ? ".mp4" : kind == VideoKind::kMkv ? ".mkv" : ".webm";
}

const char* SoundEnding(VideoKind kind) {
    // MPEG-4 and Matroska sound files keep the encoder's delay, as the movie must.
    return kind == VideoKind::kMp4 ? ".m4a" : kind == VideoKind::kMkv ? ".mka" : ".webm";
}

bool CFfmpegOutput::Start(std::vector<std::string> args, bool withPictures, bool withSound, int scale,
                          int enlargedHere, std::string& why) {
    args[0] = FindFfmpeg();
    if (args[0].empty()) {
        why = kNoFfmpegMessage;
        return false;
    }
    if (scale < 1) {
        why = "no such video kind";
        return false;
    }
    // The sound comes on the second pipe beside the pictures, on standard input alone.
    const int pipes = withPictures && withSound ? 2 : 1;
    if (!process.Start(args, pipes, withPictures ? kPicturePipeBytes : 0, why)) return false;
    this->enlargedHere = enlargedHere;
    if (withPictures)
        yuv.assign(size_t(kMovieWidth * enlargedHere) * size_t(kMovieHeight * enlargedHere) * 3 / 2, 0);
    videoPipe = withPictures ? CFfmpegProcess::kStandardInput : -1;
    soundPipe = !withSound ? -1 : withPictures ? CFfmpegProcess::kSecondPipe : CFfmpegProcess::kStandardInput;
    failed = false;
    return true;
}

bool CFfmpegOutput::WriteAll(int pipe, const void* data, size_t bytes) {
    if (failed || pipe < 0) return false;
    failed = !process.Write(pipe, data, bytes);
    return !failed;
}

namespace {

// Each of count samples repeated k times across. With k known when compiled the repeat
// becomes plain stores; a loop over a k read at run time turns into a call to fill
// memory for every single sample, the costliest step of the whole picture.
template <int K>
void SpreadRowBy(uint8_t* to, const uint8_t* from, int count) {
    for (int x = 0; x < count; ++x)
        for (int kx = 0; kx < K; ++kx) to[x * K + kx] = from[x];
}

void SpreadRow(uint8_t* to, const uint8_t* from, int count, int k) {
    switch (k) {
        case 1: std::memcpy(to, from, size_t(count)); return;
        case 2: SpreadRowBy<2>(to, from, count); return;
        case 3: SpreadRowBy<3>(to, from, count); return;
        case 4: SpreadRowBy<4>(to, from, count); return;
        default:
            for (int x = 0; x < count; ++x) std::memset(to + size_t(x) * size_t(k), from[x], size_t(k));
    }
}

}  // namespace

// Studio-range BT.601 (what players assume for video of this size): luma per pixel,
// repeated k times each way; chroma per 2 x 2 pixels of the enlarged picture, from the
// game pixels under them. At scale 3 a chroma sample so covers one game pixel or two,
// where taken before the enlargement it would cover four: colour edges stay sharp.
bool CFfmpegOutput::WritePicture(const uint8_t* frame) {
    const int w = kMovieWidth, h = kMovieHeight, k = enlargedHere, bigW = w * k, bigH = h * k;
    uint8_t* bigY = yuv.data();
    uint8_t* bigU = bigY + size_t(bigW) * bigH;
    uint8_t* bigV = bigU + size_t(bigW / 2) * (bigH / 2);
    uint8_t luma[kMovieWidth];
    for (int y = 0; y < h; ++y) {
        // Bottom row first in the frame.
        const uint8_t* row = frame + size_t(h - 1 - y) * kMovieRowBytes;
        for (int x = 0; x < w; ++x) {
            const int b = row[3 * x], g = row[3 * x + 1], r = row[3 * x + 2];
            luma[x] = uint8_t(((66 * r + 129 * g + 25 * b + 128) >> 8) + 16);
        }
        uint8_t* to = bigY + size_t(y) * size_t(k) * size_t(bigW);
        SpreadRow(to, luma, w, k);
        for (int ky = 1; ky < k; ++ky) std::memcpy(to + size_t(ky) * size_t(bigW), to, size_t(bigW));
    }
    // The game columns under each chroma column's two enlarged pixels.
    const int chromaW = bigW / 2, chromaH = bigH / 2;
    columnPair.resize(size_t(chromaW));
    for (int cx = 0; cx < chromaW; ++cx) columnPair[size_t(cx)] = {(2 * cx) / k, (2 * cx + 1) / k};
    for (int cy = 0; cy < chromaH; ++cy) {
        const uint8_t* top = frame + size_t(h - 1 - (2 * cy) / k) * kMovieRowBytes;
        const uint8_t* bottom = frame + size_t(h - 1 - (2 * cy + 1) / k) * kMovieRowBytes;
        uint8_t* u = bigU + size_t(cy) * size_t(chromaW);
        uint8_t* v = bigV + size_t(cy) * size_t(chromaW);
        for (int cx = 0; cx < chromaW; ++cx) {
            const int a = 3 * columnPair[size_t(cx)].first, c = 3 * columnPair[size_t(cx)].second;
            const int b = top[a] + top[c] + bottom[a] + bottom[c];  // four pixels each
            const int g = top[a + 1] + top[c + 1] + bottom[a + 1] + bottom[c + 1];
            const int r = top[a + 2] + top[c + 2] + bottom[a + 2] + bottom[c + 2];
            u[cx] = uint8_t(((-38 * r - 74 * g + 112 * b + 512) >> 10) + 128);
            v[cx] = uint8_t(((112 * r - 94 * g - 18 * b + 512) >> 10) + 128);
        }
    }
    return WriteAll(videoPipe, yuv.data(), yuv.size());
}

bool CFfmpegOutput::WriteSound(const int16_t* samples, int count) {
    return count >= 0 && WriteAll(soundPipe, samples, size_t(count) * sizeof(int16_t));
}

void CFfmpegOutput::ClosePipes() {
    process.ClosePipes();
    videoPipe = soundPipe = -1;
}

std::string CFfmpegOutput::Said() const { return process.Said(); }

void CFfmpegOutput::Stop() { process.Stop(); }

bool CFfmpegOutput::Close(std::string& why) {
    ClosePipes();
    if (!process.Started()) return !failed;
    std::string said;
    const std::string end = process.Wait(said);
    // ffmpeg speaks only of errors here: one that said something has not made the whole
    // file, whatever its status.
    if (!end.empty() || failed || !said.empty()) {
        why = !said.empty() ? "ffmpeg failed: " + said
              : !end.empty() ? "ffmpeg failed (" + end + ")"
                             : "ffmpeg stopped taking the movie";
        return false;
    }
    return true;
}

bool JoinMoviePieces(const std::vector<MoviePiece>& pieces, const std::string& soundPath, const std::string& outPath,
                     VideoKind kind, const std::string& listPath, std::string& why) {
    const CodecSettings codec = CodecFor(kind, kDefaultVideoQuality);
    const std::string program = FindFfmpeg();
    if (program.empty() || codec.video.empty()) {
        why = program.empty() ? kNoFfmpegMessage : "no such video kind";
        return false;
    }
    // Each piece's length is given exactly, so that the pieces follow one another to the
    // frame whatever the containers round their durations to.
    std::string list = "ffconcat version 1.0\n";
    for (const MoviePiece& piece : pieces) {
        std::string quoted;
        for (char c : piece.path) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
        char duration[64];
        std::snprintf(duration, sizeof duration, "duration %ld.%06ld\n", piece.frames / kMovieFrameRate,
                      (piece.frames % kMovieFrameRate) * 1000000 / kMovieFrameRate);
        list += "file '" + quoted + "'\n" + duration;
    }
    std::FILE* listFile = std::fopen(listPath.c_str(), "wb");
    bool written = listFile && std::fwrite(list.data(), 1, list.size(), listFile) == list.size();
    if (listFile) written = std::fclose(listFile) == 0 && written;
    if (!written) {
        why = "cannot write " + listPath + ": " + std::strerror(errno);
        return false;
    }
    std::vector<std::string> args = CommandStart(program);
    Append(args, {"-f", "concat", "-safe", "0", "-i", FileArgument(listPath), "-i", FileArgument(soundPath)});
    Append(args, {"-map", "0:v:0", "-map", "1:a:0", "-c", "copy"});
    Append(args, codec.container);
    args.push_back(FileArgument(outPath));
    CFfmpegProcess join;
    if (!join.Start(args, 0, 0, why)) return false;
    std::string said;
    const std::string end = join.Wait(said);
    if (!end.empty() || !said.empty()) {
        why = "ffmpeg failed" + (said.empty() ? " (" + end + ")" : ": " + said);
        return false;
    }
    return true;
}
