// The AVI file functions the movie recorder writes through: the system's own library in
// the Windows build, the stand-in writer everywhere else.
#pragma once

#if defined(_WIN32)
#include <windows.h>
#include <vfw.h>
// windows.h renames DrawText to its ANSI or wide form, which would rename IFontDraw's.
#undef DrawText
#else
#include "platform/windows/AviStandIn.h"
#endif
