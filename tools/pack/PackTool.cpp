// The packer's commands: build from a manifest, list a directory, extract every entry
// together with a manifest that rebuilds the same archive.
#include "tools/pack/PackTool.h"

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

constexpr const char* kUsage =
    "usage: dravik-pack build OUT.dat MANIFEST [--key NAME]\n"
    "       dravik-pack list ARCHIVE [--key NAME]\n"
    "       dravik-pack extract ARCHIVE OUTDIR [--key NAME]\n";

bool ReadFile(const fs::path& path, std::vector<uint8_t>& bytes) {
    std::error_code ec;
    if (fs::is_directory(path, ec)) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool WriteFile(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    out.close();
    return bool(out);
}

uint32_t LoadLE(const uint8_t* b) {
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

// The game opens its archive by bare file name, so that is the default key.
std::string DefaultKey(const std::string& archivePath) { return fs::path(archivePath).filename().string(); }

int Build(const std::string& outPath, const std::string& manifestPath, const std::string& key, std::FILE* err) {
    std::vector<uint8_t> manifestBytes;
    if (!ReadFile(manifestPath, manifestBytes)) {
        std::fprintf(err, "dravik-pack: cannot read manifest %s\n", manifestPath.c_str());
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
        if (!ReadFile(source, data)) {
            std::fprintf(err, "dravik-pack: %s: line %d: cannot read %s\n", manifestPath.c_str(), line.lineNumber,
                         source.string().c_str());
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
    if (!WriteFile(partial, file) || (fs::rename(partial, outPath, ec), ec)) {
        fs::remove(partial, ec);
        std::fprintf(err, "dravik-pack: cannot write %s\n", outPath.c_str());
        return 1;
    }
    return 0;
}

// Reads and decodes an archive; prints the reason and returns false on failure.
bool Decode(const std::string& path, const std::string& key, std::vector<uint8_t>& image, std::FILE* err) {
    std::vector<uint8_t> file;
    if (!ReadFile(path, file)) {
        std::fprintf(err, "dravik-pack: cannot read %s\n", path.c_str());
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
    uint32_t offset, size, loopStart, loopMode;
};

// The directory of a decoded (and therefore checked) image.
std::vector<Record> Directory(const std::vector<uint8_t>& image) {
    std::vector<Record> records;
    const uint32_t count = LoadLE(image.data());
    for (uint32_t i = 0; i < count; ++i) {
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

// A name that is safe as a bare file name inside the output folder.
bool IsSafeFileName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name) {
        if (c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20) return false;
    }
    return true;
}

int Extract(const std::string& path, const std::string& outDir, const std::string& key, std::FILE* err) {
    std::vector<uint8_t> image;
    if (!Decode(path, key, image, err)) return 1;
    std::error_code ec;
    fs::create_directories(outDir, ec);
    const std::vector<Record> records = Directory(image);
    const size_t dataStart = 8 + 56 * records.size();
    std::ostringstream manifest;
    manifest << "# Extracted from " << fs::path(path).filename().string() << "; rebuilds it with dravik-pack build.\n";
    std::set<std::string> written;
    for (size_t i = 0; i < records.size(); ++i) {
        const Record& r = records[i];
        if (!IsSafeFileName(r.name) || r.name == "manifest.txt") {
            std::fprintf(err, "dravik-pack: entry %zu: name \"%s\" is not usable as a file name\n", i, r.name.c_str());
            return 1;
        }
        // A repeated name (only the first is reachable in the game) gets its index appended.
        std::string fileName = r.name;
        if (!written.insert(fileName).second) {
            fileName += "." + std::to_string(i);
            written.insert(fileName);
        }
        const auto first = image.begin() + std::ptrdiff_t(dataStart + r.offset);
        if (!WriteFile(fs::path(outDir) / fileName, std::vector<uint8_t>(first, first + r.size))) {
            std::fprintf(err, "dravik-pack: cannot write %s\n", (fs::path(outDir) / fileName).string().c_str());
            return 1;
        }
        manifest << r.name << ' ' << fileName << ' ' << r.loopStart << ' ' << r.loopMode << '\n';
    }
    const std::string text = manifest.str();
    if (!WriteFile(fs::path(outDir) / "manifest.txt", std::vector<uint8_t>(text.begin(), text.end()))) {
        std::fprintf(err, "dravik-pack: cannot write %s\n", (fs::path(outDir) / "manifest.txt").string().c_str());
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
    const auto keyFor = [&](const std::string& archive) { return haveKey ? key : DefaultKey(archive); };
    if (args.size() == 3 && args[0] == "build") return Build(args[1], args[2], keyFor(args[1]), err);
    if (args.size() == 2 && args[0] == "list") return List(args[1], keyFor(args[1]), out, err);
    if (args.size() == 3 && args[0] == "extract") return Extract(args[1], args[2], keyFor(args[1]), err);
    std::fputs(kUsage, err);
    return 2;
}
