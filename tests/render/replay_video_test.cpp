// dravik-replay render and frame end to end on a game recorded here: the AVI and the
// pictures of frame agree pixel for pixel (both decoded by ffmpeg); MP4, MKV and WebM
// carry the codecs, 60 fps, the frame count and the sound of the part rendered, close to
// the game's pictures and with the sound where the game's is.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/Main.h"
#include "game/rules/SinglePlay.h"
#include "movie/MovieRecorder.h"
#include "render/ParallelRender.h"
#include "render/ReplayPieces.h"
#include "render/ReplayPlayback.h"
#include "tests/movie/AviReader.h"
#include "tests/movie/MovieTestSupport.h"
#include "tests/render/ReplayTestSupport.h"
#include "tools/content/Mastering.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;


// ffprobe's key=value lines of one stream ("v:0" or "a:0").
std::map<std::string, std::string> Probe(const std::string& path, const std::string& stream) {
    std::map<std::string, std::string> keys;
    std::istringstream lines(RunCommand("ffprobe -v error -count_frames -select_streams " + stream +
                                 " -show_streams -of default=noprint_wrappers=1 " + path));
    std::string line;
    while (std::getline(lines, line)) {
        const size_t eq = line.find('=');
        if (eq != std::string::npos) keys[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return keys;
}

// Decoded picture n of a movie (or the only one of a PNG) as top-down RGB.
Bytes DecodedPicture(const std::string& path, int n) {
    const std::string out = RunCommand("ffmpeg -v error -i " + path + " -vf 'select=eq(n\\," + std::to_string(n) +
                                ")' -vsync 0 -frames:v 1 -f rawvideo -pix_fmt rgb24 -");
    return Bytes(out.begin(), out.end());
}

// The whole sound track decoded to 44100 Hz mono 16-bit samples.
std::vector<int16_t> DecodedSound(const std::string& path) {
    const std::string out = RunCommand("ffmpeg -v error -i " + path + " -vn -f s16le -ac 1 -ar 44100 -");
    std::vector<int16_t> samples(out.size() / 2);
    std::memcpy(samples.data(), out.data(), samples.size() * 2);
    return samples;
}

// A top-down RGB picture enlarged k times with whole pixels.
Bytes Enlarged(const Bytes& rgb, int width, int height, int k) {
    Bytes big(rgb.size() * size_t(k) * size_t(k));
    for (int y = 0; y < height * k; ++y)
        for (int x = 0; x < width * k; ++x)
            for (int c = 0; c < 3; ++c)
                big[(size_t(y) * size_t(width * k) + size_t(x)) * 3 + size_t(c)] =
                    rgb[(size_t(y / k) * size_t(width) + size_t(x / k)) * 3 + size_t(c)];
    return big;
}

// Where two top-down RGB pictures of the movie's size differ: "x0,y0-x1,y1 (n pixels)".
std::string Difference(const Bytes& a, const Bytes& b) {
    if (a.size() != b.size()) return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size());
    int x0 = kMovieWidth, y0 = kMovieHeight, x1 = -1, y1 = -1, n = 0;
    for (int y = 0; y < kMovieHeight; ++y)
        for (int x = 0; x < kMovieWidth; ++x) {
            const size_t i = (size_t(y) * kMovieWidth + size_t(x)) * 3;
            if (a[i] == b[i] && a[i + 1] == b[i + 1] && a[i + 2] == b[i + 2]) continue;
            ++n;
            x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        }
    return std::to_string(x0) + "," + std::to_string(y0) + "-" + std::to_string(x1) + "," + std::to_string(y1) + " (" +
           std::to_string(n) + " pixels)";
}

// How close a picture decoded from H.264 stays to the game's, in dB of PSNR against the
// enlarged game picture: the encoder is set for movies small enough to share, a little
// soft where the game is busiest.
constexpr double kH264PsnrAtLeast = 31.0;

double Psnr(const Bytes& a, const Bytes& b) {
    if (a.size() != b.size() || a.empty()) return 0;
    double sum = 0;
    for (size_t i = 0; i < a.size(); ++i) sum += (double(a[i]) - double(b[i])) * (double(a[i]) - double(b[i]));
    const double mse = sum / double(a.size());
    return mse == 0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mse);
}

