// The packer's commands: build from a manifest, list a directory, extract every entry
// together with a manifest that rebuilds the same archive.
#include "tools/pack/PackTool.h"

#include <fcntl.h>
#include <sys/stat.h>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "resources/ArchiveWriter.h"
#include "resources/ResourceArchive.h"
#include "tools/pack/PackManifest.h"

namespace fs = std::filesystem;

namespace {

// Carries out the build, list and extract commands on resource archives. RunPackTool sorts the
// arguments, settles the key and calls one command, which prints its own error message and returns
// the exit status. Build goes from manifest to source files to CArchiveWriter, then puts the
// result in place with WriteNewFile and a rename. List and Extract both run Decode and then
// Directory, which may only be given an image that Decode accepted. Extract also picks a file name
// for each entry and writes the manifest that ties those files back to the entry names, so Build
// can read it.
constexpr const char* kUsage =
    "usage: dravik-pack build OUT.dat MANIFEST [--key NAME]\n"
    "       dravik-pack list ARCHIVE [--key NAME]\n"
    "       dravik-pack extract ARCHIVE OUTDIR [--key NAME]\n";

// What the format lets each file be: a source becomes one entry, whose size the
// directory keeps in 32 bits; an archive is the 8-byte header and one zlib stream of an
// image of at most that size; a manifest has a line per entry, each well under 8 KiB.
constexpr uint64_t kMaxSourceBytes = 0xFFFFFFFFu;
constexpr uint64_t kMaxArchiveBytes = 0x100000000ull + (0x100000000ull >> 8) + 4096;
constexpr uint64_t kMaxManifestBytes = uint64_t(ResourceArchive::kMaxEntries) * 8192;

// A regular file of at most limit bytes, whole; false with why otherwise. Anything
// else (a folder, a device, a pipe) is refused before it is opened, so nothing can make
// the packer wait for a writer or read without end.
bool ReadFile(const fs::path& path, std::vector<uint8_t>& bytes, uint64_t limit, std::string& why) {
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (ec || !fs::exists(status)) {
        why = "no such file";
        return false;
    }
    if (!fs::is_regular_file(status)) {
        why = fs::is_directory(status) ? "is a folder" : "is not a regular file";
        return false;
    }
    const uintmax_t size = fs::file_size(path, ec);
    if (ec || size > limit) {
        why = ec ? "cannot be read" : "is larger than the format allows";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        why = "cannot be read";
        return false;
    }
    // Read no more than the limit, however the file grows meanwhile.
    bytes.clear();
    char piece[65536];
    while (in && bytes.size() <= limit) {
        in.read(piece, std::streamsize(std::min<uint64_t>(sizeof piece, limit + 1 - bytes.size())));
        bytes.insert(bytes.end(), piece, piece + in.gcount());
    }
    if (in.bad() || bytes.size() > limit) {
        why = in.bad() ? "cannot be read" : "is larger than the format allows";
        return false;
    }
    return true;
}

bool WriteNewFile(const fs::path& path, const std::vector<uint8_t>& bytes, std::string& why);

// Puts the value together byte by byte, so neither the host's byte order nor the alignment of b
// matters: 01 02 00 00 gives 1 + 2 * 256 = 513.
uint32_t LoadLE(const uint8_t* b) {
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

constexpr const char* kManifestFile = "manifest.txt";

// The game opens its archive by bare file name, so that is the default key.
std::string DefaultKey(const std::string& archivePath) { return fs::path(archivePath).filename().string(); }

int Build(const std::string& outPath, const std::string& manifestPath, const std::string& key, std::FILE* err) {
    std::vector<uint8_t> manifestBytes;
    std::string why;
    if (!ReadFile(manifestPath, manifestBytes, kMaxManifestBytes, why)) {
        std::fprintf(err, "dravik-pack: cannot read manifest %s: %s\n", manifestPath.c_str(), why.c_str());
        return 1;
    }
    std::vector<ManifestLine> lines;
    std::string error;
    if (!ParseManifest(std::string(manifestBytes.begin(), manifestBytes.end()), lines, error)) {
        std::fprintf(err, "dravik-pack: %s: %s\n", manifestPath.c_str(), error.c_str());
        return 1;
    }
    const fs::path folder = fs::path(manifestPath).parent_path();
    CArchiveWriter writer;
    for (const ManifestLine& line : lines) {
        const fs::path source = fs::path(line.source).is_absolute() ? fs::path(line.source) : folder / line.source;
        std::vector<uint8_t> data;
        if (!ReadFile(source, data, kMaxSourceBytes, why)) {
            std::fprintf(err, "dravik-pack: %s: line %d: cannot read %s: %s\n", manifestPath.c_str(), line.lineNumber,
                         source.string().c_str(), why.c_str());
            return 1;
        }
        if (!writer.AddEntry(line.name, data.data(), data.size(), line.loopStart, line.loopMode)) {
            std::fprintf(err, "dravik-pack: %s: line %d: more than %d entries\n", manifestPath.c_str(),
                         line.lineNumber, ResourceArchive::kMaxEntries);
            return 1;
        }
    }
    std::vector<uint8_t> file;
    try {
        file = writer.BuildFile(key.c_str());
    } catch (const std::exception& e) {
        std::fprintf(err, "dravik-pack: %s: %s\n", outPath.c_str(), e.what());
        return 1;
    }
    // Written beside the target and renamed, so a failed build never leaves half a file.
    const std::string partial = outPath + ".partial";
    std::error_code ec;
    why.clear();
    if (!WriteNewFile(partial, file, why) || (fs::rename(partial, outPath, ec), ec)) {
        if (why.empty()) why = ec.message();
        if (fs::is_regular_file(fs::symlink_status(partial, ec))) fs::remove(partial, ec);
        std::fprintf(err, "dravik-pack: cannot write %s: %s\n", outPath.c_str(), why.c_str());
        return 1;
    }
    return 0;
}

// Reads and decodes an archive; prints the reason and returns false on failure.
bool Decode(const std::string& path, const std::string& key, std::vector<uint8_t>& image, std::FILE* err) {
    std::vector<uint8_t> file;
    std::string why;
    if (!ReadFile(path, file, kMaxArchiveBytes, why)) {
        std::fprintf(err, "dravik-pack: cannot read %s: %s\n", path.c_str(), why.c_str());
        return false;
    }
    switch (ResourceArchive::DecodeFile(file.data(), file.size(), key.c_str(), image)) {
        case ResourceArchive::DecodeStatus::kOk:
            return true;
        case ResourceArchive::DecodeStatus::kInflateFailed:
            std::fprintf(err, "dravik-pack: %s: uncompress failed (not keyed for \"%s\", or damaged)\n", path.c_str(),
                         key.c_str());
            return false;
        case ResourceArchive::DecodeStatus::kMalformed:
            break;
    }
    std::fprintf(err, "dravik-pack: %s: not a well-formed archive\n", path.c_str());
    return false;
}

struct Record {
    std::string name;
    // offset counts from the start of the data area, not of the image; Extract adds dataStart to
    // it.
    uint32_t offset, size, loopStart, loopMode;
};

// The directory of a decoded (and therefore checked) image.
std::vector<Record> Directory(const std::vector<uint8_t>& image) {
    std::vector<Record> records;
    const uint32_t count = LoadLE(image.data());
    for (uint32_t i = 0; i < count; ++i) {
        // Records are 56 bytes each and follow the 4-byte count, so record 2 starts at 4 + 112 =
        // 116. The name fills bytes 0 to 35 and is read up to its first NUL; the four bytes at 48
        // are not kept.
        const uint8_t* r = image.data() + 4 + 56 * i;
        records.push_back(Record{std::string(reinterpret_cast<const char*>(r)), LoadLE(r + 36), LoadLE(r + 40),
                                 LoadLE(r + 44), LoadLE(r + 52)});
    }
    return records;
}

int List(const std::string& path, const std::string& key, std::FILE* out, std::FILE* err) {
    std::vector<uint8_t> image;
    if (!Decode(path, key, image, err)) return 1;
    const std::vector<Record> records = Directory(image);
    for (size_t i = 0; i < records.size(); ++i) {
        const Record& r = records[i];
        std::fprintf(out, "%4zu %-35s %10u %10u %10u %u\n", i, r.name.c_str(), r.offset, r.size, r.loopStart,
                     r.loopMode);
    }
    return 0;
}

// Entry names may hold anything but NUL, so files are named apart from them: a name
// that is a portable file name everywhere the tool runs is used as it is, any other
// (and a repeat, compared without case as Windows does) gets a cleaned-up form with
// the entry's index, made unique against every name already given out.
bool IsDeviceStem(const std::string& name) {
    // Windows reserves device names with an extension too, so only the part before the first dot
    // is compared: "con.txt" gives CON. Without a dot, find returns npos and substr takes the
    // whole name.
    std::string stem = name.substr(0, name.find('.'));
    for (char& c : stem) c = char(std::toupper(static_cast<unsigned char>(c)));
    if (stem == "CON" || stem == "PRN" || stem == "AUX" || stem == "NUL") return true;
    // Matches COM1 to COM9 and LPT1 to LPT9 only; COM10 has five characters and is let through.
    return stem.size() == 4 && (stem.compare(0, 3, "COM") == 0 || stem.compare(0, 3, "LPT") == 0) &&
           stem[3] >= '1' && stem[3] <= '9';
}

// Uses plain ASCII ranges because isalnum would depend on the locale.
bool IsPortableChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '.';
}

bool IsPortableFileName(const std::string& name) {
    // The empty test guards name[0] and back(). The leading dot rule also shuts out "." and "..",
    // a leading dash could be taken for an option, and Windows drops a trailing dot.
    if (name.empty() || name[0] == '.' || name[0] == '-' || name.back() == '.' || IsDeviceStem(name)) return false;
    for (char c : name)
        if (!IsPortableChar(c)) return false;
    return true;
}

std::string Folded(std::string name) {
    for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

std::string FileNameFor(size_t index, const std::string& name, std::set<std::string>& used) {
    // The insert both tests and reserves the name, and it runs only for portable names. A repeat
    // makes it return false and falls through to the cleaned-up form.
    if (IsPortableFileName(name) && used.insert(Folded(name)).second) return name;
    std::string base;
    for (char c : name) base += IsPortableChar(c) ? c : '_';
    if (base.empty()) base = "entry";
    // Without the underscore the loop below would never end for such names: "CON" would become
    // "CON.3", whose stem is still a device name, and a new suffix would not change that.
    if (base[0] == '.' || base[0] == '-' || IsDeviceStem(base)) base = "_" + base;
    for (int k = 0;; ++k) {
        // Entry 7 named "a b" becomes "a_b.7", then "a_b.7-1", "a_b.7-2" and so on while the name
        // is taken. The used set is finite, so a free one turns up.
        const std::string candidate = base + "." + std::to_string(index) + (k ? "-" + std::to_string(k) : "");
        if (IsPortableFileName(candidate) && used.insert(Folded(candidate)).second) return candidate;
    }
}

// Creates path afresh and writes bytes to it, never through what is already there: a
// plain file is removed first (so another hard link to it keeps its bytes), anything
// else, a symbolic link above all, is refused; the exclusive create then fails rather
// than follow a link that appears in between.
bool WriteNewFile(const fs::path& path, const std::vector<uint8_t>& bytes, std::string& why) {
    std::error_code ec;
    // symlink_status looks at the link itself, so a link is refused below even when its target is
    // a plain file or does not exist.
    const fs::file_status status = fs::symlink_status(path, ec);
    if (fs::exists(status)) {
        if (!fs::is_regular_file(status)) return why = "it exists and is not a plain file", false;
        if (!fs::remove(path, ec)) return why = "the file there cannot be replaced", false;
    }
#ifdef _WIN32
    // Binary mode keeps Windows from turning each LF byte into CR LF.
    const int fd = _wopen(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
#else
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
#endif
    if (fd < 0) return why = std::strerror(errno), false;
    size_t done = 0;
    bool ok = true;
    while (ok && done < bytes.size()) {
        // Pieces of at most 1 MiB (1048576 bytes) keep the count within the unsigned argument and
        // the int result of _write.
        const unsigned chunk = unsigned(std::min<size_t>(bytes.size() - done, 1u << 20));
#ifdef _WIN32
        const int wrote = _write(fd, bytes.data() + done, chunk);
#else
        const ssize_t wrote = ::write(fd, bytes.data() + done, chunk);
#endif
        ok = wrote > 0;
        // A write may take fewer bytes than asked for, so the next round starts from what was
        // really written.
        if (ok) done += size_t(wrote);
    }
    // Read before the close below, which may change errno.
    if (!ok) why = std::strerror(errno);
#ifdef _WIN32
    ok = _close(fd) == 0 && ok;
#else
    // The close stands on the left of && so that it runs after a failed write as well; the other
    // way round the descriptor would leak.
    ok = ::close(fd) == 0 && ok;
#endif
    // Covers a close that fails after good writes. It relies on callers passing why in empty.
    if (!ok && why.empty()) why = "the write did not complete";
    return ok;
}

int Extract(const std::string& path, const std::string& outDir, const std::string& key, std::FILE* err) {
    std::vector<uint8_t> image;
    if (!Decode(path, key, image, err)) return 1;
    std::error_code ec;
    // The result in ec is not looked at: if the folder could not be made, the first WriteNewFile
    // into it fails and reports that.
    fs::create_directories(outDir, ec);
    const std::vector<Record> records = Directory(image);
    // The data follows the 4-byte count, the 56-byte records and 4 more bytes; with 3 records it
    // starts at 8 + 168 = 176.
    const size_t dataStart = 8 + 56 * records.size();
    std::ostringstream manifest;
    // Quoting turns a line break in the archive's name into an escape, so the comment stays on one
    // line.
    manifest << "# Extracted from " << QuoteManifestField(fs::path(path).filename().string())
             << "; rebuilds it with dravik-pack build.\n";
    // Reserves the manifest's own name before any entry is named: an entry 0 called "Manifest.TXT"
    // is stored as "Manifest.TXT.0" and is not overwritten by the manifest.
    std::set<std::string> used = {Folded(kManifestFile)};
    std::string why;
    for (size_t i = 0; i < records.size(); ++i) {
        const Record& r = records[i];
        const std::string fileName = FileNameFor(i, r.name, used);
        const auto first = image.begin() + std::ptrdiff_t(dataStart + r.offset);
        const fs::path target = fs::path(outDir) / fileName;
        if (!WriteNewFile(target, std::vector<uint8_t>(first, first + r.size), why)) {
            std::fprintf(err, "dravik-pack: cannot write %s: %s\n", target.string().c_str(), why.c_str());
            return 1;
        }
        // Pairs the true entry name with the bare file name, which Build looks up beside the
        // manifest. The loop values are written even when both are 0.
        manifest << QuoteManifestField(r.name) << ' ' << QuoteManifestField(fileName) << ' ' << r.loopStart << ' '
                 << r.loopMode << '\n';
    }
    const std::string text = manifest.str();
    const fs::path manifestPath = fs::path(outDir) / kManifestFile;
    // Comes last, so a run that stops at an entry writes no manifest for an incomplete set of
    // files.
    if (!WriteNewFile(manifestPath, std::vector<uint8_t>(text.begin(), text.end()), why)) {
        std::fprintf(err, "dravik-pack: cannot write %s: %s\n", manifestPath.string().c_str(), why.c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int RunPackTool(int argc, const char* const* argv, std::FILE* out, std::FILE* err) {
    std::vector<std::string> args;
    std::string key;
    bool haveKey = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // The option may stand anywhere among the arguments. It takes the next one as it is, even
        // if that starts with dashes, and the last --key wins.
        if (a == "--key") {
            if (i + 1 >= argc) {
                std::fputs("dravik-pack: --key needs a NAME\n", err);
                return 2;
            }
            key = argv[++i];
            haveKey = true;
        } else {
            args.push_back(a);
        }
    }
    // haveKey, not an empty key, marks the option as missing, so a key given on the command line
    // is used exactly as typed.
    const auto keyFor = [&](const std::string& archive) { return haveKey ? key : DefaultKey(archive); };
    // The default key comes from the final output name, not from the ".partial" one. An archive
    // renamed later therefore needs --key with the name it was built under.
    if (args.size() == 3 && args[0] == "build") return Build(args[1], args[2], keyFor(args[1]), err);
    if (args.size() == 2 && args[0] == "list") return List(args[1], keyFor(args[1]), out, err);
    if (args.size() == 3 && args[0] == "extract") return Extract(args[1], args[2], keyFor(args[1]), err);
    std::fputs(kUsage, err);
    return 2;
}
