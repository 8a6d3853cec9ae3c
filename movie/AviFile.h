// The AVI file functions the movie recorder writes through: the system's own library in
// the Windows build, the stand-in writer everywhere else.
#pragma once

#if defined(_WIN32)
#include "platform/windows/WindowsAvi.h"
#else
#include "movie/AviStandIn.h"
#endif
