// The title: the sides behind the logo, the two lines, the volume.
#include "frontend/Main.h"
#include "graphics/IFontDraw.h"
#include "graphics/IGraphics.h"
#include "graphics/IGraphicsBG.h"

namespace Game {

void TitleScreen::Enter(ScreenContext& context) {
    if (context.background) context.background->SetLayout(context.main.SinglePlayBackgroundLayout());
}

void TitleScreen::Update(ScreenContext& context) {
    // The press that leaves the title does not also join: side 1 joins on a
    // press count of 1, and input 1 keeps counting while the title reads it.
    const int* raw = context.keys ? context.keys->GetPlayerState(0) : nullptr;
    if (raw && (raw[kInputA] || raw[kInputB] || raw[kInputC])) context.main.GoTo(kMainSinglePlay);
    CPlayerInput& input = context.inputs[0];
    input.UpdateFromKeys();
    if (input.IsPressed(kDirLeft)) context.main.ChangeVolume(+1);
    if (input.IsPressed(kDirRight)) context.main.ChangeVolume(-1);
}

void TitleScreen::Draw(ScreenContext& context) {
    CMain& main = context.main;
    main.ChooseSinglePlayPicture();
    context.background->Draw();
    main.DrawSides(false);
    // The logo's corner, right of x 240: free in rows 104 to 155 beside one well;
    // beside two, side 2's score column fills those rows, and its top rows are free.
    if (context.sprites) context.sprites->DrawTitle(context.framesInState, main.Layout() == 2 ? 0 : 104);
    DrawTextCenteredF(context.font1, 160, 160, 0, "PUSH ANY BUTTON TO START");
    if (main.quitConfirmFrames > 0) {
        DrawTextCenteredF(context.font1, 160, 192, 3, "A GAME WAITS - ESC AGAIN TO QUIT");
    } else {
        DrawTextCenteredF(context.font1, 160, 192, 0, "PUSH ESCAPE KEY TO QUIT");
    }
    main.DrawTitleHints(context);
    main.DrawVolume(context.font1, 0, 224, 0, "VOLUME ");
}

}  // namespace Game
