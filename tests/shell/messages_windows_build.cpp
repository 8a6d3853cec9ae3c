// The Windows build's start-up messages, compiled here as that build sees them.
#define DRAVIK_WINDOWS 1
#include "shell/Messages.h"

extern const char* const kWindowsBuildMessages[4];
const char* const kWindowsBuildMessages[4] = {
    ShellMessages::kSdlInitFailed,
    ShellMessages::kVideoModeFailed,
    ShellMessages::kOffscreenFailed,
    ShellMessages::kArchiveFailed,
};
