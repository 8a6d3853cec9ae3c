// The sprite set's sheets and its tile operations: set-up, the well and its
// frame, pieces, outline, meter, time, grade, medals, key history, READY / GO.
// The clear effects, the title glow and the lock bar are in DrawGfxEffects.cpp.
#include "graphics/DrawGfx.h"

#include "graphics/BlockMarks.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "game/engine/Block.h"
#include "game/engine/Well.h"
#include "graphics/SheetLoader.h"
#include "resources/ArchiveBitmap.h"

namespace SDL_Stub {

namespace {

// Frame look (strip pair of the frame sheets) per well frame style.
constexpr int kFrameLookOfStyle[kFrameStyles] = {0, 0, 1, 0, 2, 3, 0, 2};
static_assert(sizeof(kFrameLookOfStyle) / sizeof(kFrameLookOfStyle[0]) == kFrameStyles,
              "one frame look per frame style");

// READY / GO animation frames stacked in the sheet.
// columns: destination y offset, height, source y (pixels)
constexpr ReadyGoFrame kReadyGoFrames[] = {
    {0, 4, 0},     {5, 5, 4},     {10, 6, 9},    {15, 7, 15},   {20, 8, 22},
    {24, 10, 30},  {30, 11, 40},  {35, 12, 51},  {40, 13, 63},  {45, 14, 76},
    {45, 15, 90},  {50, 14, 105}, {55, 13, 119}, {60, 12, 132}, {65, 11, 144},
    {70, 10, 155}, {75, 9, 165},  {80, 8, 174},  {85, 6, 182},  {90, 5, 188},
};
static_assert(sizeof(kReadyGoFrames) / sizeof(kReadyGoFrames[0]) == kReadyGoEntries,
              "the READY / GO sheet holds 20 animation frames");

constexpr int kTile = 8;
constexpr int kTileRowSettled = 5;      // y 40
constexpr int kTileRowLockFlash = 9;    // y 72, shade 255
constexpr int kTileRowJustPlaced = 11;  // y 88, negative cell timer
constexpr int kFrameStripHeight = 176;
constexpr int kFrameBottomY = 168;
constexpr int kGradeCount = 20;
constexpr int kGradeSlotHeight = 48;
constexpr int kGradeHeight = 24;
constexpr int kMedalSize = 16;
constexpr int kDividerSlice = 12;
constexpr int kReadyWidth = 110;
constexpr int kGoSourceX = 111;
constexpr int kGoWidth = 43;
constexpr int kReadyFirstCounter = 1;
constexpr int kGoFirstCounter = 52;
constexpr int kTimeGlyphs = 8;
constexpr int kTimeSeparator = 10;
// x offsets of the eight time glyphs: mm:ss:hh with 8-pixel separators
constexpr int kTimeGlyphOffset[kTimeGlyphs] = {0, 16, 32, 40, 56, 72, 80, 96};
// Minutes shown at most: the number sheet holds one digit per glyph.
constexpr int kTimeMaxFrames = 100 * 3600 - 1;  // 99:59:98

bool IsSmallGrade(int grade) { return (grade >= 0 && grade <= 8) || grade == 18; }

SDL_Rect MakeRect(int x, int y, int w, int h) {
    SDL_Rect r;
    r.x = Sint16(x);
    r.y = Sint16(y);
    r.w = Uint16(w);
    r.h = Uint16(h);
    return r;
}

bool FitsSint16(int v) { return v >= -32768 && v <= 32767; }

// Stretched drawing copies every source pixel; SDL refuses rectangles that
// leave either surface, and such a draw is skipped like any failed blit.
void StretchBlit(SDL_Surface* src, int sx, int sy, int sw, int sh, SDL_Surface* dst, int dx, int dy, int dw,
                 int dh) {
    if (src == nullptr || dst == nullptr || sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return;
    if (!FitsSint16(dx) || !FitsSint16(dy)) return;
    SDL_Rect s = MakeRect(sx, sy, sw, sh);
    SDL_Rect d = MakeRect(dx, dy, dw, dh);
    SDL_SoftStretch(src, &s, dst, &d);
}

void KeySheet(SDL_Surface* sheet, Uint32 key) {
    if (sheet != nullptr) SDL_SetColorKey(sheet, SDL_SRCCOLORKEY, key);
}

}  // namespace

CDrawGfx::CDrawGfx()
    : target(nullptr),
      blockSheet(nullptr),
      frameHSheet(nullptr),
      frameVSheet(nullptr),
      barSheet(nullptr),
      numberSheet(nullptr),
      gradeSheet(nullptr),
      gradeCopy(nullptr),
      keypadSheet(nullptr),
      medalSheet(nullptr),
      medalCopy(nullptr),
      titleSheet(nullptr),
      readyGoSheet(nullptr),
      dustTable(nullptr),
      ownsSheets(false) {}

CDrawGfx::~CDrawGfx() {
    ReleaseOwned();
}

void CDrawGfx::ReleaseOwned() {
    if (gradeCopy != nullptr) SDL_FreeSurface(gradeCopy);
    if (medalCopy != nullptr) SDL_FreeSurface(medalCopy);
    if (markedBlockSheet != nullptr) SDL_FreeSurface(markedBlockSheet);
    gradeCopy = nullptr;
    medalCopy = nullptr;
    markedBlockSheet = nullptr;
    delete[] dustTable;
    dustTable = nullptr;
    if (ownsSheets) {
        // The grade sheet was already released once copied.
        for (SDL_Surface* s : {blockSheet, frameHSheet, frameVSheet, barSheet, numberSheet, keypadSheet, medalSheet,
                               titleSheet, readyGoSheet}) {
            if (s != nullptr) SDL_FreeSurface(s);
        }
        blockSheet = frameHSheet = frameVSheet = barSheet = numberSheet = nullptr;
        keypadSheet = medalSheet = titleSheet = readyGoSheet = nullptr;
        gradeSheet = nullptr;
        ownsSheets = false;
    }
}

void CDrawGfx::SetSheets(SDL_Surface* number, SDL_Surface* medal, SDL_Surface* grade, SDL_Surface* keypad,
                         SDL_Surface* frameV, SDL_Surface* frameH, SDL_Surface* bar, SDL_Surface* block,
                         SDL_Surface* title, const uint8_t* dust, SDL_Surface* readyGo, uint32_t dustSizeBytes) {
    ReleaseOwned();
    numberSheet = number;
    keypadSheet = keypad;
    frameVSheet = frameV;
    frameHSheet = frameH;
    barSheet = bar;
    blockSheet = block;
    titleSheet = title;
    gradeSheet = grade;
    medalSheet = nullptr;
    readyGoSheet = nullptr;

    KeySheet(numberSheet, 0);
    if (medal != nullptr) {
        medalSheet = medal;
        medalCopy = MakeMedalCopy(medal);
    }
    KeySheet(keypadSheet, 255);
    KeySheet(frameVSheet, 255);
    KeySheet(frameHSheet, 255);
    KeySheet(barSheet, 0);
    KeySheet(blockSheet, 0);
    KeySheet(titleSheet, 0);
    if (blockMarks) markedBlockSheet = MakeMarkedBlockSheet(blockSheet);
    if (grade != nullptr) {
        gradeCopy = MakeGradeCopy(grade);
        // Only the copy is drawn from; the pointer stays set and is only ever
        // tested for null: it says whether the game has grade emblems.
        SDL_FreeSurface(grade);
    }
    if (readyGo != nullptr) {
        readyGoSheet = readyGo;
        KeySheet(readyGoSheet, 0);
    }

    // A short or absent ETC_DUST leaves the missing pixels with a y offset
    // that hides them, so the effect never reads past the entry.
    dustTable = new int8_t[kDustTableBytes];
    for (int i = 0; i < kDustTableBytes; i += 2) {
        dustTable[i] = 0;
        dustTable[i + 1] = INT8_MIN;
    }
    if (dust != nullptr) {
        memcpy(dustTable, dust, std::min<uint32_t>(dustSizeBytes, kDustTableBytes));
    }
}

void CDrawGfx::SetupFromArchive(SDL_Surface* frameSurface, SpriteEntryLookup lookup) {
    target = frameSurface;
    SDL_Surface* number = LoadSheet(lookup, "BMP_NUMBER");
    SDL_Surface* medal = LoadSheet(lookup, "BMP_MEDAL");
    SDL_Surface* grade = LoadSheet(lookup, "BMP_M");
    SDL_Surface* keypad = LoadSheet(lookup, "BMP_KEYPAD");
    SDL_Surface* frameV = LoadSheet(lookup, "BMP_FRAME_V");
    SDL_Surface* frameH = LoadSheet(lookup, "BMP_FRAME_H");
    SDL_Surface* bar = LoadSheet(lookup, "BMP_BAR");
    SDL_Surface* block = LoadSheet(lookup, "BMP_BLOCK");
    SDL_Surface* title = LoadSheet(lookup, "BMP_TITLE");
    uint32_t dustSize = 0;
    const uint8_t* dust = FindSheetEntry(lookup, "ETC_DUST", &dustSize);
    SDL_Surface* readyGo = LoadSheet(lookup, "BMP_READYGO");
    SetSheets(number, medal, grade, keypad, frameV, frameH, bar, block, title, dust, readyGo, dustSize);
    ownsSheets = true;
}

int CDrawGfx::FrameLookOf(int frameStyle) {
    // Styles beyond the table (the rules use 0..5) get the plain look 0.
    if (frameStyle < 0 || frameStyle >= kFrameStyles) return 0;
    return kFrameLookOfStyle[frameStyle];
}

namespace {

// READY and GO run the same animation, GO starting at counter 52: the first
// 11 frames grow in (entries 0..10), entry 10 holds for 31 counters, then the
// animation resumes at entry 12 and runs out at the end of the table.
int AnimationEntryOf(int counter, int firstCounter) {
    if (counter < firstCounter) return -1;
    const int n = counter - firstCounter;
    int entry;
    if (n <= 10) {
        entry = n;
    } else if (n <= 41) {
        entry = 10;
    } else {
        entry = n - 30;
    }
    // Past the last frame (READY from counter 51, GO from 102) nothing shows.
    return entry < kReadyGoEntries ? entry : -1;
}

}  // namespace

int CDrawGfx::ReadyEntryOf(int counter) {
    return AnimationEntryOf(counter, kReadyFirstCounter);
}

int CDrawGfx::GoEntryOf(int counter) {
    return AnimationEntryOf(counter, kGoFirstCounter);
}

const ReadyGoFrame& CDrawGfx::ReadyGoFrameAt(int entry) {
    return kReadyGoFrames[std::clamp(entry, 0, kReadyGoEntries - 1)];
}

void CDrawGfx::BlitTile(SDL_Surface* sheet, int sx, int sy, int w, int h, int dx, int dy) {
    if (sheet == nullptr || target == nullptr || w <= 0 || h <= 0) return;
    if (!FitsSint16(sx) || !FitsSint16(sy) || !FitsSint16(dx) || !FitsSint16(dy)) return;
    SDL_Rect src = MakeRect(sx, sy, w, h);
    SDL_Rect dst = MakeRect(dx, dy, 0, 0);
    SDL_UpperBlit(sheet, &src, target, &dst);
}

void CDrawGfx::DrawWell(int x, int y, const Game::CWell& well) {
    const int w = std::min<int>(well.width, Game::kWellMaxWidth);
    const int h = std::min<int>(well.height, Game::kWellMaxHeight);
    for (int r = 1; r <= h - 2; ++r) {
        for (int c = 1; c <= w - 2; ++c) {
            const int v = well.cells[r][c];
            if (v == Game::kCellEmpty) continue;
            const int t = well.cellTimers[r][c];
            if (t == Game::kTimerHidden && well.revealAll == 0) continue;
            const int row = t < 0 ? kTileRowJustPlaced : kTileRowSettled;
            BlitTile(BlockTiles(), (v - 2) * kTile, row * kTile, kTile, kTile, x + kTile * c, y + kTile * r);
        }
    }
    const int look = FrameLookOf(well.frameStyle);
    BlitTile(frameVSheet, 16 * look, 0, kTile, kFrameStripHeight, x, y);
    BlitTile(frameVSheet, 16 * look + 8, 0, kTile, kFrameStripHeight, x + kTile * (w - 1), y);
    BlitTile(frameHSheet, 0, 16 * look, kTile * (w - 2), kTile, x + kTile, y);
    BlitTile(frameHSheet, 0, 16 * look + 8, kTile * (w - 2), kTile, x + kTile, y + kFrameBottomY);
}

void CDrawGfx::DrawPiece(int x, int y, const Game::BlockState& state) {
    if (state.type < 0 || state.visible == 0) return;
    const int row = state.shade == Game::kShadeLockFlash ? kTileRowLockFlash : state.shade / 6 + 1;
    for (int i = 0; i < 4; ++i) {
        const int v = Game::CBlock::CellOf(i, state.rotation, state.type);
        BlitTile(BlockTiles(), kTile * state.type, kTile * row, kTile, kTile, x + kTile * (state.x + (v & 3)),
                 y + kTile * (state.y + (v >> 2)));
    }
}

void CDrawGfx::SetBlockMarks(bool on) {
    blockMarks = on;
    if (on && markedBlockSheet == nullptr) markedBlockSheet = MakeMarkedBlockSheet(blockSheet);
}

void CDrawGfx::DarkenRect(int x, int y, int w, int h) {
    if (target == nullptr || target->format->BytesPerPixel != 2) return;
    const int x0 = std::max(0, x), y0 = std::max(0, y);
    const int x1 = std::min(target->w, x + w), y1 = std::min(target->h, y + h);
    if (x0 >= x1 || y0 >= y1) return;
    if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) return;
    HalvePixels(target, x0, y0, x1, y1);
    if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
}

void CDrawGfx::HalvePixels(SDL_Surface* surface, int x0, int y0, int x1, int y1) {
    // Each 5-6-5 field shifted right by one; the mask drops the bit each field gets
    // from the one above it.
    constexpr uint16_t kHalfMask = 0x7BEF;
    for (int row = y0; row < y1; ++row) {
        uint16_t* p = reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(surface->pixels) + row * surface->pitch);
        for (int col = x0; col < x1; ++col) p[col] = uint16_t((p[col] >> 1) & kHalfMask);
    }
}

