// The decoder's code paths this processor can run, for tests that force each in
// turn and compare it with the plain one.
#pragma once

#include <vector>

#include "graphics/Jpeg.h"

namespace jpegtest {

inline std::vector<JpegPath> AvailablePaths()
{
    std::vector<JpegPath> paths;
    for (JpegPath p : {JpegPath::kScalar, JpegPath::kSse2, JpegPath::kAvx2, JpegPath::kAvx512}) {
        if (JpegPathAvailable(p)) {
            paths.push_back(p);
        }
    }
    return paths;
}

inline const char* PathName(JpegPath p)
{
    switch (p) {
    case JpegPath::kScalar: return "scalar";
    case JpegPath::kSse2: return "SSE2";
    case JpegPath::kAvx2: return "AVX2";
    case JpegPath::kAvx512: return "AVX-512";
    }
    return "?";
}

}  // namespace jpegtest
