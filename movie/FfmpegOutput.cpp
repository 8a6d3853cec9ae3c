// The ffmpeg child: started with posix_spawn, its standard input taking the pictures
// (raw BGR, bottom row first, flipped and enlarged by its filter) and descriptor 3 the
// sound (raw signed 16-bit mono at 44100 Hz). The sound runs at most three frames ahead
// of the pictures, far less than a pipe holds, so neither pipe can stall the other.
#include "movie/FfmpegOutput.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "movie/MovieRecorder.h"

// Checks the wanted format and finds an executable, then runs it as a child fed through two pipes.
// Open must succeed before pictures or sound can go in; after that both kinds of write pass
// through WriteAll, which latches the first error in failed, so later writes are refused at once.
// Close ends the input, waits for the child and judges the result from its exit status and that
// latch. The descriptors and the child's id are -1 whenever nothing is held.
extern char** environ;

namespace {

// The first number after standard input, output and error, so the child's messages still reach the
// inherited error output.
constexpr int kSoundDescriptor = 3;

bool IsExecutable(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// Codec settings by kind. H.264 at "veryfast" keeps a 10-minute game at 960 x 720 well
// under 50 MB while encoding many times faster than real time; the game's flat colours
// and still backgrounds compress well.
std::vector<std::string> CodecArguments(VideoKind kind) {
    // An empty list means the kind is not encoded here; Open refuses on it, which covers kAvi as
    // well as kUnknown.
    switch (kind) {
        case VideoKind::kMp4:
            return {"-c:v", "libx264", "-preset", "veryfast", "-crf", "23", "-pix_fmt", "yuv420p", "-c:a", "aac",
                    "-b:a", "96k", "-movflags", "+faststart"};
        case VideoKind::kMkv:
            // Opus, not AAC: Matroska records Opus's encoder delay, so the sound starts where
            // the game's does; it would start 1024 samples late with AAC.
            return {"-c:v", "libx264", "-preset", "veryfast", "-crf", "23", "-pix_fmt", "yuv420p", "-c:a", "libopus",
                    "-b:a", "96k"};
        case VideoKind::kWebm:
            // For VP9, a bit rate of 0 makes the crf value a constant quality rather than a cap on
            // the rate.
            return {"-c:v", "libvpx-vp9", "-deadline", "realtime", "-cpu-used", "8", "-row-mt", "1", "-crf", "34",
                    "-b:v", "0", "-pix_fmt", "yuv420p", "-c:a", "libopus", "-b:a", "96k"};
        default:
            return {};
    }
}

}  // namespace

VideoKind VideoKindOf(const std::string& path) {
    // Only the text after the last dot counts: "Take.1.MP4" gives "mp4", while "movie." gives an
    // empty ending and so kUnknown.
    const size_t dot = path.find_last_of('.');
    if (dot == std::string::npos) return VideoKind::kUnknown;
    std::string ending = path.substr(dot + 1);
    // The cast matters: tolower is undefined for negative values, which a plain char holds for
    // bytes above 127.
    for (char& c : ending) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (ending == "avi") return VideoKind::kAvi;
    if (ending == "mp4") return VideoKind::kMp4;
    if (ending == "mkv") return VideoKind::kMkv;
    if (ending == "webm") return VideoKind::kWebm;
    return VideoKind::kUnknown;
}

std::string FindFfmpeg() {
    // When the variable is set it decides alone: a path that cannot be run gives "", with no fall
    // back to PATH.
    if (const char* chosen = std::getenv("DRAVIK_FFMPEG")) return IsExecutable(chosen) ? chosen : "";
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    // With <= a trailing colon still yields its last, empty entry: for "/bin:" start reaches 5,
    // the length, and "./ffmpeg" is tried.
    while (start <= dirs.size()) {
        const size_t end = dirs.find(':', start);
        const std::string dir = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
        const std::string candidate = (dir.empty() ? "." : dir) + "/ffmpeg";
        if (IsExecutable(candidate)) return candidate;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return "";
}

CFfmpegOutput::~CFfmpegOutput() {
    // Close still waits for the child here, so none is left behind; only the reason for a failure
    // is lost.
    std::string ignored;
    Close(ignored);
}

bool CFfmpegOutput::Open(const std::string& path, VideoKind kind, int scale, std::string& why) {
    const std::string program = FindFfmpeg();
    if (program.empty()) {
        why = "the ffmpeg program is not installed: it comes with Debian's package ffmpeg (apt-get install ffmpeg)";
        return false;
    }
    const std::vector<std::string> codec = CodecArguments(kind);
    if (codec.empty() || scale < 1) {
        why = "no such video kind";
        return false;
    }
    int video[2], sound[2];
    if (::pipe(video) != 0) {
        why = std::string("no pipe: ") + std::strerror(errno);
        return false;
    }
    if (::pipe(sound) != 0) {
        ::close(video[0]);
        ::close(video[1]);
        why = std::string("no pipe: ") + std::strerror(errno);
        return false;
    }
    // A dead ffmpeg must show as a failed write, not end this program.
    ::signal(SIGPIPE, SIG_IGN);

    const std::string size = std::to_string(kMovieWidth) + "x" + std::to_string(kMovieHeight);
    // A scale of 3 gives "vflip,scale=iw*3:ih*3:flags=neighbor", so 320 x 240 becomes 960 x 720.
    const std::string filter = "vflip,scale=iw*" + std::to_string(scale) + ":ih*" + std::to_string(scale) +
                               ":flags=neighbor";
    // ffmpeg applies options to the next input or output named, so each group must stay ahead of
    // its own -i, and the codec settings between the last input and the path. Raw data has no
    // header, hence the stated size, rate and format.
    std::vector<std::string> args = {program, "-hide_banner", "-loglevel", "error", "-nostdin", "-y",
                                     "-f", "rawvideo", "-pixel_format", "bgr24", "-video_size", size,
                                     "-framerate", std::to_string(kMovieFrameRate), "-thread_queue_size", "1024",
                                     "-probesize", "32", "-analyzeduration", "0", "-i", "pipe:0",
                                     "-f", "s16le", "-sample_rate", std::to_string(kMovieSampleRate),
                                     "-channels", "1", "-thread_queue_size", "1024",
                                     "-probesize", "32", "-analyzeduration", "0",
                                     "-i", "pipe:" + std::to_string(kSoundDescriptor),
                                     "-vf", filter};
    args.insert(args.end(), codec.begin(), codec.end());
    args.push_back(path);
    std::vector<char*> argv;
    // These pointers reach into args, which must not change again before the spawn.
    for (std::string& a : args) argv.push_back(&a[0]);
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, video[0], 0);
    posix_spawn_file_actions_adddup2(&actions, sound[0], kSoundDescriptor);
    // The child must not keep the write ends, or it would never see its input end. For example,
    // with pipes 3, 4 and 5, 6: 3 is copied to 0, 5 replaces 3, then 4, 5 and 6 are closed while 3
    // stays as the sound.
    for (int fd : {video[0], video[1], sound[0], sound[1]})
        if (fd != 0 && fd != kSoundDescriptor) posix_spawn_file_actions_addclose(&actions, fd);
    // posix_spawn returns the error number itself, so the message below uses spawned and not
    // errno.
    const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(video[0]);
    ::close(sound[0]);
    if (spawned != 0) {
        ::close(video[1]);
        ::close(sound[1]);
        child = -1;
        why = "cannot start " + program + ": " + std::strerror(spawned);
        return false;
    }
    videoFd = video[1];
    soundFd = sound[1];
    ::fcntl(videoFd, F_SETFD, FD_CLOEXEC);
    ::fcntl(soundFd, F_SETFD, FD_CLOEXEC);
    failed = false;
    return true;
}

bool CFfmpegOutput::WriteAll(int fd, const void* data, size_t bytes) {
    if (failed || fd < 0) return false;
    const auto* p = static_cast<const uint8_t*>(data);
    while (bytes > 0) {
        const ssize_t n = ::write(fd, p, bytes);
        // A signal that arrives before anything was written is no failure; the same bytes are
        // tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            failed = true;
            return false;
        }
        // A write may take only part of the data, so the loop goes on from the first byte not
        // taken.
        p += n;
        bytes -= size_t(n);
    }
    return true;
}

bool CFfmpegOutput::WritePicture(const uint8_t* frame) { return WriteAll(videoFd, frame, kMovieFrameBytes); }

bool CFfmpegOutput::WriteSound(const int16_t* samples, int count) {
    // A negative count is refused before the cast, which would turn it into a huge size. One movie
    // frame is 735 samples, 1470 bytes.
    return count >= 0 && WriteAll(soundFd, samples, size_t(count) * sizeof(int16_t));
}

bool CFfmpegOutput::Close(std::string& why) {
    // Both write ends must be closed before the wait: ffmpeg finishes the movie only once its
    // inputs end, and waiting first would block forever.
    if (videoFd >= 0) ::close(videoFd);
    if (soundFd >= 0) ::close(soundFd);
    videoFd = soundFd = -1;
    if (child < 0) return !failed;
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    child = -1;
    // The exit status is tested before failed, since a child that died with an error usually
    // causes the failed write too, and its own message says more.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        why = "ffmpeg failed (its message is above)";
        return false;
    }
    if (failed) {
        why = "ffmpeg stopped taking the movie";
        return false;
    }
    return true;
}
