// The full list of archive entries the generator makes, in archive order, and the
// files beside the archive (splash picture, sample configuration).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/content/Image.h"

namespace Content {

struct Entry {
    std::string name;
    std::vector<uint8_t> data;
    uint32_t loopStart = 0;
    uint32_t loopMode = 0;
};

struct CatalogOptions {
    bool withBgData = false;   // add BMP_BG_DATA: the still-picture backgrounds
    std::string espeakPath;    // speech engine for the voices; empty: synthesized
    std::string scratchDir;    // where the speech engine may write a file
    int threads = 8;
};

// A picture entry before encoding: its name, picture and colour key index.
struct SheetPicture {
    std::string name;
    CImage picture;
    int keyIndex;  // 0 or 255; -1 for a 24-bit picture with no key
};

// Every BMP_ sheet as a picture (BMP_TITLE shown through its grey palette).
std::vector<SheetPicture> SheetPictures(bool withBgData);

// Every entry, in the order they are stored.
std::vector<Entry> BuildCatalog(const CatalogOptions& options);

// The run folder's dravik.ini: every key at its default, except a window three times
// the picture's size (sharp on today's screens) and mode-menu entries named by what
// they play; and the splash picture dravik.bmp.
std::string DefaultConfigText();
std::vector<uint8_t> SplashBmp();

}  // namespace Content
