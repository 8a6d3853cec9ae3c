// The figure and emblem sheets: time digits, grade emblems, medals, the READY and
// GO animation, the title glow and the splash picture. Letters come from the large
// glyph design, outlined in ink so they read over any background.
#include <algorithm>
#include <cmath>
#include <string>

#include "tools/content/Glyphs.h"
#include "tools/content/Palette.h"
#include "tools/content/Sheets.h"

namespace Content {

namespace {

const char* const* LargeGlyph(char ch) {
    const int code = static_cast<unsigned char>(ch);
    return kLargeGlyphs[(code < kFirstGlyph || code > 127) ? 0 : code - kFirstGlyph];
}

// Rings every ink pixel of the rectangle with colour c (8-neighbour), in place.
void Outline(CImage& img, int x0, int y0, int w, int h, Rgb c) {
    CImage copy = img;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) {
            if (copy.At(x, y).a) continue;
            bool near = false;
            for (int dy = -1; dy <= 1 && !near; ++dy)
                for (int dx = -1; dx <= 1 && !near; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx >= x0 && ny >= y0 && nx < x0 + w && ny < y0 + h && copy.At(nx, ny).a &&
                        !(copy.At(nx, ny).r == c.r && copy.At(nx, ny).g == c.g && copy.At(nx, ny).b == c.b))
                        near = true;
                }
            if (near) img.Set(x, y, c);
        }
}

Rgb g_gradientTop, g_gradientBottom;
Rgb Gradient(int row) { return Mix(g_gradientTop, g_gradientBottom, row * 256 / 7); }

void SetGradient(Rgb top, Rgb bottom) {
    g_gradientTop = top;
    g_gradientBottom = bottom;
}

}  // namespace

