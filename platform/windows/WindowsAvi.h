// The Windows build's binding of the movie recorder to the system's AVI file functions
// (AVIFIL32): their declarations, with the one macro that would clash with the game's names.
#pragma once

#include <windows.h>
#include <vfw.h>
// windows.h renames DrawText to its ANSI or wide form, which would rename IFontDraw's.
#undef DrawText
