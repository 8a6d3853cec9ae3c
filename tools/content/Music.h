// The six pieces of background music, written in the score format of Score.h.
#pragma once

#include <string>
#include <vector>

namespace Content {

struct MusicPiece {
    const char* entryName;  // archive name, e.g. "SND_M000"
    const char* title;      // as the credits name it
    const char* score;
};

const std::vector<MusicPiece>& MusicPieces();

}  // namespace Content
