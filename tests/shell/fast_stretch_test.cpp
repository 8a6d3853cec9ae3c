// The present step's quick stretch against SDL_SoftStretch itself: the same pixels in
// the whole target surface for every size the window can have, the same results and
// messages for what SDL refuses.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>

#include "shell/FastStretch.h"

namespace {

// Hands a surface back through SDL_FreeSurface, so a test that leaves early at a failed ASSERT
// still releases what it made. unique_ptr does not call it for a null pointer.
struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// SDL's video part is started once, before the first test of the suite, because one test opens a
// real screen. The helpers are static and keep no state: each surface belongs to the test that
// asked for it.
class FastStretchTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError(); }

    // At 16 bits the masks are given as 5-6-5, so source and targets share one pixel format; for
    // another depth zero masks leave the choice to SDL. A failed creation is only recorded by the
    // EXPECT and comes back as an empty pointer, so callers must check before they touch the
    // pixels.
    static Surface Make(int w, int h, int bitsPerPixel = 16) {
        SDL_Surface* s = bitsPerPixel == 16
                             ? SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 16, 0xF800, 0x07E0, 0x001F, 0)
                             : SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, bitsPerPixel, 0, 0, 0, 0);
        EXPECT_NE(s, nullptr) << SDL_GetError();
        return Surface(s);
    }

    // Random bytes over the whole pixel area, padding included.
    static void Fill(SDL_Surface* s, uint32_t seed) {
        // The generator starts afresh from the seed, so two surfaces of the same size and depth
        // filled with the same seed hold the same bytes. The refusal test builds its pair of
        // targets on this.
        std::mt19937 random(seed);
        auto* bytes = static_cast<uint8_t*>(s->pixels);
        // The pitch is in bytes and can exceed the pixels of a row: 33 pixels of 16 bits take 66
        // bytes, which SDL pads to 68.
        for (int i = 0; i < s->pitch * s->h; ++i) bytes[i] = uint8_t(random());
    }

    // Copies with an explicit length, since pixel data contains zero bytes that would end a C
    // string. Padding is part of the copy, so a write past the end of a row shows up too.
    static std::string Bytes(const SDL_Surface* s) {
        return std::string(static_cast<const char*>(s->pixels), size_t(s->pitch) * size_t(s->h));
    }
};

struct StretchCase {
    const char* what;
    int sourceW, sourceH;
    SDL_Rect from;
    int targetW, targetH;
    SDL_Rect to;
    // What FastStretchApplies must answer. It is true where both directions have the same whole
    // factor from 2 to 8, as in 303 / 101 = 3 and 159 / 53 = 3. The pixels must equal SDL's in
    // either case.
    bool quickPath;
};

TEST_F(FastStretchTest, LaysDownExactlyTheSoftStretchPixelsForEveryWindowShape) {
    const StretchCase cases[] = {
        {"doubled to 640 x 480", 320, 240, {0, 0, 320, 240}, 640, 480, {0, 0, 640, 480}, true},
        {"tripled to 960 x 720", 320, 240, {0, 0, 320, 240}, 960, 720, {0, 0, 960, 720}, true},
        {"quadrupled to 1280 x 960", 320, 240, {0, 0, 320, 240}, 1280, 960, {0, 0, 1280, 960}, true},
        {"doubled into 640 x 512 with a top offset", 320, 240, {0, 0, 320, 240}, 640, 512, {0, 16, 640, 480}, true},
        {"tripled into a taller screen with an offset", 320, 240, {0, 0, 320, 240}, 960, 800, {0, 40, 960, 720}, true},
        {"part of the source to an inner rectangle", 320, 240, {7, 5, 101, 53}, 700, 300, {9, 11, 303, 159}, true},
        {"odd widths with row padding", 33, 17, {0, 0, 33, 17}, 133, 70, {1, 2, 132, 68}, true},
        {"one pixel quadrupled", 5, 5, {4, 4, 1, 1}, 9, 9, {5, 5, 4, 4}, true},
        {"the same size is left to SDL", 320, 240, {0, 0, 320, 240}, 320, 240, {0, 0, 320, 240}, false},
        {"a factor of 2.5 is left to SDL", 320, 240, {0, 0, 320, 240}, 800, 600, {0, 0, 800, 600}, false},
        {"quadrupled into full HD, centred with bands", 320, 240, {0, 0, 320, 240}, 1920, 1080, {320, 60, 1280, 960}, true},
        {"a factor of 5", 64, 48, {0, 0, 64, 48}, 320, 240, {0, 0, 320, 240}, true},
        {"six times into 2560 x 1440, centred", 320, 240, {0, 0, 320, 240}, 2560, 1440, {320, 0, 1920, 1440}, true},
        {"a factor of 7", 16, 12, {0, 0, 16, 12}, 120, 90, {3, 2, 112, 84}, true},
        {"eight times, the largest screen", 320, 240, {0, 0, 320, 240}, 2560, 1920, {0, 0, 2560, 1920}, true},
        {"a factor of 9 is left to SDL", 16, 12, {0, 0, 16, 12}, 144, 108, {0, 0, 144, 108}, false},
        {"different factors across and down are left to SDL", 320, 240, {0, 0, 320, 240}, 640, 720, {0, 0, 640, 720}, false},
        {"shrinking is left to SDL", 320, 240, {0, 0, 320, 240}, 160, 120, {0, 0, 160, 120}, false},
    };
    // Runs on through all 18 cases of 3 rounds, 1 to 54, so no two rounds share a source pattern.
    uint32_t seed = 1;
    for (const StretchCase& c : cases) {
        SCOPED_TRACE(c.what);
        Surface source = Make(c.sourceW, c.sourceH);
        Surface expected = Make(c.targetW, c.targetH);
        Surface actual = Make(c.targetW, c.targetH);
        ASSERT_TRUE(source && expected && actual);
        for (int round = 0; round < 3; ++round, ++seed) {
            Fill(source.get(), seed);
            // The target gets a seed of its own, 7919 in the first round against 1 for the source,
            // so a pixel left unwritten does not look like a copied one.
            Fill(expected.get(), seed * 7919);
            // Both targets start from identical bytes, so a difference found later can only come
            // from the stretching. One memcpy is enough because they were made with the same size
            // and format.
            std::memcpy(actual->pixels, expected->pixels, size_t(expected->pitch) * size_t(expected->h));
            SDL_Rect from = c.from, to = c.to;
            EXPECT_EQ(FastStretchApplies(source.get(), &from, actual.get(), &to), c.quickPath);
            // This must succeed before anything is compared: if SDL refused the case, its target
            // would be no reference. The rectangles are set again afterwards, so FastStretch
            // starts from the table's values whatever the earlier calls did to them.
            ASSERT_EQ(SDL_SoftStretch(source.get(), &from, expected.get(), &to), 0) << SDL_GetError();
            from = c.from;
            to = c.to;
            ASSERT_EQ(FastStretch(source.get(), &from, actual.get(), &to), 0);
            // Whole surfaces: the pixels outside the target rectangle must stay as they were.
            ASSERT_TRUE(Bytes(actual.get()) == Bytes(expected.get()));
        }
    }
}

