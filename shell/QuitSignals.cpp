// The quit signals set one flag that the frame loop reads at the end of every pass.
#include "shell/QuitSignals.h"

#include <csignal>

namespace {

volatile std::sig_atomic_t quitSignalled = 0;

void OnQuitSignal(int signal) {
    quitSignalled = 1;
    // Where a caught signal falls back to its default (the Windows C library), catch
    // the next one too.
    std::signal(signal, OnQuitSignal);
}

}  // namespace

void CatchQuitSignals() {
    std::signal(SIGINT, OnQuitSignal);
    std::signal(SIGTERM, OnQuitSignal);
}

bool QuitSignalled() { return quitSignalled != 0; }
