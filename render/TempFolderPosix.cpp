// The renderer's temporary folder on POSIX systems: made by mkdtemp (for this user
// alone), emptied and removed by the destructor or, when a signal ends the render, by its
// handler, which kills the encoders first.
#include "render/TempFolder.h"

#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

// The temporary folder and every name in it, kept where a signal handler can reach them
// without allocating: a render stopped by Ctrl-C or a kill leaves nothing behind. One
// render in pieces runs at a time in a process (the tool's); the encoders' processes
// are ended with it.
char gFolder[PATH_MAX];
char gFiles[kMaxTempFiles][PATH_MAX];
int gFileCount = 0;
std::atomic<pid_t> gPids[kMaxWatchedProcesses];
std::atomic<int> gPidCount{0};
struct sigaction gKeptActions[3];
constexpr int kEndingSignals[3] = {SIGINT, SIGTERM, SIGHUP};

void RemoveTempFiles() {
    for (int i = 0; i < gFileCount; ++i) ::unlink(gFiles[i]);
    if (gFolder[0]) ::rmdir(gFolder);
}

extern "C" void EndOnSignal(int signal) {
    const int pids = gPidCount.load();
    for (int i = 0; i < pids; ++i) {
        const pid_t pid = gPids[i].load();
        if (pid > 0) ::kill(pid, SIGKILL);
    }
    RemoveTempFiles();
    // Whoever handled the signal before the render handles it next (the tool drops its
    // unfinished movie), when this handler returns.
    for (int i = 0; i < 3; ++i)
        if (kEndingSignals[i] == signal) ::sigaction(signal, &gKeptActions[i], nullptr);
    ::raise(signal);
}

}  // namespace

bool TempFolder::Make(std::string& why) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && tmp[0] ? tmp : "/tmp") + "/dravik-render-XXXXXX";
    if (pattern.size() + 32 >= sizeof gFolder) {
        why = "the temporary folder's name is too long";
        return false;
    }
    std::strcpy(gFolder, pattern.c_str());
    if (!::mkdtemp(gFolder)) {
        why = "cannot make a temporary folder like " + pattern + ": " + std::strerror(errno);
        gFolder[0] = '\0';
        return false;
    }
    struct sigaction action = {};
    action.sa_handler = EndOnSignal;
    for (int i = 0; i < 3; ++i) ::sigaction(kEndingSignals[i], &action, &gKeptActions[i]);
    made = true;
    return true;
}

std::string TempFolder::File(const std::string& name) {
    const std::string path = std::string(gFolder) + "/" + name;
    std::strcpy(gFiles[gFileCount++], path.c_str());
    return path;
}

void TempFolder::Watch(long process) {
    if (process <= 0) return;
    const int at = gPidCount.load();
    if (at >= kMaxWatchedProcesses) return;
    gPids[at].store(pid_t(process));
    gPidCount.store(at + 1);
}

TempFolder::~TempFolder() {
    if (!made) return;
    RemoveTempFiles();
    for (int i = 0; i < 3; ++i) ::sigaction(kEndingSignals[i], &gKeptActions[i], nullptr);
    gFolder[0] = '\0';
    gFileCount = 0;
    gPidCount.store(0);
}

MessageCapture::MessageCapture() : stream(::open_memstream(&bytes, &size)) {}

MessageCapture::~MessageCapture() { Text(); }

std::string MessageCapture::Text() {
    if (stream) std::fclose(stream);
    stream = nullptr;
    std::string text = bytes ? std::string(bytes, size) : std::string();
    std::free(bytes);
    bytes = nullptr;
    size = 0;
    return text;
}
