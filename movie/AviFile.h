// The AVI file functions the movie recorder writes through: the system's own library in
// the Windows game, the stand-in writer everywhere else (DRAVIK_AVI_STAND_IN picks it for
// the Windows replay renderer, which asks no one for a compressor).
#pragma once

#if defined(_WIN32) && !defined(DRAVIK_AVI_STAND_IN)
#include "platform/windows/WindowsAvi.h"
#else
#include "movie/AviStandIn.h"
#endif
