// File-name derivation from argv[0]: the ".exe" position count, the four characters of
// padding, the last path component and the suffixes written over its last four characters.
#include "shell/FileNames.h"

namespace {

// Used when the system passes no program path at all.
constexpr const char* kFallbackProgram = "dravik";

}  // namespace

DataFileNames DeriveFileNames(const char* argv0, bool windowsBuild) {
    std::string path = (argv0 != nullptr && argv0[0] != '\0') ? argv0 : kFallbackProgram;

    // Count the positions of the last four characters that match ".exe" (case-sensitive).
    static constexpr char kExe[] = ".exe";
    int matches = 0;
    for (int i = 1; i <= 4 && size_t(i) <= path.size(); ++i) {
        if (path[path.size() - i] == kExe[4 - i]) ++matches;
    }
    // Without any match there is no extension to overwrite, so four characters are added.
    if (matches == 0) path += windowsBuild ? ".dat" : "    ";

    const size_t slash = path.find_last_of("\\/");
    const std::string component = (slash == std::string::npos) ? path : path.substr(slash + 1);
    // A component shorter than four characters (as in "/e") loses all of it, rather than
    // the characters before it.
    const std::string stem = component.substr(0, component.size() >= 4 ? component.size() - 4 : 0);

    DataFileNames names;
    names.archive = stem + ".dat";
    names.save = stem + ".sav";
    names.randomState = stem + ".nv";
    names.splash = stem + ".bmp";
    names.config = stem + ".ini";
    names.icon = stem + "-icon.bmp";
    names.caption = stem;
    return names;
}
