// Fuzzes the packer's manifest parser with arbitrary text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/pack/PackManifest.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<ManifestLine> lines;
    std::string error;
    const bool ok = ParseManifest(std::string(reinterpret_cast<const char*>(data), size), lines, error);
    for (const ManifestLine& line : lines) {
        if (line.name.empty() || line.name.size() > 35 || line.source.empty()) __builtin_trap();
    }
    if (!ok && error.empty()) __builtin_trap();
    return 0;
}
