// Movie-mode backgrounds: the order in which half pictures are decoded and
// shown, missing and wrong-sized frames, the change-over and the panels.
#include <gtest/gtest.h>

#include "graphics/BackGround.h"
#include "graphics/Jpeg.h"
#include "tests/graphics/background_fixture.h"
#include "tests/graphics/jpeg_corpus.h"

namespace {

using namespace bgtest;
using SDL_Stub::CBackGround;

// Frame f of picture k is flat: red 24k + 4 (5-bit red 3k), green 4f + 2 (6-bit green f).
std::vector<uint8_t> MovieFrameJpeg(int picture, int frame, int height = 120)
{
    jpegtest::EncodeOptions o;
    o.width = 320;
    o.height = height;
    o.quality = 100;
    return jpegtest::Encode(jpegtest::MakeFlat(320, height, uint8_t(24 * picture + 4), uint8_t(4 * frame + 2), 128), o);
}

class MovieBackground : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        for (int picture : {0, 3}) {
            for (int f = 0; f < 64; ++f) {
                Frames()[MovieEntryName(picture, f)] = MovieFrameJpeg(picture, f);
            }
        }
    }
    static std::map<std::string, std::vector<uint8_t>>& Frames()
    {
        static std::map<std::string, std::vector<uint8_t>> frames;
        return frames;
    }
    void SetUp() override
    {
        archive.entries = Frames();
        CurrentArchive() = &archive;
        frame = MakeSurface565(320, 240);
        bg.target = frame;
        bg.SetEntryLookup(FakeLookup);
        bg.Init(nullptr);
        bg.SetBrightness(7);
        bg.SetLayout(2);
    }
    void TearDown() override
    {
        CurrentArchive() = nullptr;
        SDL_FreeSurface(frame);
    }
    // The movie frame shown in the upper (y 0) or lower (y 120) half, read from
    // a pixel left of every panel.
    int ShownFrame(int y) const { return Green6(Pixel(frame, 0, y)); }
    int ShownPicture(int y) const { return Red5(Pixel(frame, 0, y)) / 3; }

    FakeArchive archive;
    SDL_Surface* frame = nullptr;
    CBackGround bg;
};

TEST_F(MovieBackground, ShowsEachPairOfHalvesTwoFramesAfterDecodingIt)
{
    EXPECT_TRUE(bg.IsMovieMode());
    for (int n = 0; n < 140; ++n) {
        const int f = n % 64;
        ASSERT_EQ(bg.movieFrame, f);
        bg.Draw();
        ASSERT_EQ(archive.lookups.back(), MovieEntryName(0, f));
        if (n >= 8) {   // past the fade-in and the first decodes
            const int pairStart = ((f & ~1) - 2 + 64) % 64;
            EXPECT_EQ(ShownFrame(0), pairStart) << "draw " << n;
            EXPECT_EQ(ShownFrame(120), pairStart + 1) << "draw " << n;
            EXPECT_EQ(ShownPicture(0), 0);
        }
    }
    EXPECT_EQ(archive.lookups.size(), 140u) << "one decode per drawn frame";
}

TEST_F(MovieBackground, MissingOrWrongSizedFramesLeaveThePreviousHalf)
{
    archive.entries.erase(MovieEntryName(0, 10));
    archive.entries[MovieEntryName(0, 11)] = MovieFrameJpeg(0, 11, 119);
    for (int n = 0; n < 12; ++n) {
        bg.Draw();
    }
    // Frames 10 and 11 would show now; their surfaces still hold frames 6 and 7.
    for (int n = 12; n < 14; ++n) {
        bg.Draw();
        EXPECT_EQ(ShownFrame(0), 6) << "draw " << n;
        EXPECT_EQ(ShownFrame(120), 7) << "draw " << n;
    }
    bg.Draw();
    EXPECT_EQ(ShownFrame(0), 12);
}

