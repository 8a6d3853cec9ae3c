// Loading BMP_ blobs from the archive and making the fixed-size 16-bit copies.
#include <gtest/gtest.h>

#include "resources/ArchiveBitmap.h"
#include "tests/graphics/sprite_sheets.h"

using sheets::SurfacePtr;

namespace {

std::vector<uint8_t> PalettisedBlob(int w, int h) {
    SurfacePtr s(sheets::NewSurface8(w, h));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) sheets::SetPixel8(s.get(), x, y, uint8_t(x * 16 + y));
    }
    return sheets::PackBlob(sheets::SaveBmp(s.get()));
}

void PutU32(std::vector<uint8_t>& blob, size_t at, uint32_t v) {
    for (int b = 0; b < 4; ++b) blob[at + b] = uint8_t(v >> (8 * b));
}

}  // namespace

TEST(ArchiveBitmap, LoadsAPalettisedSheetKeepingItsIndexes) {
    const std::vector<uint8_t> blob = PalettisedBlob(12, 5);
    // An entry need not be aligned: load it from an odd address.
    std::vector<uint8_t> shifted(blob.size() + 1);
    std::copy(blob.begin(), blob.end(), shifted.begin() + 1);
    SurfacePtr loaded[2] = {SurfacePtr(LoadArchiveBitmap(blob.data())),
                            SurfacePtr(LoadArchiveBitmapChecked(shifted.data() + 1, blob.size()))};
    for (const SurfacePtr& s : loaded) {
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->w, 12);
        EXPECT_EQ(s->h, 5);
        ASSERT_EQ(s->format->BitsPerPixel, 8) << "the file's own format is kept";
        EXPECT_EQ(sheets::Pixel8(s.get(), 0, 0), 0);
        EXPECT_EQ(sheets::Pixel8(s.get(), 11, 4), 11 * 16 + 4);
    }
}

TEST(ArchiveBitmap, NullOrDamagedBlobsGiveNoSurface) {
    EXPECT_EQ(LoadArchiveBitmap(nullptr), nullptr);
    EXPECT_EQ(LoadArchiveBitmapChecked(nullptr, 100), nullptr);

    // Larger than the inflate's first chunk, so a short S is met while growing.
    const std::vector<uint8_t> good = PalettisedBlob(400, 200);
    struct Case {
        const char* what;
        uint32_t inflatedBytes;  // 0: keep
        uint32_t packedBytes;    // 0: keep
        size_t blobBytes;        // passed to the checked form
        bool message;            // "uncompress failed." expected
    };
    const uint32_t realInflated = good[0] | good[1] << 8 | good[2] << 16 | uint32_t(good[3]) << 24;
    const Case cases[] = {
        {"inflated size one byte short", realInflated - 1, 0, good.size(), true},
        {"inflated size zero", 0xFFFFFFFFu, 0, good.size(), true},
        {"packed size past an entry that cuts the stream", 0, uint32_t(good.size()), good.size() - 10, true},
        {"entry shorter than its header", 0, 0, 7, false},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> blob = good;
        if (c.inflatedBytes == 0xFFFFFFFFu) PutU32(blob, 0, 0);
        else if (c.inflatedBytes != 0) PutU32(blob, 0, c.inflatedBytes);
        if (c.packedBytes != 0) PutU32(blob, 4, c.packedBytes);
        testing::internal::CaptureStderr();
        SDL_Surface* s = LoadArchiveBitmapChecked(blob.data(), c.blobBytes);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(s, nullptr) << c.what;
        EXPECT_EQ(err, c.message ? "uncompress failed.\n" : "") << c.what;
        SDL_FreeSurface(s);
    }
}

TEST(ArchiveBitmap, HeaderSizesThatOverstateAWholeStreamStillLoadIt) {
    // The one-shot inflate stops at the end of the stream and reports what it
    // produced, so more claimed room or more claimed packed bytes than the
    // stream needs still give the picture; nothing is read past the entry.
    const std::vector<uint8_t> good = PalettisedBlob(400, 200);
    const struct {
        const char* what;
        uint32_t inflatedBytes;  // 0: keep
        uint32_t packedBytes;    // 0: keep
        bool unchecked;          // also load through the unchecked form
    } cases[] = {
        {"packed size past the entry", 0, uint32_t(good.size()), false},
        {"absurd inflated size", 0x7FFFFFFFu, 0, true},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> blob = good;
        if (c.inflatedBytes != 0) PutU32(blob, 0, c.inflatedBytes);
        if (c.packedBytes != 0) PutU32(blob, 4, c.packedBytes);
        std::vector<SurfacePtr> loaded;
        testing::internal::CaptureStderr();
        loaded.emplace_back(LoadArchiveBitmapChecked(blob.data(), blob.size()));
        if (c.unchecked) loaded.emplace_back(LoadArchiveBitmap(blob.data()));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << c.what;
        for (const SurfacePtr& s : loaded) {
            ASSERT_NE(s, nullptr) << c.what;
            EXPECT_EQ(s->w, 400);
            EXPECT_EQ(sheets::Pixel8(s.get(), 399, 199), uint8_t(399 * 16 + 199)) << c.what;
        }
    }
}