namespace {

void DrawGlyph(CImage& img, int x, int y, const char* const* g, int sx, int sy, Rgb (*colourAt)(int)) {
    for (int r = 0; r < kLargeGlyphRows; ++r)
        for (int c = 0; c < kGlyphColumns; ++c)
            if (g[r][c] == '#') img.Fill(x + c * sx, y + r * sy, sx, sy, colourAt(r));
}

// The figures' zero is open: the text font's slashed zero, outlined at this size,
// reads as an 8.
const char* const kOpenZero[kLargeGlyphRows] = {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###.", "....."};

}  // namespace

void DrawLargeText(CImage& img, int x, int y, const std::string& text, int sx, int sy, int gap,
                   Rgb (*colourAt)(int)) {
    for (char ch : text) {
        DrawGlyph(img, x, y, LargeGlyph(ch), sx, sy, colourAt);
        x += kGlyphColumns * sx + gap;
    }
}

int LargeTextWidth(const std::string& text, int sx, int gap) {
    return text.empty() ? 0 : int(text.size()) * (kGlyphColumns * sx + gap) - gap;
}

CImage MakeNumberSheet() {
    constexpr int kRows = 6;
    CImage img(168, 16 * kRows);
    for (int row = 0; row < kRows; ++row) {
        const Rgb c = kTextColours[row];
        SetGradient(Mix(c, kWhite, 150), Scale(c, 200));
        DrawGlyph(img, 3, 16 * row + 1, kOpenZero, 2, 2, Gradient);
        for (int d = 1; d < 10; ++d) DrawLargeText(img, 16 * d + 3, 16 * row + 1, std::string(1, char('0' + d)), 2, 2, 0, Gradient);
        DrawLargeText(img, 160 - 1, 16 * row + 1, ":", 2, 2, 0, Gradient);
        Outline(img, 0, 16 * row, 168, 16, kInk);
    }
    return img;
}

namespace {

constexpr const char* kGradeNames[] = {"9",  "8",  "7",  "6",  "5",  "4",  "3",  "2",  "1", "S1",
                                       "S2", "S3", "S4", "S5", "S6", "S7", "S8", "S9", "M", "GM"};
static_assert(sizeof(kGradeNames) / sizeof(kGradeNames[0]) == 20, "grades 0..19");

// Badge colour by grade: cool blues for the numbered grades, warming through the
// S grades from silver to gold, violet for M and a fiery gold for GM.
Rgb GradeColour(int g) {
    if (g <= 8) return Mix(Opaque(72, 96, 160), Opaque(64, 176, 192), g * 256 / 8);
    if (g <= 17) return Mix(Opaque(168, 176, 196), Opaque(232, 184, 56), (g - 9) * 256 / 8);
    if (g == 18) return Opaque(168, 88, 216);
    return Opaque(248, 136, 32);
}

void DrawBadge(CImage& img, int x0, int y0, int w, int h, Rgb body, Rgb rim) {
    for (int y = 0; y < h; ++y) {
        const Rgb row = Mix(Mix(body, kWhite, 60), Scale(body, 150), y * 256 / (h - 1));
        img.Fill(x0 + 1, y0 + y, w - 2, 1, row);
    }
    img.Fill(x0, y0 + 1, 1, h - 2, rim);
    img.Fill(x0 + w - 1, y0 + 1, 1, h - 2, rim);
    img.Fill(x0 + 1, y0, w - 2, 1, rim);
    img.Fill(x0 + 1, y0 + h - 1, w - 2, 1, rim);
}

}  // namespace

CImage MakeGradeSheet() {
    CImage img(40, 960);
    for (int g = 0; g < 20; ++g) {
        const bool small = g <= 8 || g == 18;
        const int w = small ? 28 : 40;  // small emblems centre on a 28-pixel base
        for (int blink = 0; blink < 2; ++blink) {
            const int y0 = 48 * g + 24 * blink;
            Rgb body = GradeColour(g);
            Rgb rim = Mix(body, kWhite, 120);
            Rgb textTop = kWhite, textBottom = Mix(body, kWhite, 170);
            if (blink) {
                body = Mix(body, kWhite, 110);
                rim = kWhite;
                textTop = Opaque(255, 255, 200);
                textBottom = Opaque(255, 236, 150);
            }
            DrawBadge(img, 0, y0, w, 24, Scale(body, 150), rim);
            const std::string name = kGradeNames[g];
            const int tw = LargeTextWidth(name, 2, 2);
            SetGradient(textTop, textBottom);
            DrawLargeText(img, (w - tw) / 2, y0 + 5, name, 2, 2, 2, Gradient);
            Outline(img, 1, y0 + 1, w - 2, 22, kInk);
        }
    }
    return img;
}

namespace {

// The medal letters, 3 x 5: narrow enough that two sit inside the rim with room.
struct MedalLetter {
    char letter;
    const char* rows[5];
};
constexpr MedalLetter kMedalGlyphs[] = {
    {'A', {".#.", "#.#", "###", "#.#", "#.#"}}, {'C', {".##", "#..", "#..", "#..", ".##"}},
    {'E', {"###", "#..", "##.", "#..", "###"}}, {'K', {"#.#", "#.#", "##.", "#.#", "#.#"}},
    {'O', {".#.", "#.#", "#.#", "#.#", ".#."}}, {'R', {"##.", "#.#", "##.", "#.#", "#.#"}},
    {'S', {".##", "#..", ".#.", "..#", "##."}}, {'T', {"###", ".#.", ".#.", ".#.", ".#."}},
};

const MedalLetter& MedalGlyph(char c) {
    for (const MedalLetter& g : kMedalGlyphs)
        if (g.letter == c) return g;
    return kMedalGlyphs[0];
}

}  // namespace

CImage MakeMedalSheet() {
    // Two letters name each medal kind: all clear, section time, four lines
    // ("SK"), recovery, rotation, chain ("CO").
    constexpr const char* kMedalLetters[] = {"AC", "ST", "SK", "RE", "RO", "CO"};
    // The disc ends a pixel short of its 16 x 16 tile, so neighbouring medals stay
    // apart; the letters keep a pixel of face between them and the rim.
    constexpr double kOuter = 7.0, kRim = 6.2, kBevel = 5.4;
    CImage img(96, 48);
    for (int l = 0; l < 3; ++l) {
        const Rgb metal = kMetals[l];
        for (int k = 0; k < 6; ++k) {
            const int cx = 16 * k + 8, cy = 16 * l + 8;
            for (int y = -8; y < 8; ++y)
                for (int x = -8; x < 8; ++x) {
                    const double fx = x + 0.5, fy = y + 0.5, d = std::sqrt(fx * fx + fy * fy);
                    if (d > kOuter) continue;
                    Rgb c;
                    if (d > kRim)
                        c = Scale(metal, 120);
                    else if (d > kBevel)
                        c = Mix(metal, kWhite, 90);
                    else
                        c = Scale(metal, 256 - int((fx + fy) * 6));
                    img.Set(cx + x, cy + y, c);
                }
            for (int i = 0; i < 2; ++i) {
                const MedalLetter& g = MedalGlyph(kMedalLetters[k][i]);
                for (int r = 0; r < 5; ++r)
                    for (int c = 0; c < 3; ++c)
                        if (g.rows[r][c] == '#') img.Set(cx - 4 + 5 * i + c, cy - 3 + r, Scale(metal, 70));
            }
        }
    }
    return img;
}

namespace {

// READY and GO frames: destination y offset, height, source y (the reader's table).
struct ReadyGoFrame {
    int dy, h, sy;
};
constexpr ReadyGoFrame kReadyGoFrames[] = {
    {0, 4, 0},    {5, 5, 4},     {10, 6, 9},    {15, 7, 15},   {20, 8, 22},
    {24, 10, 30}, {30, 11, 40},  {35, 12, 51},  {40, 13, 63},  {45, 14, 76},
    {45, 15, 90}, {50, 14, 105}, {55, 13, 119}, {60, 12, 132}, {65, 11, 144},
    {70, 10, 155}, {75, 9, 165}, {80, 8, 174},  {85, 6, 182},  {90, 5, 188},
};
static_assert(sizeof(kReadyGoFrames) / sizeof(kReadyGoFrames[0]) == 20, "twenty animation frames");

// The word at full size, 4 rows per design row, each design column colWidths[c]
// pixels wide and gap pixels between letters.
CImage FullWord(int w, const std::string& word, const int (&colWidths)[kGlyphColumns], int gap, int x0) {
    CImage full(w, 7 * 4);
    int x = x0;
    for (char ch : word) {
        const char* const* g = LargeGlyph(ch);
        int cx = x;
        for (int c = 0; c < kGlyphColumns; ++c) {
            for (int r = 0; r < 7; ++r)
                if (g[r][c] == '#') full.Fill(cx, 4 * r, colWidths[c], 4, Gradient(r));
            cx += colWidths[c];
        }
        x = cx + gap;
    }
    return full;
}

// Draws word squeezed to h rows inside (x0, y0, w, h), with a one-pixel ink rim.
// Every output row takes an even share of the full word's rows, averaged, so the
// letters shrink as a whole instead of losing whole rows to the squeeze.
void DrawSqueezedWord(CImage& img, int x0, int y0, int w, int h, const CImage& full) {
    const int inner = std::max(1, h - 2);
    const int rows = full.Height();
    CImage frame(w, h);
    for (int y = 0; y < inner; ++y) {
        // Source rows [y * rows / inner, (y + 1) * rows / inner), in 1/inner steps.
        const int from = y * rows, to = (y + 1) * rows;
        for (int x = 0; x < w; ++x) {
            int cover = 0, r = 0, g = 0, b = 0;
            for (int k = from; k < to; ++k) {
                const Rgb c = full.At(x, k / inner);
                if (!c.a) continue;
                ++cover;
                r += c.r;
                g += c.g;
                b += c.b;
            }
            // Ink where at least a third of the share is letter; thinner parts darken.
            if (3 * cover < to - from) continue;
            const int span = to - from;
            const Rgb mean = Opaque(uint8_t(r / cover), uint8_t(g / cover), uint8_t(b / cover));
            frame.Set(x, y + (h > 2 ? 1 : 0), Mix(kInk, mean, 128 + 128 * cover / span));
        }
    }
    Outline(frame, 0, 0, w, h, kInk);
    img.Paste(frame, x0, y0);
}

}  // namespace

// The READY slot is 110 wide and the game puts it 8 pixels left of the well's
// frame, whose 8-pixel rails hold an inside 80 wide: the word, narrowed to 14-pixel
// letters, and its rim stay in slot columns 16 to 95, clear of both rails.
CImage MakeReadyGoSheet() {
    constexpr int kReadyCols[kGlyphColumns] = {3, 3, 2, 3, 3};
    constexpr int kGoCols[kGlyphColumns] = {4, 4, 4, 4, 4};
    constexpr int kWellInside = 80, kSlotInset = 16;
    const int readyWidth = 5 * 14 + 4;
    SetGradient(Opaque(255, 240, 160), Opaque(240, 128, 32));
    const CImage ready = FullWord(110, "READY", kReadyCols, 1, kSlotInset + (kWellInside - readyWidth) / 2);
    SetGradient(Opaque(200, 255, 200), Opaque(32, 184, 160));
    const CImage go = FullWord(43, "GO", kGoCols, 3, 1);
    CImage img(154, 193);
    for (const ReadyGoFrame& f : kReadyGoFrames) {
        DrawSqueezedWord(img, 0, f.sy, 110, f.h, ready);
        DrawSqueezedWord(img, 111, f.sy, 43, f.h, go);
    }
    return img;
}

namespace {

// Where and how large the glowing "DRAVIK" is drawn in a width x height intensity map.
struct LogoPlacement {
    int x0, y0;       // top-left of the letters
    int sx, sy;       // pixels per design pixel
    int gap;          // pixels between letters
    int glow;         // radius of the glow around the letters
    int lines = 1;    // 2: "DRA" over "VIK"
    int lineGap = 0;  // rows between the two lines
};

std::vector<uint8_t> LogoIntensities(int width, int height, const LogoPlacement& at) {
    const std::vector<std::string> words = at.lines == 2 ? std::vector<std::string>{"DRA", "VIK"}
                                                         : std::vector<std::string>{"DRAVIK"};
    const int lineStep = 7 * at.sy + at.lineGap;
    CImage mask(width, height);
    SetGradient(kWhite, kWhite);
    for (size_t i = 0; i < words.size(); ++i)
        DrawLargeText(mask, at.x0, at.y0 + int(i) * lineStep, words[i], at.sx, at.sy, at.gap, Gradient);
    // The letters darken towards their foot over this many rows, whatever their size.
    const int shadeRows = 7 * at.sy;
    std::vector<uint8_t> out(size_t(width) * height, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            int v;
            if (mask.At(x, y).a) {
                // Solid letters, brightest along their top edge.
                const int intoLine = (y - at.y0) % lineStep;
                v = 255 - std::min(120, intoLine * 105 / shadeRows);
                if (!mask.At(x, y - 1).a || !mask.At(x - 1, y).a) v = 255;
            } else {
                int best = 1 << 20;
                for (int dy = -at.glow; dy <= at.glow; ++dy)
                    for (int dx = -at.glow; dx <= at.glow; ++dx)
                        if (mask.At(x + dx, y + dy).a) best = std::min(best, dx * dx + dy * dy);
                const double d = std::sqrt(double(best));
                const double fall = 1.0 - d / (at.glow + 1);
                v = d > at.glow ? 0 : int(96.0 * fall * fall);
            }
            out[size_t(y) * width + size_t(x)] = uint8_t(v);
        }
    return out;
}

// The splash's logo: large, centred in its band of the loading picture.
std::vector<uint8_t> SplashLogoIntensities() {
    constexpr int kSx = 6, kSy = 5, kGap = 8;
    const int x0 = (kTitleWidth - LargeTextWidth("DRAVIK", kSx, kGap)) / 2;
    return LogoIntensities(kTitleWidth, kTitleHeight, {x0, (kTitleHeight - 7 * kSy) / 2, kSx, kSy, kGap, 8});
}

}  // namespace

// The title screen glows this sheet across the play field it shows, its top at row
// 104 in the layouts of one well and at row 0 in the layout of two. The logo keeps
// to columns 240 to 319: with side 1's well centred (frame x 88 to 183, score column
// up to x 237) or at x 8 with the section panel (column up to x 157) nothing is
// there in rows 104 to 155; with two wells, side 2's NEXT box ends at x 240 and only
// its top rail crosses rows 0 to 51 there. "DRA" over "VIK", 4 x 3 pixels to a
// design pixel, with a glow of 3: 70 x 51 in the 80 x 52 corner.
std::vector<uint8_t> MakeTitleIntensities() {
    constexpr int kFreeLeft = 240;
    constexpr int kSx = 4, kSy = 3, kGap = 2, kGlow = 3, kLineGap = 3;
    const int width = LargeTextWidth("DRA", kSx, kGap), height = 2 * 7 * kSy + kLineGap;
    const int x0 = kFreeLeft + (kTitleWidth - kFreeLeft - width) / 2;
    return LogoIntensities(kTitleWidth, kTitleHeight,
                           {x0, (kTitleHeight - height) / 2, kSx, kSy, kGap, kGlow, 2, kLineGap});
}

// The colour the title glows in at each intensity, stored as the sheet's palette
// (the entry's colour over its index is the tint): a sky-blue halo, and letters
// from pale gold along their top edges to amber at their feet.
std::vector<Rgb> TitleTints() {
    std::vector<Rgb> tints(256);
    for (int p = 0; p < 256; ++p) {
        Rgb tint = Opaque(96, 176, 255);
        if (p > 96) tint = Mix(Opaque(255, 176, 64), Opaque(255, 248, 208), std::clamp((p - 135) * 256 / 120, 0, 256));
        tints[size_t(p)] = Opaque(uint8_t(tint.r * p / 255), uint8_t(tint.g * p / 255), uint8_t(tint.b * p / 255));
    }
    return tints;
}

CImage MakeSplash() {
    CImage img(320, 240);
    for (int y = 0; y < 240; ++y)
        img.Fill(0, y, 320, 1, Mix(Opaque(12, 14, 36), Opaque(40, 24, 72), y * 256 / 239));
    const std::vector<uint8_t> title = SplashLogoIntensities();
    for (int y = 0; y < kTitleHeight; ++y)
        for (int x = 0; x < kTitleWidth; ++x) {
            const int v = title[size_t(y) * kTitleWidth + size_t(x)];
            const Rgb base = img.At(x, 80 + y);
            img.Set(x, 80 + y, Mix(base, Mix(Opaque(120, 200, 255), kWhite, v), v));
        }
    SetGradient(Opaque(200, 204, 224), Opaque(120, 128, 160));
    const std::string loading = "LOADING";
    DrawLargeText(img, (320 - LargeTextWidth(loading, 1, 1)) / 2, 160, loading, 1, 1, 1, Gradient);
    return img;
}

}  // namespace Content
