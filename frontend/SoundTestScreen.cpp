// The sound test: the volume, and any music of the set played or stopped.
#include "frontend/Main.h"
#include "graphics/IFontDraw.h"
#include "graphics/IGraphicsBG.h"
#include "sound/AdpcmMixer.h"
#include "sound/UpdateSound.h"

namespace Game {
namespace {

constexpr int kMenuBackgroundLayout = 0;
constexpr int kSoundTestPicture = 2;

}  // namespace

void SoundTestScreen::Enter(ScreenContext& context) {
    if (!context.background) return;
    context.background->SetLayout(kMenuBackgroundLayout);
    context.background->SetPicture(kSoundTestPicture);
}

void SoundTestScreen::Update(ScreenContext& context) {
    CPlayerInput& input = context.inputs[0];
    input.UpdateFromKeys();
    if (input.IsPressed(kDirLeft)) {
        // On the music row left skips five slots and right one, both forward, so the remainder
        // below is enough to wrap the choice.
        if (row == 0) context.main.ChangeVolume(+1);
        else music += 5;
    }
    if (input.IsPressed(kDirRight)) {
        if (row == 0) context.main.ChangeVolume(-1);
        else music += 1;
    }
    // Up and down both toggle between the two rows.
    if (input.IsPressed(kDirUp)) row += 1;
    // Up and down pressed in the same frame add 2 and leave the row where it was.
    if (input.IsPressed(kDirDown)) row += 1;
    row %= 2;
    music %= kBgmSetTracks;
    // Moving the choice does not touch the music; only A on the music row sets the chosen name.
    if (row == 1 && input.IsButtonPressed(kButtonA)) context.music.SetBgm(context.main.MusicName(music));
    if (row == 1 && input.IsButtonPressed(kButtonB)) context.music.ClearName();
}

void SoundTestScreen::Draw(ScreenContext& context) {
    IFontDraw* font1 = context.font1;
    context.background->Draw();
    // Gives y 40 for row 0 and 56 for row 1, level with the two lines drawn below.
    DrawTextF(font1, 8, 40 + 16 * row, 1, ">");
    DrawTextF(context.font2, 16, 8, 0, "BGM TEST");
    context.main.DrawVolume(font1, 16, 40, row == 0 ? 1 : 0, "VOLUME     ");
    const char* name = context.main.MusicName(music);
    DrawTextF(font1, 16, 56, row == 1 ? 1 : 0, "PLAY BGM   %s", name);
    // The time is asked for the chosen name, which need not be the one last started. It comes in
    // hundredths: 12345 shows as 123.45.
    const int hundredths = context.mixer ? context.mixer->PlayTime(name) : 0;
    DrawTextF(font1, 160, 56, (context.framesInState & 1) ? 3 : 0, "%3d.%.2d SEC", hundredths / 100, hundredths % 100);
}

}  // namespace Game
