// Start-up of the three fonts from the archive, with the fallback sheets.
#include <SDL.h>

#include "graphics/FontDraw.h"
#include "graphics/SheetLoader.h"

void SetupFontsFromArchive(SDL_FontDraw& font1, SDL_FontDraw& font2, SDL_FontDraw& font3,
                           SDL_Surface* frameSurface, FontEntryLookup lookup) {
    // Font 1, the small font: 6 colour rows of 6 x 6 cells.
    font1.Setup(LoadSheet(lookup, "BMP_FONT1"), 6, 6, 6, kFontWidthCell);
    font1.target = frameSurface;

    // Font 2, the large font: fixed 16-pixel cells, or table W from the
    // fallback sheet; either way the space is narrow.
    if (FindSheetEntry(lookup, "BMP_FONT5", nullptr) != nullptr) {
        font2.Setup(LoadSheet(lookup, "BMP_FONT5"), 2, 16, 16, kFontWidthCell);
    } else {
        font2.Setup(LoadSheet(lookup, "BMP_FONT6"), 2, 16, 16, kFontWidthWide);
    }
    font2.target = frameSurface;
    font2.SetNarrowSpace(1);

    // Font 3, the large proportional font: table P, or table Q with the
    // fallback sheet.
    if (FindSheetEntry(lookup, "BMP_FONT01", nullptr) != nullptr) {
        font3.Setup(LoadSheet(lookup, "BMP_FONT01"), 2, 16, 16, kFontWidthProportional);
    } else {
        font3.Setup(LoadSheet(lookup, "BMP_FONT7"), 2, 16, 16, kFontWidthNarrowDigits);
    }
    font3.target = frameSurface;
}
