// The archive reader over archives made by the writer: lookups, the key bound to the
// path string, and every malformed shape refused without touching outside memory.
#include "resources/ResourceArchive.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "resources/ArchiveKey.h"
#include "resources/ArchiveWriter.h"

namespace {

// Builds small and multi-megabyte archives in memory or on disk, damages them in chosen ways, and
// checks what the reader answers, prints to stderr and keeps open. Plain layers and images are put
// together byte by byte, sealed with the cipher for a key string, and passed either to an open
// call or to the decoder that returns a status and an image. The opened archive is state shared by
// the whole process, so lookups answer for the last archive that opened, and several checks depend
// on what was opened before them. The large cases use a plain zlib decode or a whole decode as
// their reference.
std::vector<uint8_t> Bytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

// Stores v low byte first, so 4096 becomes 00 10 00 00. The caller must make b at least at + 4
// bytes long, because nothing here grows it.
void PutLE(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
}

// Three entries, one of them empty and two sharing a name.
CArchiveWriter SampleWriter() {
    CArchiveWriter w;
    // The lengths matter to later checks: 11, 5 and 6 bytes, with the empty entry between the
    // first two. The tests expect exactly these sizes and the offsets that follow from them.
    const std::vector<uint8_t> round = Bytes("round sound"), block = Bytes("block"), dup = Bytes("second");
    EXPECT_TRUE(w.AddEntry("SND_SE_ROUND", round.data(), round.size(), 4, 1));
    EXPECT_TRUE(w.AddEntry("ETC_EMPTY", nullptr, 0, 0, 0));
    EXPECT_TRUE(w.AddEntry("BMP_BLOCK", block.data(), block.size(), 0, 0));
    EXPECT_TRUE(w.AddEntry("BMP_BLOCK", dup.data(), dup.size(), 0, 0));
    return w;
}

// Enciphers an arbitrary plain layer for key, as a packer would.
std::vector<uint8_t> Encipher(std::vector<uint8_t> plain, const char* key) {
    // The cipher works on 8-byte blocks, so plain must already be padded, as Plain does. The
    // vector comes by value, so the caller's plain copy stays as it was.
    MakeArchiveCipher(key).EncipherLittleEndian(plain.data(), plain.size());
    return plain;
}

// Opens file from memory and returns the data area or null. Stderr is captured around the call
// alone, so errText gets exactly what that open printed, and an empty string means that it printed
// nothing.
const uint8_t* OpenBytes(const std::vector<uint8_t>& file, const char* key, std::string* errText = nullptr) {
    testing::internal::CaptureStderr();
    const uint8_t* data = ResourceArchive::OpenFromMemory(file.data(), file.size(), key);
    const std::string text = testing::internal::GetCapturedStderr();
    if (errText) *errText = text;
    return data;
}

TEST(ResourceArchive, OpensAnArchiveAndFindsEntriesByExactName) {
    const std::vector<uint8_t> file = SampleWriter().BuildFile("dravik.dat");
    // Blowfish enciphers whole 8-byte blocks, so the writer has to pad the file to a multiple of
    // 8.
    ASSERT_EQ(file.size() % 8, 0u);
    const uint8_t* dataArea = OpenBytes(file, "dravik.dat");
    ASSERT_NE(dataArea, nullptr);
    EXPECT_EQ(ResourceArchive::EntryCount(), 4);

    EXPECT_EQ(ResourceArchive::IndexOf("SND_SE_ROUND"), 0u);
    EXPECT_EQ(ResourceArchive::IndexOf("SND_SE_ROUND1"), ResourceArchive::kNotFound) << "no prefix matches";
    EXPECT_EQ(ResourceArchive::IndexOf("SND_SE_ROUN"), ResourceArchive::kNotFound);
    EXPECT_EQ(ResourceArchive::DataOf("SND_SE_ROUND"), dataArea) << "the first entry starts the data area";
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(ResourceArchive::DataOf("SND_SE_ROUND")), 11), "round sound");
    EXPECT_EQ(ResourceArchive::SizeOf("ETC_EMPTY"), 0u);
    // SizeOf gives 0 both for an empty entry and for a missing name; only DataOf tells the two
    // apart.
    EXPECT_NE(ResourceArchive::DataOf("ETC_EMPTY"), nullptr) << "an empty entry is still present";

    // Of two entries with one name only the earlier is reachable.
    EXPECT_EQ(ResourceArchive::IndexOf("BMP_BLOCK"), 2u);
    EXPECT_EQ(ResourceArchive::SizeOf("BMP_BLOCK"), 5u);
    EXPECT_EQ(std::memcmp(ResourceArchive::DataOf("BMP_BLOCK"), "block", 5), 0);

    const ArchiveEntry* round = ResourceArchive::EntryAt(0);
    ASSERT_NE(round, nullptr);
    EXPECT_STREQ(round->name, "SND_SE_ROUND");
    EXPECT_EQ(round->loopStart, 4u);
    EXPECT_EQ(round->loopMode, 1u);
    // Entry data is packed without gaps: 11 bytes of "round sound", 0 of the empty entry and 5 of
    // "block" put the fourth entry at 16. That entry can still be reached by index although its
    // name finds the earlier one.
    EXPECT_EQ(ResourceArchive::EntryAt(3)->offset, 16u);

    EXPECT_EQ(ResourceArchive::DataOf("missing"), nullptr);
    EXPECT_EQ(ResourceArchive::SizeOf("missing"), 0u);
}

