// A small PNG writer on zlib for screenshots and previews: 8-bit RGB rows in,
// one IDAT chunk out. The surface helper reads any SDL pixel format.
#pragma once

#include <cstdint>
#include <vector>

struct SDL_Surface;

// Encodes width x height pixels of RGB888 (rows top-down, strideBytes apart)
// as a PNG file image. Empty on bad sizes or a zlib failure.
std::vector<uint8_t> EncodePngRgb888(const uint8_t* rgb, int width, int height, int strideBytes);

// Writes the encoded image to path; false on bad sizes or an I/O failure.
bool WritePngRgb888(const char* path, const uint8_t* rgb, int width, int height, int strideBytes);

// Writes RGB565 pixels (rows pitchBytes apart) as PNG, each field widened by
// repeating its top bits so white stays 255.
bool WritePngRgb565(const char* path, const uint16_t* pixels, int width, int height, int pitchBytes);

// Writes a whole SDL surface of any format as PNG (locks it while reading).
bool WriteSurfacePng(const char* path, SDL_Surface* surface);
