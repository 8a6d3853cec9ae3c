// The end-roll credits: 128 lines of the ETC_ENDROLL text, drawn through a
// 21-line window that scrolls up one pixel every 4 frames.
#pragma once

#include <cstddef>
#include <cstdint>

#include "graphics/IEndRoll.h"

class IFontDraw;

namespace SDL_Stub {

constexpr int kRollSlotCount = 128;
constexpr int kRollSlotBytes = 16;             // colour byte, text, NUL
constexpr int kRollMaxTextChars = kRollSlotBytes - 2;
constexpr int kRollWindowRows = 21;
constexpr int kRollFramesPerPixel = 4;
constexpr int kRollLineHeightPixels = 8;
constexpr int kRollCentreOffsetPixels = 48;    // half a play field

class CDrawRoll : public Stub::IEndRoll {
public:
    CDrawRoll();
    ~CDrawRoll() override;
    CDrawRoll(const CDrawRoll&) = delete;
    CDrawRoll& operator=(const CDrawRoll&) = delete;

    // The font the credits are drawn with (font 1); not owned.
    void SetFont(IFontDraw* rollFont) { font = rollFont; }

    // Fills the 128 slots from the credit text of lengthBytes bytes (null: all
    // empty). Never reads past the text nor writes past a slot.
    void Load(const char* text, size_t lengthBytes);

    // Start-up as the shell does it: font 1, then the text of ETC_ENDROLL
    // (a missing entry leaves every line empty). lookup null means the archive.
    using EntryLookup = const uint8_t* (*)(const char* name, uint32_t* sizeBytes);
    void SetupFromArchive(IFontDraw* font1, EntryLookup lookup = nullptr);

    void Draw(int x, int y, int timer) override;

    // Slot s: colour byte and text (empty text for an empty slot or before Load).
    int LineColour(int slot) const;
    const char* LineText(int slot) const;

    IFontDraw* font;
    char* lines;   // 128 slots of 16 bytes: colour, text, NUL; null before Load
};

}  // namespace SDL_Stub
