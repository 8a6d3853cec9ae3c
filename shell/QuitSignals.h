// QuitSignals: SIGINT and SIGTERM as requests to end the run, caught by the game itself
// so that a request is never lost in, or queued behind, a full event queue.
#pragma once

// Installs the handlers (before SDL starts, so SDL leaves them in place).
void CatchQuitSignals();
// Whether SIGINT or SIGTERM has arrived since CatchQuitSignals.
bool QuitSignalled();
