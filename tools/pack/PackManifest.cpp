// Manifest parsing: fields (bare or quoted), numbers and the checks that the archive
// format needs; and the quoting that writes any field back.
#include "tools/pack/PackManifest.h"

#include <sstream>

namespace {

// Converts between manifest text and ManifestLine entries, and writes single fields in a form that
// reads back as the same bytes. ParseManifest takes the text line by line and lets Fields cut each
// line up, with QuotedField handling the quoted parts, then checks the field count, name, source
// and loop numbers before it appends an entry. QuoteManifestField is the reverse for one field, so
// every escape it writes must be one that QuotedField accepts. Nothing is kept between calls; the
// helpers return a reason, and ParseManifest puts the line number in front of it.
constexpr size_t kMaxNameChars = 35;  // the 36-byte name field keeps its NUL

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Ten digits reach at most 9999999999, so the length cap keeps the 64-bit sum from overflowing and
// the range test decides the rest: 4294967295 passes, 4294967296 fails. Extra leading zeros count
// towards the cap. value is untouched on failure.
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

// Reads one quoted field starting at the opening quote line[at]; at ends past the
// closing quote.
bool QuotedField(const std::string& line, size_t& at, std::string& field, std::string& error) {
    ++at;
    while (at < line.size()) {
        const char c = line[at++];
        if (c == '"') {
            // Text such as "a"b is refused here; otherwise Fields would read it as two fields.
            if (at < line.size() && !IsBlank(line[at])) return error = "a quoted field must end at a blank", false;
            return true;
        }
        if (c != '\\') {
            field += c;
            continue;
        }
        // A backslash that ends the line has nothing to escape, so it is reported as an
        // unterminated field.
        if (at >= line.size()) break;
        const char e = line[at++];
        if (e == '"' || e == '\\') {
            field += e;
        } else if (e == 'x' && at + 1 < line.size() && HexDigit(line[at]) >= 0 && HexDigit(line[at + 1]) >= 0) {
            // Both digits were checked by the condition above, so -1 cannot get into the sum: \x41
            // gives 4 * 16 + 1 = 65, the letter A.
            field += char(HexDigit(line[at]) * 16 + HexDigit(line[at + 1]));
            at += 2;
        } else {
            return error = "unknown escape in a quoted field (use \\\", \\\\ or \\xHH)", false;
        }
    }
    error = "unterminated quoted field";
    return false;
}

// Splits a line into fields; a field starting with a double quote is quoted.
bool Fields(const std::string& line, std::vector<std::string>& fields, std::string& error) {
    size_t at = 0;
    while (true) {
        while (at < line.size() && IsBlank(line[at])) ++at;
        if (at >= line.size()) return true;
        std::string field;
        if (line[at] == '"') {
            if (!QuotedField(line, at, field, error)) return false;
        } else {
            while (at < line.size() && !IsBlank(line[at])) field += line[at++];
        }
        // A quoted "" still adds a field, which is how an entry with an empty name is written.
        fields.push_back(field);
    }
}

}  // namespace

bool ParseManifest(const std::string& text, std::vector<ManifestLine>& lines, std::string& error) {
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        // getline leaves the CR of a CRLF ending in place, and IsBlank does not skip it, so it
        // would become part of the last field.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') continue;
        const std::string where = "line " + std::to_string(number) + ": ";
        std::vector<std::string> f;
        std::string why;
        if (!Fields(line, f, why)) {
            error = where + why;
            return false;
        }
        if (f.size() != 2 && f.size() != 4) {
            error = where + "expected NAME SOURCE [LOOPSTART LOOPMODE], got " + std::to_string(f.size()) + " fields";
            return false;
        }
        ManifestLine entry{number, f[0], f[1], 0, 0};
        if (entry.name.size() > kMaxNameChars) {
            error = where + "name \"" + entry.name + "\" is longer than 35 characters";
            return false;
        }
        if (entry.name.find('\0') != std::string::npos) {
            error = where + "a name cannot hold a NUL byte";
            return false;
        }
        if (entry.source.empty() || entry.source.find('\0') != std::string::npos) {
            error = where + "SOURCE must name a file";
            return false;
        }
        // The size test must come first, since f[2] and f[3] exist only in the four-field form.
        if (f.size() == 4 && (!ParseU32(f[2], entry.loopStart) || !ParseU32(f[3], entry.loopMode))) {
            error = where + "LOOPSTART and LOOPMODE must be unsigned decimal numbers";
            return false;
        }
        lines.push_back(entry);
    }
    return true;
}

std::string QuoteManifestField(const std::string& field) {
    // Written bare, an empty field would vanish, a leading # could turn the line into a comment
    // and a leading quote would start a quoted field. A backslash further in may stay bare, as
    // escapes count only inside quotes.
    bool bare = !field.empty() && field[0] != '#' && field[0] != '"';
    for (unsigned char c : field) bare = bare && c > 0x20 && c < 0x7F;
    if (bare) return field;
    static const char kHex[] = "0123456789ABCDEF";
    std::string out = "\"";
    // Read as unsigned so that bytes from 0x80 up give valid kHex indexes: 0xE9 becomes \xE9
    // through indexes 14 and 9.
    for (unsigned char c : field) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c >= 0x20 && c < 0x7F) {
            out += char(c);
        } else {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out + "\"";
}
