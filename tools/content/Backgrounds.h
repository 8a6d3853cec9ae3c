// The ten animated backgrounds, one per level section, from a still night sea to a
// roaring vortex; each a loop of 32 frames, stored as 64 JPEG half pictures.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/content/Image.h"

namespace Content {

constexpr int kPictures = 10;
constexpr int kLoopFrames = 32;
constexpr int kScreenW = 320, kScreenH = 240;

// Frame f (any integer; the loop repeats every 32) of picture k (0..9).
CImage RenderBackground(int picture, int frame);

// Baseline JPEG of rows y0..y0+h-1 of a picture (libjpeg, fixed quality).
std::vector<uint8_t> EncodeJpeg(const CImage& img, int y0, int h);

}  // namespace Content
