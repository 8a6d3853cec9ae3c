// The present step's one pass over the screen for a display that is not 16 bits: each
// pixel of the 320 x 240 RGB565 picture is looked up once in a table of the display's
// own pixels and written over the stretch's whole rectangle.
#pragma once

#include <cstdint>
#include <vector>

// Where each target column and row of a stretch reads from (SDL_SoftStretch's
// stepping, so a whole-number factor and an uneven one alike show the pixels SDL's
// stretch shows).
struct StretchMap {
    int sourceWidth = 0, sourceHeight = 0, targetWidth = 0, targetHeight = 0;
    std::vector<int> columns;  // source column of each target column
    std::vector<int> rows;     // source row of each target row
    // The columns as runs: source column and how many target columns in a row show it
    // (3 or 4 at a factor of 3), so a row takes one look-up per source pixel.
    struct Run {
        int sourceColumn;
        int length;
    };
    std::vector<Run> columnRuns;
};
StretchMap MakeStretchMap(int sourceWidth, int sourceHeight, int targetWidth, int targetHeight);

// Writes the stretched, converted picture: target row y is source row rows[y] with
// each pixel p turned into lookup[p] and written bytesPerPixel (2, 3 or 4) bytes wide
// in the machine's byte order, as SDL stores such pixels. A target row that shows the
// same source row as the one above is copied from it.
void ConvertStretch(const uint16_t* source, int sourcePitchBytes, const StretchMap& map, const uint32_t* lookup,
                    int bytesPerPixel, uint8_t* target, int targetPitchBytes);
