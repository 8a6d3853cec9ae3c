// A movie written by the recorder and the stand-in AVI writer, read by ffprobe and ffmpeg:
// the streams they see, and a picture and the sound they decode.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "movie/AviStandIn.h"
#include "movie/MovieRecorder.h"
#include "tests/movie/MovieTestSupport.h"

namespace {

// Records movies and has ffprobe and ffmpeg read them back, so the file is judged by outside tools
// and not by the recorder's own code. MovieReadByFfmpeg records twelve frames in SetUp, keeping
// the picture expected for each, and its tests compare streams, pixels and samples. LongMovie
// records until the writer stops and checks the recorder's frame count against ffprobe's. Both
// stop the recorder before the file is read, and both set the writer's static settings anew, since
// those outlive a single test.
constexpr int kFrames = 12;
// At 60 frames a second a frame lasts 44100 / 60 = 735 samples, so three frames of lead-in are 3 *
// 735 = 2205.
constexpr int kLeadInSamples = 2205;

// The shell looks the tool up without running it; status 0 means it was found.
bool HaveTool(const char* tool) {
    const std::string probe = std::string("command -v ") + tool + " >/dev/null 2>&1";
    return std::system(probe.c_str()) == 0;
}


// ffprobe's "key=value" lines of each stream, in stream order.
std::vector<std::map<std::string, std::string>> ProbeStreams(const std::string& path) {
    // -count_frames makes ffprobe decode the streams, which is what fills in nb_read_frames.
    const std::string text = RunCommand("ffprobe -v error -count_frames -show_streams -of flat=s=_ " + path);
    std::vector<std::map<std::string, std::string>> streams;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // streams_stream_N_key="value"
        size_t n = 0, key = 0;
        // %zn stores the number of characters read so far, which is where the key begins, and does
        // not count towards sscanf's result. For streams_stream_0_codec_type="video" it gives n =
        // 0 and key = 17. If the underscore after the number is missing, key stays 0 and the line
        // is passed over.
        if (std::sscanf(line.c_str(), "streams_stream_%zu_%zn", &n, &key) < 1 || key == 0) continue;
        const size_t eq = line.find('=');
        if (eq == std::string::npos || eq < key) continue;
        std::string value = line.substr(eq + 1);
        if (value.size() >= 2 && value.front() == '"') value = value.substr(1, value.size() - 2);
        // Grows the list far enough to index stream n; a number that never appears below it would
        // leave an empty map, so positions still match stream numbers.
        if (streams.size() <= n) streams.resize(n + 1);
        streams[n][line.substr(key, eq - key)] = value;
    }
    return streams;
}

class MovieReadByFfmpeg : public ::testing::Test {
protected:
    void SetUp() override {
        if (!HaveTool("ffprobe") || !HaveTool("ffmpeg")) GTEST_SKIP() << "ffprobe and ffmpeg are not installed";
        AviStandIn::SetCompressorDialogAnswer(true);
        AviStandIn::FailStreamWritesAfter(-1);
        SDL_Surface* surface = MakeOffscreen();
        ASSERT_NE(surface, nullptr);
        CMovieRecorder recorder(&sound, nullptr);
        ASSERT_TRUE(recorder.StartMovie());
        for (int i = 0; i < kFrames; ++i) {
            PaintFrame(surface, i);
            // Stored in recording order, so pictures[i] is what movie frame i must decode to.
            pictures.push_back(ExpectedMovieFrame(surface));
            recorder.AfterFrameDrawn(surface, true);
        }
        recorder.StopMovie();
        SDL_FreeSurface(surface);
        path = dir.Path() + "/movie.avi";
    }

    ScratchDirectory dir;
    CountingMovieSound sound;
    std::vector<std::vector<uint8_t>> pictures;  // as stored: bottom row first
    std::string path;
};