void CDrawGfx::DrawNextPiece(int x, int y, int type) {
    if (type < 0) return;
    for (int i = 0; i < 4; ++i) {
        const int v = Game::CBlock::CellOf(i, 0, type);
        BlitTile(BlockTiles(), kTile * type, 0, kTile, kTile, x + 32 + kTile * (v & 3), y - 28 + kTile * (v >> 2));
    }
}

void CDrawGfx::DrawOutline(int x, int y, const Game::CWell& well) {
    if (well.outlined == 0) return;
    const int w = std::min<int>(well.width, Game::kWellMaxWidth);
    // Rows 1..20 are the visible rows; their neighbours 0..21 are all in storage.
    for (int r = 1; r <= 20; ++r) {
        for (int c = 1; c <= w - 2; ++c) {
            if (well.cells[r][c] < 2 || well.cellTimers[r][c] >= Game::kTimerHidden) continue;
            const int px = x + kTile * c;
            const int py = y + kTile * r;
            if (well.cells[r - 1][c] == 0) BlitTile(blockSheet, 64, 8, 8, 1, px, py);
            if (well.cells[r + 1][c] == 0) BlitTile(blockSheet, 64, 8, 8, 1, px, py + 7);
            if (well.cells[r][c - 1] == 0) BlitTile(blockSheet, 64, 8, 1, 8, px, py);
            if (well.cells[r][c + 1] == 0) BlitTile(blockSheet, 64, 8, 1, 8, px + 7, py);
        }
    }
}

