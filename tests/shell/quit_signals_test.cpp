// SIGINT and SIGTERM, once caught, only raise the quit flag: the process lives on to
// write its saves.
#include "shell/QuitSignals.h"

#include <gtest/gtest.h>

#include <csignal>

namespace {

TEST(QuitSignals, ASignalRaisesTheFlagInsteadOfEndingTheProcess) {
    for (int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        EXPECT_EXIT(
            {
                CatchQuitSignals();
                if (QuitSignalled()) std::_Exit(2);
                std::raise(signal);
                std::raise(signal);  // and again: still caught
                std::_Exit(QuitSignalled() ? 0 : 3);
            },
            testing::ExitedWithCode(0), "");
    }
}

}  // namespace
