// A Windows program is handed one command line, which its C runtime cuts back into
// arguments (as CommandLineToArgvW does): spaces and tabs part them, double quotes group,
// and backslashes count only before a quote. WindowsCommandLine writes arguments so that
// they come back as they were. Plain text, built on every system, so its table of cases
// is tested where the tests run.
#pragma once

#include <string>
#include <vector>

// One argument as the command line spells it: as it is when that is unambiguous, else in
// double quotes, each quote after 2n + 1 backslashes and the n backslashes before a
// closing quote doubled.
std::string QuotedWindowsArgument(const std::string& argument);

// The whole command line: every argument quoted so, one space apart.
std::string WindowsCommandLine(const std::vector<std::string>& args);
