// The quoting of a Windows command line against the C runtime's rules of reading one:
// each case is spelt as the runtime must read it back into the argument.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/windows/CommandLine.h"

namespace {

struct QuotingCase {
    const char* argument;
    const char* spelt;
};

// Backslashes are literal except in a run that ends at a quote; a quote inside the
// argument follows 2n + 1 backslashes, the closing quote 2n.
const QuotingCase kQuotingCases[] = {
    {"plain", "plain"},
    {"", "\"\""},
    {"two words", "\"two words\""},
    {"tab\there", "\"tab\there\""},
    {"line\nend", "\"line\nend\""},
    {"C:\\Program Files\\ffmpeg\\bin\\ffmpeg.exe", "\"C:\\Program Files\\ffmpeg\\bin\\ffmpeg.exe\""},
    {"C:\\no\\spaces\\", "C:\\no\\spaces\\"},
    {"ends in a folder\\", "\"ends in a folder\\\\\""},
    {"ends in two\\\\", "\"ends in two\\\\\\\\\""},
    {"say \"hi\"", "\"say \\\"hi\\\"\""},
    {"\"", "\"\\\"\""},
    {"a\\\"b", "\"a\\\\\\\"b\""},
    {"a\\\\\"b", "\"a\\\\\\\\\\\"b\""},
    {"a\\b c", "\"a\\b c\""},
    {"file:C:\\Users\\Joe Smith\\movie.mp4", "\"file:C:\\Users\\Joe Smith\\movie.mp4\""},
    {"subme=0:me=dia:ref=2", "subme=0:me=dia:ref=2"},
};

TEST(WindowsCommandLine, EachArgumentIsSpeltSoTheRuntimeReadsItBack) {
    for (const QuotingCase& c : kQuotingCases)
        EXPECT_EQ(QuotedWindowsArgument(c.argument), c.spelt) << "argument [" << c.argument << "]";
}

TEST(WindowsCommandLine, ArgumentsStandOneSpaceApartEachQuotedOnItsOwn) {
    const std::vector<std::string> args = {"C:\\tools\\ffmpeg.exe", "-i", "pipe:0", "", "out dir\\", "x"};
    EXPECT_EQ(WindowsCommandLine(args), "C:\\tools\\ffmpeg.exe -i pipe:0 \"\" \"out dir\\\\\" x");
}

}  // namespace
