// The archive's places: the game's own rule first (the current folder), then the
// folders an installed game keeps it in.
#include "tools/replay/GameFolders.h"

#include <cstdlib>

#include "resources/ResourceArchive.h"
#include "tools/replay/ToolCommon.h"

#ifndef _WIN32
#include <unistd.h>
#endif

#ifndef DRAVIK_DATA_FROM_BIN
// Builds an ordered list of folders from the environment and the program's own location, then
// opens the archive in the first one where the file exists. PlayerFolder and ArchiveFolders work
// from their arguments alone; OpenGameArchive gathers the real values and passes them in. The
// search ends at the first existing file: if that one cannot be read or is rejected, the call
// fails without trying later folders.
#define DRAVIK_DATA_FROM_BIN ""
#endif

namespace ReplayTool {

namespace {

constexpr const char* kArchiveName = "dravik.dat";
// A resource archive is a few megabytes; anything far larger is no archive.
constexpr size_t kArchiveLimitBytes = size_t(256) << 20;

// A variable that is set but empty counts as unset, so the next choice gets its turn.
bool IsSet(const char* value) { return value != nullptr && value[0] != '\0'; }

std::string WithSlash(std::string folder) {
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

}  // namespace

std::string PlayerFolder(const char* dravikHome, const char* xdgDataHome, const char* home) {
    // Returned as given, perhaps without a final slash; ArchiveFolders adds one.
    if (IsSet(dravikHome)) return dravikHome;
    // A relative XDG_DATA_HOME is no valid setting and is ignored.
    if (IsSet(xdgDataHome) && xdgDataHome[0] == '/') return WithSlash(xdgDataHome) + "dravik";
    if (IsSet(home)) return WithSlash(home) + ".local/share/dravik";
    return "";
}

std::vector<std::string> ArchiveFolders(const std::string& playerFolder, const std::string& ownFolder,
                                        const std::string& dataFromOwnFolder) {
    std::vector<std::string> folders = {""};
    if (!playerFolder.empty()) folders.push_back(WithSlash(playerFolder));
    // The two parts are joined directly, so ownFolder must already end in a slash: "/opt/bin/"
    // with "../share" gives "/opt/bin/../share/".
    if (!ownFolder.empty() && !dataFromOwnFolder.empty()) folders.push_back(WithSlash(ownFolder + dataFromOwnFolder));
    return folders;
}

std::string OwnFolder() {
#ifdef _WIN32
    return "";
#else
    std::vector<char> path(4096);
    // readlink writes no terminating null, so the string below is built from the returned length.
    const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size() - 1);
    if (n <= 0) return "";
    const std::string self(path.data(), size_t(n));
    // Cuts after the last slash: "/opt/bin/tool" has it at index 8, so 9 characters remain,
    // "/opt/bin/".
    return self.substr(0, self.rfind('/') + 1);
#endif
}

bool OpenGameArchive(std::FILE* err) {
    const std::string player = PlayerFolder(std::getenv("DRAVIK_HOME"), std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
    std::string looked;
    for (const std::string& folder : ArchiveFolders(player, OwnFolder(), DRAVIK_DATA_FROM_BIN)) {
        const std::string path = folder + kArchiveName;
        // Noted before the existence test, so the final message names the folders that had no
        // file.
        looked += (looked.empty() ? "" : ", ") + (folder.empty() ? std::string("the current folder") : folder);
        if (!IsExistingPath(path)) continue;
        std::vector<uint8_t> bytes;
        std::string why;
        if (!ReadRegularFile(path, kArchiveLimitBytes, bytes, why)) {
            Complain(err, "%s: %s", path.c_str(), why.c_str());
            return false;
        }
        if (ResourceArchive::OpenFromMemory(bytes.data(), bytes.size(), kArchiveName) == nullptr) {
            Complain(err, "%s is no resource archive of this game (damaged, or made for another name)", path.c_str());
            return false;
        }
        return true;
    }
    Complain(err, "cannot find the resource archive dravik.dat (looked in %s)", looked.c_str());
    return false;
}

}  // namespace ReplayTool
