// CFfmpegOutput: the replay renderer's encoded videos (MP4 with H.264 and AAC, MKV with
// H.264 and Opus, WebM with VP9 and Opus), made by Debian's ffmpeg program: raw pictures
// go to it through one pipe and raw sound through another. No ffmpeg library is linked.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "movie/MovieSink.h"

enum class VideoKind { kAvi, kMp4, kMkv, kWebm, kUnknown };

// The output kind an output name asks for, by its ending (case ignored).
VideoKind VideoKindOf(const std::string& path);

// The ffmpeg program on PATH (or DRAVIK_FFMPEG), or "" when there is none.
std::string FindFfmpeg();

class CFfmpegOutput : public IMovieSink {
public:
    CFfmpegOutput() = default;
    ~CFfmpegOutput() override;
    CFfmpegOutput(const CFfmpegOutput&) = delete;
    CFfmpegOutput& operator=(const CFfmpegOutput&) = delete;

    // Starts ffmpeg writing path (replacing it) in the given kind, the pictures enlarged
    // scale times with whole pixels. False with why (a line naming the package when the
    // program is missing).
    bool Open(const std::string& path, VideoKind kind, int scale, std::string& why);
    bool WritePicture(const uint8_t* frame) override;
    bool WriteSound(const int16_t* samples, int count) override;
    // Ends both streams and waits for ffmpeg; false with why when it failed.
    bool Close(std::string& why);

private:
    bool WriteAll(int fd, const void* data, size_t bytes);

    pid_t child = -1;
    int videoFd = -1;
    int soundFd = -1;
    bool failed = false;
    int scale = 1;
    std::vector<uint8_t> yuv;  // one picture at the final size, 4:2:0
};
