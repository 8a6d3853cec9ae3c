// The sprite-drawing interface: every game element that is not text, background
// or end roll, drawn into the 320 x 240 frame surface in call order.
#pragma once

#include <cstdint>

namespace Game {
class CWell;
struct BlockState;
}  // namespace Game

namespace Stub {

class IGraphics {
public:
    virtual ~IGraphics() = default;

    // The settled blocks of the well, then its frame (look chosen by frameStyle).
    virtual void DrawWell(int x, int y, const Game::CWell& well) = 0;
    // One piece by its shade; nothing for no piece or an invisible one.
    virtual void DrawPiece(int x, int y, const Game::BlockState& state) = 0;
    // The next-piece preview in orientation 0; nothing for type -1.
    virtual void DrawNextPiece(int x, int y, int type) = 0;
    // One-pixel edges where the stack meets empty cells, when the well is outlined.
    virtual void DrawOutline(int x, int y, const Game::CWell& well) = 0;
    // The line-clear effect of every row whose row timer runs.
    virtual void DrawClearEffect(int x, int y, const Game::CWell& well) = 0;
    // The 24 x 3 gravity meter for a gravity in 1/64 rows per frame.
    virtual void DrawGravityMeter(int x, int y, int gravity, bool full) = 0;
    // A play time as mm:ss:hh in number glyphs of one colour row; x is 16
    // pixels right of the first glyph.
    virtual void DrawTime(int x, int y, int frames, uint8_t colourRow) = 0;
    // Grade emblem 0..19 centred on (x, y), zoomed by zoom percent (0: plain).
    virtual void DrawGrade(int x, int y, bool blink, int grade, int zoom) = 0;
    // Medal kind 0..5 at level 1..3 in its slot of the 2-column medal block.
    virtual void DrawMedal(int x, int y, int kind, int level, int zoom) = 0;
    // A row of 12-pixel divider slices (two looks); unused by the game.
    virtual void DrawDividerB(int x, int y, int length) = 0;
    virtual void DrawDividerA(int x, int y, int length) = 0;
    // 8 rows of 8 keypad icons; a 0 cell draws nothing.
    virtual void DrawKeyHistory(int x, int y, const uint8_t* cells) = 0;
    // Halves the whole frame, then brightens it in the title's shape, the sheet's top
    // at row top: towards white, or towards the tint the sheet's palette gives.
    virtual void DrawTitle(int strength, int top) = 0;
    // The READY sprite for an animation counter; 1 when something was drawn.
    virtual int DrawReady(int x, int y, int counter) = 0;
    // The GO sprite for an animation counter; 1 when something was drawn.
    virtual int DrawGo(int x, int y, int counter) = 0;
    // The 96 x 4 lock-delay bar (green part of length pixels); only without grades.
    virtual void DrawLockBar(int x, int y, int length) = 0;
#if DRAVIK_WINDOWS
    // Whether the READY / GO sprites are present.
    virtual bool HasReadyGo() const = 0;
#endif
    // On: each piece's blocks carry the piece's own mark from the next draw on
    // (block_style=1); off: the plain blocks. A sprite set without marks ignores it.
    virtual void SetBlockMarks(bool on) { (void)on; }
    // Halves the brightness of a rectangle of the frame (clipped to it): the band
    // behind a notice. A sprite set without a frame ignores it.
    virtual void DarkenRect(int x, int y, int w, int h) { (void)x, (void)y, (void)w, (void)h; }
};

}  // namespace Stub
