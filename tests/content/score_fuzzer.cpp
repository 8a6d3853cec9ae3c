// Feeds arbitrary text to the score renderer: it must reject or render, within its
// limits, without reading or writing out of bounds.
#include <cstddef>
#include <cstdint>
#include <string>

#include "tools/content/Score.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    const std::string score(reinterpret_cast<const char*>(data), size);
    Content::RenderedMusic music;
    std::string error;
    // Two seconds at most, so every input renders quickly.
    Content::RenderScore(score, music, error, 2 * Content::kSampleRate);
    return 0;
}
