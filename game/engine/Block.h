// The seven piece shapes with their four orientations, one placed piece
// (BlockState) and the falling piece of one player (CBlock) with its moves,
// rotations with the one-column kick, and its landing preview.
#pragma once

#include <cstdint>

namespace Game {

class CWell;

// Piece ids; -1 means "no piece".
constexpr int kPieceNone = -1;
constexpr int kPieceO = 0;
constexpr int kPieceJ = 1;
constexpr int kPieceL = 2;
constexpr int kPieceZ = 3;
constexpr int kPieceS = 4;
constexpr int kPieceT = 5;
constexpr int kPieceI = 6;
constexpr int kPieceCount = 7;

// Shade values chosen by the piece-control cycle.
constexpr int kShadeGhost = 192;
constexpr int kShadeLockFlash = 255;

// One piece as placed or drawn. The drawing code reads these fields directly,
// so their order and width are fixed.
struct BlockState {
    int32_t x;         // box column (top-left corner of the 4x4 box)
    int32_t y;         // box row
    int32_t type;      // piece id, -1 for no piece
    int32_t rotation;  // orientation 0..3; +1 is a quarter turn counterclockwise
    int32_t visible;   // 1 to draw, 0 to skip
    int32_t shade;     // 0 normal .. 255 locking flash, 192 landing preview
};

// The falling piece of one player and its collision tests against the well
// (and, in doubles, the other player's falling piece).
class CBlock {
public:
    CBlock();
    virtual ~CBlock();

    // Packed shape cell v = dx + 4 * dy of the shape table, looked up as
    // [type mod 7][rotation mod 4][index mod 4] (negative values wrap too).
    static int32_t CellOf(int index, int rotation, int type);

    // Places the piece record: the four values, visible 1, shade 0.
    void Set(int x, int y, int rotation, int type);
    // Whether the placement fits in the well (and clear of the other piece).
    bool Fits(int x, int y, int rotation, int type, bool withOther) const;
    // Whether the placement shares no cell with the other player's piece.
    bool ClearOfOther(int x, int y, int rotation, int type) const;
    // Turns to newRotation, kicking one column right or left when allowed.
    bool Rotate(int newRotation, bool allowKick);
    bool RotateCounterClockwise(bool allowKick);
    bool RotateClockwise(bool allowKick);
    // One column or row of movement when it fits (other piece included).
    bool MoveLeft();
    bool MoveRight();
    bool MoveDown();
    // Whether the piece would fit one row lower (well only); changes nothing.
    bool CanMoveDown() const;
    // Whether the piece fits where it is (well only).
    bool FitsHere() const;
    // shade = value mod 256.
    void SetShade(int value);
    // Recomputes the landing preview from current and returns it.
    const BlockState& UpdateGhost();
    // The landing preview of the current piece as UpdateGhost finds it, leaving ghost as it is.
    BlockState Ghost() const;

    CWell* well;                   // the well the piece moves in (not owned)
    const BlockState* otherPiece;  // doubles: the other player's current (not owned)
    BlockState current;            // the falling piece
    BlockState ghost;              // the landing preview
};

// Name template of a piece's appearance sound; the '*' becomes id + 1.
constexpr const char* kBlockSoundTemplate = "SND_SE_BLOCK*";
// Writes "SND_SE_BLOCK1".."SND_SE_BLOCK7" for piece ids 0..6 into out (at least
// 16 bytes); any other id writes an empty string.
void BlockSoundName(int type, char* out);

}  // namespace Game