// The first sample whose magnitude passes a threshold (where the sound starts).
long FirstSound(const std::vector<int16_t>& samples, int threshold = 400) {
    for (size_t i = 0; i < samples.size(); ++i)
        if (std::abs(int(samples[i])) > threshold) return long(i);
    return -1;
}

class ReplayVideo : public ::testing::Test {
protected:
    void SetUp() override {
        if (!HaveFfmpegAndProbe()) GTEST_SKIP() << "ffmpeg and ffprobe are not installed";
        if (!fs::exists(ReplayTest::GeneratedArchivePath()))
            GTEST_SKIP() << "no generated archive at " << ReplayTest::GeneratedArchivePath();
        ASSERT_TRUE(ReplayTest::OpenGeneratedArchive());
        ASSERT_TRUE(ReplayTest::RecordScriptedGame(dir.Path() + "/game.sav")) << "the scripted game did not end";
        // The tool opens dravik.dat in the folder it runs in, as the game does.
        fs::copy_file(ReplayTest::GeneratedArchivePath(), dir.Path() + "/dravik.dat");
        tool = std::string(std::getenv("DRAVIK_BUILD_DIR")) + "/tools/replay/dravik-replay";
    }

    int Tool(const std::string& args, std::string* output = nullptr) {
        int status = -1;
        const std::string out = RunCommand("cd " + dir.Path() + " && " + tool + " " + args + " 2>&1", &status);
        if (output) *output = out;
        return status;
    }

    ScratchDirectory dir;
    std::string tool;
};

TEST_F(ReplayVideo, FrameIsThePictureTheRenderHoldsAtThatTime) {
    std::string out;
    ASSERT_EQ(Tool("render game.sav 0 whole.avi", &out), 0) << out;
    AviContents movie;
    std::string error;
    ASSERT_TRUE(ReadAvi(dir.Path() + "/whole.avi", movie, error)) << error;
    const int frames = int(movie.ChunksOf("db").size());
    ASSERT_GT(frames, 400);
    // The first picture, one in the countdown, one in play, and the last of the record.
    for (const std::string& time : std::vector<std::string>{"0","1","2","3","5","8","9","10","45","47","00:05:00","301","302","303"}) {
        SCOPED_TRACE(time);
        ASSERT_EQ(Tool("frame game.sav 0 " + time + " at.png", &out), 0) << out;
        // A clock time names the first frame whose clock shows it: after READY and GO.
        long n = std::stol(time);
        if (time.find(':') != std::string::npos) {
            ASSERT_EQ(out.compare(0, 6, "frame "), 0) << out;
            n = std::stol(out.substr(6));
            EXPECT_GT(n, 300);
        }
        const Bytes rendered = DecodedPicture(dir.Path() + "/whole.avi", int(n));
        ASSERT_EQ(rendered.size(), size_t(kMovieWidth * kMovieHeight * 3));
        const Bytes picture = DecodedPicture(dir.Path() + "/at.png", 0);
        EXPECT_TRUE(picture == rendered) << Difference(picture, rendered);
    }
    ASSERT_EQ(Tool("frame game.sav 0 100 big.png --scale 3", &out), 0) << out;
    EXPECT_TRUE(DecodedPicture(dir.Path() + "/big.png", 0) ==
                Enlarged(DecodedPicture(dir.Path() + "/whole.avi", 100), kMovieWidth, kMovieHeight, 3));
    EXPECT_EQ(Tool("frame game.sav 0 99:00:00 late.png", &out), 2);
    EXPECT_NE(out.find("ends before the play time 99:00:00"), std::string::npos) << out;
    EXPECT_EQ(Tool("frame game.sav 0 999999 late.png", &out), 2);
    EXPECT_NE(out.find("the replay ends at frame"), std::string::npos) << out;
}

