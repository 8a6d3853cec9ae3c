// The glyphs as pictures: one string per character, seven rows of five, '#' set.
#include "tools/replay/ChartFont.h"

#include <array>
#include <cctype>
#include <cstddef>

namespace ReplayTool {
namespace {

struct GlyphPicture {
    // Used directly as the index into a table of 128 entries, so it must be ASCII. Letters must be
    // capitals, because GlyphRows raises its argument before the lookup.
    char c;
    const char* rows;  // kGlyphHeight rows of kGlyphWidth, concatenated
};

// clang-format off
constexpr GlyphPicture kGlyphs[] = {
    {'0', " ### #   ##  ### # ###  ##   # ### "}, {'1', "  #   ##    #    #    #    #   ### "},
    {'2', " ### #   #    #  ##  #   #    #####"}, {'3', "#####   #   #     #     ##   # ### "},
    {'4', "   #   ##  # # #  # #####   #    # "}, {'5', "######    ####     #    ##   # ### "},
    {'6', "  ##  #   #    #### #   ##   # ### "}, {'7', "#####    #   #   #   #    #    #   "},
    {'8', " ### #   ##   # ### #   ##   # ### "}, {'9', " ### #   ##   # ####    #   #  ##  "},
    {'A', " ### #   ##   #######   ##   ##   #"}, {'B', "#### #   ##   ##### #   ##   ##### "},
    {'C', " ### #   ##    #    #    #   # ### "}, {'D', "###  #  # #   ##   ##   ##  # ###  "},
    {'E', "######    #    #### #    #    #####"}, {'F', "######    #    #### #    #    #    "},
    {'G', " ### #   ##    # ####   ##   # ####"}, {'H', "#   ##   ##   #######   ##   ##   #"},
    {'I', " ###   #    #    #    #    #   ### "}, {'J', "  ###   #    #    #    # #  #  ##  "},
    {'K', "#   ##  # # #  ##   # #  #  # #   #"}, {'L', "#    #    #    #    #    #    #####"},
    {'M', "#   ### ### # ## # ##   ##   ##   #"}, {'N', "#   ##   ###  ## # ##  ###   ##   #"},
    {'O', " ### #   ##   ##   ##   ##   # ### "}, {'P', "#### #   ##   ##### #    #    #    "},
    {'Q', " ### #   ##   ##   ## # ##  #  ## #"}, {'R', "#### #   ##   ##### # #  #  # #   #"},
    {'S', " #####    #     ###     #    ##### "}, {'T', "#####  #    #    #    #    #    #  "},
    {'U', "#   ##   ##   ##   ##   ##   # ### "}, {'V', "#   ##   ##   ##   ##   # # #   #  "},
    {'W', "#   ##   ##   ## # ## # ## # # # # "}, {'X', "#   ##   # # #   #   # # #   ##   #"},
    {'Y', "#   ##   # # #   #    #    #    #  "}, {'Z', "#####    #   #   #   #   #    #####"},
    {':', "      ##   ##        ##   ##       "}, {'-', "                ###                "},
    {'+', "       #    #  #####  #    #       "}, {'.', "                          ##   ##  "},
    {'/', "    #    #   #   #   #   #    #    "}, {'(', "   #   #   #    #    #     #     # "},
    {')', " #     #     #    #    #   #   #   "}, {',', "                     ##    #   #   "},
    {'%', "##   ##  #   #   #   #   #  ##   ##"}, {'=', "          #####     #####          "},
};
// clang-format on

// Each picture turned into rows of bits once.
struct GlyphTable {
    // Starts zeroed, so a character without a picture, the space among them, has seven empty rows
    // and draws as a blank.
    std::array<std::array<uint8_t, kGlyphHeight>, 128> rows{};
    GlyphTable() {
        for (const GlyphPicture& g : kGlyphs) {
            for (int y = 0; y < kGlyphHeight; ++y) {
                uint8_t bits = 0;
                for (int x = 0; x < kGlyphWidth; ++x) {
                    // Rows lie end to end in the string: row 2 starts at index 10, and the last
                    // pixel of row 6 is index 34.
                    const char p = g.rows[y * kGlyphWidth + x];
                    if (p == '\0') break;
                    // Column 0 sets 0x10 and column 4 sets 0x01. The top row of 'A', " ### ",
                    // becomes 0x0E and the next, "#   #", becomes 0x11.
                    if (p == '#') bits |= uint8_t(0x10 >> x);
                }
                rows[std::size_t(g.c)][std::size_t(y)] = bits;
            }
        }
    }
};

}  // namespace

// The result points at kGlyphHeight bytes inside a static table, so it stays valid until the
// program ends and the caller must not free it.
const uint8_t* GlyphRows(char c) {
    // Built on the first call and shared by all later ones.
    static const GlyphTable table;
    // The cast matters where char is signed: toupper accepts only unsigned char values and EOF,
    // and a negative char would be outside that range.
    const int upper = std::toupper(static_cast<unsigned char>(c));
    // Codes of 128 and above lie outside the table and take the row of the space, which has no
    // picture.
    return table.rows[upper < 128 ? std::size_t(upper) : std::size_t(' ')].data();
}

}  // namespace ReplayTool
