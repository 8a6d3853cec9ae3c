// The terminal's encoding from the locale variables, and the two-line messages.
#include "save/ConsoleText.h"

#include <cstdarg>
#include <cstdlib>
#include <string>

namespace ConsoleText {

namespace {

Encoding currentEncoding = Encoding::kStored;

// Dashes and underscores are dropped and ASCII capitals lowered before the comparison, so
// "ja_JP.UTF-8@x" yields "utf8". A name without a dot has no codeset and gives false.
bool IsUtf8Codeset(const std::string& name) {
    const size_t dot = name.find('.');
    if (dot == std::string::npos) return false;
    // Without an "@" this is npos, which i never reaches, so the codeset runs to the end of the
    // name.
    const size_t at = name.find('@', dot);
    std::string codeset;
    for (size_t i = dot + 1; i < name.size() && i != at; ++i) {
        const char c = name[i];
        if (c == '-' || c == '_') continue;
        codeset += (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
    }
    return codeset == "utf8";
}

}  // namespace

Encoding EncodingForLocale(const char* lcAll, const char* lcCtype, const char* lang) {
    for (const char* value : {lcAll, lcCtype, lang}) {
        // The first non-empty value settles it even when it is not UTF-8: LC_ALL "C" with LANG
        // "ja_JP.UTF-8" gives kStored.
        if (value != nullptr && *value != '\0') return IsUtf8Codeset(value) ? Encoding::kUtf8 : Encoding::kStored;
    }
    return Encoding::kStored;
}

Encoding EncodingOfEnvironment() {
#if defined(DRAVIK_WINDOWS) && DRAVIK_WINDOWS
    return Encoding::kStored;
#else
    return EncodingForLocale(std::getenv("LC_ALL"), std::getenv("LC_CTYPE"), std::getenv("LANG"));
#endif
}

void SetEncoding(Encoding encoding) { currentEncoding = encoding; }

Encoding CurrentEncoding() { return currentEncoding; }

void PrintMessage(const Message& message, std::FILE* stream, ...) {
    std::va_list args;
    va_start(args, stream);  // the last named parameter must not be a reference
    std::va_list englishArgs;
    // The first vfprintf uses up args, so the English line needs its own copy, made before that
    // call and ended separately.
    va_copy(englishArgs, args);
    std::vfprintf(stream, currentEncoding == Encoding::kUtf8 ? message.utf8 : message.stored, args);
    std::fflush(stream);
    std::vfprintf(stderr, message.english, englishArgs);
    std::fflush(stderr);
    va_end(englishArgs);
    va_end(args);
}

}  // namespace ConsoleText