TEST(ResourceArchive, EntryAtAnswersUpTo1023WhateverTheEntryCount) {
    // The file is a temporary that is gone after this statement, so the records read below must
    // not depend on the caller's buffer.
    ASSERT_NE(OpenBytes(SampleWriter().BuildFile("dravik.dat"), "dravik.dat"), nullptr);
    ASSERT_NE(ResourceArchive::EntryAt(1023), nullptr);
    EXPECT_EQ(ResourceArchive::EntryAt(1023)->name[0], '\0') << "records past N are empty";
    EXPECT_EQ(ResourceArchive::EntryAt(1024), nullptr);
    EXPECT_EQ(ResourceArchive::EntryAt(-1), nullptr);
}

TEST(ResourceArchive, AnEmptyArchiveOpensAndFindsNothing) {
    const uint8_t* dataArea = OpenBytes(CArchiveWriter().BuildFile("dravik.dat"), "dravik.dat");
    ASSERT_NE(dataArea, nullptr);
    EXPECT_EQ(ResourceArchive::EntryCount(), 0);
    // Records past the entry count have empty names, so a search that ran over them would find ""
    // at index 0. The lookup has to stop at the entry count.
    EXPECT_EQ(ResourceArchive::IndexOf(""), ResourceArchive::kNotFound);
    EXPECT_EQ(ResourceArchive::IndexOf("SND_SE_ROUND"), ResourceArchive::kNotFound);
    EXPECT_EQ(ResourceArchive::DataOf("SND_SE_ROUND"), nullptr);
}

TEST(ResourceArchive, AnotherKeyStringFailsTheInflateWithItsMessage) {
    const std::vector<uint8_t> file = SampleWriter().BuildFile("dravik.dat");
    // The key is the string exactly as given: another name, an added directory part and a change
    // of case must each fail, even where the path could lead to the same file.
    for (const char* key : {"other.dat", "./dravik.dat", "DRAVIK.dat", "run/dravik.dat"}) {
        std::string err;
        EXPECT_EQ(OpenBytes(file, key, &err), nullptr) << key;
        EXPECT_EQ(err, "uncompress failed.\n") << key;
    }
}

