// The pieces every dravik-replay command uses.
#include <cerrno>
#include "tools/replay/ToolCommon.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include "game/engine/Replay.h"
#include "save/SaveArchive.h"
#include "save/SaveFileIO.h"
#include "save/SaveSalvage.h"

namespace ReplayTool {

namespace {

// Gives the replay commands their shared groundwork: reading arguments, counts and times, opening
// save files, guarding and writing output files, and telling the user what went wrong. Helpers
// report failure by returning false. Those that take err also print one line through Complain,
// while ReadRegularFile and WriteWholeFile hand the reason back so that the caller can word the
// message. The archive helpers build on each other: OpenArchive must succeed first, then
// WhyNoRecord explains an item that would not load, with IsDamagedItem telling damage from foreign
// data.
struct UsageLine {
    const char* command;
    const char* text;
};

// Usage finds a row by its exact command name and prints the rows in this order. The texts leave
// out the program's name, which Usage puts in front.
constexpr UsageLine kUsage[] = {
    {"list", "list FILE.sav [--modes INI] [--json]"},
    {"verify", "verify FILE.sav [N...] [FILE.sav [N...]...] [--jobs K] [--modes INI] [--json]"},
    {"explain", "explain FILE.sav N [--against M] [--modes INI] [--json]"},
    {"bests", "bests FILE.sav [--modes INI] [--json]"},
    {"chart", "chart FILE.sav [N...] OUT.png [--mode M] [--modes INI]"},
    {"frame", "frame FILE.sav N TIME OUT.png [--scale K] [--modes INI]"},
    {"render", "render FILE.sav N OUT.avi|OUT.mp4|OUT.mkv|OUT.webm [--scale K] [--quality Q] [--from TIME] [--to TIME] "
               "[--jobs K] [--modes INI]"},
    {"export", "export FILE.sav N OUT"},
    {"import", "import FILE.sav IN..."},
    {"salvage", "salvage DAMAGED.sav OUT.sav [--json]"},
};

}  // namespace

// A flag that was given is stored with an empty value, so this returns "" for it and not the
// fallback; Has tells whether it was given.
std::string CommandLine::Option(const std::string& name, const std::string& fallback) const {
    const auto it = options.find(name);
    return it == options.end() ? fallback : it->second;
}

bool ReadCommandLine(int argc, const char* const* argv, int first, const std::set<std::string>& flags,
                     const std::set<std::string>& valued, CommandLine& line, std::FILE* err) {
    for (int i = first; i < argc; ++i) {
        const std::string a = argv[i];
        // The length test makes a bare "--" a plain argument, as is anything with a single dash.
        if (a.size() > 2 && a.compare(0, 2, "--") == 0) {
            const std::string name = a.substr(2);
            if (flags.count(name)) {
                line.options[name] = "";
            } else if (valued.count(name)) {
                if (i + 1 >= argc) {
                    Complain(err, "%s needs a value", a.c_str());
                    return false;
                }
                // The next argument is taken as it stands, even when it starts with "--". An
                // option given twice keeps its last value.
                line.options[name] = argv[++i];
            } else {
                Complain(err, "%s: unknown option", a.c_str());
                return false;
            }
        } else {
            line.args.push_back(a);
        }
    }
    return true;
}

void Complain(std::FILE* err, const char* format, ...) {
    std::fputs("dravik-replay: ", err);
    va_list list;
    va_start(list, format);
    std::vfprintf(err, format, list);
    va_end(list);
    std::fputc('\n', err);
}

// Returns the error status so that a command can end with "return Usage(...)". A name that matches
// no row prints nothing.
int Usage(std::FILE* err, const std::string& command) {
    bool first = true;
    for (const UsageLine& u : kUsage) {
        if (!command.empty() && command != u.command) continue;
        // The six spaces are as wide as "usage:", so the commands line up below each other.
        std::fprintf(err, "%s dravik-replay %s\n", first ? "usage:" : "      ", u.text);
        first = false;
    }
    return kExitError;
}

// Takes digits only, so a sign, a space or a decimal point is refused. value is written only on
// success, which lets callers set a default beforehand.
bool ParseCount(const std::string& text, long limit, long& value) {
    // Twelve digits fit a 64-bit long. Where long has 32 bits, strtol returns LONG_MAX on
    // overflow, and the limit check refuses that for any smaller limit.
    if (text.empty() || text.size() > 12) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    const long v = std::strtol(text.c_str(), nullptr, 10);
    if (v > limit) return false;
    value = v;
    return true;
}

// Text without a colon is a frame number; otherwise there must be exactly two colons, since a
// third one ends up in the hundredths and fails as a non-digit. "01:02:50" gives 3600 + 120 + (50
// * 60 + 99) / 100 = 3750 frames. frames stays untouched on failure.
bool ParseReplayTime(const std::string& text, long& frames) {
    const size_t a = text.find(':');
    if (a == std::string::npos) return ParseCount(text, 100000000, frames);
    const size_t b = text.find(':', a + 1);
    long minutes, seconds, hundredths;
    if (b == std::string::npos || !ParseCount(text.substr(0, a), 100000, minutes) ||
        !ParseCount(text.substr(a + 1, b - a - 1), 59, seconds) || !ParseCount(text.substr(b + 1), 99, hundredths))
        return false;
    // Hundredths are shown as (frame % 60) * 100 / 60: the first frame that shows h.
    frames = minutes * 3600 + seconds * 60 + (hundredths * 60 + 99) / 100;
    return true;
}

// stat follows symbolic links, so a link that leads nowhere counts as missing, while folders and
// devices count as existing.
bool IsExistingPath(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

// bytes is the file's content only when this returns true; a failed read can leave part of it
// behind.
bool ReadRegularFile(const std::string& path, size_t limitBytes, std::vector<uint8_t>& bytes, std::string& why) {
    bytes.clear();
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) {
        why = "no such file";
        return false;
    }
    if (S_ISDIR(st.st_mode)) {
        why = "is a folder, not a file";
        return false;
    }
    // Tested before opening, because fopen on a named pipe could wait for a writer.
    if (!S_ISREG(st.st_mode)) {
        why = "not a regular file";
        return false;
    }
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (!in) {
        why = "cannot be read";
        return false;
    }
    // One byte beyond the limit tells a file that is too long from one that fits. The
    // buffer starts at the size the file has now (clearing megabytes of room that a small
    // save file never fills costs more than playing a game back) and grows should the
    // file grow while it is read.
    const size_t wanted = limitBytes + 1;
    // The extra byte lets an unchanged file end without growing the buffer: 1000 bytes get room
    // for 1001, and the second fread finds nothing. It also keeps an empty file's buffer above
    // zero, so doubling works.
    bytes.resize(std::min(wanted, size_t(std::max<off_t>(st.st_size, 0)) + 1));
    size_t got = 0, n;
    while (got < wanted) {
        if (got == bytes.size()) bytes.resize(std::min(wanted, 2 * bytes.size()));
        if ((n = std::fread(bytes.data() + got, 1, bytes.size() - got, in)) == 0) break;
        got += n;
    }
    // fread returns 0 both at the end and on an error; only ferror tells them apart, and it must
    // be asked before fclose.
    const bool failed = std::ferror(in) != 0;
    std::fclose(in);
    if (failed) {
        why = "cannot be read";
        return false;
    }
    if (got > limitBytes) {
        why = "is too large";
        return false;
    }
    bytes.resize(got);
    return true;
}

bool OpenArchive(SaveArchive& archive, const std::string& path, std::FILE* err, bool writing) {
    archive.SetMessages(false);
    archive.SetItemCheck(writing);
    std::vector<uint8_t> bytes;
    std::string why;
    // This read only serves to give an exact reason, and its bytes are dropped; the archive reads
    // the file itself below. A file that is too large goes on to ReadFile for the verdict, so the
    // text compared here must match the one ReadRegularFile sets.
    if (!ReadRegularFile(path, MaxSaveFileBytes() + 1024 * 1024, bytes, why) && why != "is too large") {
        Complain(err, "%s: %s", path.c_str(), why.c_str());
        return false;
    }
    if (!archive.ReadFile(path.c_str())) {
        const int intact = archive.count;
        if (intact > 0)
            Complain(err, "%s: damaged save file; %d intact record%s can be recovered with salvage", path.c_str(),
                     intact, intact == 1 ? "" : "s");
        else
            Complain(err, "%s: not a save file, or damaged", path.c_str());
        return false;
    }
    return true;
}

// False also for an index out of range and for an item of the wrong size: those are no records,
// which is not the same as damaged.
bool IsDamagedItem(SaveArchive& archive, int n) {
    if (n < 0 || n >= archive.count) return false;
    int offset, stored, plain;
    archive.DescribeItem(n, offset, stored, plain);
    // Only an item of a record's size is inflated: anything longer is no record anyway.
    if (plain <= 0 || plain > Game::kReplayBytes) return false;
    std::vector<uint8_t> bytes(static_cast<size_t>(Game::kReplayBytes));
    int length = Game::kReplayBytes;
    return !archive.GetItem(n, bytes.data(), length);
}

// Meant for an item that has already failed to load: it rules out a bad index, then damage, and
// calls whatever is left no replay record, without checking that itself.
std::string WhyNoRecord(SaveArchive& archive, int n) {
    if (n < 0 || n >= archive.count)
        return "there is no record " + std::to_string(n) + " (the file holds " + std::to_string(archive.count) +
               (archive.count == 1 ? " item)" : " items)");
    if (IsDamagedItem(archive, n))
        return "record " + std::to_string(n) + " is damaged (it no longer inflates); salvage recovers the others";
    return "item " + std::to_string(n) + " is not a replay record";
}

namespace {

// Whether two existing paths name one file, however each is spelt.
bool IsSameFile(const std::string& a, const std::string& b) {
#ifdef _WIN32
    // Windows' stat gives no file numbers: the full paths are compared, as Windows
    // compares names, without regard to case.
    char fullA[_MAX_PATH], fullB[_MAX_PATH];
    return _fullpath(fullA, a.c_str(), sizeof fullA) && _fullpath(fullB, b.c_str(), sizeof fullB) &&
           _stricmp(fullA, fullB) == 0;
#else
    // Inode numbers repeat between file systems, so the device must match too. As stat follows
    // links, a symbolic or hard link to the save file is recognised as the same file.
    struct stat sa, sb;
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
#endif
}

}  // namespace

bool EndsWithPng(const std::string& path) {
    if (path.size() <= 4) return false;
    std::string ending = path.substr(path.size() - 4);
    // The cast matters: tolower is undefined for a negative char, which bytes above 0x7F can be.
    for (char& c : ending) c = char(std::tolower(static_cast<unsigned char>(c)));
    return ending == ".png";
}

bool CheckOutputPath(const std::string& out, const std::string& save, std::FILE* err) {
    struct stat to;
    // A path that stat cannot find passes as a new file; a missing folder on the way shows up only
    // when writing.
    if (::stat(out.c_str(), &to) != 0) return true;
    if (S_ISDIR(to.st_mode)) {
        Complain(err, "%s: is a folder, not a file", out.c_str());
        return false;
    }
    if (IsSameFile(out, save)) {
        Complain(err, "%s: is the save file being read; name another file", out.c_str());
        return false;
    }
    return true;
}

std::string OutputTarget(const std::string& path) { return StdSaveFileIO::Instance().WriteTarget(path.c_str()); }

bool WriteWholeFile(const std::string& path, const std::function<bool(const std::string& to)>& write,
                    std::string* why) {
    const std::string target = OutputTarget(path);
    // Returns false so that callers can return its result directly. An error of 0 means the system
    // gave no reason, and a general text stands in.
    auto failed = [&](int error) {
        if (why) *why = error ? std::strerror(error) : "the write did not complete";
        return false;
    };
    struct stat st;
    errno = 0;
    if (::stat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return write(target) || failed(errno);
    // The save archive's own file operations replace a file on every system.
    StdSaveFileIO& files = StdSaveFileIO::Instance();
    // Lies in the target's own folder because a rename cannot cross file systems. The process
    // number keeps two running tools from sharing a temporary file.
    const std::string temporary = target + "." + std::to_string(::getpid()) + ".part";
    errno = 0;
    // The rename runs only after write succeeded, so write must have closed its file before
    // returning true.
    if (write(temporary) && files.Rename(temporary.c_str(), target.c_str())) return true;
    // Saved before Remove, which may change errno.
    const int error = errno;
    files.Remove(temporary.c_str());
    return failed(error);
}

void ComplainCannotWrite(std::FILE* err, const std::string& path, const std::string& why) {
    Complain(err, "%s: cannot write: %s", path.c_str(), why.c_str());
}

std::string JsonText(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c < 0x20 || c >= 0x7F) {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\u%04x", c);
            out += esc;
        } else {
            out += char(c);
        }
    }
    return out + "\"";
}

