// The data file names derived from the program's own path (argv[0]): the last path
// component less its four-character extension, plus each file's suffix.
#pragma once

#include <string>

struct DataFileNames {
    std::string archive;      // stem.dat
    std::string save;         // stem.sav
    std::string randomState;  // stem.nv
    std::string splash;       // stem.bmp
    std::string config;       // stem.ini
    std::string icon;         // stem-icon.bmp (window icon; optional)
    std::string caption;      // stem (window caption)
};

// windowsBuild selects the Windows build's padding (".dat" instead of four blanks); the
// padding is always overwritten, so both builds derive the same names.
DataFileNames DeriveFileNames(const char* argv0, bool windowsBuild);
