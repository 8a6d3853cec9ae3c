// Manifest parsing: fields, numbers and the checks that the archive format needs.
#include "tools/pack/PackManifest.h"

#include <sstream>

namespace {

constexpr size_t kMaxNameChars = 35;  // the 36-byte name field keeps its NUL

bool ParseU32(const std::string& text, uint32_t& value) {
    if (text.empty() || text.size() > 10) return false;
    uint64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + uint64_t(c - '0');
    }
    if (v > 0xFFFFFFFFu) return false;
    value = uint32_t(v);
    return true;
}

std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    std::string field;
    for (char c : line) {
        if (c == ' ' || c == '\t') {
            if (!field.empty()) fields.push_back(field);
            field.clear();
        } else {
            field += c;
        }
    }
    if (!field.empty()) fields.push_back(field);
    return fields;
}

}  // namespace

bool ParseManifest(const std::string& text, std::vector<ManifestLine>& lines, std::string& error) {
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::vector<std::string> f = Fields(line);
        if (f.empty() || f[0][0] == '#') continue;
        const std::string where = "line " + std::to_string(number) + ": ";
        if (f.size() != 2 && f.size() != 4) {
            error = where + "expected NAME SOURCE [LOOPSTART LOOPMODE], got " + std::to_string(f.size()) + " fields";
            return false;
        }
        ManifestLine entry{number, f[0], f[1], 0, 0};
        if (entry.name.size() > kMaxNameChars) {
            error = where + "name \"" + entry.name + "\" is longer than 35 characters";
            return false;
        }
        if (f.size() == 4 && (!ParseU32(f[2], entry.loopStart) || !ParseU32(f[3], entry.loopMode))) {
            error = where + "LOOPSTART and LOOPMODE must be unsigned decimal numbers";
            return false;
        }
        lines.push_back(entry);
    }
    return true;
}
