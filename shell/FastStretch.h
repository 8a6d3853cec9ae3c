// FastStretch: the present step's stretch of the 320 x 240 picture to the window, a quick
// path for whole-number scale factors that lays down exactly SDL_SoftStretch's pixels.
#pragma once

#include <SDL.h>

#include <vector>

// Same contract as SDL_SoftStretch(src, srcRect, dst, dstRect): 0 on success, -1 with
// the SDL error set. The quick path runs only for 16-bit surfaces that need no locking,
// both rectangles given and inside their surfaces, and the same whole-number factor
// from 2 to 8 across and down; everything else goes to SDL_SoftStretch itself, so its
// checks and messages stay the ones the caller reports.
int FastStretch(SDL_Surface* src, SDL_Rect* srcRect, SDL_Surface* dst, SDL_Rect* dstRect);

// Whether FastStretch takes its own path for these arguments (for tests and benchmarks).
bool FastStretchApplies(const SDL_Surface* src, const SDL_Rect* srcRect, const SDL_Surface* dst,
                        const SDL_Rect* dstRect);

// For each of targetCount target pixels (or rows), the source index SDL_SoftStretch
// reads when it stretches sourceCount pixels (or rows) over targetCount.
void StretchSourceIndices(int sourceCount, int targetCount, std::vector<int>& out);
