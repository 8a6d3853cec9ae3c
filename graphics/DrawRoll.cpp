// The end-roll credits: parsing ETC_ENDROLL into 128 fixed slots and drawing
// the 21-line window for the roll timer.
#include "graphics/DrawRoll.h"

#include <cstring>

#include "graphics/BackGround.h"
#include "graphics/IFontDraw.h"

namespace SDL_Stub {

namespace {

constexpr int kRollBufferBytes = kRollSlotCount * kRollSlotBytes;
static_assert(kRollBufferBytes == 2048, "128 slots of 16 bytes");
// Line 0 enters at the window's bottom row: 22 rows of lead-in before it.
constexpr int kRollLeadInLines = 22;
constexpr int kRollTopMarginPixels = 10;

bool IsLineEnd(char c)
{
    // The credits end their lines with a carriage return; a bare line feed
    // (a text saved with Unix line ends) is taken as a line end as well.
    return c == '\r' || c == '\n';
}

}  // namespace

CDrawRoll::CDrawRoll() : font(nullptr), lines(nullptr) {}

CDrawRoll::~CDrawRoll()
{
    delete[] lines;
}

void CDrawRoll::Load(const char* text, size_t lengthBytes)
{
    if (lines == nullptr) {
        lines = new char[kRollBufferBytes];
    }
    std::memset(lines, 0, kRollBufferBytes);
    if (text == nullptr) {
        return;
    }
    size_t p = 0;
    for (int s = 0; s < kRollSlotCount; ++s) {
        // The end of the entry and the '@' line both leave this and every later slot empty.
        if (p >= lengthBytes || text[p] == '@') {
            break;
        }
        char* slot = lines + s * kRollSlotBytes;
        size_t end = p;
        while (end < lengthBytes && !IsLineEnd(text[end])) {
            ++end;
        }
        int colour = 0;
        for (size_t q = p; q < end && text[q] >= '0' && text[q] <= '9'; ++q) {
            colour = colour * 10 + (text[q] - '0');
            if (colour > 255) {
                colour = 255;   // the slot keeps one byte; no sheet has that many rows anyway
            }
        }
        slot[0] = static_cast<char>(colour);
        // The text starts after the colour digit and its separator; a line too
        // short to have them has no text rather than eating the next line.
        size_t from = p + 2 < end ? p + 2 : end;
        int copied = 0;
        while (from < end && copied < kRollMaxTextChars) {
            slot[1 + copied++] = text[from++];
        }
        slot[1 + copied] = '\0';
        p = end;
        while (p < lengthBytes && IsLineEnd(text[p])) {
            ++p;
        }
    }
}

void CDrawRoll::SetupFromArchive(IFontDraw* font1, EntryLookup lookup)
{
    SetFont(font1);
    uint32_t sizeBytes = 0;
    const uint8_t* data = (lookup != nullptr ? lookup : ArchiveEntryLookup)("ETC_ENDROLL", &sizeBytes);
    Load(reinterpret_cast<const char*>(data), data != nullptr ? sizeBytes : 0);
}

int CDrawRoll::LineColour(int slot) const
{
    if (lines == nullptr || slot < 0 || slot >= kRollSlotCount) {
        return 0;
    }
    return static_cast<unsigned char>(lines[slot * kRollSlotBytes]);
}

const char* CDrawRoll::LineText(int slot) const
{
    if (lines == nullptr || slot < 0 || slot >= kRollSlotCount) {
        return "";
    }
    return lines + slot * kRollSlotBytes + 1;
}

// The window scrolls one pixel every 4 frames, so a line moves one 8-pixel row
// every 32 frames; line 0 appears in the bottom row once the timer reaches 64.
void CDrawRoll::Draw(int x, int y, int timer)
{
    if (font == nullptr || lines == nullptr) {
        return;
    }
    const int scrollPixels = timer / kRollFramesPerPixel;
    const int first = scrollPixels / kRollLineHeightPixels - kRollLeadInLines;
    const int shift = scrollPixels % kRollLineHeightPixels;
    for (int r = 0; r < kRollWindowRows; ++r) {
        const int line = first + r;
        if (line < 0 || line >= kRollSlotCount) {
            continue;
        }
        const char* text = LineText(line);
        if (text[0] == '\0') {
            continue;
        }
        // Centred on the middle of the field as DrawTextCenteredF with "%s"
        // would: a slot's text is at most 14 characters, so no formatting is needed.
        const int left = x + kRollCentreOffsetPixels - font->TextWidth(text) / 2;
        font->DrawText(left, y + kRollLineHeightPixels * r + kRollTopMarginPixels - shift, LineColour(line), text);
    }
}

}  // namespace SDL_Stub
