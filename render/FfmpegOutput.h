// CFfmpegOutput: the replay renderer's encoded videos (MP4 with H.264 and AAC, MKV with
// H.264 and Opus, WebM with VP9 and Opus), made by the ffmpeg program (Debian's, or
// ffmpeg.exe on Windows): raw pictures go to it through one pipe and raw sound through
// another. No ffmpeg library is linked. A long movie, and on Windows every movie, is made
// in pieces: each piece's pictures into a video-only file of its own, then all of them
// joined, without encoding them again, to the whole sound.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "movie/MovieSink.h"
#include "render/FfmpegProcess.h"

enum class VideoKind { kAvi, kMp4, kMkv, kWebm, kUnknown };

// The output kind an output name asks for, by its ending (case ignored).
VideoKind VideoKindOf(const std::string& path);

// The quality of an encoded video: H.264's constant-rate factor, lower is finer (0 is
// lossless, 51 the coarsest). The default is the coarsest that keeps the busiest minute
// of a busy game at scale 3 above 33 dB of RGB PSNR (31 over its worst tenth).
constexpr int kMinVideoQuality = 0;
constexpr int kMaxVideoQuality = 51;
constexpr int kDefaultVideoQuality = 24;

class CFfmpegOutput : public IMovieSink {
public:
    CFfmpegOutput() = default;
    ~CFfmpegOutput() override;
    CFfmpegOutput(const CFfmpegOutput&) = delete;
    CFfmpegOutput& operator=(const CFfmpegOutput&) = delete;

    // Starts ffmpeg writing path (replacing it) in the given kind, the pictures enlarged
    // scale times with whole pixels, at a quality (kMinVideoQuality finest). False with why
    // (a line naming where the program comes from when it is missing). Only where
    // kFfmpegSecondPipe: elsewhere a movie's sound is made on a pass of its own.
    bool Open(const std::string& path, VideoKind kind, int scale, int quality, std::string& why);
    // The same for pictures alone, a piece of a longer movie, encoded with the given
    // number of threads.
    bool OpenPictures(const std::string& path, VideoKind kind, int scale, int quality, int threads,
                      std::string& why);
    // The same for the sound alone (into a file of SoundEnding(kind)), to be joined.
    bool OpenSound(const std::string& path, VideoKind kind, std::string& why);
    bool WritePicture(const uint8_t* frame) override;
    bool WriteSound(const int16_t* samples, int count) override;
    // Closes this side of the pipes without waiting for ffmpeg (a process that handed
    // them to another, which writes the pictures).
    void ClosePipes();
    // The first line of what ffmpeg has said (only errors), "" while it says nothing.
    // Read before Close.
    std::string Said() const;
    // Ends both streams and waits for ffmpeg; false with why when it failed.
    bool Close(std::string& why);
    // Ends ffmpeg at once (another piece has failed); Close still waits for it.
    void Stop();
    // The ffmpeg process's number while it runs (0 before Open), to be ended with the
    // program.
    long Process() const { return process.Id(); }

private:
    bool Start(std::vector<std::string> args, bool withPictures, bool withSound, int scale, int enlargedHere,
               std::string& why);
    bool WriteAll(int pipe, const void* data, size_t bytes);

    CFfmpegProcess process;
    int videoPipe = -1;  // the process's pipes (CFfmpegProcess::kStandardInput, ...); -1: none
    int soundPipe = -1;
    bool failed = false;
    int enlargedHere = 1;      // how many times WritePicture enlarges
    std::vector<uint8_t> yuv;  // one picture as it goes to ffmpeg, 4:2:0
    std::vector<std::pair<int, int>> columnPair;  // game columns under a chroma column
};

// The endings of the files OpenPictures and OpenSound write for a movie of the kind.
const char* PictureEnding(VideoKind kind);
const char* SoundEnding(VideoKind kind);

// One piece of a movie made by OpenPictures, and its length in frames.
struct MoviePiece {
    std::string path;
    long frames = 0;
};

// Writes outPath of the given kind from the pieces, in order, and the sound soundPath
// made by OpenSound, all copied as they are. listPath is where the list of pieces is
// written for ffmpeg. False with why.
bool JoinMoviePieces(const std::vector<MoviePiece>& pieces, const std::string& soundPath, const std::string& outPath,
                     VideoKind kind, const std::string& listPath, std::string& why);
