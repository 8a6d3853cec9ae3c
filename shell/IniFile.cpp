// Rewriting dravik.ini for the settings screen: which line sets a key follows the
// reader's own rule (ValueSetByLine), so the file read back gives exactly the
// values written.
#include "shell/IniFile.h"

#include <cctype>
#include <cstring>

#include "save/SaveFileIO.h"
#include "shell/Config.h"

namespace SDL_Stub {
namespace {

struct Line {
    std::string content;  // without its line end
    std::string end;      // "\n", "\r\n" or "" (the last line of a file without a final line end)
};

std::vector<Line> SplitLines(const std::string& text) {
    std::vector<Line> lines;
    size_t at = 0;
    while (at < text.size()) {
        size_t next = text.find('\n', at);
        Line line;
        if (next == std::string::npos) {
            line.content = text.substr(at);
            at = text.size();
        } else {
            line.content = text.substr(at, next - at);
            line.end = "\n";
            at = next + 1;
        }
        if (!line.end.empty() && !line.content.empty() && line.content.back() == '\r') {
            line.content.pop_back();
            line.end = "\r\n";
        }
        lines.push_back(line);
    }
    return lines;
}

// Length of the number at the start of text: an optional "-" and digits; 0 for none.
size_t NumberLength(const char* text) {
    size_t n = (*text == '-') ? 1 : 0;
    const size_t digitsFrom = n;
    while (std::isdigit(static_cast<unsigned char>(text[n]))) ++n;
    return n == digitsFrom ? 0 : n;
}

// A value is written on one line: line ends inside it would start lines of their own.
std::string OneLine(const std::string& value) {
    std::string out;
    for (char c : value) {
        if (c != '\n' && c != '\r') out += c;
    }
    return out;
}

}  // namespace

std::string RewriteIniText(const std::string& text, const IniChanges& changes) {
    std::vector<Line> lines = SplitLines(text);
    // The reader takes a line of more than 255 characters in pieces; past such a line
    // only a line added at the end is sure to be the one the reader takes last.
    bool inPlace = true;
    for (const Line& line : lines) {
        if (line.content.size() > CConfig::kMaxLineChars) inPlace = false;
    }
    const bool crlf = text.find("\r\n") != std::string::npos;
    const std::string newLineEnd = crlf ? "\r\n" : "\n";

    for (const auto& change : changes) {
        const std::string value = OneLine(change.second);
        int setter = -1;
        for (int i = int(lines.size()) - 1; inPlace && i >= 0 && setter < 0; --i) {
            if (ValueSetByLine(lines[size_t(i)].content.c_str(), change.first.c_str()) != nullptr) setter = i;
        }
        if (setter >= 0) {
            std::string& content = lines[size_t(setter)].content;
            const char* old = ValueSetByLine(content.c_str(), change.first.c_str());
            const size_t from = size_t(old - content.c_str());
            const size_t oldNumber = NumberLength(old);
            const bool numberForNumber = oldNumber > 0 && NumberLength(value.c_str()) == value.size();
            const size_t to = numberForNumber ? from + oldNumber : content.size();
            content.replace(from, to - from, value);
            continue;
        }
        if (!lines.empty() && lines.back().end.empty()) lines.back().end = newLineEnd;
        lines.push_back(Line{change.first + "=" + value, newLineEnd});
    }

    std::string out;
    for (const Line& line : lines) out += line.content + line.end;
    return out;
}

bool WriteIniChanges(ISaveFileIO& io, const char* path, const IniChanges& changes) {
    std::string text;
    if (void* in = io.Open(path, "rb")) {
        char chunk[4096];
        size_t n;
        while ((n = io.Read(in, chunk, sizeof(chunk))) > 0) text.append(chunk, n);
        io.Close(in);
    }
    const std::string out = RewriteIniText(text, changes);
    const std::string temp = std::string(path) + ".tmp";
    void* file = io.Open(temp.c_str(), "wb");
    if (file == nullptr) return false;
    bool ok = io.Write(file, out.data(), out.size()) == out.size();
    ok = ok && io.Flush(file);
    ok = io.Close(file) && ok;
    if (!ok || !io.Rename(temp.c_str(), path)) {
        io.Remove(temp.c_str());
        return false;
    }
    io.SyncFolder(path);
    return true;
}

}  // namespace SDL_Stub
