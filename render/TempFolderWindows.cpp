// The renderer's temporary folder on Windows: a new folder in the user's temporary folder,
// emptied and removed by the destructor or, when Ctrl-C or Ctrl-Break ends the render, by
// the handler, which ends the encoders first (their open files could not be removed).
#include "render/TempFolder.h"

#include <windows.h>

#include <atomic>
#include <csignal>
#include <cstring>
#include <string>

#include "platform/windows/WindowsProcess.h"

namespace {

// The folder and every name in it, where the handler reaches them without allocating.
char gFolder[MAX_PATH];
char gFiles[kMaxTempFiles][MAX_PATH];
int gFileCount = 0;
std::atomic<DWORD> gProcesses[kMaxWatchedProcesses];
std::atomic<int> gProcessCount{0};
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGBREAK};
constexpr int kEndingSignalCount = int(sizeof kEndingSignals / sizeof kEndingSignals[0]);
void (*gKeptHandlers[kEndingSignalCount])(int);
// How long a killed encoder is waited for before its files are removed.
constexpr DWORD kEndWaitMilliseconds = 2000;

void RemoveTempFiles() {
    for (int i = 0; i < gFileCount; ++i) DeleteFileA(gFiles[i]);
    if (gFolder[0]) RemoveDirectoryA(gFolder);
}

extern "C" void EndOnSignal(int signal) {
    const int count = gProcessCount.load();
    for (int i = 0; i < count; ++i) {
        HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, gProcesses[i].load());
        if (!process) continue;
        TerminateProcess(process, 1);
        WaitForSingleObject(process, kEndWaitMilliseconds);
        CloseHandle(process);
    }
    RemoveTempFiles();
    // Whoever handled the signal before the render handles it next (the tool drops its
    // unfinished movie).
    for (int i = 0; i < kEndingSignalCount; ++i)
        if (kEndingSignals[i] == signal) std::signal(signal, gKeptHandlers[i]);
    std::raise(signal);
}

}  // namespace

bool TempFolder::Make(std::string& why) {
    char temporary[MAX_PATH];
    const DWORD n = GetTempPathA(sizeof temporary, temporary);
    if (n == 0 || n >= sizeof temporary) {
        why = "no temporary folder (TMP and TEMP name none that can be used)";
        return false;
    }
    const std::string base = std::string(temporary) + "dravik-render-" + std::to_string(GetCurrentProcessId()) + "-";
    for (unsigned attempt = 0;; ++attempt) {
        const std::string folder = base + std::to_string(GetTickCount() + attempt);
        if (folder.size() + 32 >= sizeof gFolder) {
            why = "the temporary folder's name is too long";
            return false;
        }
        if (CreateDirectoryA(folder.c_str(), nullptr)) {
            std::strcpy(gFolder, folder.c_str());
            break;
        }
        if (GetLastError() != ERROR_ALREADY_EXISTS || attempt > 1000) {
            why = "cannot make a temporary folder in " + std::string(temporary) + " (error " +
                  std::to_string(GetLastError()) + ")";
            return false;
        }
    }
    for (int i = 0; i < kEndingSignalCount; ++i) gKeptHandlers[i] = std::signal(kEndingSignals[i], EndOnSignal);
    made = true;
    return true;
}

std::string TempFolder::File(const std::string& name) {
    const std::string path = std::string(gFolder) + "\\" + name;
    std::strcpy(gFiles[gFileCount++], path.c_str());
    return path;
}

void TempFolder::Watch(long process) {
    if (process <= 0) return;
    const int at = gProcessCount.load();
    if (at >= kMaxWatchedProcesses) return;
    gProcesses[at].store(DWORD(process));
    gProcessCount.store(at + 1);
}

TempFolder::~TempFolder() {
    if (!made) return;
    RemoveTempFiles();
    for (int i = 0; i < kEndingSignalCount; ++i) std::signal(kEndingSignals[i], gKeptHandlers[i]);
    gFolder[0] = '\0';
    gFileCount = 0;
    gProcessCount.store(0);
}

// The C library here keeps no stream in memory: the messages go to a temporary file that
// goes away when it is closed.
MessageCapture::MessageCapture() {
    wchar_t folder[MAX_PATH], name[MAX_PATH];
    const DWORD n = GetTempPathW(MAX_PATH, folder);
    if (n == 0 || n >= MAX_PATH || GetTempFileNameW(folder, L"drv", 0, name) == 0) return;
    stream = _wfopen(name, L"w+bTD");
    if (!stream) DeleteFileW(name);
}

MessageCapture::~MessageCapture() { Text(); }

std::string MessageCapture::Text() {
    std::string text;
    if (!stream) return text;
    std::rewind(stream);
    char chunk[512];
    size_t n = 0;
    while ((n = std::fread(chunk, 1, sizeof chunk, stream)) > 0) text.append(chunk, n);
    std::fclose(stream);
    stream = nullptr;
    return text;
}
