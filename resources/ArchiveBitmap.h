// Images from the archive: a BMP_ entry's zlib-packed BMP file made into an SDL
// surface, and the fixed-size 16-bit copies that stretched drawing needs.
#pragma once

#include <cstddef>
#include <cstdint>

struct SDL_Surface;

constexpr int kMedalCopyWidth = 96;
constexpr int kMedalCopyHeight = 48;
constexpr int kGradeCopyWidth = 40;
constexpr int kGradeCopyHeight = 960;
constexpr uint32_t kArchiveBitmapHeaderBytes = 8;  // u32 LE inflated size, u32 LE packed size
// No sheet of the game comes near this: a larger claimed size is a damaged
// header, and the inflate gets only this much room.
constexpr uint32_t kArchiveBitmapMaxInflatedBytes = 16u << 20;

// Inflates blob (u32 LE inflated size S, u32 LE compressed size C, C bytes of
// zlib stream holding a BMP file) and loads the BMP. Null for a null blob, a
// failed inflate ("uncompress failed.\n" on standard error) or an unreadable
// BMP. The caller owns the surface. A blob that is the data of an entry of the
// opened archive is bounded by that entry's size, as the checked form does;
// any other blob is trusted to hold its C bytes.
SDL_Surface* LoadArchiveBitmap(const uint8_t* blob);

// As LoadArchiveBitmap, but bounded by the entry's size: null (no message) for
// a blob shorter than its header; a C that runs past blobSizeBytes inflates
// only the entry's bytes, so it loads when the stream ends inside the entry
// and fails with the message when the stream is cut.
SDL_Surface* LoadArchiveBitmapChecked(const uint8_t* blob, size_t blobSizeBytes);

// A new width x height 16-bit RGB565 software surface holding sheet blitted
// once at the origin with colour key 0 set on sheet (keyed pixels stay black,
// a larger sheet is cut), then keyed 0 itself. Null when sheet is null or the
// surface cannot be made.
SDL_Surface* MakeKeyedCopy16(SDL_Surface* sheet, int width, int height);

// The two copies the sprite set makes: 96 x 48 of BMP_MEDAL, 40 x 960 of BMP_M.
inline SDL_Surface* MakeMedalCopy(SDL_Surface* medalSheet) {
    return MakeKeyedCopy16(medalSheet, kMedalCopyWidth, kMedalCopyHeight);
}
inline SDL_Surface* MakeGradeCopy(SDL_Surface* gradeSheet) {
    return MakeKeyedCopy16(gradeSheet, kGradeCopyWidth, kGradeCopyHeight);
}