// Writes the file under the same name it was keyed with, since Open takes one string as both path
// and key.
TEST(ResourceArchive, OpenReadsTheFileAndKeysItByThePathString) {
    const std::vector<uint8_t> file = SampleWriter().BuildFile("resource_archive_test.dat");
    std::FILE* f = std::fopen("resource_archive_test.dat", "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(file.data(), 1, file.size(), f);
    std::fclose(f);
    EXPECT_NE(ResourceArchive::Open("resource_archive_test.dat"), nullptr);
    EXPECT_EQ(ResourceArchive::SizeOf("SND_SE_ROUND"), 11u);

    testing::internal::CaptureStderr();
    // The file is still on disk here, so this failure comes from the key and not from a missing
    // file. That is why the file is removed only afterwards.
    EXPECT_EQ(ResourceArchive::Open("./resource_archive_test.dat"), nullptr) << "a directory part changes the key";
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "uncompress failed.\n");
    std::remove("resource_archive_test.dat");

    testing::internal::CaptureStderr();
    EXPECT_EQ(ResourceArchive::Open("resource_archive_test.dat"), nullptr) << "missing file";
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "a missing file prints nothing";
}

// A plain layer: U, C, then the given stream bytes, padded to whole blocks.
std::vector<uint8_t> Plain(uint32_t u, uint32_t c, const std::vector<uint8_t>& stream) {
    // Adding 7 before dividing rounds up to whole blocks: with no stream the layer is 8 bytes,
    // with 5 stream bytes 13 becomes 16. The padding stays zero.
    std::vector<uint8_t> plain((8 + stream.size() + 7) / 8 * 8, 0);
    PutLE(plain, 0, u);
    PutLE(plain, 4, c);
    std::copy(stream.begin(), stream.end(), plain.begin() + 8);
    return plain;
}

// An image with N = entries, directory records as given, and dataBytes of data.
std::vector<uint8_t> Image(uint32_t n, size_t records, size_t dataBytes) {
    // The size is 4 bytes of N, 56 for each record, 4 more and then the data, so Image(1, 1, 10)
    // is 74 bytes. N and the number of records are separate parameters so that they can disagree:
    // Image(10, 5, 0) has 288 bytes where ten records would need 568.
    std::vector<uint8_t> image(4 + 56 * records + 4 + dataBytes, 0);
    PutLE(image, 0, n);
    for (size_t i = 0; i < records; ++i) std::snprintf(reinterpret_cast<char*>(&image[4 + 56 * i]), 36, "E%zu", i);
    return image;
}

// The same file with U made 8 smaller than the stream's output.
std::vector<uint8_t> Shrunk(std::vector<uint8_t> file, const char* key) {
    // U lies inside the enciphered part, so the file is deciphered, changed and enciphered again
    // with the same key. For the 108-byte image of Image(0, 0, 100) the file then declares 100.
    MakeArchiveCipher(key).DecipherLittleEndian(file.data(), file.size());
    PutLE(file, 0, uint32_t(file[0] | file[1] << 8) - 8);
    MakeArchiveCipher(key).EncipherLittleEndian(file.data(), file.size());
    return file;
}