TEST_F(ReplayVideo, EncodedVideosCarryThePartRenderedCloseToTheGame) {
    std::string out;
    // The AVI of the same part is the game's own pictures and sound, sample for sample.
    constexpr int kFrom = 0, kFrames = 150, kScale = 2;
    const std::string part = "--from " + std::to_string(kFrom) + " --to " + std::to_string(kFrom + kFrames);
    ASSERT_EQ(Tool("render game.sav 0 part.avi " + part, &out), 0) << out;
    AviContents avi;
    std::string error;
    ASSERT_TRUE(ReadAvi(dir.Path() + "/part.avi", avi, error)) << error;
    ASSERT_EQ(avi.ChunksOf("db").size(), size_t(kFrames));
    const std::vector<int16_t> gameSound = avi.Samples();
    ASSERT_EQ(gameSound.size(), size_t(2205 + 735 * kFrames));
    const long gameStart = FirstSound(gameSound);
    ASSERT_GE(gameStart, 2205) << "the lead-in is silent";

    struct Kind {
        const char* name;
        const char* video;
        const char* audio;
        double psnrAtLeast;
    };
    // Lossy codecs: a picture decoded from them is close to the game's.
    for (const Kind& k : {Kind{"mp4", "h264", "aac", kH264PsnrAtLeast}, Kind{"mkv", "h264", "opus", kH264PsnrAtLeast},
                          Kind{"webm", "vp9", "opus", 33.0}}) {
        SCOPED_TRACE(k.name);
        const std::string name = std::string("part.") + k.name;
        ASSERT_EQ(Tool("render game.sav 0 " + name + " --scale " + std::to_string(kScale) + " " + part, &out), 0) << out;
        const std::string path = dir.Path() + "/" + name;
        const auto video = Probe(path, "v:0");
        const auto audio = Probe(path, "a:0");
        EXPECT_EQ(video.at("codec_name"), k.video);
        EXPECT_EQ(video.at("width"), std::to_string(kMovieWidth * kScale));
        EXPECT_EQ(video.at("height"), std::to_string(kMovieHeight * kScale));
        EXPECT_EQ(video.at("r_frame_rate"), "60/1");
        EXPECT_EQ(video.at("nb_read_frames"), std::to_string(kFrames));
        EXPECT_EQ(audio.at("codec_name"), k.audio);
        const std::vector<int16_t> sound = DecodedSound(path);
        // The decoded track is as long as the game's, to the codec's last frame of samples.
        EXPECT_NEAR(double(sound.size()), double(gameSound.size()), 0.025 * 44100) << sound.size();
        // And its sound starts where the game's does, within 5 ms (a lossy codec rings a
        // little ahead of a sharp start; an encoder delay left in would be 23 ms or more).
        EXPECT_NEAR(double(FirstSound(sound)), double(gameStart), 0.005 * 44100);
        for (int n : {10, 75, kFrames - 1}) {
            const Bytes game = Enlarged(DecodedPicture(dir.Path() + "/part.avi", n), kMovieWidth, kMovieHeight, kScale);
            const double psnr = Psnr(DecodedPicture(path, n), game);
            EXPECT_GE(psnr, k.psnrAtLeast) << "picture " << n;
        }
    }
}

// Integrated loudness (EBU R 128, LUFS) of a file's sound, or of its part above hz.
double Loudness(const std::string& path) {
    const std::string out = RunCommand("ffmpeg -nostats -hide_banner -i " + path + " -vn -af ebur128 -f null - 2>&1");
    const size_t at = out.rfind("I:");
    return at == std::string::npos ? 0.0 : std::atof(out.c_str() + at + 2);
}

// The energy of a file's sound above hz against all of it, in dB (eight poles of high-pass).
double ShareAboveDb(const std::string& path, int hz) {
    auto rms = [&](const std::string& filter) {
        const std::string out = RunCommand("ffmpeg -nostats -hide_banner -i " + path + " -vn -af '" + filter +
                                           "astats=measure_overall=RMS_level:measure_perchannel=none' -f null - 2>&1");
        const size_t at = out.rfind("RMS level dB:");
        return at == std::string::npos ? 0.0 : std::atof(out.c_str() + at + 13);
    };
    const std::string f = std::to_string(hz);
    const std::string pass = "highpass=f=" + f + ",";
    return rms(pass + pass + pass + pass) - rms("");
}

