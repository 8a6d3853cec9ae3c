// CSinglePlay::Draw: one player's single-play screen (well, pieces, NEXT, the
// figures, menus, READY/GO, GAME OVER, grade and medals) and the optional
// panel of section times and line statistics to the right of it.
#include "game/rules/SinglePlay.h"

#include <cstdio>

#include "game/rules/Grading.h"
#include "game/engine/ModeTiming.h"
#include "graphics/IEndRoll.h"
#include "graphics/IFontDraw.h"
#include "graphics/IGraphics.h"

namespace Game {
namespace {

// Every y on this screen is absolute on the 320 x 240 frame; x is relative to
// the left edge handed to Draw.
constexpr int kFieldY = 32;
constexpr int kMenuCentreDx = 48;            // half a play field
constexpr int kPressStartBlinkPeriod = 288;  // frames of one blink of the prompt
constexpr int kPressStartShownFrames = 192;  // of which the prompt shows this many
constexpr int kLandingPreviewBelowLevel = 100;
constexpr int kLockBarPixels = 96;
constexpr int kDimmedZeros = 256;            // colour bit: leading zeros dimmed
constexpr int kRollTypeEntry = 10;           // level-menu entry that shares the roll letter's row

// Colour rows of the section panel.
constexpr int kPanelLabelColour = 2;
constexpr int kPanelMarkColour = 3;
constexpr int kPanelFigureColour = 0;

// Texts of the level menu, one per entry of kLevelList.
constexpr const char* kLevelTexts[] = {"  0", "100", "200", "300", "400", "500",
                                       "600", "700", "800", "900", "999"};
static_assert(sizeof(kLevelTexts) / sizeof(kLevelTexts[0]) == kLevelListLength, "one text per level entry");

// A frame count as minutes:seconds:hundredths; a full hour wraps to 00.
struct TimeText {
    char text[16];
    explicit TimeText(int frames) {
        const int minutes = (frames / 3600) % 60;
        const int seconds = (frames / 60) % 60;
        const int hundredths = ((frames % 60) * 100) / 60;
        snprintf(text, sizeof(text), "%.2d:%.2d:%.2d", minutes, seconds, hundredths);
    }
};

// The four-line marks of one section. A section can hold more four-line clears
// than the ten marks of the row; the row then stays full rather than running
// into the time column next to it.
const char* FourLineMarks(int count) {
    static const char kMarks[] = "**********";
    constexpr int kMaxMarks = sizeof(kMarks) - 1;
    if (count < 0) count = 0;
    if (count > kMaxMarks) count = kMaxMarks;
    return kMarks + (kMaxMarks - count);
}

}  // namespace

// Draw order: end-roll credits under everything, the well and its pieces, the
// time, the state's texts, then the figures, the HUD of the current style, the
// ALL CLEAR notice and last the section panel. Reads the state the latest
// Update and TickDisplay left.
void CSinglePlay::Draw(int x, int /*y*/) const {
    if (!graphics) return;
    const int mode = play.mode;
    const int level = play.level;
    const int phase = play.previousPhase;

    // At 20G the figures show in the second colour row three frames out of four.
    const bool running = stateAtUpdate == kSingleStatePressStart ||
                         (stateAtUpdate != kSingleStateModeMenu && stateAtUpdate != kSingleStateLevelMenu &&
                          phase != kPhaseReady && phase != kPhaseGo);
    const int hot = (GravityFor(mode, play.previousLevel) == kGravity20G && running && blinkCounter % 4 != 3) ? 1 : 0;

    if (stateAtUpdate == kSingleStatePlaying && rollTimer > 0 && endRoll) endRoll->Draw(x, kFieldY, rollTimer);

    graphics->DrawWell(x, kFieldY, well);
    graphics->DrawOutline(x, kFieldY, well);
    if (level < kLandingPreviewBelowLevel) graphics->DrawPiece(x, kFieldY, play.block.Ghost());
    graphics->DrawPiece(x, kFieldY, play.block.current);
    graphics->DrawNextPiece(x, kFieldY, nextPiece);
    graphics->DrawClearEffect(x, kFieldY, well);
    graphics->DrawTime(x + 16, 216, playTime, static_cast<uint8_t>(hot));

    const int centre = x + kMenuCentreDx;
    switch (stateAtUpdate) {
    case kSingleStatePressStart:
        if (run->frameCounter % kPressStartBlinkPeriod < kPressStartShownFrames) {
            DrawTextCenteredF(font2, centre, 88, 0, "PRESS");
            DrawTextCenteredF(font2, centre, 112, 0, "ANY");
            DrawTextCenteredF(font2, centre, 136, 0, "BUTTON");
        }
        break;
    case kSingleStateModeMenu:
        DrawTextCenteredF(font1, centre, 56, 1, "SELECT MODE");
        for (int i = 0; i < kModeMenuEntries; ++i) {
            DrawTextCenteredF(font3, centre, 72 + 12 * i, i == modeCursor ? 1 : 0, "%s", run->modeNames.Name(i));
        }
        break;
    case kSingleStateLevelMenu: {
        DrawTextCenteredF(font1, centre, 48, 1, "SELECT LEVEL");
        const int entries = LevelMenuLength(modeCursor);
        for (int i = 0; i < entries; ++i) {
            DrawTextF(font3, x + 32, 56 + 12 * i, i == levelCursor ? 1 : 0, "%s", kLevelTexts[i]);
        }
        if (ModeRulesOf(modeCursor).grades) {
            DrawTextF(font3, x + 32, 176, levelCursor == kRollTypeEntry ? 1 : 0, "    %c", 'A' + rollType);
        }
        break;
    }
    case kSingleStateGameOver:
        DrawTextF(font2, x + 16, 96, 0, "GAME");
        DrawTextF(font2, x + 16, 128, 0, "OVER");
        break;
    case kSingleStatePlaying:
        // stateFrames keeps counting from READY into GO, so GO's animation
        // starts where READY's count left off.
        if (phase == kPhaseReady) {
            if (spriteMode) graphics->DrawReady(x - 8, 64, stateFrames);
            else DrawTextF(font2, x + 8, 112, 0, "READY");
        } else if (phase == kPhaseGo) {
            if (spriteMode) graphics->DrawGo(x + 28, 64, stateFrames);
            else DrawTextF(font2, x + 32, 112, 0, "GO");
        }
        break;
    default: break;
    }

    DrawTextF(font1, x, 24, 1, "NEXT");
    DrawTextF(font1, x + 104, 168, 1, "LEVEL");
    DrawTextF(font3, x + 104, 176, hot, "%3d", level);
    graphics->DrawGravityMeter(x + 104, 190, GravityFor(mode, play.previousLevel), hot != 0);
    DrawTextF(font3, x + 104, 192, hot, "%3d", play.stopAt500 ? 500 : LevelStopFor(mode, level));
    DrawTextF(font1, x + 104, 126, 1, "SCORE");
    DrawTextF(font3, x + 96, 134, hot, "%6d", score);

    const bool showGrade = ShowsGrade(mode, grade);
    if (spriteMode == 0) {
        if (showGrade) DrawTextF(font3, x + 104, 32, hot, "%s", GradeName(grade));
        graphics->DrawKeyHistory(x + 96, 48, &play.keyHistory[0][0]);
        const int lockDelay = LockDelayFor(mode, level);
        // A mode without lock delay has no bar to shrink.
        const int length = (lockDelay <= 0 || play.lockCounter == lockDelay)
                               ? 0
                               : (lockDelay - play.lockCounter) * kLockBarPixels / lockDelay;
        graphics->DrawLockBar(x, 208, length);
        // Points scored since the last drawn frame join the gain on screen while it
        // is still up, else they are shown alone.
        if (gainedSinceDrawn || lastGainTimer > 0) {
            const int gain = gainedSinceDrawn ? (lastGainTimer > 0 ? lastGain : 0) + newGain : lastGain;
            DrawTextF(font3, x + 96, 150, hot, "#%5d", gain);
        }
    } else {
        // Settled medals first, then the flashing ones over them; a flash entry
        // keeps the shown level in its high byte and the countdown in the low.
        for (int k = 0; k < 6; ++k) {
            if (medalLevel[k] > 0 && (medalFlash[k] & 0xff) == 0) graphics->DrawMedal(x + 112, 72, k, medalLevel[k], 0);
        }
        for (int k = 0; k < 6; ++k) {
            const int countdown = medalFlash[k] & 0xff;
            if (medalLevel[k] > 0 && countdown > 0) {
                graphics->DrawMedal(x + 112, 72, k, (medalFlash[k] / 256) % 4, countdown);
            }
        }
        if (showGrade) graphics->DrawGrade(x + 120, 48, hot != 0, grade, gradeFlash);
    }

    if (allClearTimer > 0) {
        DrawTextCenteredF(font2, centre, 96, playTime % 2, "ALL");
        DrawTextCenteredF(font2, centre, 120, playTime % 2, "CLEAR");
    }

    if (showSectionPanel != 1) return;

    if (ModeRulesOf(mode).sectionPanelHalves) {
        int firstHalf = 0;
        int secondHalf = 0;
        for (int i = 0; i < 5; ++i) firstHalf += sectionTime[i];
        for (int i = 5; i < kSectionCount; ++i) secondHalf += sectionTime[i];
        if (firstHalf > 0) {
            DrawTextF(font1, x + 160, 16, kPanelLabelColour, "1ST HALF");
            DrawTextF(font3, x + 160, 18, kDimmedZeros + (level < 500 ? hot : 0), "%s", TimeText(firstHalf).text);
        }
        if (secondHalf > 0) {
            DrawTextF(font1, x + 232, 16, kPanelLabelColour, "2ND HALF");
            DrawTextF(font3, x + 232, 18, kDimmedZeros + (level < kMaxLevel ? hot : 0), "%s",
                      TimeText(secondHalf).text);
        }
        if (rollFrames > 0) {
            DrawTextF(font1, x + 232, 224, kPanelLabelColour, "END ROLL");
            DrawTextF(font3, x + 232, 226, kDimmedZeros, "%s", TimeText(rollFrames).text);
        }
        int runningSum = 0;
        for (int i = 0; i < kSectionCount; ++i) {
            runningSum += sectionTime[i];
            if (sectionTime[i] <= 0) continue;
            const int rowY = 48 + 16 * i;
            const bool current = i == level / 100 && level != kMaxLevel;
            const int colour = kDimmedZeros + (current ? hot : 0);
            DrawTextF(font1, x + 160, rowY - 2, kPanelLabelColour, "%3d-%3d", 100 * i, LevelStopFor(1, 100 * i));
            DrawTextF(font1, x + 216, rowY - 2, kPanelMarkColour, "%s", FourLineMarks(fourLinesBySection[i]));
            DrawTextF(font3, x + 160, rowY, colour, "%s", TimeText(sectionTime[i]).text);
            DrawTextF(font3, x + 232, rowY, colour, "%s", TimeText(runningSum).text);
        }
    }
    DrawTextF(font1, x + 160, 206, kPanelLabelColour, "LINES    2     3     4");
    DrawTextF(font3, x + 160, 208, kPanelFigureColour, "%3d %3d %3d %3d", clearsBySize[0], clearsBySize[1],
              clearsBySize[2], clearsBySize[3]);
    DrawTextF(font3, x + 160, 224, kPanelFigureColour, "%3d", play.activeFrames);
}

// Each countdown steps once a drawn frame from the value that frame showed; the
// text style counts the score gain down, the sprite style the medal and grade
// flashes (the grade's 8 a frame).
void CSinglePlay::TickDisplay() {
    if (!graphics) return;  // a side with nothing to draw on shows nothing, so nothing runs down
    if (gainedSinceDrawn) {
        lastGain = (lastGainTimer > 0 ? lastGain : 0) + newGain;
        lastGainTimer = kLastGainFrames;
        newGain = 0;
        gainedSinceDrawn = false;
    }
    if (spriteMode == 0) {
        if (lastGainTimer > 0) lastGainTimer -= 1;
    } else {
        for (int k = 0; k < 6; ++k) {
            if (medalLevel[k] > 0 && (medalFlash[k] & 0xff) > 0) medalFlash[k] -= 1;
        }
        if (gradeFlash > 0) gradeFlash -= 8;
    }
    if (allClearTimer > 0) allClearTimer -= 1;
}

}  // namespace Game
