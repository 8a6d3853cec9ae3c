// The studio on screen: a timeline for each shown side under control and one
// hint line with the keys, in the band above the play fields that nothing else
// uses (the NEXT preview starts below it, the section panel lower still).

#include "frontend/Main.h"
#include "frontend/ReplayStudio.h"
#include "graphics/IFontDraw.h"
#include "graphics/IGraphics.h"
#include "save/SingleReplay.h"

namespace Game {
namespace {

constexpr int kHintY = 0;
constexpr int kTimelineY = 8;       // the track's row; marks and the marker stand on it
constexpr int kDividerSlice = 12;   // the divider sprites come in slices of this many pixels
constexpr int kHintColour = 4;      // the menus' footer colour
constexpr int kMarkColour = 3;
constexpr int kMarkerColour = 1;
constexpr int kGlyphWidth = 6;      // font 1

// The track of one side: where it starts and how long it is.
struct Track {
    int x;
    int length;
};

// Alone on screen a side gets the width left of its state text; side by side
// each its column.
Track TrackOf(int sideX, bool alone) {
    if (alone) return {8, 20 * kDividerSlice};
    return {sideX + 2, 12 * kDividerSlice};
}
constexpr int kStateTextX = 256;  // after the lone track

int PixelOf(const Track& track, int frame, int endFrame) {
    if (endFrame <= 1) return track.x;
    if (frame < 1) frame = 1;
    if (frame > endFrame) frame = endFrame;
    return track.x + static_cast<int>((static_cast<long long>(frame - 1) * (track.length - 1)) / (endFrame - 1));
}

const char* const kSpeedTexts[kStudioSpeeds] = {"1/4", "1/2", "1", "2", "4"};

}  // namespace

void CReplayStudio::Draw(CMain& main, const int sideX[2]) const {
    const bool anyShown = (sessions[0].active && sessions[0].shown) || (sessions[1].active && sessions[1].shown);
    if (!anyShown) return;
    const bool alone = sideX[0] < 0 || sideX[1] < 0;
    const StudioSession* shown = nullptr;
    for (int side = 0; side < 2; ++side) {
        const StudioSession& session = sessions[side];
        if (!session.active || !session.shown || sideX[side] < 0) continue;
        if (!shown) shown = &session;
        const Track track = TrackOf(sideX[side], alone);
        const int end = session.outline.endFrame;
        const int at = PixelOf(track, session.frame, end);
        // The track (red), the part already played (green, by whole slices), a
        // mark at each section start and the marker at the frame shown.
        if (main.sprites) {
            main.sprites->DrawDividerA(track.x, kTimelineY, track.length);
            const int played = ((at - track.x) / kDividerSlice) * kDividerSlice;
            if (played > 0) main.sprites->DrawDividerB(track.x, kTimelineY, played);
        }
        for (size_t i = 1; i < session.outline.sectionStarts.size(); ++i) {
            const int x = PixelOf(track, session.outline.sectionStarts[i], end);
            DrawTextF(main.font1, x - kGlyphWidth / 2, kTimelineY - 1, kMarkColour, "'");
        }
        DrawTextF(main.font1, at - kGlyphWidth / 2, kTimelineY - 2, kMarkerColour, "|");
        if (alone) {
            DrawTextF(main.font1, kStateTextX, kTimelineY - 2, session.paused ? kMarkColour : kMarkerColour, "%s",
                      ReplayTimeText(session.frame < 0 ? 0 : session.frame).c_str());
        }
    }
    // One line for both sides: the keys, with the pause key's next action and
    // the speed of the first side shown.
    const StudioSession& first = shown ? *shown : (sessions[0].active && sessions[0].shown ? sessions[0] : sessions[1]);
    // Paused, the line names the practice keys: step to a piece, then take over.
    if (first.paused) {
        DrawTextF(main.font1, 0, kHintY, kHintColour, "P PLAY  [ ] STEP I O PIECE T PRACTICE X%s",
                  kSpeedTexts[first.speed]);
        return;
    }
    DrawTextF(main.font1, 0, kHintY, kHintColour, "P PAUSE [ ] STEP J L 10S HOME PGUP PGDN 1-5 X%s",
              kSpeedTexts[first.speed]);
}

}  // namespace Game
