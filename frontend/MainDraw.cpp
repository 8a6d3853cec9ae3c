// Drawing of the front end: the background, the play fields of the layout,
// the title texts, the sound-test screen, the demo-file menu and the notice of
// a failed save.
#include "frontend/Main.h"

#include "graphics/IFontDraw.h"
#include "graphics/IGraphics.h"
#include "graphics/IGraphicsBG.h"
#include "shell/IKeyInput.h"
#include "sound/AdpcmMixer.h"
#include "sound/UpdateSound.h"

namespace Game {
namespace {

constexpr int kFieldY = 32;
// x of side 1 and side 2 by layout; -1 where a side is not drawn.
constexpr int kFieldX[3][2] = {
    {88, -1},
    {8, -1},
    {8, 168},
};
constexpr int kDoublesX = 96;
constexpr int kSaveNoticeY = 1;
// Text colours of font 1.
constexpr int kSaveNoticeWhite = 0;
constexpr int kSaveNoticeRed = 3;

// The background picture a single-play side asks for: 4 while it holds at level 500, else its sections passed.
int PictureOf(const CSinglePlay& side) { return side.play.stopAt500 ? 4 : side.play.speedUps; }

}  // namespace

int CMain::SinglePlayPicture() const {
    const int a = PictureOf(players[0]);
    const int b = PictureOf(players[1]);
    const int c = players[0].state != 0 ? a + 1 : 0;
    const int d = players[1].state != 0 ? b + 1 : 0;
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

// A replayed side that is held (paused, or slower than one game frame a shown
// frame) keeps its picture: when nothing else on screen moves the whole frame
// is left as it was drawn; beside a live side its screen is drawn again and its
// display countdowns stay where they are.
bool CMain::PictureHeld() const {
    if (state != kMainSinglePlay || framesInState <= 1 || layout != drawnLayout) return false;
    bool held = false;
    for (int side = 0; side < 2; ++side) {
        if (kFieldX[layout][side] < 0) continue;
        if (studio.IsHeld(side)) held = true;
        else if (players[side].state != kSingleStatePressStart || studio.IsActive(side)) return false;
    }
    return held;
}

void CMain::DrawSinglePlay() {
    if (PictureHeld()) return;
    drawnLayout = layout;
    ++run.frameCounter;
    ChooseSinglePlayPicture();
    background->Draw();
    DrawSides(true);
    if (state == kMainSinglePlay) {
        studio.Draw(*this, kFieldX[layout]);
        DrawRace();
    }
    studio.Drawn();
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

void CMain::DrawTitle() {
    ChooseSinglePlayPicture();
    background->Draw();
    DrawSides(false);
    // The logo's corner, right of x 240: free in rows 104 to 155 beside one well;
    // beside two, side 2's score column fills those rows, and its top rows are free.
    if (sprites) sprites->DrawTitle(framesInState, layout == 2 ? 0 : 104);
    DrawTextCenteredF(font1, 160, 160, 0, "PUSH ANY BUTTON TO START");
    DrawTextCenteredF(font1, 160, 192, 0, "PUSH ESCAPE KEY TO QUIT");
    DrawVolume(font1, 0, 224, 0, "VOLUME ");
}

void CMain::DrawSoundTest() {
    background->Draw();
    DrawTextF(font1, 8, 40 + 16 * soundTestRow, 1, ">");
    DrawTextF(font2, 16, 8, 0, "BGM TEST");
    DrawVolume(font1, 16, 40, soundTestRow == 0 ? 1 : 0, "VOLUME     ");
    const char* name = MusicName(soundTestMusic);
    DrawTextF(font1, 16, 56, soundTestRow == 1 ? 1 : 0, "PLAY BGM   %s", name);
    const int hundredths = mixer ? mixer->PlayTime(name) : 0;
    DrawTextF(font1, 160, 56, (framesInState & 1) ? 3 : 0, "%3d.%.2d SEC", hundredths / 100, hundredths % 100);
}

void CMain::DrawDemoMenu() {
    background->Draw();
    // A page of small text: the picture behind it is darkened as behind a well.
    background->DarkenWhole();
    DrawTextCenteredF(font2, 160, 8, 0, "DEMOFILE SELECT");
    for (int i = 0; i < kDemoLines; ++i) {
        if (font1) font1->DrawText(0, 40 + 8 * i, i == demoCursor ? 1 : 0, demoList[i]);
    }
    DrawTextF(font1, 16, 224, 4, "A BUTTON : PLAY DEMO");
    DrawTextF(font1, 144, 224, HeldSystemKey(kSysKeyCtrl) ? 3 : 4, "CTRL+F12 KEY : FILE DELETE");
}

void CMain::Draw() {
    if (!background) return;
    switch (state) {
    case kMainTitle: DrawTitle(); break;
    case kMainSinglePlay:
    case kMainDoublesLeadIn: DrawSinglePlay(); break;
    case kMainDoubles:
        background->ChoosePicture(doubles.play1.level / 100);
        background->Draw();
        doubles.Draw(kDoublesX, kFieldY);
        break;
    case kMainSoundTest: DrawSoundTest(); break;
    case kMainDemoMenu: DrawDemoMenu(); break;
    case kMainRecords: DrawRecords(); break;
    default: break;
    }
    if (saveNoticeFrames > 0) DrawSaveNotice();
}

}  // namespace Game