TEST_F(ReplayVideo, AMovieSoundsAsLoudAsTheGameWithTheFolderConfigurationAndNothingAboveItsBand) {
    std::string out;
    // No dravik.ini: the game's built-in mix. With one that raises the master gain, the
    // movie takes it, as the game would, and says so.
    ASSERT_EQ(Tool("render game.sav 0 plain.avi", &out), 0) << out;
    EXPECT_NE(out.find("built-in settings"), std::string::npos) << out;
    std::FILE* ini = std::fopen((dir.Path() + "/dravik.ini").c_str(), "w");
    ASSERT_NE(ini, nullptr);
    std::fputs("master_gain=450\n", ini);
    std::fclose(ini);
    ASSERT_EQ(Tool("render game.sav 0 loud.avi", &out), 0) << out;
    EXPECT_NE(out.find("settings from dravik.ini"), std::string::npos) << out;
    ASSERT_EQ(Tool("render game.sav 0 loud.mp4 --scale 1", &out), 0) << out;
    const double plain = Loudness(dir.Path() + "/plain.avi"), loud = Loudness(dir.Path() + "/loud.avi");
    const double mp4 = Loudness(dir.Path() + "/loud.mp4");
    EXPECT_GT(loud - plain, 6.0) << "the configured master gain is missing: " << plain << " and " << loud << " LUFS";
    EXPECT_NEAR(mp4, loud, 1.0) << "the MP4 is not as loud as the game's mix";
    // The lossy codec adds its error to every peak; the decoded sound still stays under
    // -1 dBTP between its samples.
    const double mp4TruePeak = 20 * std::log10(std::max(Content::TruePeak(DecodedSound(dir.Path() + "/loud.mp4"), -1), 1e-9));
    EXPECT_LE(mp4TruePeak, -1.0) << "the MP4's decoded sound peaks over -1 dBTP";

    // The 22050 Hz mix doubled by interpolation, not by repeating samples: every second
    // sample is the game's, the ones between are new, and nothing mirrors above 11 kHz
    // (repeated samples put the whole band there again: 28 dB under it above 13 kHz).
    AviContents avi;
    std::string error;
    ASSERT_TRUE(ReadAvi(dir.Path() + "/loud.avi", avi, error)) << error;
    const std::vector<int16_t> sound = avi.Samples();
    long repeated = 0, sounding = 0;
    for (size_t i = 0; i + 1 < sound.size(); i += 2) {
        if (std::abs(int(sound[i])) < 200) continue;
        ++sounding;
        repeated += sound[i + 1] == sound[i];
    }
    ASSERT_GT(sounding, 1000);
    EXPECT_LT(double(repeated) / double(sounding), 0.05);
    EXPECT_LT(ShareAboveDb(dir.Path() + "/loud.avi", 13000), -40.0);
    EXPECT_LT(ShareAboveDb(dir.Path() + "/loud.mp4", 13000), -40.0);
}