void CDrawGfx::DrawGravityMeter(int x, int y, int gravity, bool full) {
    if (barSheet == nullptr || target == nullptr) return;
    const int g = gravity % 1280;
    int sx = 0;
    int sy = 3;
    if (!full) {
        sy = 0;
        sx = g <= 64 ? 48 - g * 24 / 64 : 24 - g * 96 / 1280;
    }
    if (!FitsSint16(x) || !FitsSint16(y) || !FitsSint16(sx)) return;
    SDL_Rect src = MakeRect(sx, sy, 24, 3);
    SDL_Rect dst = MakeRect(x, y, 0, 0);
    SDL_UpperBlit(barSheet, &src, target, &dst);
    // The cover lands where SDL left the clipped bar, so a bar cut on the left
    // carries its cover to the right with it.
    SDL_Rect cover = MakeRect(48, 3, 24, 3);
    SDL_UpperBlit(barSheet, &cover, target, &dst);
}

void CDrawGfx::DrawTime(int x, int y, int frames, uint8_t colourRow) {
    // The number sheet has one digit per glyph: times from 100 minutes on show
    // 99:59:98 and a negative time shows 00:00:00.
    frames = std::clamp(frames, 0, kTimeMaxFrames);
    const int minutes = frames / 3600;
    const int seconds = (frames / 60) % 60;
    const int hundredths = ((frames % 60) * 100) / 60;
    const int glyphs[kTimeGlyphs] = {minutes / 10,    minutes % 10,   kTimeSeparator, seconds / 10,
                                     seconds % 10,    kTimeSeparator, hundredths / 10, hundredths % 10};
    for (int i = 0; i < kTimeGlyphs; ++i) {
        const int width = glyphs[i] == kTimeSeparator ? 8 : 16;
        BlitTile(numberSheet, 16 * glyphs[i], 16 * colourRow, width, 16, x - 16 + kTimeGlyphOffset[i], y);
    }
}

