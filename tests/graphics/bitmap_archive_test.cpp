// Images loaded straight from an opened archive: a BMP_ entry whose header
// claims more packed bytes than the entry holds is refused, even when the
// bytes after it would complete the stream.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "resources/ArchiveBitmap.h"
#include "resources/ArchiveWriter.h"
#include "resources/ResourceArchive.h"
#include "tests/graphics/sprite_sheets.h"

TEST(ArchiveBitmapFromArchive, EntryBoundsTheInflateOfItsBlob) {
    sheets::SurfacePtr sheet(sheets::NewCodedSheet(40, 30));
    const std::vector<uint8_t> blob = sheets::PackBlob(sheets::SaveBmp(sheet.get()));
    const size_t cut = 8 + (blob.size() - 8) / 2;

    CArchiveWriter writer;
    ASSERT_TRUE(writer.AddEntry("BMP_GOOD", blob.data(), blob.size(), 0, 0));
    // The stream split over two neighbouring entries: the first keeps the
    // header with the full packed size.
    ASSERT_TRUE(writer.AddEntry("BMP_SPLIT", blob.data(), cut, 0, 0));
    ASSERT_TRUE(writer.AddEntry("ETC_REST", blob.data() + cut, blob.size() - cut, 0, 0));
    const char* dir = getenv("DRAVIK_BUILD_DIR");
    const std::string path = std::string(dir != nullptr ? dir : "/tmp") + "/bitmap_archive_test.dat";
    const std::vector<uint8_t> file = writer.BuildFile(path.c_str());
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(fwrite(file.data(), 1, file.size(), f), file.size());
    fclose(f);
    ASSERT_NE(ResourceArchive::Open(path.c_str()), nullptr);

    sheets::SurfacePtr good(LoadArchiveBitmap(ResourceArchive::DataOf("BMP_GOOD")));
    ASSERT_NE(good, nullptr);
    EXPECT_EQ(good->w, 40);

    const uint8_t* split = ResourceArchive::DataOf("BMP_SPLIT");
    ASSERT_EQ(ResourceArchive::DataOf("ETC_REST"), split + ResourceArchive::SizeOf("BMP_SPLIT"))
        << "the rest of the stream follows the entry";
    testing::internal::CaptureStderr();
    EXPECT_EQ(LoadArchiveBitmap(split), nullptr);
    testing::internal::GetCapturedStderr();
    remove(path.c_str());
}