TEST(ArchiveBitmap, InflatedBytesThatAreNoBmpGiveNoSurfaceAndNoMessage) {
    // An empty file inflates fine (S = 0 and an empty stream agree); only the
    // BMP reader refuses it.
    for (const std::vector<uint8_t>& notBmp : {std::vector<uint8_t>(300, 'x'), std::vector<uint8_t>()}) {
        const std::vector<uint8_t> blob = sheets::PackBlob(notBmp);
        testing::internal::CaptureStderr();
        EXPECT_EQ(LoadArchiveBitmapChecked(blob.data(), blob.size()), nullptr);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << notBmp.size() << " bytes";
    }
}

// SDL's reader trusts the header: these sizes and depths made it build sheets the
// keyed copy could not blit (it read through null or past the pixels), or
// sheets far larger than their file. Each is refused at load.
TEST(ArchiveBitmap, AHeaderOfImpossibleSizeOrDepthGivesNoSurface) {
    SurfacePtr sheet(sheets::NewSurface8(2, 2));
    const std::vector<uint8_t> bmp = sheets::SaveBmp(sheet.get());
    constexpr size_t kWidthAt = 18, kHeightAt = 22, kBitsAt = 28, kColoursAt = 46;
    const struct {
        const char* what;
        size_t at;
        uint32_t value;
        int bytes;
    } cases[] = {
        {"no depth", kBitsAt, 0, 2},
        {"12 bits", kBitsAt, 12, 2},
        {"6145 bits", kBitsAt, 6145, 2},
        {"height -2^31", kHeightAt, 0x80000000u, 4},
        {"height 0", kHeightAt, 0, 4},
        {"width 0", kWidthAt, 0, 4},
        {"more rows than the file holds", kHeightAt, 100000, 4},
        {"more colours than 8 bits hold", kColoursAt, 257, 4},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> damaged = bmp;
        for (int b = 0; b < c.bytes; ++b) damaged[c.at + b] = uint8_t(c.value >> (8 * b));
        const std::vector<uint8_t> blob = sheets::PackBlob(damaged);
        SDL_Surface* s = LoadArchiveBitmapChecked(blob.data(), blob.size());
        EXPECT_EQ(s, nullptr) << c.what;
        if (s != nullptr) SDL_FreeSurface(s);
    }
    // A file cut inside its header.
    for (size_t keep : {size_t(20), size_t(40)}) {
        const std::vector<uint8_t> blob = sheets::PackBlob(std::vector<uint8_t>(bmp.begin(), bmp.begin() + keep));
        EXPECT_EQ(LoadArchiveBitmapChecked(blob.data(), blob.size()), nullptr) << "cut at " << keep;
    }
    // A sheet stored top row first (a negative height) still loads.
    std::vector<uint8_t> topDown = bmp;
    PutU32(topDown, kHeightAt, uint32_t(-2));
    const std::vector<uint8_t> blob = sheets::PackBlob(topDown);
    SDL_Surface* s = LoadArchiveBitmapChecked(blob.data(), blob.size());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->h, 2);
    SDL_FreeSurface(s);
}

TEST(ArchiveBitmap, KeyedCopyIsCutOrPaddedToItsFixedSizeAndKeyedPixelsStayBlack) {
    // A 100 x 50 sheet: larger than the 96 x 48 medal copy.
    SurfacePtr big(sheets::NewCodedSheet(100, 50));
    sheets::SetPixel(big.get(), 3, 2, 0);  // keyed on the loaded sheet
    SurfacePtr copy(MakeMedalCopy(big.get()));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->w, 96);
    EXPECT_EQ(copy->h, 48);
    EXPECT_EQ(copy->format->BitsPerPixel, 16);
    EXPECT_EQ(sheets::CheckTile(copy.get(), 0, 0, 100, 0, 0, 3, 48), "");
    EXPECT_EQ(sheets::Pixel(copy.get(), 3, 2), 0);
    EXPECT_EQ(sheets::Pixel(copy.get(), 95, 47), sheets::Code(100, 95, 47));
    EXPECT_TRUE(copy->flags & SDL_SRCCOLORKEY);
    EXPECT_EQ(copy->format->colorkey, 0u);

    // A smaller 8-bit sheet: the rest of the 40 x 960 grade copy stays black.
    SurfacePtr small(sheets::NewSurface8(20, 30));
    SDL_FillRect(small.get(), nullptr, 200);
    sheets::SetPixel8(small.get(), 5, 5, 0);
    SurfacePtr grade(MakeGradeCopy(small.get()));
    ASSERT_NE(grade, nullptr);
    EXPECT_EQ(grade->w, 40);
    EXPECT_EQ(grade->h, 960);
    EXPECT_EQ(sheets::CountLit(grade.get()), 20 * 30 - 1);
    Uint8 r, g, b;
    SDL_GetRGB(sheets::Pixel(grade.get(), 0, 0), grade->format, &r, &g, &b);
    EXPECT_NEAR(r, 200, 8);
    EXPECT_EQ(sheets::Pixel(grade.get(), 5, 5), 0);

    EXPECT_EQ(MakeMedalCopy(nullptr), nullptr);
}
