// ConsoleText: the game's few messages to the person at the terminal. Each Japanese
// message is printed in the encoding the terminal reads (UTF-8 under a UTF-8 locale,
// the build's own stored encoding otherwise) and is followed on standard error by an
// English line that says the same and what to do about it.
#pragma once

#include <cstdio>

namespace ConsoleText {

enum class Encoding {
    kStored,  // the bytes as the build stores them (EUC-JP or Shift-JIS)
    kUtf8,
};

// The encoding the locale asks for, from the values of LC_ALL, LC_CTYPE and LANG (null
// when unset): the first that is set and not empty decides, as the C library does;
// UTF-8 when its codeset (after the ".", before any "@") is UTF-8 or utf8 in any case.
// Anything else, or nothing set, keeps the stored encoding.
Encoding EncodingForLocale(const char* lcAll, const char* lcCtype, const char* lang);

// EncodingForLocale of this process's environment. The Windows build's console reads
// the stored Shift-JIS, so there it is always kStored.
Encoding EncodingOfEnvironment();

// The encoding PrintMessage uses from now on; kStored until the game sets it at
// start-up, so tools and tests see the stored bytes.
void SetEncoding(Encoding encoding);
Encoding CurrentEncoding();

// One message: the Japanese printf format in both encodings and the English format.
// The English format reads the same arguments in the same order and may read more
// after them (the Japanese one leaves those unused).
struct Message {
    const char* stored;
    const char* utf8;
    const char* english;
};

// Prints the Japanese line on stream in the current encoding, then the English line
// on standard error; both streams are flushed so the lines keep their order.
void PrintMessage(const Message& message, std::FILE* stream, ...);

}  // namespace ConsoleText
