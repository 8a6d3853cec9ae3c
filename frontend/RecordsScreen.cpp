// The records screen: one line per mode with the best stored result (the
// demo-file menu's first of that mode), and its replay played on a press.
#include <cstdio>

#include "frontend/Main.h"
#include "frontend/SectionBestsPanel.h"
#include "game/rules/Grading.h"
#include "game/rules/ModeNames.h"
#include "graphics/IFontDraw.h"
#include "graphics/IGraphicsBG.h"
#include "save/SingleReplay.h"

namespace Game {
namespace {

constexpr int kMenuBackgroundLayout = 0;
constexpr int kRecordsPicture = 7;  // the demo-file menu's
constexpr int kMarginX = 8;
constexpr int kFirstLineY = 44;
constexpr int kLineSpacing = 16;
constexpr int kShownNameChars = 8;
// The chosen line's personal bests by section, below the lines.
constexpr int kBestsGap = 12;

// The grade its mode shows.
const char* ShownGrade(const BestReplay& best) {
    const int grade = best.header.grade;
    if (ShowsGrade(best.header.mode, grade))
        return ReplayGradeName(grade);
    return "";
}

// A mode without a configured name is shown by its menu number.
void ModeLabel(const ModeNames& names, int mode, char* text, size_t size) {
    const char* name = names.Name(mode);
    if (name && name[0]) std::snprintf(text, size, "%s", name);
    else std::snprintf(text, size, "MODE %d", mode + 1);
}

}  // namespace

// The screen lists the single-play modes of the mode menu (its entries before
// doubles, which stores no record); another mode only when a record of it is stored
// (an imported one).
bool RecordsScreen::LineShown(int mode) const { return mode < kModeMenuDoubles || records[mode].item >= 0; }

void RecordsScreen::MoveCursor(ScreenContext& context, int step) {
    for (int i = 0; i < kReplayModes; ++i) {
        cursor = (cursor + kReplayModes + step) % kReplayModes;
        if (LineShown(cursor)) break;
    }
    context.sounds.Request("SND_SE_SELECT");
}

void RecordsScreen::Enter(ScreenContext& context) {
    if (!context.background) return;
    context.background->SetLayout(kMenuBackgroundLayout);
    context.background->SetPicture(kRecordsPicture);
}

void RecordsScreen::Update(ScreenContext& context) {
    CPlayerInput& input = context.inputs[0];
    input.UpdateFromKeys();
    if (context.framesInState == 1 && context.archive) {
        FindBestReplays(*context.archive, records);
        sectionBests.Forget();
    }
    if (!LineShown(cursor)) cursor = 0;
    if (input.IsPressed(kDirUp)) MoveCursor(context, -1);
    if (input.IsPressed(kDirDown)) MoveCursor(context, +1);
    // A plays the line's replay on side 1 and B on side 2, as in the demo-file menu.
    const bool playOn[2] = {input.IsButtonPressed(kButtonA), input.IsButtonPressed(kButtonB)};
    const int item = records[cursor].item;
    for (int side = 0; side < 2; ++side) {
        if (playOn[side] && item >= 0) context.main.PlayStoredReplay(side, item);
    }
}

// Columns: mode, grade, final level, time, score, name, date; 50 glyphs inside a
// margin on both sides.
void RecordsScreen::Draw(ScreenContext& context) {
    IFontDraw* font1 = context.font1;
    context.background->Draw();
    DrawTextCenteredF(context.font2, 160, 8, 0, "RECORDS");
    DrawTextF(font1, kMarginX, 30, 4, "MODE      GR LVL TIME      SCORE NAME     DATE");
    int line = 0;
    int lastLineY = kFirstLineY;
    for (int mode = 0; mode < kReplayModes; ++mode) {
        if (!LineShown(mode)) continue;
        const BestReplay& best = records[mode];
        const int y = kFirstLineY + kLineSpacing * line++;
        lastLineY = y;
        const int colour = mode == cursor ? 1 : 0;
        char label[16];
        ModeLabel(context.main.run.modeNames, mode, label, sizeof(label));
        if (best.item < 0) {
            DrawTextF(font1, kMarginX, y, colour, "%-9s NO RECORD", label);
            continue;
        }
        DrawTextF(font1, kMarginX, y, colour, "%-9.9s %2s %3d %s %6d %-*.*s %.2d/%.2d/%.2d", label, ShownGrade(best),
                  best.header.finalLevel, ReplayTimeText(best.header.playTime).c_str(), best.header.score,
                  kShownNameChars, kShownNameChars, best.name, best.year, best.month, best.day);
    }
    if (context.archive && records[cursor].item >= 0)
        DrawSectionBests(font1, kMarginX, lastLineY + kBestsGap, sectionBests.Of(*context.archive, cursor));
    DrawTextF(font1, 16, 224, 4, "A BUTTON : PLAY REPLAY   B BUTTON : ON SIDE 2");
}

}  // namespace Game
