// Text conversions and the run of a program in this one's place, for the Windows build.
#include "platform/windows/WindowsProcess.h"

#include <windows.h>

#include "platform/windows/CommandLine.h"

// The first call only measures and the second fills. The length is passed explicitly, so no
// terminating null is counted, and a failed conversion gives an empty string.
std::wstring WideText(const std::string& text) {
    if (text.empty()) return std::wstring();
    const int n = MultiByteToWideChar(CP_ACP, 0, text.data(), int(text.size()), nullptr, 0);
    std::wstring wide(size_t(n > 0 ? n : 0), L'\0');
    if (n > 0) MultiByteToWideChar(CP_ACP, 0, text.data(), int(text.size()), &wide[0], n);
    return wide;
}

// Characters the code page lacks come out as a near match or its default character, so a round
// trip through WideText can lose them.
std::string NarrowText(const std::wstring& text) {
    if (text.empty()) return std::string();
    const int n = WideCharToMultiByte(CP_ACP, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string narrow(size_t(n > 0 ? n : 0), '\0');
    if (n > 0) WideCharToMultiByte(CP_ACP, 0, text.data(), int(text.size()), &narrow[0], n, nullptr, nullptr);
    return narrow;
}

std::string ProgramFolder() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, &path[0], DWORD(path.size()));
        if (n == 0) return "";
        // A path that does not fit is cut and n equals the buffer size, so only a smaller n is a
        // whole path; otherwise 260 characters grow to 520, and so on.
        if (n < path.size()) {
            path.resize(n);
            break;
        }
        path.resize(path.size() * 2);
    }
    const size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::string() : NarrowText(path.substr(0, slash + 1));
}

// args must hold at least the program, as args[0] is read unchecked.
int RunAndWait(const std::vector<std::string>& args, std::string& why) {
    std::wstring program = WideText(args[0]);
    // CreateProcessW may write into its command line, so it gets a modifiable string.
    std::wstring line = WideText(WindowsCommandLine(args));
    STARTUPINFOW start = {};
    start.cb = sizeof start;
    // This program's standard handles, a file or a pipe it was given among them.
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    start.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    start.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION child = {};
    // Handles are inherited (TRUE), without which the standard handles above would mean nothing to
    // the child.
    if (!CreateProcessW(program.c_str(), &line[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &start, &child)) {
        why = "error " + std::to_string(GetLastError());
        return -1;
    }
    CloseHandle(child.hThread);
    WaitForSingleObject(child.hProcess, INFINITE);
    // Stays 1, a failure, if the exit code cannot be read.
    DWORD status = 1;
    GetExitCodeProcess(child.hProcess, &status);
    CloseHandle(child.hProcess);
    return int(status);
}