void CDrawGfx::DrawGrade(int x, int y, bool blink, int grade, int zoom) {
    if (gradeSheet == nullptr || gradeCopy == nullptr) return;
    // Grades outside 0..19 have no emblem in the copy.
    if (grade < 0 || grade >= kGradeCount) return;
    const bool small = IsSmallGrade(grade);
    const int sourceWidth = small ? 32 : 40;
    const int baseWidth = small ? 28 : 40;
    const int sy = kGradeSlotHeight * grade + kGradeHeight * (blink ? 1 : 0);
    int width = baseWidth;
    int height = kGradeHeight;
    if (zoom < 128) {
        width = baseWidth + baseWidth * zoom / 100;
        height = kGradeHeight + kGradeHeight * zoom / 100;
    }
    const int dx = x - width / 2;
    const int dy = y - height / 2;
    if (zoom < 1) {
        BlitTile(gradeCopy, 0, sy, sourceWidth, kGradeHeight, dx, dy);
    } else {
        StretchBlit(gradeCopy, 0, sy, sourceWidth, kGradeHeight, target, dx, dy, width, height);
    }
}

void CDrawGfx::DrawMedal(int x, int y, int kind, int level, int zoom) {
    if (medalCopy == nullptr || level < 1 || level > 3 || kind < 0 || kind > 6) return;
    const int size = zoom >= 50 ? kMedalSize : zoom * 16 / 25 + kMedalSize;
    const int cx = x + kMedalSize * (kind % 2);
    const int cy = y + kMedalSize * (kind / 2);
    const int dx = cx - size / 2;
    const int dy = cy - size / 2;
    const int sx = kMedalSize * kind;
    const int sy = kMedalSize * (level - 1);
    if (zoom > 0) {
        StretchBlit(medalCopy, sx, sy, kMedalSize, kMedalSize, target, dx, dy, size, size);
    } else {
        BlitTile(medalCopy, sx, sy, kMedalSize, kMedalSize, dx, dy);
    }
}

