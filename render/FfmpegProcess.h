// CFfmpegProcess: one run of the ffmpeg program beside the renderer: the pipes that feed
// its inputs, what it says (only errors) kept for the message of a failure, and its end.
// How a program is started is the system's own (FfmpegProcessPosix.cpp,
// FfmpegProcessWindows.cpp); the arguments it is given are built in FfmpegOutput.cpp.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

// Whether a started ffmpeg can read a second pipe beside its standard input (a POSIX
// child's descriptor 3). A Windows program is handed its standard handles alone: there a
// movie's sound reaches ffmpeg from a pass of its own, as in a movie made in pieces.
extern const bool kFfmpegSecondPipe;
// The input name by which ffmpeg reads the second pipe; "" where there is none.
extern const char* const kFfmpegSecondPipeInput;

// How long a write to ffmpeg may wait on a full pipe before what it has said is looked
// at. ffmpeg that has failed to write its file can stop reading its input without ever
// leaving, and this program would wait on the full pipe for good.
constexpr int kStalledPipeMilliseconds = 1000;

// The first line of what a process said (its messages as they were written).
std::string FirstLineOf(const std::string& said);

// The ffmpeg program named by DRAVIK_FFMPEG, else the one on PATH; "" when there is none.
std::string FindFfmpeg();
// The line that tells a user without ffmpeg where it comes from on this system.
extern const char* const kNoFfmpegMessage;

class CFfmpegProcess {
public:
    // The pipes a process is fed through: its standard input, and the second pipe.
    static constexpr int kStandardInput = 0;
    static constexpr int kSecondPipe = 1;

    CFfmpegProcess();
    // Ends a process still running and waits for it.
    ~CFfmpegProcess();
    CFfmpegProcess(const CFfmpegProcess&) = delete;
    CFfmpegProcess& operator=(const CFfmpegProcess&) = delete;

    // Starts args (args[0] the program) with pipes pipes to its inputs (0 to 2; the second
    // only where kFfmpegSecondPipe), the first holding firstPipeBytes when the system lets
    // it (0: the system's size). False with why.
    bool Start(const std::vector<std::string>& args, int pipes, size_t firstPipeBytes, std::string& why);
    // Writes all of data into a pipe. False when the process takes no more: it has left,
    // or it has reported an error and stopped reading (it is then ended, as it would never
    // end by itself).
    bool Write(int pipe, const void* data, size_t bytes);
    // Closes this side of the pipes: the process sees its inputs end.
    void ClosePipes();
    // The first line of what the process has said, "" while it says nothing.
    std::string Said() const;
    // Ends the process at once; Wait still waits for it.
    void Stop();
    // Closes the pipes and waits for the process's end: "" when it exited with status 0,
    // else how it ended; said gets the first line it said. Nothing is left of the process
    // afterwards (Started is false).
    std::string Wait(std::string& said);
    bool Started() const;
    // The system's number of the process while it runs (0 when none), for ending it with
    // the renderer when a signal ends that.
    long Id() const;

private:
    struct Handles;  // the system's handles of the process, its pipes and its messages
    std::unique_ptr<Handles> handles;
};