TEST_F(MovieBackground, ChangeOverDarkensTheFrameAndRestartsTheNewMovieAtFrameZero)
{
    for (int n = 0; n < 21; ++n) {
        bg.Draw();
    }
    ASSERT_EQ(bg.fade, 0);
    // The undarkened look of every pair, from the run so far and one more loop.
    std::map<int, uint16_t> upperOfPair;
    for (int n = 0; n < 64; ++n) {
        bg.Draw();
        upperOfPair[ShownFrame(0)] = Pixel(frame, 0, 0);
    }
    bg.ChoosePicture(3);
    for (int step = 1; step <= 12; ++step) {
        const int f = bg.movieFrame;
        bg.Draw();
        EXPECT_EQ(bg.fade, step);
        const int pairStart = ((f & ~1) - 2 + 64) % 64;
        EXPECT_EQ(Pixel(frame, 0, 0), Darkened(upperOfPair[pairStart], 21 * step)) << "step " << step;
        EXPECT_EQ(archive.lookups.back(), step < 12 ? MovieEntryName(0, f) : MovieEntryName(3, 0)) << "step " << step;
    }
    EXPECT_EQ(bg.currentPicture, 3);
    EXPECT_EQ(bg.movieFrame, 1);
    for (int step = 11; step >= 0; --step) {
        bg.Draw();
        EXPECT_EQ(bg.fade, step);
    }
    // Frames 0 and 1 of the new movie were shown at its frames 2 and 3; now at 12, 13.
    EXPECT_EQ(ShownPicture(0), 3);
    EXPECT_EQ(ShownFrame(0), 10);
    EXPECT_EQ(archive.lookups.back(), MovieEntryName(3, 12));
}

TEST_F(MovieBackground, DarkensTheUpperPanelsButNotTheBottomRow)
{
    for (int n = 0; n < 20; ++n) {
        bg.Draw();
    }
    const uint16_t upper = Pixel(frame, 0, 100);
    const uint16_t lower = Pixel(frame, 0, 220);
    EXPECT_EQ(Pixel(frame, 130, 20), Darkened(Pixel(frame, 0, 20), 239));
    EXPECT_EQ(Pixel(frame, 130, 100), Darkened(upper, 239));
    EXPECT_EQ(Pixel(frame, 130, 150), Darkened(Pixel(frame, 0, 150), 239));
    EXPECT_EQ(Pixel(frame, 144, 224), lower) << "no bottom panel on movie backgrounds";

    // Layout 0 darkens the whole frame with a quarter of the brightness.
    std::map<int, uint16_t> upperOfPair;
    for (int n = 0; n < 64; ++n) {
        bg.Draw();
        upperOfPair[ShownFrame(0)] = Pixel(frame, 0, 0);
    }
    bg.SetLayout(0);
    for (int n = 0; n < 20; ++n) {
        bg.Draw();
    }
    for (int n = 0; n < 4; ++n) {
        const int pairStart = ((bg.movieFrame & ~1) - 2 + 64) % 64;
        bg.Draw();
        EXPECT_EQ(Pixel(frame, 0, 0), Darkened(upperOfPair[pairStart], 239 / 4));
        EXPECT_EQ(Pixel(frame, 319, 119), Darkened(upperOfPair[pairStart], 239 / 4));
    }
}

// The halves reach the frame exactly as SDL's own blit would put them there.
TEST_F(MovieBackground, ShowsTheHalvesAsSdlWouldBlitThem)
{
    jpegtest::EncodeOptions o;
    o.width = 320;
    o.height = 120;
    const std::vector<uint8_t> pattern = jpegtest::EncodePattern(o);
    for (int f = 0; f < 64; ++f) {
        archive.entries[MovieEntryName(0, f)] = pattern;
    }
    for (int n = 0; n < 10; ++n) {
        bg.Draw();
    }
    const bool firstPair = (bg.movieFrame & 2) != 0;
    bg.Draw();
    SDL_Surface* reference = MakeSurface565(320, 240);
    SDL_Rect lower = {0, 120, 0, 0};
    SDL_BlitSurface(bg.movieSurfaces[firstPair ? 0 : 2], nullptr, reference, nullptr);
    SDL_BlitSurface(bg.movieSurfaces[firstPair ? 1 : 3], nullptr, reference, &lower);
    for (int y = 0; y < 240; ++y) {
        for (int x = 0; x < 96; ++x) {   // left of every panel of layout 2
            ASSERT_EQ(Pixel(frame, x, y), Pixel(reference, x, y)) << "(" << x << ", " << y << ")";
        }
    }
    SDL_FreeSurface(reference);
}

