// Bitmap-mode backgrounds: the change-over fade, its restart, the fade-in of
// SetLayout and SetPicture, and a start-up from an archive blob.
#include <gtest/gtest.h>

#include <zlib.h>

#include "graphics/BackGround.h"
#include "tests/graphics/background_fixture.h"

namespace {

using namespace bgtest;
using SDL_Stub::CBackGround;

// Each test starts with its own frame and ten-picture sheet, on picture 0 with the fade already
// run out. Draw moves the fade by one step a call, so the tests count draws and compare the corner
// pixel with a computed shade.
class BitmapBackground : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame = MakeSurface565(320, 240);
        sheet = MakeSheet(10);
        bg.target = frame;
        bg.Init(sheet);
        bg.SetBrightness(7);
        bg.SetLayout(2);
        DrainFade();
    }
    void TearDown() override
    {
        SDL_FreeSurface(frame);
        SDL_FreeSurface(sheet);
    }
    // Draws until the fade is 0 and the requested picture is the shown one. Both conditions are
    // needed, because right after ChoosePicture the fade can still be 0. A full change-over from
    // fade 0 takes 12 + 12 = 24 draws, so the cap of 30 leaves room and still ends the loop if the
    // fade sticks.
    void DrainFade()
    {
        for (int i = 0; i < 30 && (bg.fade > 0 || bg.requestedPicture != bg.currentPicture); ++i) {
            bg.Draw();
        }
    }
    // Green of the screen's top-left pixel, outside every panel of layout 2.
    int CornerGreen() const { return Green6(Pixel(frame, 0, 0)); }
    // Each fade step takes 21/255 off the light: step 6 leaves 129/255, so picture 3 with green 45
    // shows about 22.8, and step 12 leaves only 3/255.
    static double FadedGreen(int picture, int fade) { return Green6(PictureColour(picture)) * (255.0 - 21 * fade) / 255.0; }
    // SDL blends 16-bit pixels with a 5-bit alpha: up to 3 steps of 6-bit green off.
    static constexpr double kBlendTolerance = 3.0;

    SDL_Surface* frame = nullptr;
    SDL_Surface* sheet = nullptr;
    CBackGround bg;
};

TEST_F(BitmapBackground, ChangeOverFadesDownInTwelveStepsSwitchesAndFadesUp)
{
    bg.SetPicture(1);
    DrainFade();
    ASSERT_EQ(Pixel(frame, 0, 0), PictureColour(1));
    // A value other than 0, so that the check after the switch proves the change-over reset it.
    bg.movieFrame = 40;

    bg.ChoosePicture(3);
    for (int step = 1; step <= 12; ++step) {
        bg.Draw();
        EXPECT_EQ(bg.fade, step);
        EXPECT_EQ(bg.currentPicture, step < 12 ? 1 : 3) << "step " << step;
        // The step that reaches 12 still shows the old picture, nearly black.
        EXPECT_NEAR(CornerGreen(), FadedGreen(1, step), kBlendTolerance) << "step " << step;
    }
    EXPECT_EQ(bg.movieFrame, 0);
    for (int step = 11; step >= 0; --step) {
        bg.Draw();
        EXPECT_EQ(bg.fade, step);
        EXPECT_EQ(bg.currentPicture, 3);
        EXPECT_NEAR(CornerGreen(), FadedGreen(3, step), kBlendTolerance) << "step " << step;
    }
    EXPECT_EQ(Pixel(frame, 0, 0), PictureColour(3));
}

TEST_F(BitmapBackground, ChoosingTheShownPictureChangesNothing)
{
    bg.SetPicture(4);
    DrainFade();
    // A mark on the composed picture survives only if Draw does not recompose.
    SetPixel(bg.bg_primary, 5, 5, 0x1234);
    // Picture 4 is already shown, so this request must start no fade. At fade 0 the mark reaches
    // the frame unblended, which allows an exact comparison.
    bg.ChoosePicture(4);
    bg.Draw();
    EXPECT_EQ(bg.fade, 0);
    EXPECT_EQ(Pixel(frame, 5, 5), 0x1234);
}

TEST_F(BitmapBackground, ANewChoiceDuringTheFadeInDarkensAgainFromTheCurrentStep)
{
    bg.ChoosePicture(3);
    for (int i = 0; i < 12 + 4; ++i) {
        bg.Draw();   // down to 12, then up to 8 on picture 3
    }
    ASSERT_EQ(bg.currentPicture, 3);
    ASSERT_EQ(bg.fade, 8);
    bg.ChoosePicture(5);
    // The fade climbs on from 8 instead of restarting at 0. Picture 3 stays until step 12, where 5
    // replaces it, and the next draw is already brightening.
    const int expected[] = {9, 10, 11, 12, 11};
    const int picture[] = {3, 3, 3, 5, 5};
    for (int i = 0; i < 5; ++i) {
        bg.Draw();
        EXPECT_EQ(bg.fade, expected[i]) << "draw " << i;
        EXPECT_EQ(bg.currentPicture, picture[i]) << "draw " << i;
    }
}