void CDrawGfx::DrawDividerA(int x, int y, int length) {
    for (int o = 0; o < length; o += kDividerSlice) BlitTile(barSheet, 0, 1, kDividerSlice, 1, x + o, y);
}

void CDrawGfx::DrawDividerB(int x, int y, int length) {
    for (int o = 0; o < length; o += kDividerSlice) BlitTile(barSheet, 24, 1, kDividerSlice, 1, x + o, y);
}

void CDrawGfx::DrawKeyHistory(int x, int y, const uint8_t* cells) {
    if (cells == nullptr) return;
    for (int i = 0; i < 8; ++i) {
        for (int j = 0; j < 8; ++j) {
            const int v = cells[8 * i + j];
            // Icon 0 would be the 8 pixels left of the sheet: nothing shows.
            BlitTile(keypadSheet, kTile * (v - 1), 0, kTile, kTile, x + kTile * j, y + kTile * i);
        }
    }
}

void CDrawGfx::DrawReadyGoEntry(int x, int y, int entry, int sourceX, int width) {
    const ReadyGoFrame& f = kReadyGoFrames[entry];
    BlitTile(readyGoSheet, sourceX, f.sourceY, width, f.height, x, y + f.destYOffset);
}

int CDrawGfx::DrawReady(int x, int y, int counter) {
    if (readyGoSheet == nullptr) return 0;
    const int entry = ReadyEntryOf(counter);
    if (entry < 0) return 0;
    DrawReadyGoEntry(x, y, entry, 0, kReadyWidth);
    return 1;
}

int CDrawGfx::DrawGo(int x, int y, int counter) {
    if (readyGoSheet == nullptr) return 0;
    const int entry = GoEntryOf(counter);
    if (entry < 0) return 0;
    DrawReadyGoEntry(x, y, entry, kGoSourceX, kGoWidth);
    return 1;
}

bool CDrawGfx::HasReadyGo() const {
    return readyGoSheet != nullptr;
}

}  // namespace SDL_Stub
