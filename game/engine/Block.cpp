// The shape table and the falling piece's moves, rotations and landing preview.
#include "game/engine/Block.h"

#include "game/engine/Well.h"

namespace Game {
namespace {

// Packs a shape cell (dx, dy) as dx + 4 * dy.
constexpr int32_t C(int dx, int dy) { return dx + 4 * dy; }

// [piece][orientation][cell], cells in stored order. Orientation r + 1 is a
// quarter turn counterclockwise. The three-wide pieces turn inside the left
// 3x3 of the box and always keep a cell in its middle column (dx 1).
constexpr int32_t kShapes[kPieceCount][4][4] = {
    {  // O
        {C(1, 1), C(2, 1), C(1, 2), C(2, 2)},
        {C(1, 1), C(2, 1), C(1, 2), C(2, 2)},
        {C(1, 1), C(2, 1), C(1, 2), C(2, 2)},
        {C(1, 1), C(2, 1), C(1, 2), C(2, 2)},
    },
    {  // J
        {C(0, 1), C(1, 1), C(2, 1), C(2, 2)},
        {C(1, 0), C(2, 0), C(1, 1), C(1, 2)},
        {C(0, 1), C(0, 2), C(1, 2), C(2, 2)},
        {C(1, 0), C(1, 1), C(0, 2), C(1, 2)},
    },
    {  // L
        {C(0, 1), C(1, 1), C(2, 1), C(0, 2)},
        {C(1, 0), C(1, 1), C(1, 2), C(2, 2)},
        {C(2, 1), C(0, 2), C(1, 2), C(2, 2)},
        {C(0, 0), C(1, 0), C(1, 1), C(1, 2)},
    },
    {  // Z
        {C(0, 1), C(1, 1), C(1, 2), C(2, 2)},
        {C(2, 0), C(1, 1), C(2, 1), C(1, 2)},
        {C(0, 1), C(1, 1), C(1, 2), C(2, 2)},
        {C(2, 0), C(1, 1), C(2, 1), C(1, 2)},
    },
    {  // S
        {C(1, 1), C(2, 1), C(0, 2), C(1, 2)},
        {C(0, 0), C(0, 1), C(1, 1), C(1, 2)},
        {C(1, 1), C(2, 1), C(0, 2), C(1, 2)},
        {C(0, 0), C(0, 1), C(1, 1), C(1, 2)},
    },
    {  // T
        {C(0, 1), C(1, 1), C(2, 1), C(1, 2)},
        {C(1, 0), C(1, 1), C(2, 1), C(1, 2)},
        {C(1, 1), C(0, 2), C(1, 2), C(2, 2)},
        {C(1, 0), C(0, 1), C(1, 1), C(1, 2)},
    },
    {  // I
        {C(0, 1), C(1, 1), C(2, 1), C(3, 1)},
        {C(2, 0), C(2, 1), C(2, 2), C(2, 3)},
        {C(0, 1), C(1, 1), C(2, 1), C(3, 1)},
        {C(2, 0), C(2, 1), C(2, 2), C(2, 3)},
    },
};
static_assert(sizeof(kShapes) / sizeof(kShapes[0]) == kPieceCount, "one shape per piece");

// Non-negative remainder, so a stray negative index stays inside the table.
constexpr int Wrap(int value, int n) {
    const int r = value % n;
    return r < 0 ? r + n : r;
}

constexpr bool IsPiece(int type) { return type >= 0 && type < kPieceCount; }

}  // namespace

CBlock::CBlock() : well(nullptr), otherPiece(nullptr), current{}, ghost{} {
    current.type = kPieceNone;
    current.visible = 1;
    ghost = current;
}

CBlock::~CBlock() {}

int32_t CBlock::CellOf(int index, int rotation, int type) {
    return kShapes[Wrap(type, kPieceCount)][Wrap(rotation, 4)][Wrap(index, 4)];
}

void CBlock::Set(int x, int y, int rotation, int type) {
    current.x = x;
    current.y = y;
    current.rotation = rotation;
    current.type = type;
    current.visible = 1;
    current.shade = 0;
}

bool CBlock::Fits(int x, int y, int rotation, int type, bool withOther) const {
    if (!IsPiece(type) || well == nullptr) return false;
    for (int i = 0; i < 4; ++i) {
        const int32_t v = CellOf(i, rotation, type);
        if (well->CellAt(x + (v & 3), y + (v >> 2)) > 0) return false;
    }
    return withOther ? ClearOfOther(x, y, rotation, type) : true;
}

bool CBlock::ClearOfOther(int x, int y, int rotation, int type) const {
    if (otherPiece == nullptr || !IsPiece(otherPiece->type) || !IsPiece(type)) return true;
    for (int i = 0; i < 4; ++i) {
        const int32_t v = CellOf(i, rotation, type);
        const int cx = x + (v & 3);
        const int cy = y + (v >> 2);
        for (int j = 0; j < 4; ++j) {
            const int32_t o = CellOf(j, otherPiece->rotation, otherPiece->type);
            if (cx == otherPiece->x + (o & 3) && cy == otherPiece->y + (o >> 2)) return false;
        }
    }
    return true;
}

bool CBlock::Rotate(int newRotation, bool allowKick) {
    const int type = current.type;
    // Only the seven real pieces turn; anything else (no piece) fails.
    if (!IsPiece(type)) return false;
    const int x = current.x;
    const int y = current.y;
    if (Fits(x, y, newRotation, type, true)) {
        current.rotation = newRotation;
        return true;
    }
    if (!allowKick) return false;

    // A kick starts only from a blocked cell outside the box's middle column,
    // judged against the well alone; the I piece never kicks.
    bool kick = false;
    if (type != kPieceI && well != nullptr) {
        for (int i = 0; i < 4 && !kick; ++i) {
            const int32_t v = CellOf(i, newRotation, type);
            const int dx = v & 3;
            if (dx != 1 && well->CellAt(x + dx, y + (v >> 2)) > 0) kick = true;
        }
    }
    if (!kick) return false;

    if (Fits(x + 1, y, newRotation, type, true)) {
        current.rotation = newRotation;
        current.x = x + 1;
    } else if (Fits(x - 1, y, newRotation, type, true)) {
        current.rotation = newRotation;
        current.x = x - 1;
    }
    // A kick that fits nowhere still counts as a rotation for the cycle.
    return true;
}

bool CBlock::RotateCounterClockwise(bool allowKick) {
    return Rotate(Wrap(current.rotation + 1, 4), allowKick);
}

bool CBlock::RotateClockwise(bool allowKick) {
    return Rotate(Wrap(current.rotation + 3, 4), allowKick);
}

bool CBlock::MoveLeft() {
    if (!Fits(current.x - 1, current.y, current.rotation, current.type, true)) return false;
    current.x -= 1;
    return true;
}

bool CBlock::MoveRight() {
    if (!Fits(current.x + 1, current.y, current.rotation, current.type, true)) return false;
    current.x += 1;
    return true;
}

bool CBlock::MoveDown() {
    if (!Fits(current.x, current.y + 1, current.rotation, current.type, true)) return false;
    current.y += 1;
    return true;
}

bool CBlock::CanMoveDown() const {
    return Fits(current.x, current.y + 1, current.rotation, current.type, false);
}

bool CBlock::FitsHere() const {
    return Fits(current.x, current.y, current.rotation, current.type, false);
}

void CBlock::SetShade(int value) { current.shade = Wrap(value, 256); }

const BlockState& CBlock::UpdateGhost() {
    ghost = Ghost();
    return ghost;
}

BlockState CBlock::Ghost() const {
    BlockState landed = current;
    // The floor stops the loop in a well; the bound keeps a piece outside any
    // well (no floor below it) from looping for ever.
    for (int step = 0; step < kWellMaxHeight &&
                       Fits(landed.x, landed.y + 1, landed.rotation, landed.type, true);
         ++step) {
        landed.y += 1;
    }
    landed.shade = kShadeGhost;
    return landed;
}

void BlockSoundName(int type, char* out) {
    if (!IsPiece(type)) {
        out[0] = '\0';
        return;
    }
    const char* t = kBlockSoundTemplate;
    int n = 0;
    for (; *t != '\0'; ++t) out[n++] = (*t == '*') ? static_cast<char>('1' + type) : *t;
    out[n] = '\0';
}

}  // namespace Game
