// The renderer's temporary files: a folder of their own, removed with everything in it on
// every way out, an end by Ctrl-C or a kill included (which also ends the encoders'
// processes); and the messages a worker writes, kept until they are read back. The system's
// own calls lie behind it (TempFolderPosix.cpp, TempFolderWindows.cpp).
#pragma once

#include <cstdio>
#include <string>

// The number of files a folder can hold, and of processes it can end with the render.
constexpr int kMaxTempFiles = 200;
constexpr int kMaxWatchedProcesses = 200;

// One folder at a time in a process (the tool's render), kept where a signal handler can
// reach it without allocating.
class TempFolder {
public:
    TempFolder() = default;
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    // False with why when no folder can be made: in $TMPDIR (or /tmp), or the user's
    // temporary folder on Windows.
    bool Make(std::string& why);
    // A new file's name in the folder (the file is made by whoever writes it).
    std::string File(const std::string& name);
    // A process (CFfmpegProcess::Id) to end with the render when a signal ends it.
    void Watch(long process);
    ~TempFolder();

private:
    bool made = false;
};

// What a worker writes to a stream of its own, read back as text once it is done.
class MessageCapture {
public:
    MessageCapture();
    ~MessageCapture();
    MessageCapture(const MessageCapture&) = delete;
    MessageCapture& operator=(const MessageCapture&) = delete;
    // The stream to write into; null when none could be made.
    std::FILE* Stream() { return stream; }
    // Everything written, once; the stream is closed.
    std::string Text();

private:
    std::FILE* stream = nullptr;
    char* bytes = nullptr;  // what the stream keeps in memory, where it does
    size_t size = 0;
};
