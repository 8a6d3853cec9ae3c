// The ffmpeg child on POSIX systems: started with posix_spawn, its standard input and
// descriptor 3 fed through pipes that this side writes without ever blocking, its
// messages in a file in memory.
#include "render/FfmpegProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

extern char** environ;

const bool kFfmpegSecondPipe = true;
const char* const kFfmpegSecondPipeInput = "pipe:3";

const char* const kNoFfmpegMessage =
    "the ffmpeg program is not installed: it comes with Debian's package ffmpeg (apt-get install ffmpeg)";

namespace {

constexpr int kSecondPipeDescriptor = 3;

bool IsExecutable(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// A descriptor for ffmpeg's messages: a file in memory, which goes away with the last
// descriptor, so no render leaves one behind and none needs a folder to write in. -1
// when none can be made.
int OpenLog() { return ::memfd_create("ffmpeg-messages", MFD_CLOEXEC); }

// The first line ffmpeg wrote to the log open on fd, or "" when it has said nothing.
std::string FirstLineOfLog(int fd) {
    char text[512];
    const ssize_t n = fd < 0 ? -1 : ::pread(fd, text, sizeof text - 1, 0);
    return FirstLineOf(std::string(text, n > 0 ? size_t(n) : 0));
}

// Waits for pid; "" when it exited with status 0, else how it ended.
std::string WaitedEnd(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status) == 0 ? "" : "status " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return std::string("ended by ") + ::strsignal(WTERMSIG(status));
    return "an unknown end";
}

// Starts program with args, its standard input from inFd and descriptor 3 from secondFd
// (each when >= 0), its messages into logFd when >= 0. Every other descriptor of
// this program is opened close-on-exec, so the child holds no other pipe's end (which
// would keep that pipe's reader from ever seeing its end). 0 or the error number.
int Spawn(const std::vector<std::string>& args, int inFd, int secondFd, int logFd, pid_t& pid) {
    std::vector<std::string> copy = args;
    std::vector<char*> argv;
    for (std::string& a : copy) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // In this order: the log's descriptor may be the one the second pipe takes last.
    if (logFd >= 0) posix_spawn_file_actions_adddup2(&actions, logFd, 2);
    if (inFd >= 0) posix_spawn_file_actions_adddup2(&actions, inFd, 0);
    if (secondFd >= 0) posix_spawn_file_actions_adddup2(&actions, secondFd, kSecondPipeDescriptor);
    const int spawned = posix_spawn(&pid, args[0].c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return spawned;
}

}  // namespace

std::string FindFfmpeg() {
    if (const char* chosen = std::getenv("DRAVIK_FFMPEG")) return IsExecutable(chosen) ? chosen : "";
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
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

struct CFfmpegProcess::Handles {
    pid_t child = -1;
    int pipes[2] = {-1, -1};  // this side's ends: standard input, descriptor 3
    int logFd = -1;
};

CFfmpegProcess::CFfmpegProcess() : handles(new Handles) {}

CFfmpegProcess::~CFfmpegProcess() {
    if (!Started()) return;
    Stop();
    std::string ignored;
    Wait(ignored);
}

bool CFfmpegProcess::Start(const std::vector<std::string>& args, int pipes, size_t firstPipeBytes,
                           std::string& why) {
    Handles& h = *handles;
    h.logFd = OpenLog();
    if (h.logFd < 0) {
        why = std::string("no file for ffmpeg's messages: ") + std::strerror(errno);
        return false;
    }
    int in[2][2] = {{-1, -1}, {-1, -1}};
    for (int k = 0; k < pipes && k < 2; ++k) {
        if (::pipe2(in[k], O_CLOEXEC) == 0) continue;
        why = std::string("no pipe: ") + std::strerror(errno);
        for (int fd : {in[0][0], in[0][1], h.logFd})
            if (fd >= 0) ::close(fd);
        h.logFd = -1;
        return false;
    }
    if (pipes > 0 && firstPipeBytes > 0) ::fcntl(in[0][1], F_SETPIPE_SZ, int(firstPipeBytes));
    // This side never blocks in a write: Write waits on the pipe itself, and looks at
    // the log while it stays full.
    for (int k = 0; k < 2; ++k)
        if (in[k][1] >= 0) ::fcntl(in[k][1], F_SETFL, ::fcntl(in[k][1], F_GETFL) | O_NONBLOCK);
    // A dead ffmpeg must show as a failed write, not end this program.
    ::signal(SIGPIPE, SIG_IGN);

    const int spawned = Spawn(args, in[0][0], in[1][0], h.logFd, h.child);
    for (int k = 0; k < 2; ++k)
        if (in[k][0] >= 0) ::close(in[k][0]);
    if (spawned != 0) {
        for (int fd : {in[0][1], in[1][1], h.logFd})
            if (fd >= 0) ::close(fd);
        h.child = h.logFd = -1;
        why = "cannot start " + args[0] + ": " + std::strerror(spawned);
        return false;
    }
    h.pipes[0] = in[0][1];
    h.pipes[1] = in[1][1];
    return true;
}

bool CFfmpegProcess::Write(int pipe, const void* data, size_t bytes) {
    const int fd = pipe == kStandardInput || pipe == kSecondPipe ? handles->pipes[pipe] : -1;
    if (fd < 0) return false;
    const auto* p = static_cast<const unsigned char*>(data);
    while (bytes > 0) {
        const ssize_t n = ::write(fd, p, bytes);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
            pollfd full = {fd, POLLOUT, 0};
            if (errno == EAGAIN && ::poll(&full, 1, kStalledPipeMilliseconds) == 0 && !Said().empty()) {
                // ffmpeg has reported an error and takes no more: it will not end by itself.
                Stop();
                return false;
            }
            continue;
        }
        if (n <= 0) return false;
        p += n;
        bytes -= size_t(n);
    }
    return true;
}

void CFfmpegProcess::ClosePipes() {
    for (int& fd : handles->pipes) {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
}

std::string CFfmpegProcess::Said() const { return FirstLineOfLog(handles->logFd); }

void CFfmpegProcess::Stop() {
    if (handles->child > 0) ::kill(handles->child, SIGKILL);
}

std::string CFfmpegProcess::Wait(std::string& said) {
    ClosePipes();
    Handles& h = *handles;
    const std::string end = h.child > 0 ? WaitedEnd(h.child) : "";
    h.child = -1;
    said = FirstLineOfLog(h.logFd);
    if (h.logFd >= 0) ::close(h.logFd);
    h.logFd = -1;
    return end;
}

bool CFfmpegProcess::Started() const { return handles->child > 0; }

long CFfmpegProcess::Id() const { return handles->child > 0 ? long(handles->child) : 0; }