// Each case breaks one rule, with a valid cipher layer wherever the fault lies deeper, so that it
// reaches the check it is meant for. The flag says whether the refusal prints the inflate message
// or stays silent, as it does for a bad file length or a bad image.
TEST(ResourceArchive, RefusesEveryMalformedShapeAndKeepsTheOpenArchive) {
    const char* key = "dravik.dat";
    const std::vector<uint8_t> good = SampleWriter().BuildFile(key);

    std::vector<uint8_t> nameWithoutNul = Image(1, 1, 0);
    // Fills all 36 bytes of the name field, so a string read from it would run on into the offset
    // that follows.
    std::memset(&nameWithoutNul[4], 'A', 36);
    std::vector<uint8_t> dataBeyondArea = Image(1, 1, 10);
    PutLE(dataBeyondArea, 4 + 36, 6);  // offset 6 + size 5 > 10
    PutLE(dataBeyondArea, 4 + 40, 5);
    std::vector<uint8_t> sizeWraps = Image(1, 1, 10);
    PutLE(sizeWraps, 4 + 36, 1);
    // In 32 bits 1 + 0xFFFFFFFF wraps to 0, which would pass a simple comparison with the 10-byte
    // data area.
    PutLE(sizeWraps, 4 + 40, 0xFFFFFFFF);
    std::vector<uint8_t> truncatedGood = good;
    // Cutting a whole block keeps the length a multiple of 8, so the length check passes. C then
    // claims more bytes than are left, and the failure belongs to the inflate stage.
    truncatedGood.resize(good.size() - 8);

    const struct {
        const char* what;
        std::vector<uint8_t> file;
        bool inflateMessage;
    } cases[] = {
        {"empty file", {}, false},
        {"shorter than 8 bytes", std::vector<uint8_t>(good.begin(), good.begin() + 7), false},
        {"length not a multiple of 8", std::vector<uint8_t>(good.begin(), good.end() - 3), false},
        {"C beyond the data", Encipher(Plain(100, 4096, {}), key), true},
        {"U beyond anything C bytes inflate to", Encipher(Plain(0xFFFFFFF0u, 8, std::vector<uint8_t>(8)), key), true},
        {"not a zlib stream", Encipher(Plain(100, 8, std::vector<uint8_t>(8, 0x55)), key), true},
        {"U below the smallest image", CArchiveWriter::SealImage(std::vector<uint8_t>(4, 0), key), false},
        {"stream cut short", truncatedGood, true},
        {"stream that inflates to more than U", Shrunk(CArchiveWriter::SealImage(Image(0, 0, 100), key), key), true},
        {"N above 1024", CArchiveWriter::SealImage(Image(1025, 1025, 0), key), false},
        {"directory beyond the image", CArchiveWriter::SealImage(Image(10, 5, 0), key), false},
        {"name without NUL", CArchiveWriter::SealImage(nameWithoutNul, key), false},
        {"entry data beyond the data area", CArchiveWriter::SealImage(dataBeyondArea, key), false},
        {"entry size that wraps", CArchiveWriter::SealImage(sizeWraps, key), false},
    };

    // The good archive must be open before the loop, because every case also checks that its four
    // entries outlive the refused open.
    ASSERT_NE(OpenBytes(good, key), nullptr);
    for (const auto& c : cases) {
        std::string err;
        EXPECT_EQ(OpenBytes(c.file, key, &err), nullptr) << c.what;
        EXPECT_EQ(err, c.inflateMessage ? "uncompress failed.\n" : "") << c.what;
        EXPECT_EQ(ResourceArchive::EntryCount(), 4) << c.what << ": the open archive stays";
        EXPECT_EQ(ResourceArchive::SizeOf("SND_SE_ROUND"), 11u) << c.what;
    }
}

TEST(ResourceArchive, AStreamShorterThanUOpensWithAZeroTail) {
    // U larger than the stream's output: the image keeps U bytes, the rest zero.
    std::vector<uint8_t> image = Image(1, 1, 3);
    // Field offset 40 in the record is the size; the offset at 36 stays 0, so the entry covers
    // exactly the three data bytes.
    PutLE(image, 4 + 40, 3);
    std::memcpy(&image[image.size() - 3], "abc", 3);
    std::vector<uint8_t> file = CArchiveWriter::SealImage(image, "dravik.dat");
    MakeArchiveCipher("dravik.dat").DecipherLittleEndian(file.data(), file.size());
    // The image has 4 + 56 + 4 + 3 = 67 bytes, so U becomes 83 and the decoder must supply 16 zero
    // bytes that the stream doesn't hold.
    PutLE(file, 0, uint32_t(image.size() + 16));
    std::vector<uint8_t> decoded;
    MakeArchiveCipher("dravik.dat").EncipherLittleEndian(file.data(), file.size());
    ASSERT_EQ(ResourceArchive::DecodeFile(file.data(), file.size(), "dravik.dat", decoded),
              ResourceArchive::DecodeStatus::kOk);
    ASSERT_EQ(decoded.size(), image.size() + 16);
    EXPECT_TRUE(std::equal(image.begin(), image.end(), decoded.begin()));
    // The sealed image ends in 'c', so a zero here comes from the added tail.
    EXPECT_EQ(decoded.back(), 0);
}

