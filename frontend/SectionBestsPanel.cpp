// Drawing the gold splits as a small table in font 1.
#include "frontend/SectionBestsPanel.h"

#include <string>

#include "frontend/SectionSplits.h"
#include "graphics/IFontDraw.h"
#include "save/SingleReplay.h"

namespace Game {
namespace {

// Lays out one mode's section bests as text and keeps worked-out bests, so that the replays are
// not run again on each request. CSectionBestsCache::Of fills a mode's slot when it is first asked
// for and hands out a reference into it, until Forget marks the slots stale. DrawSectionBests then
// chooses between a note, the sums alone and the full table.
constexpr int kRowHeight = 9;
constexpr int kFooterY = 224;
constexpr int kColumnWidth = 156;  // 26 glyphs
constexpr int kSectionsPerColumn = 5;
constexpr int kHeadingColour = 4;
constexpr int kGoldColour = 2;
constexpr int kBestGameColour = 0;

void DrawSums(IFontDraw* font, int x, int y, const SectionBests& bests) {
    DrawTextF(font, x, y, kGoldColour, "SUM OF GOLD %s", SplitTimeText(bests.goldSumFrames).c_str());
    DrawTextF(font, x + kColumnWidth, y, kBestGameColour, "BEST GAME %s", SplitTimeText(bests.bestGameSumFrames).c_str());
}

}  // namespace

const SectionBests& CSectionBestsCache::Of(ISaveArchive& archive, int mode) {
    static const SectionBests kNone;
    if (mode < 0 || mode >= kModes) return kNone;
    if (!known[mode]) {
        bests[mode] = ReadSectionBests(archive, mode);
        known[mode] = true;
    }
    return bests[mode];
}

// Only the flags are cleared. The old values stay until Of overwrites them in place, so a
// reference handed out earlier changes under its holder.
void CSectionBestsCache::Forget() {
    for (bool& k : known) k = false;
}

void DrawSectionBests(IFontDraw* font, int x, int y, const SectionBests& bests) {
    if (bests.goldSections == 0) {
        DrawTextF(font, x, y, kHeadingColour, "NO SECTION FINISHED YET");
        return;
    }
    // Heading and five rows take 54 pixels and the sums 9 more: y 161 still gets the table (161 +
    // 54 + 9 = 224), y 162 only the sums.
    const int sumY = y + kRowHeight * (1 + kSectionsPerColumn);
    if (sumY + kRowHeight > kFooterY) {
        DrawSums(font, x, y, bests);
        return;
    }
    for (int column = 0; column < 2; ++column)
        DrawTextF(font, x + column * kColumnWidth, y, kHeadingColour, "LEVELS GOLD     BEST GAME");
    for (int s = 0; s < kSectionCount; ++s) {
        const SectionBest& row = bests.sections[s];
        const int rowX = x + (s / kSectionsPerColumn) * kColumnWidth;
        const int rowY = y + kRowHeight * (1 + s % kSectionsPerColumn);
        DrawTextF(font, rowX, rowY, kHeadingColour, "%3d", s * 100);
        DrawTextF(font, rowX + 42, rowY, kGoldColour, "%s", SplitTimeText(row.goldFrames).c_str());
        DrawTextF(font, rowX + 96, rowY, kBestGameColour, "%s", SplitTimeText(row.bestGameFrames).c_str());
    }
    DrawSums(font, x, sumY, bests);
}

}  // namespace Game
