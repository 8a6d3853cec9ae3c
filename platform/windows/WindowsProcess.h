// What the Windows build's tools share for talking to the system: the program's narrow
// text (the system's code page, as the C library's file functions read it) to and from
// the wide text of the system's calls, and a program run in this one's place.
#pragma once

#include <string>
#include <vector>

std::wstring WideText(const std::string& text);
std::string NarrowText(const std::wstring& text);

// The folder this program was started from, with its last backslash; "" when unknown.
std::string ProgramFolder();

// Runs args (args[0] the program) on this program's console and standard handles and
// waits for it: its exit status, or -1 with why when it cannot be started.
int RunAndWait(const std::vector<std::string>& args, std::string& why);