// Open after Prefetch answers as Open alone does, for a good file, one keyed for
// another path, a missing file, and a prefetch of another path than the one opened.
TEST(ResourceArchive, OpenAfterPrefetchAnswersAsOpenAlone) {
    const char* name = "resource_archive_prefetch.dat";
    const std::vector<uint8_t> file = SampleWriter().BuildFile(name);
    std::FILE* f = std::fopen(name, "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(file.data(), 1, file.size(), f);
    std::fclose(f);
    const struct {
        const char* what;
        const char* prefetched;
        const char* opened;
        bool opens;
        const char* message;
    } cases[] = {
        {"the archive", name, name, true, ""},
        {"a directory part changes the key", "./resource_archive_prefetch.dat", "./resource_archive_prefetch.dat", false,
         "uncompress failed.\n"},
        {"a missing file", "resource_archive_missing.dat", "resource_archive_missing.dat", false, ""},
        {"another path prefetched", "resource_archive_missing.dat", name, true, ""},
    };
    for (const auto& c : cases) {
        testing::internal::CaptureStderr();
        // Open without a prefetch sets the reference for result and message; the same path is then
        // opened again after the prefetch.
        const uint8_t* alone = ResourceArchive::Open(c.opened);
        const std::string aloneMessage = testing::internal::GetCapturedStderr();

        // Capture starts before Prefetch, so a message printed by the prefetch itself would also
        // count as a difference.
        testing::internal::CaptureStderr();
        ResourceArchive::Prefetch(c.prefetched);
        const uint8_t* after = ResourceArchive::Open(c.opened);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), aloneMessage) << c.what;
        EXPECT_EQ(aloneMessage, c.message) << c.what;
        EXPECT_EQ(alone != nullptr, c.opens) << c.what;
        EXPECT_EQ(after != nullptr, c.opens) << c.what;
        // Lookups are checked only after a success. A refused open may leave the earlier archive
        // in place, and its entries would say nothing about this case.
        if (c.opens) {
            EXPECT_EQ(ResourceArchive::EntryCount(), 4) << c.what;
            EXPECT_EQ(std::memcmp(ResourceArchive::DataOf("SND_SE_ROUND"), "round sound", 11), 0) << c.what;
        }
    }
    std::remove(name);
}

// The one-shot way to decode a file: decipher it whole, inflate it with zlib's
// uncompress into U bytes, check the image. What DecodeFile must agree with.
ResourceArchive::DecodeStatus OneShotDecode(std::vector<uint8_t> file, const char* key, std::vector<uint8_t>& image) {
    using ResourceArchive::DecodeStatus;
    if (file.size() < 8 || file.size() % 8 != 0) return DecodeStatus::kMalformed;
    MakeArchiveCipher(key).DecipherLittleEndian(file.data(), file.size());
    const uint32_t u = uint32_t(file[0] | file[1] << 8 | file[2] << 16 | uint32_t(file[3]) << 24);
    const uint32_t c = uint32_t(file[4] | file[5] << 8 | file[6] << 16 | uint32_t(file[7]) << 24);
    // Deflate can't expand data by more than about 1032 to 1, so a larger U is refused before
    // memory is set aside for it. With C = 8 the limit is 8320. The product is taken in 64 bits
    // because it passes 32 bits once C reaches 4161791.
    if (c > file.size() - 8 || u > uint64_t(c) * 1032 + 64) return DecodeStatus::kInflateFailed;
    // Zeroing all U bytes first gives a stream shorter than U its zero tail.
    image.assign(u, 0);
    uLongf out = u;
    // zlib reports an error when the output doesn't fit in U bytes, but a shorter output is Z_OK.
    // The length left in out is not looked at, so the shorter case passes on to the image check.
    if (uncompress(image.data(), &out, file.data() + 8, c) != Z_OK) return DecodeStatus::kInflateFailed;
    return ResourceArchive::IsValidImage(image.data(), image.size()) ? DecodeStatus::kOk : DecodeStatus::kMalformed;
}

