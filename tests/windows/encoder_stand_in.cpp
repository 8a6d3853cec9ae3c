// dravik-encoder-stand-in: takes ffmpeg's place for the renderer where no ffmpeg of the
// system can be started (the Windows build under wine cannot hand a Linux program its
// pipes), and writes what it was given, unencoded: every input named after -i, in order,
// into the output file (the last argument). An input is the standard input (pipe:0), a
// concat list (after -f concat: each file it lists) or a file; "file:" before a name is
// dropped as ffmpeg drops it. The same source built for Linux and for Windows lets a
// render of each be compared byte for byte: the pieces' pictures as the renderer converted
// them, then the sound. With DRAVIK_STAND_IN_LOG set, each run adds its arguments to that
// file, one per line. DRAVIK_STAND_IN_FAIL plays a failing ffmpeg: "exit" says an error
// and leaves, "stall" says one and stays, reading nothing more (as ffmpeg can after its
// output fails), until it is ended.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace {

std::string Plain(const std::string& name) { return name.compare(0, 5, "file:") == 0 ? name.substr(5) : name; }

bool Append(std::FILE* from, std::string& to) {
    char chunk[65536];
    size_t n = 0;
    while ((n = std::fread(chunk, 1, sizeof chunk, from)) > 0) to.append(chunk, n);
    return !std::ferror(from);
}

bool AppendFile(const std::string& path, std::string& to) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    const bool read = Append(file, to);
    std::fclose(file);
    return read;
}

// The files a concat list names, in order: lines file 'NAME', with '\'' for a quote.
bool AppendListed(const std::string& listPath, std::string& to) {
    std::string list;
    if (!AppendFile(listPath, list)) return false;
    size_t at = 0;
    while (at < list.size()) {
        size_t end = list.find('\n', at);
        if (end == std::string::npos) end = list.size();
        std::string line = list.substr(at, end - at);
        at = end + 1;
        if (line.compare(0, 6, "file '") != 0 || line.back() != '\'') continue;
        std::string name = line.substr(6, line.size() - 7);
        for (size_t q = name.find("'\\''"); q != std::string::npos; q = name.find("'\\''", q + 1))
            name.replace(q, 4, "'");
        if (!AppendFile(Plain(name), to)) return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
    _setmode(_fileno(stdin), _O_BINARY);
#endif
    if (const char* log = std::getenv("DRAVIK_STAND_IN_LOG")) {
        if (std::FILE* file = std::fopen(log, "a")) {
            for (int i = 0; i < argc; ++i) std::fprintf(file, "%s[%s]", i ? " " : "", argv[i]);
            std::fprintf(file, "\n");
            std::fclose(file);
        }
    }
    if (argc < 2) return 2;
    if (const char* fail = std::getenv("DRAVIK_STAND_IN_FAIL")) {
        std::fprintf(stderr, "the stand-in fails as asked (%s)\n", fail);
        std::fflush(stderr);
        while (std::string(fail) == "stall") std::this_thread::sleep_for(std::chrono::seconds(1));
        return 1;
    }
    std::string taken;
    std::string format;
    for (int i = 1; i + 1 < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "-f") format = argv[i + 1];
        if (arg != "-i") continue;
        const std::string input = argv[++i];
        const bool read = input == "pipe:0" ? Append(stdin, taken)
                          : format == "concat" ? AppendListed(Plain(input), taken)
                                               : AppendFile(Plain(input), taken);
        if (!read) {
            std::fprintf(stderr, "cannot read the input %s\n", input.c_str());
            return 1;
        }
        format.clear();
    }
    std::FILE* out = std::fopen(Plain(argv[argc - 1]).c_str(), "wb");
    if (!out || std::fwrite(taken.data(), 1, taken.size(), out) != taken.size() || std::fclose(out) != 0) {
        std::fprintf(stderr, "cannot write %s\n", argv[argc - 1]);
        return 1;
    }
    return 0;
}
