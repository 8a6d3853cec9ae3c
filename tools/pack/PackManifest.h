// The packer's manifest: one entry a line, "NAME SOURCE [LOOPSTART LOOPMODE]" separated
// by blanks; blank lines and lines whose first non-blank character is "#" are skipped.
// A field that holds blanks, a leading "#" or any byte that is not printable ASCII is
// written in double quotes, with \" for a quote, \\ for a backslash and \xHH for any
// byte, so every name an archive can hold has a manifest line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ManifestLine {
    int lineNumber;       // 1-based, for messages
    std::string name;     // archive entry name (0 to 35 bytes, no NUL)
    std::string source;   // file, relative to the manifest's folder unless absolute
    uint32_t loopStart;   // 0 when the line gives only NAME and SOURCE
    uint32_t loopMode;
};

// Parses manifest text. On the first bad line returns false with error set to
// "line N: what is wrong".
bool ParseManifest(const std::string& text, std::vector<ManifestLine>& lines, std::string& error);

// The field as a manifest writes it: bare when it reads back as itself, else quoted.
std::string QuoteManifestField(const std::string& field);