// A whole game made in pieces by four workers: every frame is there once, in order, at 60
// fps, the frames on both sides of each piece's start are the game's, and the sound, made
// in one pass, is as long as the game's and starts where it does.
TEST_F(ReplayVideo, AMovieMadeInPiecesHoldsEveryFrameAndTheWholeSound) {
    std::string out;
    ASSERT_EQ(Tool("render game.sav 0 whole.avi", &out), 0) << out;
    AviContents avi;
    std::string error;
    ASSERT_TRUE(ReadAvi(dir.Path() + "/whole.avi", avi, error)) << error;
    const int frames = int(avi.ChunksOf("db").size());
    const std::vector<int16_t> gameSound = avi.Samples();
    const long gameStart = FirstSound(gameSound);
    CReplayPlayback playback;
    ASSERT_TRUE(playback.Build((dir.Path() + "/game.sav").c_str(), 0, "", stderr));
    const long end = playback.RecordEnd();
    const std::vector<long> starts =
        PieceStarts(0, end + Game::kGameOverFrames + Game::kIdleMovieFrames, end, 4 * kPiecesPerJob);
    ASSERT_GE(starts.size(), 3u) << "the game is long enough for three pieces or more";

    constexpr int kScale = 2;
    for (const char* kind : {"mp4", "mkv", "webm"}) {
        SCOPED_TRACE(kind);
        const std::string name = std::string("pieces.") + kind;
        ASSERT_EQ(Tool("render game.sav 0 " + name + " --scale 2 --jobs 4", &out), 0) << out;
        const std::string path = dir.Path() + "/" + name;
        const auto video = Probe(path, "v:0");
        EXPECT_EQ(video.at("r_frame_rate"), "60/1");
        EXPECT_EQ(video.at("nb_read_frames"), std::to_string(frames));
        const std::vector<int16_t> sound = DecodedSound(path);
        EXPECT_NEAR(double(sound.size()), double(gameSound.size()), 0.025 * 44100) << sound.size();
        EXPECT_NEAR(double(FirstSound(sound)), double(gameStart), 0.005 * 44100);
        for (long start : starts) {
            for (long n : {start - 1, start}) {
                if (n < 0) continue;
                const Bytes game =
                    Enlarged(DecodedPicture(dir.Path() + "/whole.avi", int(n)), kMovieWidth, kMovieHeight, kScale);
                EXPECT_GE(Psnr(DecodedPicture(path, int(n)), game), std::string(kind) == "webm" ? 30.0 : kH264PsnrAtLeast)
                    << "picture " << n;
            }
        }
    }
    // No temporary file is left behind.
    for (const auto& entry : fs::directory_iterator(dir.Path()))
        EXPECT_EQ(entry.path().filename().string().rfind("dravik-render-", 0), std::string::npos) << entry.path();
}

// A render that cannot be made, in pieces or straight, stops with one line and status 2,
// and leaves neither its temporary files nor a half-made output behind; an ffmpeg that
// has failed and takes no more of the movie without leaving is ended, not waited for.
TEST_F(ReplayVideo, ARenderThatFailsSaysWhyInOneLineAndLeavesNothing) {
    const std::string tmp = dir.Path() + "/tmp";
    fs::create_directory(tmp);
    auto script = [&](const std::string& name, const char* text) {
        const std::string path = dir.Path() + "/" + name;
        std::FILE* file = std::fopen(path.c_str(), "w");
        EXPECT_NE(file, nullptr);
        if (!file) return path;
        std::fputs(text, file);
        std::fclose(file);
        fs::permissions(path, fs::perms::owner_all);
        return path;
    };
    const std::string failing = script("failing-ffmpeg", "#!/bin/sh\necho 'No space left on device' >&2\nexit 1\n");
    const std::string joinFails = script("join-fails",
                                         "#!/bin/sh\ncase \"$*\" in *concat*) echo 'disk full at the end' >&2; exit 1;; esac\n"
                                         "exec ffmpeg \"$@\"\n");
    const std::string stuck = script("stuck-ffmpeg", "#!/bin/sh\necho 'File too large' >&2\nexec sleep 60\n");
    struct Case {
        std::string environment, output, message;
        bool inPiecesOnly;
    };
    const Case cases[] = {
        {"DRAVIK_FFMPEG=" + failing, "out.mp4", "out.mp4: ffmpeg failed: No space left on device", false},
        {"DRAVIK_FFMPEG=" + stuck, "out.webm", "out.webm: ffmpeg failed: File too large", false},
        {"DRAVIK_FFMPEG=" + joinFails, "out.mkv", "out.mkv: ffmpeg failed: disk full at the end", true},
        {"TMPDIR=" + dir.Path() + "/none", "out.mp4", "cannot make a temporary folder", true},
        {"", "no-such-folder/out.mp4", "cannot write no-such-folder/out.mp4", false},
    };
    for (const char* jobs : {"4", "1"}) {
        for (const Case& c : cases) {
            if (c.inPiecesOnly && std::string(jobs) == "1") continue;
            SCOPED_TRACE(c.environment + " " + c.output + " --jobs " + jobs);
            int status = -1;
            const std::string out = RunCommand("cd " + dir.Path() + " && TMPDIR=" + tmp + " " + c.environment + " " +
                                              tool + " render game.sav 0 " + c.output + " --jobs " + jobs + " 2>&1",
                                          &status);
            EXPECT_EQ(status, 2);
            EXPECT_NE(out.find(c.message), std::string::npos) << out;
            // One line, beside the progress lines a slow run prints on the way.
            std::istringstream lines(out);
            int said = 0;
            for (std::string line; std::getline(lines, line);) said += line.rfind("dravik-replay: render ", 0) != 0;
            EXPECT_EQ(said, 1) << out;
            EXPECT_TRUE(fs::is_empty(tmp));
            for (const auto& entry : fs::directory_iterator(dir.Path()))
                EXPECT_EQ(entry.path().filename().string().rfind("out.", 0), std::string::npos) << entry.path();
        }
    }
}