// The frame over a whole movie cycle, a change of picture and a change of layout,
// against the plain way of drawing it: each half decoded as R, G, B bytes and
// put on the frame by SDL's blit, the fade and panels darkened by the formula.
TEST_F(MovieBackground, DrawsEveryFrameOfACycleAsTheBytePicturesBlittedAndDarkened)
{
    for (int picture : {0, 3}) {
        for (int f = 0; f < 64; ++f) {
            jpegtest::EncodeOptions o;
            o.width = 320;
            o.height = 120;
            o.lumaH = 2;
            o.lumaV = 2;
            o.quality = 40 + (f * 7 + picture * 13) % 60;
            archive.entries[MovieEntryName(picture, f)] = jpegtest::EncodePattern(o);
        }
    }
    SDL_Surface* halves[4];
    for (SDL_Surface*& h : halves) {
        h = SDL_CreateRGBSurface(SDL_SWSURFACE, 320, 120, 24, 0x0000FF, 0x00FF00, 0xFF0000, 0);
        SDL_FillRect(h, nullptr, 0);
    }
    SDL_Surface* expected = MakeSurface565(320, 240);
    int movieFrame = 0, picture = 0, requested = 0, fade = 7, layout = 2;
    for (int n = 0; n < 64 * 2 + 30; ++n) {
        if (n == 70) {
            bg.ChoosePicture(3);
            requested = 3;
        }
        if (n == 140) {
            bg.SetLayout(0);
            layout = 0;
            picture = requested = 0;
            fade = 7;
            for (SDL_Surface* h : halves) {
                SDL_FillRect(h, nullptr, 0);
            }
        }
        bg.Draw();

        const bool firstPair = (movieFrame & 2) != 0;
        SDL_Rect lower = {0, 120, 0, 0};
        SDL_BlitSurface(halves[firstPair ? 0 : 2], nullptr, expected, nullptr);
        SDL_BlitSurface(halves[firstPair ? 1 : 3], nullptr, expected, &lower);
        if (fade > 0 || requested != picture) {
            if (requested != picture) {
                fade = fade < 12 ? fade + 1 : fade;
                if (fade == 12) {
                    picture = requested;
                    movieFrame = 0;
                }
            } else {
                --fade;
            }
            ReferenceDarken(0, 0, 320, 240, expected, fade * 21, false);
        }
        const std::vector<uint8_t>& jpeg = archive.entries[MovieEntryName(picture, movieFrame)];
        ASSERT_EQ(DecodeJpegInto(jpeg.data(), jpeg.size(), halves[movieFrame & 3]), 1);
        movieFrame = (movieFrame + 1) % 64;
        if (layout == 2) {
            ReferenceDarken(96, 8, 72, 24, expected, 239, true);
            ReferenceDarken(96, 40, 80, 160, expected, 239, false);
        } else {
            ReferenceDarken(0, 0, 320, 240, expected, 239 / 4, false);
        }

        for (int y = 0; y < 240; ++y) {
            for (int x = 0; x < 320; ++x) {
                ASSERT_EQ(Pixel(frame, x, y), Pixel(expected, x, y)) << "draw " << n << " at (" << x << ", " << y << ")";
            }
        }
    }
    for (SDL_Surface* h : halves) {
        SDL_FreeSurface(h);
    }
    SDL_FreeSurface(expected);
}

TEST_F(MovieBackground, PicturesOutsideTheTenLookNothingUp)
{
    bg.SetPicture(12);
    const size_t before = archive.lookups.size();
    bg.Draw();
    EXPECT_EQ(archive.lookups.size(), before);
    EXPECT_EQ(bg.movieFrame, 1);
}

}  // namespace
