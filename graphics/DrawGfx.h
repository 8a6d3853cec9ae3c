// The sprite set: Stub::IGraphics drawn with SDL blits from the archive's sprite
// sheets onto the 16-bit frame surface, plus the sheet tables it reads.
#pragma once

#include <cstdint>

#include "graphics/IGraphics.h"

struct SDL_Surface;

namespace SDL_Stub {

constexpr int kDustTableBytes = 65536;  // 16 variants x 32 steps x 64 pixels x 2
constexpr int kDustVariants = 16;
constexpr int kDustSteps = 32;
constexpr int kDustHiddenBelowY = -23;  // a dust y offset below this is not drawn
constexpr int kReadyGoEntries = 20;
constexpr int kFrameStyles = 8;

// One animation frame of the READY / GO sheet: where it lands and where it is cut.
struct ReadyGoFrame {
    int destYOffset;
    int height;
    int sourceY;
};

// Looks up an archive entry: its data and size in bytes, or null when absent.
using SpriteEntryLookup = const uint8_t* (*)(const char* name, uint32_t* sizeBytes);

class CDrawGfx : public Stub::IGraphics {
public:
    CDrawGfx();
    ~CDrawGfx() override;
    CDrawGfx(const CDrawGfx&) = delete;
    CDrawGfx& operator=(const CDrawGfx&) = delete;

    // Stores the sheets, sets their colour keys, makes the 16-bit medal and
    // grade copies (the loaded grade sheet is freed) and copies the dust table.
    // medal, grade and readyGo may be null. dustSizeBytes is the size of the
    // ETC_DUST entry: a shorter or absent table leaves the missing pixels undrawn.
    // Call once, at start-up.
    void SetSheets(SDL_Surface* number, SDL_Surface* medal, SDL_Surface* grade, SDL_Surface* keypad,
                   SDL_Surface* frameV, SDL_Surface* frameH, SDL_Surface* bar, SDL_Surface* block,
                   SDL_Surface* title, const uint8_t* dust, SDL_Surface* readyGo,
                   uint32_t dustSizeBytes = kDustTableBytes);

    // Start-up as the shell does it: target the frame surface, load the ten
    // images and ETC_DUST through lookup (the resource archive when null) and
    // SetSheets them. Absent required sheets make their operations draw nothing.
    void SetupFromArchive(SDL_Surface* frameSurface, SpriteEntryLookup lookup = nullptr);

    void DrawWell(int x, int y, const Game::CWell& well) override;
    void DrawPiece(int x, int y, const Game::BlockState& state) override;
    void DrawNextPiece(int x, int y, int type) override;
    void DrawOutline(int x, int y, const Game::CWell& well) override;
    void DrawClearEffect(int x, int y, const Game::CWell& well) override;
    void DrawGravityMeter(int x, int y, int gravity, bool full) override;
    void DrawTime(int x, int y, int frames, uint8_t colourRow) override;
    void DrawGrade(int x, int y, bool blink, int grade, int zoom) override;
    void DrawMedal(int x, int y, int kind, int level, int zoom) override;
    void DrawDividerB(int x, int y, int length) override;
    void DrawDividerA(int x, int y, int length) override;
    void DrawKeyHistory(int x, int y, const uint8_t* cells) override;
    void DrawTitle(int strength, int top) override;
    int DrawReady(int x, int y, int counter) override;
    int DrawGo(int x, int y, int counter) override;
    void DrawLockBar(int x, int y, int length) override;
    void SetBlockMarks(bool on) override;
    void DarkenRect(int x, int y, int w, int h) override;
#if DRAVIK_WINDOWS
    bool HasReadyGo() const override;
#else
    bool HasReadyGo() const;
#endif

    // Frame look (0..3) of a well frame style; styles outside 0..7 use look 0.
    static int FrameLookOf(int frameStyle);
    // READY / GO table entry for an animation counter, or -1 when nothing shows.
    static int ReadyEntryOf(int counter);
    static int GoEntryOf(int counter);
    // Row of the READY / GO table; entry is clamped to 0..19.
    static const ReadyGoFrame& ReadyGoFrameAt(int entry);

    // Fields in the order the rest of the game knows them.
    SDL_Surface* target;        // the off-screen frame surface
    SDL_Surface* blockSheet;    // BMP_BLOCK
    SDL_Surface* frameHSheet;   // BMP_FRAME_H
    SDL_Surface* frameVSheet;   // BMP_FRAME_V
    SDL_Surface* barSheet;      // BMP_BAR
    SDL_Surface* numberSheet;   // BMP_NUMBER
    SDL_Surface* gradeSheet;    // BMP_M as loaded: freed after copying, only tested for null
    SDL_Surface* gradeCopy;     // 40 x 960 16-bit copy of BMP_M, or null
    SDL_Surface* keypadSheet;   // BMP_KEYPAD
    SDL_Surface* medalSheet;    // BMP_MEDAL, or null
    SDL_Surface* medalCopy;     // 96 x 48 16-bit copy of BMP_MEDAL, or null
    SDL_Surface* titleSheet;    // BMP_TITLE: 8-bit glow intensities
    SDL_Surface* readyGoSheet;  // BMP_READYGO, or null
    int8_t* dustTable;          // 65536 bytes copied from ETC_DUST, owned

private:
    void ReleaseOwned();
    // Halves every pixel of the 16-bit surface in [x0, x1) x [y0, y1); the surface is locked.
    static void HalvePixels(SDL_Surface* surface, int x0, int y0, int x1, int y1);
    // The block tiles drawn: the marked copy while the marks are on.
    SDL_Surface* BlockTiles() const { return blockMarks && markedBlockSheet ? markedBlockSheet : blockSheet; }
    void BlitTile(SDL_Surface* sheet, int sx, int sy, int w, int h, int dx, int dy);
    void DrawReadyGoEntry(int x, int y, int entry, int sourceX, int width);

    bool ownsSheets;  // the sheets were loaded by SetupFromArchive and are freed with the object
    bool blockMarks = false;
    SDL_Surface* markedBlockSheet = nullptr;  // blockSheet with the pieces' marks, owned; made when first asked for
};

}  // namespace SDL_Stub
