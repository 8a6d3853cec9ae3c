// Fuzzes the packer's manifest parser with arbitrary text, and its quoting: every
// line it accepts, written back as extract writes it, must read back the same.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/pack/PackManifest.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<ManifestLine> lines;
    std::string error;
    const bool ok = ParseManifest(std::string(reinterpret_cast<const char*>(data), size), lines, error);
    if (!ok && error.empty()) __builtin_trap();
    std::string written;
    for (const ManifestLine& line : lines) {
        if (line.name.size() > 35 || line.source.empty()) __builtin_trap();
        written += QuoteManifestField(line.name) + " " + QuoteManifestField(line.source) + " " +
                   std::to_string(line.loopStart) + " " + std::to_string(line.loopMode) + "\n";
    }
    std::vector<ManifestLine> again;
    if (!ParseManifest(written, again, error) || again.size() != lines.size()) __builtin_trap();
    for (size_t i = 0; i < lines.size(); ++i) {
        if (again[i].name != lines[i].name || again[i].source != lines[i].source ||
            again[i].loopStart != lines[i].loopStart || again[i].loopMode != lines[i].loopMode)
            __builtin_trap();
    }
    return 0;
}
