// What every dravik-replay command shares: the exit statuses, the argument reader, the
// one-line messages, opening a save file, progress on stderr and JSON text.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "save/SingleReplay.h"

class SaveArchive;

namespace ReplayTool {

constexpr int kExitOk = 0;
constexpr int kExitMismatch = 1;  // verify found a difference, salvage lost a record
constexpr int kExitError = 2;     // bad usage, a missing, foreign or damaged file

// A command line after the command's name: the plain arguments in order and the
// options given (--json, --scale 3, ...). Options may stand anywhere.
struct CommandLine {
    std::vector<std::string> args;
    std::map<std::string, std::string> options;  // name without "--" -> value ("" for a flag)

    bool Has(const std::string& name) const { return options.count(name) != 0; }
    std::string Option(const std::string& name, const std::string& fallback = "") const;
};

// Reads argv[first..argc-1]. flags take no value, valued options take the next argument.
// False, with a message on err, for an unknown option or a missing value.
bool ReadCommandLine(int argc, const char* const* argv, int first, const std::set<std::string>& flags,
                     const std::set<std::string>& valued, CommandLine& line, std::FILE* err);

// Prints "dravik-replay: " and the message as one line on err.
void Complain(std::FILE* err, const char* format, ...) __attribute__((format(printf, 2, 3)));

// The usage text of one command (or of all when command is empty) on err; kExitError.
int Usage(std::FILE* err, const std::string& command = "");

// mm:ss:hh of a frame count, as the demo list shows it.
using Game::ReplayTimeText;
using Game::SplitTimeText;
// A time of a replay as a frame count: "mm:ss:hh" (the first frame showing that time)
// or a plain frame number.
bool ParseReplayTime(const std::string& text, long& frames);
// A non-negative whole number up to limit.
bool ParseCount(const std::string& text, long limit, long& value);

// A whole regular file (not a folder or a device) into bytes, at most limitBytes;
// false with why ("no such file", "is a folder", ...).
bool ReadRegularFile(const std::string& path, size_t limitBytes, std::vector<uint8_t>& bytes, std::string& why);
bool IsExistingPath(const std::string& path);

// Opens an existing save file quietly; prints why on err when it cannot be used (and
// how many records salvage could bring back from a damaged one).
// A command that writes the file back (writing) takes only a file whose every item is
// whole, as the game does; the others read damaged items as they are and name them.
bool OpenArchive(SaveArchive& archive, const std::string& path, std::FILE* err, bool writing = false);

// Why item n of an open save file is no record to play: there is no such item, it no
// longer inflates (damaged), or it is something else than a replay record.
std::string WhyNoRecord(SaveArchive& archive, int n);
bool IsDamagedItem(SaveArchive& archive, int n);

// Whether a name ends in .png (case ignored): the pictures the commands write are PNG.
bool EndsWithPng(const std::string& path);

// Checks a file a command is about to write: false, with why on err, when it is a folder
// or the save file the command reads (writing it would destroy the games it holds).
bool CheckOutputPath(const std::string& out, const std::string& save, std::FILE* err);

// The file a write to path replaces: path, or the file a symbolic link at path leads to
// (followed once, before writing), so the link stays a link.
std::string OutputTarget(const std::string& path);

// Writes a file whole or not at all. write fills the file named to it, a temporary one
// beside OutputTarget(path) that then takes that name, so a write that fails halfway (a
// full disk) leaves no part of a file that looks complete, and an older file as it was. A
// target that is no regular file (/dev/stdout, a pipe) is written in place. On failure,
// why (when given) says what the system reported ("No space left on device").
bool WriteWholeFile(const std::string& path, const std::function<bool(const std::string& to)>& write,
                    std::string* why = nullptr);
// The one line of a write that failed: "PATH: cannot write: WHY".
void ComplainCannotWrite(std::FILE* err, const std::string& path, const std::string& why);

// Text as a JSON string literal, quotes included.
std::string JsonText(const std::string& text);

// Progress of a long command on err: after the first second, at most a few lines a
// second, each with the percentage and the time left; a last line when finished.
class Progress {
public:
    Progress(std::FILE* err, std::string what, long total);
    void Update(long done);
    void Finish();

private:
    std::FILE* err;
    std::string what;
    long total;
    std::chrono::steady_clock::time_point start, lastShown;
    bool shown = false;
};

}  // namespace ReplayTool
