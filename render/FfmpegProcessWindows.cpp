// The ffmpeg child on Windows: started by CreateProcessW with its command line quoted as
// its C runtime parses it, its standard input fed through a pipe that this side writes
// with a deadline, its standard error read by a thread of its own. A Windows child gets
// its three standard handles and no others, so there is no second pipe.
#include "render/FfmpegProcess.h"

#include <windows.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "platform/windows/CommandLine.h"
#include "platform/windows/WindowsProcess.h"

const bool kFfmpegSecondPipe = false;
const char* const kFfmpegSecondPipeInput = "";

const char* const kNoFfmpegMessage =
    "the ffmpeg program is not found: put ffmpeg.exe in a folder on PATH, or name it in DRAVIK_FFMPEG";

namespace {

// The exit status Stop gives the process, told apart from ffmpeg's own in Wait.
constexpr UINT kStoppedStatus = 0xDEAD;
// What is kept of the messages: their first line is all a failure reports.
constexpr size_t kKeptMessageBytes = 4096;

// Pieces are started side by side on several threads. Each start marks its child's ends
// of the pipes inheritable, starts the child and closes them; one start at a time, so that
// no child inherits another's ends (which would keep that pipe open after its own child
// has left). Where the system takes a list of the handles to inherit, that holds as well.
std::mutex gStartLock;
std::atomic<unsigned> gPipeCount{0};

bool IsProgramFile(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(WideText(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::string SystemError(DWORD code) {
    wchar_t* text = nullptr;
    const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                       FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string said = n > 0 ? NarrowText(std::wstring(text, n)) : "error " + std::to_string(code);
    if (text) LocalFree(text);
    while (!said.empty() && (said.back() == '\n' || said.back() == '\r' || said.back() == '.')) said.pop_back();
    return said;
}

void CloseIfOpen(HANDLE& handle) {
    if (handle && handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    handle = nullptr;
}

// A pipe whose writing end (this side's) can wait with a deadline: a named pipe of this
// process, overlapped on this side, plain on the child's. False when none can be made.
bool MakeInputPipe(size_t bytes, HANDLE& ours, HANDLE& childs) {
    const std::wstring name = L"\\\\.\\pipe\\dravik-render-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                              std::to_wstring(gPipeCount.fetch_add(1));
    ours = CreateNamedPipeW(name.c_str(), PIPE_ACCESS_OUTBOUND | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
                            PIPE_TYPE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1, DWORD(bytes), 0, 0, nullptr);
    if (ours == INVALID_HANDLE_VALUE) {
        ours = nullptr;
        return false;
    }
    childs = CreateFileW(name.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (childs == INVALID_HANDLE_VALUE) {
        childs = nullptr;
        CloseIfOpen(ours);
        return false;
    }
    return true;
}

}  // namespace

std::string FindFfmpeg() {
    if (const char* chosen = std::getenv("DRAVIK_FFMPEG")) return IsProgramFile(chosen) ? chosen : "";
    const char* path = std::getenv("PATH");
    const std::string dirs = path ? path : "";
    size_t start = 0;
    while (start < dirs.size()) {
        size_t end = dirs.find(';', start);
        if (end == std::string::npos) end = dirs.size();
        std::string dir = dirs.substr(start, end - start);
        // A folder on PATH may stand in quotes.
        if (dir.size() >= 2 && dir.front() == '"' && dir.back() == '"') dir = dir.substr(1, dir.size() - 2);
        if (!dir.empty()) {
            const char last = dir.back();
            const std::string candidate = dir + (last == '\\' || last == '/' ? "" : "\\") + "ffmpeg.exe";
            if (IsProgramFile(candidate)) return candidate;
        }
        start = end + 1;
    }
    return "";
}

struct CFfmpegProcess::Handles {
    HANDLE process = nullptr;
    DWORD id = 0;
    HANDLE pipe = nullptr;       // this side of the child's standard input
    HANDLE written = nullptr;    // the event of a write in progress
    HANDLE messages = nullptr;   // this side of the child's standard error
    std::thread reader;          // reads messages into said until the child leaves
    mutable std::mutex saidLock;
    std::string said;
    bool stopped = false;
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
    if (pipes > 1) {
        why = "a Windows program takes no second pipe";
        return false;
    }
    Handles& h = *handles;
    HANDLE input = nullptr, output = nullptr, errors = nullptr;
    auto fail = [&](const std::string& what) {
        why = what;
        for (HANDLE* handle : {&input, &output, &errors, &h.pipe, &h.messages, &h.written}) CloseIfOpen(*handle);
        return false;
    };
    if (pipes == 1 ? !MakeInputPipe(firstPipeBytes, h.pipe, input)
                   : (input = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                          OPEN_EXISTING, 0, nullptr)) == INVALID_HANDLE_VALUE)
        return fail("no pipe: " + SystemError(GetLastError()));
    if (!CreatePipe(&h.messages, &errors, nullptr, 0))
        return fail("no pipe for ffmpeg's messages: " + SystemError(GetLastError()));
    // ffmpeg writes its movie to a file, never to its standard output.
    output = CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                         nullptr);
    if (output == INVALID_HANDLE_VALUE) return fail("cannot open NUL: " + SystemError(GetLastError()));
    h.written = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!h.written) return fail("no event: " + SystemError(GetLastError()));

    std::wstring program = WideText(args[0]);
    std::wstring line = WideText(WindowsCommandLine(args));
    HANDLE inherited[3] = {input, output, errors};
    STARTUPINFOEXW start = {};
    start.StartupInfo.cb = sizeof start.StartupInfo;
    start.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    start.StartupInfo.hStdInput = input;
    start.StartupInfo.hStdOutput = output;
    start.StartupInfo.hStdError = errors;
    // The child inherits exactly its three handles where the system takes their list.
    SIZE_T listBytes = 0;
    InitializeProcThreadAttributeList(nullptr, 1, 0, &listBytes);
    std::vector<unsigned char> list(listBytes);
    auto* attributes = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(list.data());
    const bool listed = listBytes > 0 && InitializeProcThreadAttributeList(attributes, 1, 0, &listBytes) &&
                        UpdateProcThreadAttribute(attributes, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherited,
                                                  sizeof inherited, nullptr, nullptr);
    DWORD flags = 0;
    if (listed) {
        start.lpAttributeList = attributes;
        start.StartupInfo.cb = sizeof start;
        flags |= EXTENDED_STARTUPINFO_PRESENT;
    }
    PROCESS_INFORMATION child = {};
    BOOL started = FALSE;
    DWORD error = 0;
    {
        std::lock_guard<std::mutex> one(gStartLock);
        for (HANDLE handle : inherited) SetHandleInformation(handle, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
        started = CreateProcessW(program.c_str(), &line[0], nullptr, nullptr, TRUE, flags, nullptr, nullptr,
                                 &start.StartupInfo, &child);
        error = GetLastError();
        CloseIfOpen(input);
        CloseIfOpen(output);
        CloseIfOpen(errors);
    }
    if (listed) DeleteProcThreadAttributeList(attributes);
    if (!started) return fail("cannot start " + args[0] + ": " + SystemError(error));
    CloseHandle(child.hThread);
    h.process = child.hProcess;
    h.id = child.dwProcessId;
    h.stopped = false;
    h.said.clear();
    // The messages are read as they come, so that ffmpeg never waits on a full pipe.
    h.reader = std::thread([&h] {
        char text[512];
        DWORD n = 0;
        while (ReadFile(h.messages, text, sizeof text, &n, nullptr) && n > 0) {
            std::lock_guard<std::mutex> hold(h.saidLock);
            if (h.said.size() < kKeptMessageBytes) h.said.append(text, n);
        }
    });
    return true;
}

bool CFfmpegProcess::Write(int pipe, const void* data, size_t bytes) {
    Handles& h = *handles;
    if (pipe != kStandardInput || !h.pipe) return false;
    const auto* p = static_cast<const unsigned char*>(data);
    while (bytes > 0) {
        OVERLAPPED write = {};
        write.hEvent = h.written;
        ResetEvent(h.written);
        const DWORD chunk = bytes > 0x40000000 ? 0x40000000 : DWORD(bytes);
        DWORD n = 0;
        if (!WriteFile(h.pipe, p, chunk, nullptr, &write)) {
            if (GetLastError() != ERROR_IO_PENDING) return false;
            while (WaitForSingleObject(h.written, kStalledPipeMilliseconds) == WAIT_TIMEOUT) {
                if (Said().empty()) continue;
                // ffmpeg has reported an error and takes no more: it will not end by itself.
                CancelIoEx(h.pipe, &write);
                GetOverlappedResult(h.pipe, &write, &n, TRUE);
                Stop();
                return false;
            }
        }
        if (!GetOverlappedResult(h.pipe, &write, &n, TRUE) || n == 0) return false;
        p += n;
        bytes -= n;
    }
    return true;
}

void CFfmpegProcess::ClosePipes() { CloseIfOpen(handles->pipe); }

std::string CFfmpegProcess::Said() const {
    std::lock_guard<std::mutex> hold(handles->saidLock);
    return FirstLineOf(handles->said);
}

void CFfmpegProcess::Stop() {
    Handles& h = *handles;
    if (!h.process || h.stopped) return;
    h.stopped = true;
    TerminateProcess(h.process, kStoppedStatus);
}

std::string CFfmpegProcess::Wait(std::string& said) {
    ClosePipes();
    Handles& h = *handles;
    std::string end;
    if (h.process) {
        WaitForSingleObject(h.process, INFINITE);
        DWORD status = 0;
        GetExitCodeProcess(h.process, &status);
        if (h.stopped && status == kStoppedStatus)
            end = "ended by this program";
        else if (status != 0)
            end = "status " + std::to_string(status);
    }
    // The child's end of the messages' pipe went with it: the reader has read them all.
    if (h.reader.joinable()) h.reader.join();
    said = Said();
    CloseIfOpen(h.process);
    CloseIfOpen(h.messages);
    CloseIfOpen(h.written);
    h.id = 0;
    {
        std::lock_guard<std::mutex> hold(h.saidLock);
        h.said.clear();
    }
    return end;
}

bool CFfmpegProcess::Started() const { return handles->process != nullptr; }

long CFfmpegProcess::Id() const { return handles->process ? long(handles->id) : 0; }
