// The particle table of the line-clear burst and the credits of the end roll.
#include "tools/content/Tables.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Content {

namespace {

// Small fixed generator so the table is the same on every build and compiler.
struct Lcg {
    uint32_t s;
    uint32_t Next() {
        s = s * 1664525u + 1013904223u;
        return s >> 8;
    }
    double Unit() { return double(Next() & 0xFFFF) / 65535.0; }  // 0..1
};

}  // namespace

std::vector<uint8_t> MakeDustTable() {
    std::vector<uint8_t> table(kDustBytes, 0);
    for (int v = 0; v < kDustVariants; ++v) {
        Lcg rng{0x9E3779B9u * uint32_t(v + 1)};
        // Each variant bursts with its own strength and lean.
        const double power = 0.9 + 0.5 * rng.Unit();
        const double lean = (rng.Unit() - 0.5) * 0.8;
        for (int g = 0; g < 8; ++g)
            for (int k = 0; k < 8; ++k) {
                const double ox = k - 3.5, oy = g - 3.5;
                const double vx = (ox * 0.2 + lean + (rng.Unit() - 0.5) * 0.6) * power;
                const double vy = (-1.9 + oy * 0.18 - rng.Unit() * 0.9) * power;
                const double gravity = 0.19 + 0.05 * rng.Unit();
                const int life = 14 + int(rng.Next() % 15);  // last step drawn, 14..28
                bool gone = false;
                for (int s = 0; s < kDustSteps; ++s) {
                    const double x = k + vx * s;
                    const double y = g + vy * s + 0.5 * gravity * s * s;
                    int dy = int(std::lround(y));
                    // A pixel that rises past the 23 rows above its block, or
                    // outlives its spark, is gone for good.
                    gone = gone || dy < -23 || s > life;
                    if (gone) dy = kDustHidden;
                    dy = std::min(dy, 127);
                    const int dx = std::clamp(int(std::lround(x)), -128, 127);
                    const size_t at = 2 * (size_t(v * kDustSteps + s) * 64 + size_t(8 * g + k));
                    table[at] = uint8_t(int8_t(dx));
                    table[at + 1] = uint8_t(int8_t(dy));
                }
            }
    }
    return table;
}

namespace {

struct CreditLine {
    int colour;  // glyph row of the small font
    const char* text;
};
// Rows: 0 white, 1 gold, 2 sky, 3 rose, 4 dim, 5 mint. At most 14 characters.
constexpr CreditLine kCredits[] = {
    {1, "DRAVIK"},         {0, ""},           {0, ""},
    {2, "GAME DESIGN"},    {0, "THE DRAVIK"}, {0, "TEAM"},           {0, ""},
    {2, "PROGRAM"},        {0, "ENGINE CREW"}, {0, "RULES CREW"},    {0, "FRONT END"},
    {0, "CREW"},           {0, ""},
    {2, "GRAPHICS"},       {0, "PIXEL SHOP"},  {0, "BACKDROPS"},     {0, "WORKSHOP"},
    {0, ""},
    {2, "SOUND"},          {0, "SYNTH LAB"},   {0, "VOICE BOOTH"},   {0, ""},
    {2, "MUSIC"},          {5, "STILL WATER"}, {5, "RISING TIDE"},   {5, "UNDERTOW"},
    {5, "RED SKY"},        {5, "TITLE THEME"}, {5, "LONG ROAD"},     {0, ""},
    {2, "TOOLS"},          {0, "PACKER"},      {0, "CONTENT GEN"},   {0, "REPLAY TOOL"},
    {0, ""},
    {2, "TESTING"},        {0, "UNIT TESTS"},  {0, "FUZZERS"},       {0, "SANITIZERS"},
    {0, ""},
    {2, "WINDOWS PORT"},   {0, "CROSS CREW"},  {0, ""},
    {2, "SPECIAL"},        {2, "THANKS"},      {0, "EVERY PLAYER"},  {0, "WHO STAYED"},
    {0, "TO THE END"},     {0, ""},           {0, ""},
    {3, "KEEP STACKING"},  {0, ""},           {0, ""},
    {4, "PRESENTED BY"},   {1, "DRAVIK TEAM"}, {0, ""},           {0, ""},
    {0, ""},               {1, "THE END"},
};
constexpr int kCreditCount = int(sizeof(kCredits) / sizeof(kCredits[0]));
static_assert(kCreditCount < 128, "the roll holds 128 lines, the last one the closing @");

}  // namespace

std::vector<uint8_t> MakeCreditsText() {
    std::vector<uint8_t> out;
    for (const CreditLine& line : kCredits) {
        out.push_back(uint8_t('0' + line.colour));
        out.push_back(' ');
        const size_t n = std::min<size_t>(std::strlen(line.text), 14);
        out.insert(out.end(), line.text, line.text + n);
        out.push_back('\r');
        out.push_back('\n');
    }
    out.push_back('@');
    out.push_back('\r');
    out.push_back('\n');
    return out;
}

int CreditsLineCount() { return kCreditCount; }

}  // namespace Content