TEST_F(MovieReadByFfmpeg, ProbeSeesSixtyFramesASecondOf320x240AndMonoPcmAt44100) {
    const auto streams = ProbeStreams(path);
    ASSERT_EQ(streams.size(), 2u) << RunCommand("ffprobe -v error -show_streams " + path);
    // Copies, because operator[] on a map needs a non-const one. A key ffprobe did not print then
    // reads as an empty string and fails its comparison.
    auto video = streams[0], audio = streams[1];
    EXPECT_EQ(video["codec_type"], "video");
    EXPECT_EQ(video["width"], "320");
    EXPECT_EQ(video["height"], "240");
    EXPECT_EQ(video["r_frame_rate"], "60/1");
    EXPECT_EQ(video["nb_read_frames"], std::to_string(kFrames));
    EXPECT_EQ(audio["codec_type"], "audio");
    EXPECT_EQ(audio["codec_name"], "pcm_s16le");
    EXPECT_EQ(audio["sample_rate"], "44100");
    EXPECT_EQ(audio["channels"], "1");
    // The sound (counted in samples) is the pictures' length plus its three frames of lead-in.
    EXPECT_EQ(audio["nb_frames"], std::to_string(kLeadInSamples + 735 * kFrames));
    // With 12 frames the pictures last 0.2 s and the sound 2205 + 8820 = 11025 samples, or 0.25 s;
    // the difference of 0.05 s is the three lead-in frames. The tolerance is a tenth of a frame.
    const double pictureSeconds = std::atof(video["duration"].c_str());
    const double soundSeconds = std::atof(audio["nb_frames"].c_str()) / 44100;
    EXPECT_NEAR(pictureSeconds, kFrames / 60.0, 1.0 / 600);
    EXPECT_NEAR(soundSeconds - pictureSeconds, kMovieLeadInFrames / 60.0, 1.0 / 600);
}

TEST_F(MovieReadByFfmpeg, DecodedPicturesEqualTheDrawnFramesPixelForPixel) {
    for (int n : {0, 5, kFrames - 1}) {
        SCOPED_TRACE(n);
        // The comma inside eq() is escaped for ffmpeg, which would otherwise take it as the end of
        // the filter; the single quotes keep the shell from removing the backslash.
        const std::string raw = RunCommand("ffmpeg -v error -i " + path + " -vf 'select=eq(n\\," + std::to_string(n) +
                                    ")' -frames:v 1 -f rawvideo -pix_fmt bgr24 -");
        // Checked before the rows are compared, so each row offset below lies inside the output.
        ASSERT_EQ(raw.size(), static_cast<size_t>(kMovieFrameBytes));
        // ffmpeg gives the top row first; the movie stores the bottom row first.
        const std::vector<uint8_t>& stored = pictures[n];
        for (int y = 0; y < kMovieHeight; ++y) {
            const int storedRow = kMovieHeight - 1 - y;
            ASSERT_EQ(0, raw.compare(static_cast<size_t>(y) * kMovieRowBytes, kMovieRowBytes,
                                     reinterpret_cast<const char*>(&stored[static_cast<size_t>(storedRow) * kMovieRowBytes]),
                                     kMovieRowBytes))
                << "row " << y;
        }
    }
}

TEST_F(MovieReadByFfmpeg, DecodedSoundIsTheLeadInThenTheMixInOrder) {
    const std::string raw = RunCommand("ffmpeg -v error -i " + path + " -map 0:a -f s16le -acodec pcm_s16le -");
    // Two bytes a sample: 11025 samples make 22050 bytes.
    ASSERT_EQ(raw.size(), static_cast<size_t>(2 * (kLeadInSamples + 735 * kFrames)));
    for (int i = 0; i < kLeadInSamples + 735 * kFrames; ++i) {
        // Low byte first. Each char goes through uint8_t so that a byte of 0x80 or more is not
        // sign-extended over the other half.
        const int16_t sample = static_cast<int16_t>(static_cast<uint8_t>(raw[2 * i]) | static_cast<uint8_t>(raw[2 * i + 1]) << 8);
        // Samples 0 to 2204 are silent, sample 2205 is 1, and the last, 11024, is 8820. The rising
        // count shows up a lost, repeated or swapped block, and still fits in 16 bits.
        ASSERT_EQ(sample, i < kLeadInSamples ? 0 : i - kLeadInSamples + 1) << "sample " << i;
    }
}

