// What the ffmpeg process layer of every system shares.
#include "render/FfmpegProcess.h"

std::string FirstLineOf(const std::string& said) {
    std::string line = said.substr(0, said.find('\n'));
    while (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}
