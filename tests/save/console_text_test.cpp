// The terminal's encoding as the locale variables name it, and the two-line messages:
// the Japanese line in that encoding, then the English line on standard error.
#include "save/ConsoleText.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

using ConsoleText::Encoding;

// Checks two separate things: how three locale strings pick an encoding, and what a message prints
// once an encoding is set. The locale strings go in as plain arguments, so these cases need no
// environment variables. The printing test sets the encoding for the whole process, sends the
// Japanese line to a temporary file and the English one to captured standard error, and puts the
// stored encoding back at the end.
TEST(ConsoleText, TheFirstLocaleVariableThatIsSetNamesTheEncoding) {
    const struct {
        const char* lcAll;
        const char* lcCtype;
        const char* lang;
        Encoding expected;
    } cases[] = {
        {nullptr, nullptr, nullptr, Encoding::kStored},
        {nullptr, nullptr, "C", Encoding::kStored},
        {nullptr, nullptr, "POSIX", Encoding::kStored},
        {nullptr, nullptr, "C.UTF-8", Encoding::kUtf8},
        {nullptr, nullptr, "en_US.utf8", Encoding::kUtf8},
        {nullptr, nullptr, "de_DE.UTF-8@euro", Encoding::kUtf8},
        {nullptr, nullptr, "ja_JP.eucJP", Encoding::kStored},
        {nullptr, nullptr, "ja_JP", Encoding::kStored},
        {nullptr, nullptr, "UTF-8", Encoding::kStored},  // no codeset part: not a locale name
        {nullptr, nullptr, "en_US.UTF-16", Encoding::kStored},
        {nullptr, "C.UTF-8", "C", Encoding::kUtf8},       // LC_CTYPE before LANG
        {nullptr, "C", "C.UTF-8", Encoding::kStored},
        {"C", "C.UTF-8", "C.UTF-8", Encoding::kStored},   // LC_ALL before both
        {"", "", "C.UTF-8", Encoding::kUtf8},             // empty counts as unset
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.lcAll ? c.lcAll : "-") + " " + (c.lcCtype ? c.lcCtype : "-") + " " +
                     (c.lang ? c.lang : "-"));
        EXPECT_EQ(ConsoleText::EncodingForLocale(c.lcAll, c.lcCtype, c.lang), c.expected);
    }
}

// The stream has just been written to, and C requires a repositioning call before it may be read,
// so the rewind is needed for more than going back to the start.
std::string Contents(std::FILE* file) {
    std::rewind(file);
    std::string text;
    for (int c; (c = std::fgetc(file)) != EOF;) text += char(c);
    return text;
}

TEST(ConsoleText, TheJapaneseLineTakesTheEncodingAndTheEnglishLineReadsTheSameArguments) {
    // One argument list feeds both formats. The Japanese ones have two conversions and the English
    // one three, so the folder argument stays unused in the first line, which printf formatting
    // allows.
    const ConsoleText::Message message = {"stored %s %d\n", "utf8 %s %d\n", "English %s %d, then %s\n"};
    const struct {
        Encoding encoding;
        const char* japanese;
    } cases[] = {{Encoding::kStored, "stored a.dat 7\n"}, {Encoding::kUtf8, "utf8 a.dat 7\n"}};
    for (const auto& c : cases) {
        std::FILE* out = std::tmpfile();
        ASSERT_NE(out, nullptr);
        ConsoleText::SetEncoding(c.encoding);
        testing::internal::CaptureStderr();
        ConsoleText::PrintMessage(message, out, "a.dat", 7, "/some/folder");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "English a.dat 7, then /some/folder\n");
        EXPECT_EQ(Contents(out), c.japanese);
        std::fclose(out);
    }
    ConsoleText::SetEncoding(Encoding::kStored);
}

}  // namespace
