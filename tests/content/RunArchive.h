// Opens the archive the build wrote into the run folder, once per test program,
// the way the game does: from the run folder, under its bare name "dravik.dat".
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "resources/ResourceArchive.h"

inline std::string RunFolder() {
    const char* build = std::getenv("DRAVIK_BUILD_DIR");
    return std::string(build ? build : ".") + "/run";
}

// True when the archive is open; the first call changes into the run folder.
inline bool OpenRunArchive() {
    static const bool opened = [] {
        if (chdir(RunFolder().c_str()) != 0) return false;
        return ResourceArchive::Open("dravik.dat") != nullptr;
    }();
    return opened;
}