// A movie that reaches the 4 GiB the plain AVI headers can describe: the writer refuses
// the chunk that would pass it, the recording stops writing, and the file is a whole
// movie of every frame before it (never one whose sizes have wrapped).
class LongMovie : public ::testing::Test {
protected:
    void SetUp() override {
        if (!HaveTool("ffprobe")) GTEST_SKIP() << "ffprobe is not installed";
        AviStandIn::SetCompressorDialogAnswer(true);
        AviStandIn::FailStreamWritesAfter(-1);
    }
    // The limit is shared by the whole process, so a lowered one would also cut short the movies
    // of later tests.
    void TearDown() override { AviStandIn::SetFileLimitBytes(UINT64_MAX); }

    // Records frames until the writer stops; the frames written.
    int RecordUntilFull(int maxFrames) {
        // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function
        // returning void.
        SDL_Surface* surface = MakeOffscreen();
        EXPECT_NE(surface, nullptr);
        CMovieRecorder recorder(&sound, nullptr);
        EXPECT_TRUE(recorder.StartMovie());
        for (int i = 0; i < maxFrames && recorder.IsWriting(); ++i) {
            if (i < 8) PaintFrame(surface, i);  // a few different pictures are enough
            recorder.AfterFrameDrawn(surface, true);
        }
        // Read before StopMovie, so the count does not depend on what stopping does to it.
        const int frames = recorder.FramesWritten();
        recorder.StopMovie();
        SDL_FreeSurface(surface);
        return frames;
    }

    // Counts packets instead of frames, so ffprobe need not decode a movie of up to 4 GiB. The
    // output is plain key=value lines without quotes.
    std::map<std::string, std::string> Probe() {
        std::map<std::string, std::string> keys;
        std::istringstream lines(RunCommand("ffprobe -v error -count_packets -select_streams v:0 -show_entries "
                                            "stream=nb_read_packets,duration -of default=noprint_wrappers=1 " +
                                            dir.Path() + "/movie.avi"));
        std::string line;
        while (std::getline(lines, line)) {
            const size_t eq = line.find('=');
            if (eq != std::string::npos) keys[line.substr(0, eq)] = line.substr(eq + 1);
        }
        return keys;
    }

    ScratchDirectory dir;
    CountingMovieSound sound;
};

TEST_F(LongMovie, AMovieThatReachesTheLimitEndsWholeBeforeIt) {
    // A frame takes 230400 bytes of picture and 1470 of sound, so 50 million bytes hold roughly
    // 215 frames.
    AviStandIn::SetFileLimitBytes(50 * 1000 * 1000);
    const int frames = RecordUntilFull(1000);
    ASSERT_GT(frames, 100);
    // Staying under the cap of 1000 shows that the writer ended the recording and not the loop.
    ASSERT_LT(frames, 1000);
    EXPECT_LE(std::filesystem::file_size(dir.Path() + "/movie.avi"), 50u * 1000 * 1000);
    const auto keys = Probe();
    EXPECT_EQ(keys.at("nb_read_packets"), std::to_string(frames));
    EXPECT_NEAR(std::stod(keys.at("duration")), frames / 60.0, 1.0 / 60);
}

TEST_F(LongMovie, AFourGigabyteMovieIsReadWhole) {
    constexpr uint64_t kNeeded = 4600ull * 1024 * 1024;
    const auto space = std::filesystem::space(dir.Path());
    if (space.available < kNeeded) GTEST_SKIP() << "needs 4.6 GiB free in " << dir.Path() << " for a 4 GiB movie";
    // No limit is set here, so the writer's own bound applies. It is reached after about 18500
    // frames, well below the cap of 40000.
    const int frames = RecordUntilFull(40000);
    // Every frame takes its picture, its sound and their index entries.
    const uint64_t size = std::filesystem::file_size(dir.Path() + "/movie.avi");
    EXPECT_LE(size, 0xFFFFFFFFull);
    // The file must end within two frames of the limit, so stopping much too early fails too. The
    // 1600 covers 1470 bytes of sound plus chunk headers and index entries.
    EXPECT_GT(size, 0xFFFFFFFFull - 2 * (kMovieFrameBytes + 1600));
    const auto keys = Probe();
    EXPECT_EQ(keys.at("nb_read_packets"), std::to_string(frames));
    EXPECT_NEAR(std::stod(keys.at("duration")), frames / 60.0, 1.0 / 60);
    std::filesystem::remove(dir.Path() + "/movie.avi");
}

}  // namespace