// Members are initialised in the order they are declared, so start must stay declared before
// lastShown, which copies it.
Progress::Progress(std::FILE* err, std::string what, long total)
    : err(err), what(std::move(what)), total(total), start(std::chrono::steady_clock::now()), lastShown(start) {}

void Progress::Update(long done) {
    const auto now = std::chrono::steady_clock::now();
    const double elapsed = std::chrono::duration<double>(now - start).count();
    // A total of zero or less prints nothing, which also keeps the division below from a zero
    // divisor.
    if (elapsed < 1.0 || std::chrono::duration<double>(now - lastShown).count() < 0.5 || total <= 0) return;
    lastShown = now;
    shown = true;
    const double part = done > total ? 1.0 : double(done) / double(total);
    // Assumes the rest goes at the speed so far: a quarter done after 10 s leaves 10 * 0.75 / 0.25
    // = 30 s. With nothing done there is no speed, and the line goes without a time.
    const long left = part > 0 ? long(elapsed * (1.0 - part) / part + 0.5) : -1;
    if (left >= 0)
        std::fprintf(err, "dravik-replay: %s %3d%%, %ld:%02ld left\n", what.c_str(), int(part * 100), left / 60,
                     left % 60);
    else
        std::fprintf(err, "dravik-replay: %s %3d%%\n", what.c_str(), int(part * 100));
    std::fflush(err);
}

// Silent unless Update printed a line, so short runs leave nothing on err.
void Progress::Finish() {
    if (!shown) return;
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::fprintf(err, "dravik-replay: %s 100%%, done in %.1f s\n", what.c_str(), elapsed);
}

}  // namespace ReplayTool
