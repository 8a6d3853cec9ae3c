// The personal bests of one mode on the records screen: each section's gold
// split beside the best game's, and the two sums. The bests are worked out by
// re-running the mode's records once, when the line is first shown.
#pragma once

#include "game/rules/SectionBests.h"

class IFontDraw;
class ISaveArchive;

namespace Game {

class CSectionBestsCache {
public:
    // The bests of mode over archive, worked out on the first call after Forget.
    const SectionBests& Of(ISaveArchive& archive, int mode);
    // The stored games may have changed: every mode is worked out again.
    void Forget();

private:
    static constexpr int kModes = 8;
    SectionBests bests[kModes];
    bool known[kModes] = {};
};

// Draws bests from (x, y) down: a heading, the sections in two columns of five
// (sections 0-4 at the left), then the sums; only the sums when the table would
// reach the footer line (y 224). A note when no section was finished.
void DrawSectionBests(IFontDraw* font, int x, int y, const SectionBests& bests);

}  // namespace Game
