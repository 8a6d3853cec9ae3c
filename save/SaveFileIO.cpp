// The stdio implementation of the save archive's file operations, with a real
// flush to the disk so a renamed file is complete, and a sync of its folder so the
// rename itself lasts.
#include "save/SaveFileIO.h"

#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

void* StdSaveFileIO::Open(const char* path, const char* mode) { return std::fopen(path, mode); }

size_t StdSaveFileIO::Read(void* file, void* buffer, size_t bytes) {
    return std::fread(buffer, 1, bytes, static_cast<FILE*>(file));
}

size_t StdSaveFileIO::Write(void* file, const void* buffer, size_t bytes) {
    return std::fwrite(buffer, 1, bytes, static_cast<FILE*>(file));
}

bool StdSaveFileIO::Flush(void* file) {
    FILE* f = static_cast<FILE*>(file);
    if (std::fflush(f) != 0) return false;
#ifdef _WIN32
    return _commit(_fileno(f)) == 0;
#else
    return fsync(fileno(f)) == 0;
#endif
}

bool StdSaveFileIO::Close(void* file) { return std::fclose(static_cast<FILE*>(file)) == 0; }

bool StdSaveFileIO::Rename(const char* from, const char* to) {
#ifdef _WIN32
    // rename() refuses to replace an existing file on Windows.
    return MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
#else
    return std::rename(from, to) == 0;
#endif
}

bool StdSaveFileIO::SyncFolder(const char* path) {
#ifdef _WIN32
    // Windows keeps no separate folder buffer that a program can push: Rename moves
    // with MOVEFILE_WRITE_THROUGH, which returns only once the move is on the disk.
    (void)path;
    return true;
#else
    // A rename changes the folder, not the file: until the folder's own blocks are
    // synced, a power cut can bring back the old entry or none at all.
    const int folder = open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY);
    if (folder < 0) return false;
    const bool ok = fsync(folder) == 0;
    close(folder);
    return ok;
#endif
}

std::string FolderOf(const char* path) {
    const std::string p(path);
#ifdef _WIN32
    const size_t slash = p.find_last_of("/\\");
#else
    const size_t slash = p.find_last_of('/');
#endif
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return p.substr(0, slash);
}

bool StdSaveFileIO::Exists(const char* path) {
#ifdef _WIN32
    return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
#else
    struct stat st;
    return stat(path, &st) == 0;
#endif
}

bool StdSaveFileIO::Remove(const char* path) { return std::remove(path) == 0; }

namespace {

// A byte copy into a new file, for folders whose file system has no hard links.
bool CopyWhole(const char* from, const char* to) {
#ifdef _WIN32
    return CopyFileA(from, to, TRUE) != 0;
#else
    const int in = open(from, O_RDONLY);
    if (in < 0) return false;
    const int out = open(to, O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (out < 0) {
        close(in);
        return false;
    }
    std::vector<char> piece(65536);
    bool ok = true;
    for (ssize_t n; ok && (n = read(in, piece.data(), piece.size())) != 0;) {
        ok = n > 0;
        for (ssize_t done = 0; ok && done < n;) {
            const ssize_t w = write(out, piece.data() + done, size_t(n - done));
            ok = w > 0;
            done += ok ? w : 0;
        }
    }
    ok = ok && fsync(out) == 0;
    ok = close(out) == 0 && ok;
    close(in);
    if (!ok) unlink(to);
    return ok;
#endif
}

}  // namespace

bool StdSaveFileIO::KeepCopy(const char* from, const char* to) {
#ifdef _WIN32
    if (CreateHardLinkA(to, from, nullptr)) return true;
#else
    if (link(from, to) == 0) return true;
#endif
    return !Exists(to) && CopyWhole(from, to);
}

std::string StdSaveFileIO::WriteTarget(const char* path) {
    namespace fs = std::filesystem;
    fs::path target(path);
    // A chain of links is followed to its end (the end may not exist yet); a loop is
    // given up on, and the write then replaces the link itself rather than going nowhere.
    for (int hop = 0; hop < 40; ++hop) {
        std::error_code error;
        if (fs::symlink_status(target, error).type() != fs::file_type::symlink) return target.string();
        const fs::path next = fs::read_symlink(target, error);
        if (error) return path;
        target = next.is_absolute() ? next : target.parent_path() / next;
    }
    return path;
}

StdSaveFileIO& StdSaveFileIO::Instance() {
    static StdSaveFileIO io;
    return io;
}
