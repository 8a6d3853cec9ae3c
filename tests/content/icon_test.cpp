// The icon: every size shows the same picture, and the window icon's file keeps the
// promise the game reads it by (its corner pixel's index is the clear one, and no
// drawn pixel uses that index).
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tools/content/Icon.h"

namespace {

using Content::CImage;
using Content::kIconArtSize;
using Content::MakeIcon;

TEST(IconTest, WholeMultiplesEnlargeTheArtPixelForPixel) {
    const CImage art = MakeIcon(kIconArtSize);
    for (int factor : {2, 4, 8}) {
        const CImage big = MakeIcon(kIconArtSize * factor);
        ASSERT_EQ(big.Width(), kIconArtSize * factor);
        ASSERT_EQ(big.Height(), kIconArtSize * factor);
        for (int y = 0; y < big.Height(); ++y)
            for (int x = 0; x < big.Width(); ++x) {
                const Content::Rgb a = art.At(x / factor, y / factor), b = big.At(x, y);
                ASSERT_TRUE(a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a) << factor << " at " << x << "," << y;
            }
    }
}

// The averaged sizes cover what the art covers: a clear block of the art stays clear,
// a drawn one stays opaque, and the drawn share is the art's.
TEST(IconTest, AveragedSizesKeepTheArtsShape) {
    const CImage art = MakeIcon(kIconArtSize);
    long artCover = 0;
    for (int y = 0; y < kIconArtSize; ++y)
        for (int x = 0; x < kIconArtSize; ++x) artCover += art.At(x, y).a ? 1 : 0;
    ASSERT_GT(artCover, 0);
    ASSERT_LT(artCover, kIconArtSize * kIconArtSize);
    for (int size : {16, 48}) {
        SCOPED_TRACE(size);
        const CImage icon = MakeIcon(size);
        ASSERT_EQ(icon.Width(), size);
        long cover = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) cover += icon.At(x, y).a;
        // Coverage in 255ths of a pixel, scaled to the art's size: equal within rounding.
        const double share = double(cover) / 255.0 / (size * size);
        EXPECT_NEAR(share, double(artCover) / (kIconArtSize * kIconArtSize), 0.01);
        EXPECT_EQ(icon.At(0, 0).a, 0);                  // the clear corner cell
        EXPECT_EQ(icon.At(size - 1, size - 1).a, 255);  // inside the bottom row's piece
    }
}

TEST(IconTest, WindowIconCornerHoldsTheClearIndexAndNothingDrawnUsesIt) {
    const std::vector<uint8_t> bmp = Content::WindowIconBmp();
    ASSERT_GE(bmp.size(), 54u + 1024u + 32u * 32u);
    auto word = [&bmp](size_t at) { return uint32_t(bmp[at]) | uint32_t(bmp[at + 1]) << 8 | uint32_t(bmp[at + 2]) << 16 | uint32_t(bmp[at + 3]) << 24; };
    ASSERT_EQ(word(18), uint32_t(kIconArtSize));
    ASSERT_EQ(word(22), uint32_t(kIconArtSize));
    ASSERT_EQ(bmp[28], 8);
    const size_t pixels = word(10);
    const CImage art = MakeIcon(kIconArtSize);
    // Rows are stored bottom-up, 32 bytes each (already a multiple of four).
    auto index = [&](int x, int y) { return bmp[pixels + size_t(kIconArtSize - 1 - y) * kIconArtSize + size_t(x)]; };
    const uint8_t key = index(0, 0);
    for (int y = 0; y < kIconArtSize; ++y)
        for (int x = 0; x < kIconArtSize; ++x)
            ASSERT_EQ(index(x, y) == key, art.At(x, y).a == 0) << x << "," << y;
}

}  // namespace
