// The archive cipher keyed for a path string: Blowfish under the RIPEMD-160 digest of
// the string's bytes (without the NUL), shared by the reader and the writer.
#pragma once

#include "resources/Blowfish.h"

CBlowfish MakeArchiveCipher(const char* keyString);
