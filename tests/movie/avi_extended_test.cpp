// The stand-in AVI writer's extended layout: a movie split over RIFF parts with super and
// standard indexes, read back by the strict test reader, by ffprobe and by ffmpeg; the
// plain layout untouched by it; and a movie past 4 GiB read whole, to its last frame.
#include <gtest/gtest.h>
#include <sys/statvfs.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "movie/AviStandIn.h"
#include "tests/movie/AviReader.h"
#include "tests/movie/MovieTestSupport.h"

namespace {

constexpr int kFrameRate = 60;
constexpr int kSamplesPerFrame = 735;  // 44100 Hz mono, 16 bits
constexpr int kLeadInChunks = 3;       // sound chunks before the first picture, as the recorder writes them


// ffprobe's counts of a stream: "nb_frames" (from the headers), "nb_read_packets" (every
// packet read through the file) and "duration".
std::map<std::string, std::string> ProbeStream(const std::string& path, const char* stream) {
    std::map<std::string, std::string> keys;
    std::istringstream lines(RunCommand(std::string("ffprobe -v error -count_packets -select_streams ") + stream +
                                        " -show_entries stream=nb_frames,nb_read_packets,duration"
                                        " -of default=noprint_wrappers=1 " + path));
    std::string line;
    while (std::getline(lines, line)) {
        const size_t eq = line.find('=');
        if (eq != std::string::npos) keys[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return keys;
}

// A movie made of pictures that carry their number: one fixed pattern, its first stored
// row filled with the frame's number; and a sound whose every sample is its own position.
class GeneratedMovie {
public:
    GeneratedMovie(int width, int height) : width(width), height(height), picture(size_t(width) * height * 3) {
        for (size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<uint8_t>((i * 2654435761u) >> 24);
        sound.resize(kSamplesPerFrame);
    }

    // The picture of frame n as stored: bottom row first.
    const std::vector<uint8_t>& Picture(int n) {
        for (size_t i = 0; i < RowBytes(); ++i) picture[i] = static_cast<uint8_t>(n >> (8 * (i % 3)));
        return picture;
    }
    size_t RowBytes() const { return size_t(width) * 3; }

    // Writes up to frames frames into path through the stand-in as the recorder writes
    // them (three chunks of sound first, then each picture followed by its sound) until
    // a write is refused; returns the pictures written.
    int Write(const std::string& path, int frames) {
        PAVIFILE file = nullptr;
        PAVISTREAM video = nullptr, audio = nullptr;
        AVIFileInit();
        EXPECT_EQ(AVIFileOpenA(&file, path.c_str(), OF_WRITE | OF_CREATE, nullptr), AVIERR_OK);
        AVISTREAMINFOA videoInfo{};
        videoInfo.fccType = streamtypeVIDEO;
        videoInfo.dwScale = 1;
        videoInfo.dwRate = kFrameRate;
        EXPECT_EQ(AVIFileCreateStreamA(file, &video, &videoInfo), AVIERR_OK);
        BITMAPINFOHEADER format{};
        format.biSize = sizeof format;
        format.biWidth = width;
        format.biHeight = height;
        format.biPlanes = 1;
        format.biBitCount = 24;
        format.biCompression = BI_RGB;
        format.biSizeImage = static_cast<DWORD>(picture.size());
        EXPECT_EQ(AVIStreamSetFormat(video, 0, &format, sizeof format), AVIERR_OK);
        AVISTREAMINFOA audioInfo{};
        audioInfo.fccType = streamtypeAUDIO;
        audioInfo.dwScale = 2;
        audioInfo.dwRate = 88200;
        audioInfo.dwSampleSize = 2;
        EXPECT_EQ(AVIFileCreateStreamA(file, &audio, &audioInfo), AVIERR_OK);
        WAVEFORMATEX wave{WAVE_FORMAT_PCM, 1, 44100, 88200, 2, 16, 0};
        EXPECT_EQ(AVIStreamSetFormat(audio, 0, &wave, 18), AVIERR_OK);

        long samples = 0;
        auto writeSound = [&]() {
            for (int i = 0; i < kSamplesPerFrame; ++i) sound[i] = static_cast<int16_t>(samples + i);
            const bool ok = AVIStreamWrite(audio, samples, kSamplesPerFrame, sound.data(), 2 * kSamplesPerFrame, 0,
                                           nullptr, nullptr) == AVIERR_OK;
            if (ok) samples += kSamplesPerFrame;
            return ok;
        };
        int written = 0;
        bool ok = true;
        for (int i = 0; i < kLeadInChunks && ok; ++i) ok = writeSound();
        while (ok && written < frames) {
            const std::vector<uint8_t>& p = Picture(written);
            ok = AVIStreamWrite(video, written, 1, const_cast<uint8_t*>(p.data()), static_cast<LONG>(p.size()),
                                AVIIF_KEYFRAME, nullptr, nullptr) == AVIERR_OK;
            if (ok) ++written, ok = writeSound();
        }
        AVIStreamRelease(audio);
        AVIStreamRelease(video);
        AVIFileRelease(file);
        AVIFileExit();
        return written;
    }

    // Decodes the picture ffmpeg shows at frame n (read with a seek to its time when
    // seek, else by counting from the start) and compares it with Picture(n).
    ::testing::AssertionResult FfmpegShows(const std::string& path, int n, bool seek) {
        // A seek shows the picture nearest the time: n's own time.
        const std::string time = std::to_string(double(n) / kFrameRate);
        const std::string command =
            seek ? "ffmpeg -v error -ss " + time + " -i " + path + " -frames:v 1 -f rawvideo -pix_fmt bgr24 -"
                 : "ffmpeg -v error -i " + path + " -vf 'select=eq(n\\," + std::to_string(n) +
                       ")' -frames:v 1 -f rawvideo -pix_fmt bgr24 -";
        const std::string raw = RunCommand(command);
        const std::vector<uint8_t>& expected = Picture(n);
        if (raw.size() != expected.size())
            return ::testing::AssertionFailure() << command << ": " << raw.size() << " bytes";
        // ffmpeg gives the top row first.
        for (int y = 0; y < height; ++y)
            if (std::memcmp(raw.data() + size_t(y) * RowBytes(), &expected[size_t(height - 1 - y) * RowBytes()],
                            RowBytes()) != 0)
                return ::testing::AssertionFailure() << command << ": row " << y << " differs";
        return ::testing::AssertionSuccess();
    }

private:
    int width, height;
    std::vector<uint8_t> picture;
    std::vector<int16_t> sound;
};

// ffprobe counts every picture and sample of a generated movie of `frames` pictures.
void ExpectProbedLength(const std::string& path, int frames) {
    auto video = ProbeStream(path, "v:0"), audio = ProbeStream(path, "a:0");
    EXPECT_EQ(video["nb_frames"], std::to_string(frames));
    EXPECT_EQ(video["nb_read_packets"], std::to_string(frames));
    EXPECT_NEAR(std::atof(video["duration"].c_str()), double(frames) / kFrameRate, 1e-6);
    EXPECT_EQ(audio["nb_frames"], std::to_string((frames + kLeadInChunks) * kSamplesPerFrame));
    EXPECT_EQ(audio["nb_read_packets"], std::to_string(frames + kLeadInChunks));
}

// The movie just written, as the reader of AVI files sees it.
::testing::AssertionResult ReadBack(const std::string& path, AviContents& read) {
    std::string error;
    if (ReadAvi(path, read, error)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << error;
}

class ExtendedAvi : public ::testing::Test {
protected:
    void SetUp() override {
        AviStandIn::SetCompressorDialogAnswer(true);
        AviStandIn::FailStreamWritesAfter(-1);
        AviStandIn::SetExtendedLayout(true);
        path = dir.Path() + "/movie.avi";
    }
    void TearDown() override {
        AviStandIn::SetExtendedLayout(false);
        AviStandIn::SetRiffPartBytes(0);
        AviStandIn::SetFileLimitBytes(UINT64_MAX);
    }

    ScratchDirectory dir;
    std::string path;
};

TEST_F(ExtendedAvi, AMovieOverManyPartsIsReadWholeByTheReaderAndByFfmpeg) {
    constexpr uint64_t kPartBytes = 1000 * 1000;
    constexpr int kFrames = 40;
    AviStandIn::SetRiffPartBytes(kPartBytes);
    GeneratedMovie movie(320, 240);
    ASSERT_EQ(movie.Write(path, kFrames), kFrames);

    AviContents read;
    ASSERT_TRUE(ReadBack(path, read));
    ASSERT_TRUE(read.extended);
    EXPECT_GE(read.partBytes.size(), 8u) << "four pictures to a part";
    for (uint64_t bytes : read.partBytes) EXPECT_LE(bytes, kPartBytes);
    EXPECT_EQ(read.extendedFrames, uint32_t(kFrames));
    ASSERT_EQ(read.streams.size(), 2u);
    EXPECT_EQ(read.streams[0].length, uint32_t(kFrames));
    EXPECT_EQ(read.streams[1].length, uint32_t((kFrames + kLeadInChunks) * kSamplesPerFrame));
    EXPECT_EQ(read.streams[0].superIndexEntries, read.partBytes.size());

    // Every picture and sample in order, across the parts.
    const std::vector<const AviChunk*> pictures = read.ChunksOf("db");
    ASSERT_EQ(pictures.size(), size_t(kFrames));
    for (int n = 0; n < kFrames; ++n) ASSERT_TRUE(pictures[n]->data == movie.Picture(n)) << "frame " << n;
    const std::vector<int16_t> samples = read.Samples();
    ASSERT_EQ(samples.size(), size_t((kFrames + kLeadInChunks) * kSamplesPerFrame));
    for (size_t i = 0; i < samples.size(); ++i) ASSERT_EQ(samples[i], static_cast<int16_t>(i)) << "sample " << i;

    // Readers of plain files see the first part whole: avih and idx1 describe it alone.
    size_t firstPartChunks = 0, firstPartPictures = 0;
    for (size_t c = 0; c < read.chunks.size(); ++c)
        if (read.chunkParts[c] == 0) ++firstPartChunks, firstPartPictures += read.chunks[c].id == "00db";
    ASSERT_EQ(read.index.size(), firstPartChunks);
    for (size_t i = 0; i < read.index.size(); ++i) {
        EXPECT_EQ(read.index[i].id, read.chunks[i].id);
        EXPECT_EQ(read.index[i].offset, read.chunkOffsets[i]);
    }
    EXPECT_EQ(read.totalFrames, firstPartPictures);

    if (!HaveFfmpegAndProbe()) GTEST_SKIP() << "ffprobe and ffmpeg are not installed";
    ExpectProbedLength(path, kFrames);
    EXPECT_TRUE(movie.FfmpegShows(path, kFrames - 1, false));
    EXPECT_TRUE(movie.FfmpegShows(path, kFrames - 5, true)) << "a seek into a later part";
    const std::string sound = RunCommand("ffmpeg -v error -i " + path + " -map 0:a -f s16le -");
    ASSERT_EQ(sound.size(), 2 * samples.size());
    EXPECT_EQ(0, std::memcmp(sound.data(), samples.data(), sound.size()));
}

// Short and empty extended movies are whole files too: one part, and no AVIX.
TEST_F(ExtendedAvi, AMovieWithinOnePartIsAWholeExtendedFile) {
    for (int frames : {0, 1, 7}) {
        SCOPED_TRACE(frames);
        GeneratedMovie movie(64, 48);
        ASSERT_EQ(movie.Write(path, frames), frames);
        AviContents read;
        ASSERT_TRUE(ReadBack(path, read));
        EXPECT_TRUE(read.extended);
        EXPECT_EQ(read.partBytes.size(), 1u);
        EXPECT_EQ(read.extendedFrames, uint32_t(frames));
        EXPECT_EQ(read.totalFrames, uint32_t(frames));
        EXPECT_EQ(read.ChunksOf("db").size(), size_t(frames));
        if (HaveFfmpegAndProbe() && frames > 0) {
            EXPECT_EQ(ProbeStream(path, "v:0")["nb_read_packets"], std::to_string(frames));
        }
    }
}

// What the writer refuses ends the movie where it stands: the file stays whole, with every
// frame before the refused write.
TEST_F(ExtendedAvi, ARefusedWriteLeavesAWholeMovieOfTheFramesBefore) {
    struct Case {
        const char* what;
        uint64_t partBytes, fileLimitBytes;
        int width;
        int expectFrames, expectParts;  // -1: any
    };
    // (The header alone takes about 9 kB: a super index for each of the two streams.)
    const Case cases[] = {
        {"the file limit", 200 * 1000, 2 * 1000 * 1000, 128, -1, -1},
        {"a super index with every entry used", 16 * 1000, UINT64_MAX, 16, -1, 256},
        {"a picture larger than a part", 12 * 1000, UINT64_MAX, 256, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AviStandIn::SetRiffPartBytes(c.partBytes);
        AviStandIn::SetFileLimitBytes(c.fileLimitBytes);
        GeneratedMovie movie(c.width, 32);
        constexpr int kAsked = 100000;
        const int written = movie.Write(path, kAsked);
        if (c.expectFrames >= 0) {
            EXPECT_EQ(written, c.expectFrames);
        }
        EXPECT_LT(written, kAsked);
        EXPECT_LE(std::filesystem::file_size(path), c.fileLimitBytes);
        AviContents read;
        ASSERT_TRUE(ReadBack(path, read));
        if (c.expectParts >= 0) {
            EXPECT_EQ(read.partBytes.size(), size_t(c.expectParts));
        }
        for (uint64_t bytes : read.partBytes) EXPECT_LE(bytes, c.partBytes);
        EXPECT_EQ(read.extendedFrames, uint32_t(written));
        const std::vector<const AviChunk*> pictures = read.ChunksOf("db");
        ASSERT_EQ(pictures.size(), size_t(written));
        if (written > 0) {
            EXPECT_TRUE(pictures.back()->data == movie.Picture(written - 1));
        }
        if (HaveFfmpegAndProbe() && written > 0) {
            EXPECT_EQ(ProbeStream(path, "v:0")["nb_read_packets"], std::to_string(written));
        }
    }
}

// The part size belongs to the extended layout alone: a plain file is one RIFF, as always.
TEST(PlainAvi, KeepsOneRiffWithoutExtendedChunksWhateverThePartSize) {
    ScratchDirectory dir;
    AviStandIn::SetExtendedLayout(false);
    AviStandIn::SetRiffPartBytes(100 * 1000);
    GeneratedMovie movie(320, 240);
    const std::string path = dir.Path() + "/movie.avi";
    ASSERT_EQ(movie.Write(path, 10), 10);
    AviStandIn::SetRiffPartBytes(0);
    AviContents read;
    ASSERT_TRUE(ReadBack(path, read));
    EXPECT_FALSE(read.extended);
    EXPECT_EQ(read.partBytes.size(), 1u);
    EXPECT_EQ(read.streams[0].superIndexEntries, 0u);
    EXPECT_EQ(read.totalFrames, 10u);
    EXPECT_EQ(read.index.size(), read.chunks.size());
}

// Past 4 GiB with the default parts of about 1 GiB: large pictures keep the frame count,
// and so the time, low. ffprobe reads both streams to their end, and ffmpeg decodes the
// last picture, from the start and by a seek.
TEST_F(ExtendedAvi, AMoviePastFourGigabytesIsReadToItsLastFrame) {
    if (!HaveFfmpegAndProbe()) GTEST_SKIP() << "ffprobe and ffmpeg are not installed";
    constexpr int kWidth = 4096, kHeight = 2048;
    constexpr uint64_t kPictureBytes = uint64_t(kWidth) * kHeight * 3;
    constexpr uint64_t kTargetBytes = (4ull << 30) + (300ull << 20);
    constexpr int kFrames = int(kTargetBytes / kPictureBytes) + 1;
    constexpr uint64_t kMarginBytes = 2ull << 30;  // for whatever else shares the disk
    struct statvfs disk;
    ASSERT_EQ(statvfs(dir.Path().c_str(), &disk), 0);
    const uint64_t freeBytes = uint64_t(disk.f_bavail) * disk.f_frsize;
    if (freeBytes < kTargetBytes + kMarginBytes)
        GTEST_SKIP() << "needs " << ((kTargetBytes + kMarginBytes) >> 20) << " MiB free under " << dir.Path() << ", has "
                     << (freeBytes >> 20) << " MiB";
    // The movie is removed however the test ends.
    struct RemoveAtEnd {
        std::string path;
        ~RemoveAtEnd() {
            std::error_code ignored;
            std::filesystem::remove(path, ignored);
        }
    } removeAtEnd{path};

    GeneratedMovie movie(kWidth, kHeight);
    ASSERT_EQ(movie.Write(path, kFrames), kFrames);
    const uint64_t size = std::filesystem::file_size(path);
    EXPECT_GT(size, 0xFFFFFFFFull);

    ExpectProbedLength(path, kFrames);
    EXPECT_TRUE(movie.FfmpegShows(path, kFrames - 1, false));
    EXPECT_TRUE(movie.FfmpegShows(path, kFrames - 1, true));
    EXPECT_TRUE(movie.FfmpegShows(path, kFrames / 2, true)) << "a seek into a middle part";
}

}  // namespace
