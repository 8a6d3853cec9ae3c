// Drawing the split chart into a plain RGB raster: a dark field like the
// game's, a grid every ten seconds of section time, the gold band and its
// points, then the games' lines, the first game of the legend last, on top.
#include "tools/replay/SplitChart.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "tools/replay/ChartFont.h"

namespace ReplayTool {
namespace {

// Turns section times, counted in frames, into pixels of an RGB buffer with a fixed width and a
// height that grows with the legend. DrawSplitChart sets the order: AxesFor first settles the
// range of sections and times, then the grid, the gold band and the games' lines are placed
// through that one Axes. Later fills overwrite earlier ones, so the order of drawing is the
// layering. WalkPoints feeds each known time to a drawing callback together with the point before
// it.
constexpr int kWidth = 960;
constexpr int kPlotLeft = 80, kPlotRight = 930, kPlotTop = 48, kPlotBottom = 408;
constexpr int kLegendTop = 444, kLegendLineHeight = 14, kLegendColumns = 2;
constexpr int kBottomMargin = 16;
constexpr int kFramesPerSecond = 60;
constexpr int kGridSeconds = 10;
constexpr int kPointHalf = 3;     // a game's point is a 7 x 7 square
constexpr int kBandHalf = 5;      // the gold band is 11 pixels tall
constexpr int kLineHalf = 1;      // a game's line is 3 pixels thick

struct Rgb {
    uint8_t r, g, b;
};
constexpr Rgb kField{16, 20, 28};
constexpr Rgb kGrid{52, 58, 72};
constexpr Rgb kAxisText{200, 206, 220};
constexpr Rgb kTitleText{255, 255, 255};
constexpr Rgb kGoldBand{112, 92, 24};
constexpr Rgb kGoldPoint{255, 208, 64};
// Line colours that stay apart on the dark field and from the gold band.
constexpr Rgb kLineColours[] = {
    {80, 200, 255}, {255, 96, 96},  {120, 230, 120}, {230, 130, 255}, {255, 160, 60},
    {80, 120, 255}, {255, 255, 255}, {60, 220, 200}, {255, 110, 190}, {170, 170, 90},
};
constexpr int kLineColourCount = sizeof(kLineColours) / sizeof(kLineColours[0]);

// All drawing ends in Put, which drops pixels outside the raster, so shapes and text may run over
// an edge without a check of their own.
class Raster {
public:
    Raster(int width, int height) : width(width), height(height), rgb(size_t(width) * size_t(height) * 3) {}
    void Put(int x, int y, Rgb c) {
        if (x < 0 || y < 0 || x >= width || y >= height) return;
        // Rows run from the top with no padding, three bytes a pixel: (2, 1) in a raster 960 wide
        // starts at (960 + 2) * 3 = 2886.
        uint8_t* p = &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3];
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
    }
    // Both corners are included, so x - 3 to x + 3 covers 7 pixels.
    void Fill(int x0, int y0, int x1, int y1, Rgb c) {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) Put(x, y, c);
    }
    // A line of the given half-thickness (a square brush walked along it).
    void Line(int x0, int y0, int x1, int y1, int half, Rgb c) {
        // Stepping along the longer distance moves the brush at most one pixel each way, so the
        // line has no gaps: from (0, 0) to (10, 4), step 5 of 10 lands on (5, 2). Equal ends give
        // 0 steps, which must not be divided by; the brush is then stamped once.
        const int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
        for (int i = 0; i <= steps; ++i) {
            const int x = steps ? x0 + (x1 - x0) * i / steps : x0;
            const int y = steps ? y0 + (y1 - y0) * i / steps : y0;
            Fill(x - half, y - half, x + half, y + half, c);
        }
    }
    void Text(int x, int y, const std::string& text, Rgb c) {
        for (char ch : text) {
            // Bit 4 (0x10) of a row byte is the glyph's leftmost column. Clear bits are not
            // painted, so the background shows through.
            const uint8_t* rows = GlyphRows(ch);
            for (int row = 0; row < kGlyphHeight; ++row)
                for (int col = 0; col < kGlyphWidth; ++col)
                    if (rows[row] & (0x10 >> col)) Put(x + col, y + row, c);
            x += kGlyphAdvance;
        }
    }
    int width, height;
    std::vector<uint8_t> rgb;
};

int TextWidth(const std::string& text) { return int(text.size()) * kGlyphAdvance; }

