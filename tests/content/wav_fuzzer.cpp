// Feeds arbitrary bytes to the WAV reader that takes in the speech engine's output.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "tools/content/Sounds.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> file(data, data + size);
    std::vector<float> samples;
    int rate = 0;
    Content::ReadWav(file, samples, rate);
    return 0;
}