// The screen belongs to SDL and stays a plain pointer, while the picture is owned by the test. The
// picture is made with zero masks, so the quick path has to accept the format SDL itself picks for
// 16 bits.
TEST_F(FastStretchTest, TheGamesOwnSurfacesTakeTheQuickPath) {
    // The screen and the off-screen picture as the shell makes them.
    SDL_Surface* screen = SDL_SetVideoMode(640, 480, 16, 0);
    ASSERT_NE(screen, nullptr) << SDL_GetError();
    Surface picture(SDL_CreateRGBSurface(SDL_HWSURFACE, 320, 240, 16, 0, 0, 0, 0));
    ASSERT_TRUE(picture);
    SDL_Rect from = {0, 0, 320, 240};
    SDL_Rect to = {0, 0, 640, 480};
    EXPECT_TRUE(FastStretchApplies(picture.get(), &from, screen, &to));

    Fill(picture.get(), 99);
    Surface expected = Make(640, 480);
    ASSERT_EQ(SDL_SoftStretch(picture.get(), &from, expected.get(), &to), 0);
    ASSERT_EQ(FastStretch(picture.get(), &from, screen, &to), 0);
    // Compares 640 * 2 = 1280 bytes a row, each side stepping by its own pitch. The two pitches
    // need not agree, and the screen's padding was never made equal to the other's.
    for (int y = 0; y < 480; ++y) {
        ASSERT_EQ(std::memcmp(static_cast<uint8_t*>(screen->pixels) + y * screen->pitch,
                              static_cast<uint8_t*>(expected->pixels) + y * expected->pitch, 640 * 2),
                  0)
            << "row " << y;
    }
}

TEST_F(FastStretchTest, RefusesWhatSoftStretchRefusesWithTheSameMessage) {
    struct RefusedCase {
        const char* what;
        int targetBits;
        SDL_Rect from;
        SDL_Rect to;
    };
    // Each pair has the factor 2, 32 x 24 to 64 x 48, which alone would suit the quick path. Only
    // position or depth spoils it: 1 + 64 = 65 is past a target 64 wide, and 1 + 32 = 33 past a
    // source 32 wide.
    const RefusedCase cases[] = {
        {"a target rectangle past the right edge", 16, {0, 0, 32, 24}, {1, 0, 64, 48}},
        {"a target rectangle past the bottom", 16, {0, 0, 32, 24}, {0, 1, 64, 48}},
        {"a negative target position", 16, {0, 0, 32, 24}, {-1, 0, 64, 48}},
        {"a source rectangle past its surface", 16, {1, 0, 32, 24}, {0, 0, 64, 48}},
        {"a target of another depth", 32, {0, 0, 32, 24}, {0, 0, 64, 48}},
    };
    Surface source = Make(32, 24);
    ASSERT_TRUE(source);
    Fill(source.get(), 5);
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.what);
        Surface expected = Make(64, 48, c.targetBits);
        Surface actual = Make(64, 48, c.targetBits);
        ASSERT_TRUE(expected && actual);
        Fill(expected.get(), 6);
        Fill(actual.get(), 6);
        SDL_Rect from = c.from, to = c.to;
        EXPECT_FALSE(FastStretchApplies(source.get(), &from, actual.get(), &to));
        // Puts a known text in place before each of the two calls. Without the second reset, SDL's
        // message would still be there and FastStretch would pass without setting one.
        SDL_SetError("none");
        const int sdlResult = SDL_SoftStretch(source.get(), &from, expected.get(), &to);
        // Copied into a string because SDL_GetError returns a buffer that the next SDL_SetError
        // overwrites.
        const std::string sdlMessage = SDL_GetError();
        SDL_SetError("none");
        from = c.from;
        to = c.to;
        EXPECT_EQ(FastStretch(source.get(), &from, actual.get(), &to), sdlResult);
        // Rules out the case where both functions accept the rectangles and merely agree with each
        // other.
        EXPECT_EQ(sdlResult, -1);
        EXPECT_EQ(SDL_GetError(), sdlMessage);
        EXPECT_TRUE(Bytes(actual.get()) == Bytes(expected.get()));
    }
}

}  // namespace