std::string SecondsText(int seconds) {
    char text[16];
    std::snprintf(text, sizeof text, "%d:%02d", seconds / 60, seconds % 60);
    return text;
}

// The sections and the span of times the chart shows.
struct Axes {
    int firstSection = 0, lastSection = 0;
    int lowSeconds = 0, highSeconds = kGridSeconds;

    int X(int section) const {
        const int span = std::max(1, lastSection - firstSection);
        // A single section sits in the middle, at 505. Several spread from 100 to 910: with
        // sections 0 to 9, section 3 is at 100 + 3 * 810 / 9 = 370.
        if (firstSection == lastSection) return (kPlotLeft + kPlotRight) / 2;
        return kPlotLeft + 20 + (section - firstSection) * (kPlotRight - kPlotLeft - 40) / span;
    }
    int Y(int frames) const {
        // Longer times lie higher. On an axis of 40 to 70 seconds, 3300 frames (55 s) give 408 -
        // 900 * 360 / 1800 = 228. highSeconds must stay above lowSeconds, or this divides by zero.
        const long low = long(lowSeconds) * kFramesPerSecond, high = long(highSeconds) * kFramesPerSecond;
        return kPlotBottom - int((long(frames) - low) * (kPlotBottom - kPlotTop) / (high - low));
    }
};

Axes AxesFor(const ChartInput& input) {
    Axes axes;
    // These starting values lie outside the real ranges, so the first time taken replaces them. If
    // last is still -1 there was no time at all, and the default axes (section 0, 0 to 10 seconds)
    // are used.
    int first = Game::kSectionCount, last = -1, low = -1, high = -1;
    auto take = [&](int s, int frames) {
        if (frames == Game::kNoSplit) return;
        first = std::min(first, s);
        last = std::max(last, s);
        low = low < 0 ? frames : std::min(low, frames);
        high = std::max(high, frames);
    };
    for (int s = 0; s < Game::kSectionCount; ++s) {
        take(s, input.goldFrames[s]);
        for (const ChartGame& g : input.games) take(s, g.frames[s]);
    }
    if (last < 0) return axes;
    axes.firstSection = first;
    axes.lastSection = last;
    // Whole grid steps around the times, with room for the band above and below.
    axes.lowSeconds = std::max(0, (low / kFramesPerSecond - 2) / kGridSeconds * kGridSeconds);
    // Times from 2700 to 3900 frames (45 to 65 s) give an axis of 40 to 70 seconds. The added step
    // applies even when the sum is already whole: 58 s also ends at 70.
    axes.highSeconds = ((high / kFramesPerSecond + 2) / kGridSeconds + 1) * kGridSeconds;
    return axes;
}

void DrawFrame(Raster& r, const Axes& axes, const std::string& title) {
    r.Text(kPlotLeft, 16, title, kTitleText);
    r.Text(kPlotLeft - 60, kPlotTop - 20, "SECTION TIME", kAxisText);
    // Both ends are multiples of kGridSeconds, so the last grid line falls exactly on the top of
    // the plot.
    for (int s = axes.lowSeconds; s <= axes.highSeconds; s += kGridSeconds) {
        const int y = axes.Y(s * kFramesPerSecond);
        r.Fill(kPlotLeft, y, kPlotRight, y, kGrid);
        const std::string label = SecondsText(s);
        r.Text(kPlotLeft - 8 - TextWidth(label), y - kGlyphHeight / 2, label, kAxisText);
    }
    for (int s = axes.firstSection; s <= axes.lastSection; ++s) {
        const int x = axes.X(s);
        r.Fill(x, kPlotTop, x, kPlotBottom, kGrid);
        const std::string label = std::to_string(s * 100) + "-" + std::to_string(s * 100 + 99);
        r.Text(x - TextWidth(label) / 2, kPlotBottom + 8, label, kAxisText);
    }
    r.Text(kPlotRight - TextWidth("LEVELS"), kPlotBottom + 20, "LEVELS", kAxisText);
}

