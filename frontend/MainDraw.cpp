// What the screens draw of the front end's own: the background picture single
// play asks for, the play fields of the layout, the volume and the notice of a
// failed save.
#include "frontend/Main.h"

#include "game/engine/IKeyInput.h"
#include "graphics/IFontDraw.h"
#include "graphics/IGraphicsBG.h"

namespace Game {
namespace {

// x of side 1 and side 2 by layout; -1 where a side is not drawn.
constexpr int kFieldX[3][2] = {
    {88, -1},
    {8, -1},
    {8, 168},
};
constexpr int kSaveNoticeY = 1;
// Text colours of font 1.
constexpr int kSaveNoticeWhite = 0;
constexpr int kSaveNoticeRed = 3;

// The background picture a single-play side asks for: 4 while it holds at level 500, else its sections passed.
int PictureOf(const CSinglePlay& side) { return side.Play().stopAt500 ? 4 : side.Play().speedUps; }

}  // namespace

int CMain::SinglePlayPicture() const {
    const int a = PictureOf(players[0]);
    const int b = PictureOf(players[1]);
    const int c = players[0].Flow().state != 0 ? a + 1 : 0;
    const int d = players[1].Flow().state != 0 ? b + 1 : 0;
    int picture;
    if (c + d != 0) picture = (d < c) ? a : b;  // the higher among the joined sides; a tie goes to side 2
    else picture = (b >= a) ? b : a;
    return picture;
}

int CMain::SideX(int side) const { return (side == 0 || side == 1) ? kFieldX[layout % 3][side] : -1; }

void CMain::ChooseSinglePlayPicture() { background->ChoosePicture(SinglePlayPicture()); }

void CMain::DrawSides(bool keepHeld) {
    for (int side = 0; side < 2; ++side) {
        const int x = kFieldX[layout][side];
        if (x < 0) continue;
        players[side].Draw(x, kFieldY);
        if (!keepHeld || !studio.IsHeld(side)) players[side].TickDisplay();
    }
}

void CMain::DrawVolume(IFontDraw* font, int x, int y, int colour, const char* label) const {
    // Nine asterisks shown from position volumeLevel: 8 at the loudest, 1 at the quietest.
    static const char kStars[] = "*********";
    DrawTextF(font, x, y, colour, "%s%s %s", label, kStars + volumeLevel, volumeLevel == kLoudestVolume ? "MAX" : "");
}

void CMain::DrawSaveNotice() const {
    // The top rows are clear on every screen (the next piece starts at y 8), so the
    // notice hides nothing the player needs; it blinks red and white to be noticed.
    const int colour = (saveNoticeFrames / 16) % 2 == 0 ? kSaveNoticeRed : kSaveNoticeWhite;
    DrawTextCenteredF(font1, 160, kSaveNoticeY, colour, "SAVE FAILED - REPLAYS KEPT FOR THE NEXT SAVE");
}

}  // namespace Game