// An archive of several megabytes (entries of noise that deflate cannot
// shrink), so that it is deciphered in many slices on helper threads, and
// damaged copies of it: each decodes to the same status and bytes as the
// one-shot way.
TEST(ResourceArchive, ALargeArchiveDecodesAsTheOneShotWayDoesIntactOrDamaged) {
    const char* key = "dravik.dat";
    CArchiveWriter w;
    uint32_t seed = 12345;
    for (int e = 0; e < 6; ++e) {
        // The six sizes add up to 4215000 bytes, just above the 4194304 asserted below. Smaller
        // entries, or data that compresses, would break that assertion.
        std::vector<uint8_t> noise(700000 + 1000 * e);
        for (uint8_t& b : noise) {
            seed = seed * 1103515245u + 12345u;
            // The top byte is taken because the low bits of such a generator repeat after short
            // periods, which deflate could exploit. The fixed seed gives the same archive on every
            // run.
            b = uint8_t(seed >> 24);
        }
        ASSERT_TRUE(w.AddEntry("ETC_NOISE" + std::to_string(e), noise.data(), noise.size(), 0, 0));
    }
    const std::vector<uint8_t> good = w.BuildFile(key);
    ASSERT_GT(good.size(), 4u << 20);
    auto flipped = [&](size_t at) {
        std::vector<uint8_t> f = good;
        // One flipped bit in the enciphered file scrambles at least its whole 8-byte block once
        // deciphered. Even where the stream still inflates, zlib's checksum at its end shows the
        // change.
        f[at] ^= 0x40;
        return f;
    };
    std::vector<uint8_t> cut = good;
    // Keeps about six tenths, rounded down to whole blocks, so the file passes the length check
    // and fails because its stream is cut.
    cut.resize(good.size() * 6 / 10 / 8 * 8);
    const struct {
        const char* what;
        std::vector<uint8_t> file;
    } cases[] = {
        {"intact", good},
        {"a byte damaged in the middle", flipped(good.size() * 7 / 10)},
        {"a byte damaged near the end", flipped(good.size() - 16)},
        {"cut short", cut},
        {"U too small for the stream", Shrunk(good, key)},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> ours, expected;
        const ResourceArchive::DecodeStatus status = ResourceArchive::DecodeFile(c.file.data(), c.file.size(), key, ours);
        EXPECT_EQ(status, OneShotDecode(c.file, key, expected)) << c.what;
        // Bytes are compared only on success; after a failure the two ways need to agree on the
        // status alone.
        if (status == ResourceArchive::DecodeStatus::kOk) {
            EXPECT_TRUE(ours == expected) << c.what;
        }
    }
    ASSERT_NE(OpenBytes(good, key), nullptr);
    std::string err;
    EXPECT_EQ(OpenBytes(flipped(good.size() / 2), key, &err), nullptr);
    EXPECT_EQ(err, "uncompress failed.\n");
}