TEST_F(BitmapBackground, SetLayoutAndSetPictureAppearOutOfDarknessOverSevenFrames)
{
    struct StartCase {
        const char* name;
        void (*start)(CBackGround&);
        int picture;
    };
    const StartCase cases[] = {
        {"SetLayout", [](CBackGround& b) { b.SetLayout(2); }, 0},
        {"SetPicture", [](CBackGround& b) { b.SetPicture(6); }, 6},
    };
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.name);
        c.start(bg);
        EXPECT_EQ(bg.currentPicture, c.picture);
        EXPECT_EQ(bg.requestedPicture, c.picture);
        EXPECT_EQ(bg.fade, 6) << "the start composes once, from fade 7";
        int draws = 0;
        while (bg.fade > 0) {
            bg.Draw();
            ++draws;
            // Draw lowers the fade before it shows the picture, so the value read after the call
            // is the one that shaded this frame.
            EXPECT_NEAR(CornerGreen(), FadedGreen(c.picture, bg.fade), kBlendTolerance);
        }
        EXPECT_EQ(draws, 6);
        EXPECT_EQ(Pixel(frame, 0, 0), PictureColour(c.picture));
    }
}

TEST_F(BitmapBackground, PicturesOutsideTheSheetShowBlack)
{
    // The sheet holds pictures 0 to 9, so 10 is the first index past its end; -3 covers the
    // negative side.
    bg.SetPicture(10);
    DrainFade();
    EXPECT_EQ(Pixel(frame, 0, 0), 0);
    bg.SetPicture(-3);
    DrainFade();
    EXPECT_EQ(Pixel(frame, 0, 0), 0);
}

// A BMP_ blob as the archive holds it: sizes, then the zlib-packed BMP file.
std::vector<uint8_t> MakeBitmapBlob(SDL_Surface* surface)
{
    std::vector<uint8_t> bmp(4 << 20);
    SDL_RWops* rw = SDL_RWFromMem(bmp.data(), int(bmp.size()));
    // The last argument 0 keeps the stream open, so its position can still be read as the length
    // of the BMP.
    EXPECT_EQ(SDL_SaveBMP_RW(surface, rw, 0), 0);
    bmp.resize(size_t(SDL_RWtell(rw)));
    SDL_RWclose(rw);
    // compress2 takes the buffer's capacity in this variable and leaves the packed length there,
    // hence the second resize below.
    uLongf packed = compressBound(uLong(bmp.size()));
    std::vector<uint8_t> blob(8 + packed);
    EXPECT_EQ(compress2(blob.data() + 8, &packed, bmp.data(), uLong(bmp.size()), 9), Z_OK);
    blob.resize(8 + packed);
    // Both sizes are stored low byte first: 0x00012345 becomes 45 23 01 00.
    for (int i = 0; i < 4; ++i) {
        blob[i] = uint8_t(bmp.size() >> (8 * i));
        blob[4 + i] = uint8_t(packed >> (8 * i));
    }
    return blob;
}

TEST(BackgroundSetup, UsesTheBitmapSheetWhenTheArchiveHasOneAndMoviesOtherwise)
{
    SDL_Surface* frame = MakeSurface565(320, 240);
    {
        CBackGround movie;
        movie.SetupFromArchive(frame, 3, EmptyLookup);
        EXPECT_TRUE(movie.IsMovieMode());
        EXPECT_EQ(movie.brightness, 3 * 32 + 15);
        EXPECT_EQ(movie.target, frame);
        EXPECT_EQ(movie.requestedPicture, -1);
    }
#if defined(DRAVIK_TEST_ARCHIVE_BITMAP)
    SDL_Surface* sheet = MakeSheet(2);
    FakeArchive archive;
    archive.entries["BMP_BG_DATA"] = MakeBitmapBlob(sheet);
    SDL_FreeSurface(sheet);
    // FakeLookup reads through this pointer, so it must be set before SetupFromArchive runs.
    CurrentArchive() = &archive;
    {
        CBackGround still;
        still.SetupFromArchive(frame, 9, FakeLookup);
        EXPECT_FALSE(still.IsMovieMode());
        EXPECT_EQ(still.brightness, 1 * 32 + 15) << "the level is taken modulo 8";
        still.SetLayout(2);
        still.SetPicture(1);
        for (int i = 0; i < 8; ++i) {
            still.Draw();
        }
        EXPECT_EQ(Pixel(frame, 0, 0), PictureColour(1));
    }
    // The archive is a local, so the static pointer must not outlive it.
    CurrentArchive() = nullptr;
#endif
    SDL_FreeSurface(frame);
}

}  // namespace