// Joins the points of one row of times, section by section, skipping gaps.
template <typename Draw>
void WalkPoints(const int frames[Game::kSectionCount], const Axes& axes, Draw draw) {
    // A negative lastX means there is no point to join from; X gives no negative value for a
    // section on the axes, so callbacks test x0 alone. With times in sections 0, 1 and 3, only 0
    // and 1 are joined and 3 stands as a lone point.
    int lastX = -1, lastY = -1;
    for (int s = axes.firstSection; s <= axes.lastSection; ++s) {
        if (frames[s] == Game::kNoSplit) {
            lastX = -1;
            continue;
        }
        const int x = axes.X(s), y = axes.Y(frames[s]);
        draw(lastX, lastY, x, y);
        lastX = x;
        lastY = y;
    }
}

}  // namespace

void ChartLineColour(int game, uint8_t rgb[3]) {
    // Colours repeat after ten games, so game 10 gets the colour of game 0. DrawSplitChart uses
    // the same remainder; change both together. game must not be negative.
    const Rgb c = kLineColours[game % kLineColourCount];
    rgb[0] = c.r;
    rgb[1] = c.g;
    rgb[2] = c.b;
}

ChartPicture DrawSplitChart(const ChartInput& input) {
    // The extra 1 is the gold entry, and the rest rounds up: 4 games make 5 entries on 3 lines,
    // for a height of 444 + 42 + 16 = 502.
    const int legendLines = (int(input.games.size()) + 1 + kLegendColumns - 1) / kLegendColumns;
    const int height = kLegendTop + legendLines * kLegendLineHeight + kBottomMargin;
    Raster r(kWidth, height);
    r.Fill(0, 0, kWidth - 1, height - 1, kField);
    const Axes axes = AxesFor(input);
    DrawFrame(r, axes, input.title);

    WalkPoints(input.goldFrames, axes, [&](int x0, int y0, int x1, int y1) {
        if (x0 >= 0) r.Line(x0, y0, x1, y1, kBandHalf, kGoldBand);
        r.Fill(x1 - kBandHalf, y1 - kBandHalf, x1 + kBandHalf, y1 + kBandHalf, kGoldBand);
    });
    // The gold points ring the games' points that sit on them: the mark to beat.
    WalkPoints(input.goldFrames, axes, [&](int, int, int x, int y) {
        r.Fill(x - kBandHalf, y - kBandHalf, x + kBandHalf, y + kBandHalf, kGoldPoint);
        // The inner square is 7 pixels wide, just the size of a game's point, so a point at the
        // same place leaves the 2-pixel gold ring visible.
        r.Fill(x - kBandHalf + 2, y - kBandHalf + 2, x + kBandHalf - 2, y + kBandHalf - 2, kGoldBand);
    });
    for (int g = int(input.games.size()) - 1; g >= 0; --g) {
        const Rgb c = kLineColours[g % kLineColourCount];
        WalkPoints(input.games[size_t(g)].frames, axes, [&](int x0, int y0, int x1, int y1) {
            if (x0 >= 0) r.Line(x0, y0, x1, y1, kLineHalf, c);
        });
        WalkPoints(input.games[size_t(g)].frames, axes, [&](int, int, int x, int y) {
            r.Fill(x - kPointHalf, y - kPointHalf, x + kPointHalf, y + kPointHalf, c);
        });
    }

    const int columnWidth = (kPlotRight - kPlotLeft) / kLegendColumns;
    // Entries fill a row before going down. Entry 0 is the gold band and game g takes entry g + 1,
    // so game 2 lands in the second column of the second row, at (505, 458).
    auto legendAt = [&](int line, int& x, int& y) {
        x = kPlotLeft + (line % kLegendColumns) * columnWidth;
        y = kLegendTop + (line / kLegendColumns) * kLegendLineHeight;
    };
    int x = 0, y = 0;
    legendAt(0, x, y);
    r.Fill(x, y, x + 16, y + 6, kGoldBand);
    r.Fill(x + 7, y + 2, x + 9, y + 4, kGoldPoint);
    r.Text(x + 24, y, "GOLD: THE BEST TIME OF EACH SECTION", kAxisText);
    for (size_t g = 0; g < input.games.size(); ++g) {
        legendAt(int(g) + 1, x, y);
        const Rgb c = kLineColours[g % kLineColourCount];
        r.Fill(x, y + 2, x + 16, y + 4, c);
        r.Text(x + 24, y, input.games[g].legend, c);
    }
    ChartPicture picture;
    picture.width = r.width;
    picture.height = r.height;
    // The buffer is moved out, so nothing may be drawn on r after this: Put would still index by
    // the old width and height.
    picture.rgb = std::move(r.rgb);
    return picture;
}

}  // namespace ReplayTool