// A prefetched archive of several megabytes: Open returns once the directory is
// in, every entry then handed out holds the bytes of a whole decode (DataOf waits
// for them), and damage past the directory (a flipped byte near the end, a cut
// end) is reported once with the inflate message, by Open when the loader found
// it first or else by FinishLoading; nothing of the image is handed out after.
TEST(ResourceArchive, APrefetchedArchiveHandsOutWholeEntriesAndReportsLateDamageOnce) {
    // Serves as both file name and key, since Open keys a file by its path string.
    const char* key = "resource_archive_stream.dat";
    CArchiveWriter w;
    const std::vector<uint8_t> head = Bytes("the title's own bytes");
    // A small first entry lies right behind the directory, far ahead of the damage made below. It
    // is used at the end to show that even undamaged bytes are withheld.
    ASSERT_TRUE(w.AddEntry("BMP_TITLE", head.data(), head.size(), 0, 0));
    uint32_t seed = 777;
    for (int e = 0; e < 5; ++e) {
        std::vector<uint8_t> noise(900000 + 100 * e);
        for (uint8_t& b : noise) {
            seed = seed * 1103515245u + 12345u;
            b = uint8_t(seed >> 24);
        }
        ASSERT_TRUE(w.AddEntry("SND_LATE" + std::to_string(e), noise.data(), noise.size(), 0, 0));
    }
    const std::vector<uint8_t> good = w.BuildFile(key);
    std::vector<uint8_t> whole;
    // The whole decode of the undamaged file is the reference for each entry's bytes.
    ASSERT_EQ(ResourceArchive::DecodeFile(good.data(), good.size(), key, whole), ResourceArchive::DecodeStatus::kOk);
    std::vector<uint8_t> lateFlip = good;
    lateFlip[good.size() - 64] ^= 0x10;
    std::vector<uint8_t> cutEnd = good;
    // 4096 is a multiple of 8, so the shortened file still has a valid length and only its tail is
    // missing.
    cutEnd.resize(good.size() - 4096);
    const struct {
        const char* what;
        // Refers to the vectors above without copying several megabytes, so they must outlive the
        // table.
        const std::vector<uint8_t>& file;
        bool good;
    } cases[] = {{"intact", good, true}, {"a late byte flipped", lateFlip, false}, {"the end cut off", cutEnd, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::FILE* f = std::fopen(key, "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(c.file.data(), 1, c.file.size(), f);
        std::fclose(f);
        // One capture spans Prefetch, Open, the lookups and FinishLoading. The exact comparison
        // below thus accepts the message from whichever step reports it, but not twice.
        testing::internal::CaptureStderr();
        ResourceArchive::Prefetch(key);
        const uint8_t* data = ResourceArchive::Open(key);
        bool wholeOk = data != nullptr;
        // For a damaged file both outcomes are allowed: null when the loader met the damage before
        // Open returned, or a data area whose damage shows up later. Only the second needs
        // FinishLoading for the final verdict.
        if (data != nullptr) {
            // Last entry first: the lookups wait for bytes that are still coming in.
            for (int i = ResourceArchive::EntryCount() - 1; i >= 0; --i) {
                const ArchiveEntry* e = ResourceArchive::EntryAt(i);
                const uint8_t* bytes = ResourceArchive::DataOf(e->name);
                // With a damaged file the answer depends on how far loading has got, so the lookup
                // is made but its result is not judged.
                if (c.good) {
                    ASSERT_NE(bytes, nullptr) << e->name;
                    // Turns the pointer into a position in the whole image, where the data area
                    // starts after 8 + 56 * N bytes. With six entries that is 344, which is where
                    // BMP_TITLE begins.
                    const size_t at = size_t(bytes - data) + 8 + 56 * size_t(ResourceArchive::EntryCount());
                    EXPECT_TRUE(std::equal(bytes, bytes + e->size, whole.begin() + long(at))) << e->name;
                }
            }
            wholeOk = ResourceArchive::FinishLoading();
        }
        const std::string message = testing::internal::GetCapturedStderr();
        EXPECT_EQ(wholeOk, c.good);
        // Must hold on each path: after a refused Open as well as after FinishLoading, whether or
        // not the image was whole.
        EXPECT_FALSE(ResourceArchive::StillLoading());
        EXPECT_EQ(message, c.good ? "" : "uncompress failed.\n");
        if (!c.good && data != nullptr) {
            EXPECT_EQ(ResourceArchive::DataOf("BMP_TITLE"), nullptr) << "a damaged image hands out nothing";
        }
    }
    std::remove(key);
}

}  // namespace
