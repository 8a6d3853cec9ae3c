// The quoting of a Windows command line, the inverse of the C runtime's parse.
#include "platform/windows/CommandLine.h"

std::string QuotedWindowsArgument(const std::string& argument) {
    // An empty argument needs its quotes to be there at all.
    if (!argument.empty() && argument.find_first_of(" \t\n\v\"") == std::string::npos) return argument;
    std::string quoted = "\"";
    size_t backslashes = 0;
    for (char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // Backslashes before a quote are read in pairs, the quote itself after one more.
        const size_t repeat = c == '"' ? 2 * backslashes + 1 : backslashes;
        quoted.append(repeat, '\\');
        quoted += c;
        backslashes = 0;
    }
    // The closing quote must not be taken for one of the argument's own.
    quoted.append(2 * backslashes, '\\');
    quoted += '"';
    return quoted;
}

std::string WindowsCommandLine(const std::vector<std::string>& args) {
    std::string line;
    for (const std::string& argument : args) {
        if (!line.empty()) line += ' ';
        line += QuotedWindowsArgument(argument);
    }
    return line;
}