TEST_F(ReplayVideo, RenderRefusesWhatItCannotMakeWithOneLine) {
    std::string out;
    struct Case {
        std::string args, message;
    };
    const Case cases[] = {
        {"render game.sav 0 out.mov", "must end in .avi, .mp4, .mkv or .webm"},
        {"render game.sav 0 out.avi --scale 3", "--scale needs .mp4"},
        {"render game.sav 0 out.mp4 --scale 0", "--scale 0"},
        {"render game.sav 0 out.mp4 --from 1:00", "--from 1:00"},
        {"render game.sav 0 out.mp4 --from 50 --to 50", "the part to render is empty"},
        {"render game.sav 0 out.mp4 --jobs 0", "--jobs 0"},
        {"render game.sav 3 out.mp4", "there is no record 3 (the file holds 1 item)"},
        {"render game.sav 1024 out.mp4", "there is no record 1024"},
        {"render game.mp4 0 game.mp4", "game.mp4: is the save file being read"},
        {"render game.sav 0 folder.mkv", "folder.mkv: is a folder"},
    };
    // A save file that bears a movie's name stays a save file.
    fs::copy_file(dir.Path() + "/game.sav", dir.Path() + "/game.mp4");
    fs::create_directory(dir.Path() + "/folder.mkv");
    for (const Case& c : cases) {
        EXPECT_EQ(Tool(c.args, &out), 2) << c.args;
        EXPECT_NE(out.find(c.message), std::string::npos) << c.args << ": " << out;
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << c.args << ": " << out;
    }
    EXPECT_EQ(RunCommand("cmp " + dir.Path() + "/game.mp4 " + dir.Path() + "/game.sav && echo same"), "same\n");
    // Without the program, a line that names the package.
    fs::create_directory(dir.Path() + "/empty");
    const std::string noFfmpeg = "cd " + dir.Path() + " && PATH=" + dir.Path() + "/empty " + tool +
                                 " render game.sav 0 out.mp4 2>&1";
    int status = -1;
    out = RunCommand(noFfmpeg, &status);
    EXPECT_EQ(status, 2);
    EXPECT_NE(out.find("Debian's package ffmpeg"), std::string::npos) << out;
}

// An output that is a symbolic link stays one: the movie replaces the file it leads to,
// whole; a render stopped by a signal leaves that file and the link as they were.
TEST_F(ReplayVideo, AnOutputThatIsALinkGetsTheMovieAndAStoppedRenderLeavesItAlone) {
    const std::string older = dir.Path() + "/older.avi", link = dir.Path() + "/link.avi";
    std::ofstream(older) << "an older movie";
    fs::create_symlink("older.avi", link);
    std::string out;
    ASSERT_EQ(Tool("render game.sav 0 link.avi", &out), 0) << out;
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_GT(fs::file_size(older), 100000u);
    EXPECT_EQ(RunCommand("head -c 4 " + older), "RIFF");

    std::ofstream(older, std::ios::trunc) << "an older movie";
    // Ctrl-C as soon as the movie is under way.
    int status = -1;
    RunCommand("cd " + dir.Path() + " && { " + tool + " render game.sav 0 link.avi 2>/dev/null & p=$!; " +
                   "for i in $(seq 1000); do ls older.avi.*.part >/dev/null 2>&1 && break; sleep 0.005; done; " +
                   "kill -INT $p; wait $p; }",
               &status);
    EXPECT_TRUE(fs::is_symlink(link));
    std::ifstream kept(older);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "an older movie");
    for (const auto& entry : fs::directory_iterator(dir.Path()))
        EXPECT_EQ(entry.path().string().find(".part"), std::string::npos) << entry.path();
}

}  // namespace
