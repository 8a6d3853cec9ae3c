// The picture of a player's progress: section times of several games as one
// chart, sections across and time up, one coloured line per game, the gold
// splits as a pale band behind them, and a legend naming every game.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/rules/SectionBests.h"

namespace ReplayTool {

struct ChartGame {
    std::string legend;  // what the legend says of the game (record, date, result)
    int frames[Game::kSectionCount];  // Game::kNoSplit where the game has no split
};

struct ChartInput {
    std::string title;
    std::vector<ChartGame> games;
    int goldFrames[Game::kSectionCount];  // Game::kNoSplit where no game has one
};

struct ChartPicture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;  // RGB888 rows, top first, width * 3 bytes each
};

// Draws the chart; the height grows with the legend's lines.
ChartPicture DrawSplitChart(const ChartInput& input);

// The colour of game i's line, as RGB (the legend shows the same).
void ChartLineColour(int game, uint8_t rgb[3]);

}  // namespace ReplayTool
