// The movie recorder with the stand-in AVI writer: what a recording holds, how the loop's
// keys start and stop it, and what becomes of it when the file or a write fails.
#include <gtest/gtest.h>

#include <fstream>

#include <unistd.h>

#include <filesystem>

#include "movie/AviStandIn.h"
#include "movie/MovieRecorder.h"
#include "tests/movie/AviReader.h"
#include "tests/movie/MovieTestSupport.h"

namespace {

// Three movie frames of silence: 44100 samples a second at 60 frames a second is 735 samples a
// frame, and 3 * 735 = 2205.
constexpr int kLeadInSamples = 2205;

// Tests build their recorders as locals in the test body, so a recorder is destroyed, and its file
// closed, before TearDown counts what is still open. A recorder kept as a member of the fixture
// would outlive TearDown and fail those counts.
class MovieRecording : public ::testing::Test {
protected:
    void SetUp() override {
        AviStandIn::SetCompressorDialogAnswer(true);
        AviStandIn::FailStreamWritesAfter(-1);
        surface = MakeOffscreen();
        ASSERT_NE(surface, nullptr);
        font.target = surface;
    }
    void TearDown() override {
        AviStandIn::SetCompressorDialogAnswer(true);
        AviStandIn::FailStreamWritesAfter(-1);
        SDL_FreeSurface(surface);
        EXPECT_EQ(AviStandIn::OpenHandles(), 0) << "a file or stream was left open";
        EXPECT_EQ(AviStandIn::LibraryUsers(), 0) << "AVIFileInit without AVIFileExit";
    }

    // One pass of the loop after Draw: a new picture, then the recorder's step. Returns
    // the picture as the movie should hold it.
    std::vector<uint8_t> Frame(CMovieRecorder& recorder, bool movieFrame) {
        // The expected picture must be taken between the painting and AfterFrameDrawn, because the
        // recorder then draws its status lines on this same surface. Taken later, it would hold
        // the lines and no longer match the movie.
        PaintFrame(surface, painted++);
        std::vector<uint8_t> expected = ExpectedMovieFrame(surface);
        recorder.AfterFrameDrawn(surface, movieFrame);
        return expected;
    }

    // Call this only when the recording is complete, after StopMovie or the recorder's destructor.
    // A failed read is reported but does not end the test, so callers check the number of streams
    // before they index into them.
    AviContents ReadMovie(const char* path = "movie.avi") {
        AviContents movie;
        std::string error;
        EXPECT_TRUE(ReadAvi(path, movie, error)) << error;
        return movie;
    }

    ScratchDirectory dir;
    // Recorders are given the addresses of sound and font, so both must outlive every recorder. As
    // members of the fixture they do, and they can still be inspected after the recorder is gone.
    CountingMovieSound sound;
    RecordingFont font;
    SDL_Surface* surface = nullptr;
    // Counts on through pauses and through several recordings in one test, so PaintFrame gets a
    // new number for each picture.
    int painted = 0;
};

TEST_F(MovieRecording, ARecordingOfNFramesHoldsNPicturesAndLeadInPlus735NSamples) {
    // 0 gives a movie of the lead-in alone, 2205 samples and no picture. 4 is one whole mixer
    // cycle. 7 stops inside a cycle: the mixer has then made 2940 + 3 * 736 = 5148 samples, but
    // only 7 * 735 = 5145 may be in the file.
    for (int frames : {0, 1, 4, 7}) {
        SCOPED_TRACE(frames);
        CMovieRecorder recorder(&sound, &font);
        ASSERT_TRUE(recorder.StartMovie());
        for (int i = 0; i < frames; ++i) Frame(recorder, true);
        EXPECT_EQ(recorder.FramesWritten(), frames);
        EXPECT_EQ(recorder.SamplesWritten(), kLeadInSamples + 735 * frames);
        // The totals in the headers and the index are compared below, so the file has to be
        // finished before it is read.
        recorder.StopMovie();

        const AviContents movie = ReadMovie();
        ASSERT_EQ(movie.streams.size(), 2u);
        EXPECT_EQ(movie.ChunksOf("db").size(), static_cast<size_t>(frames));
        EXPECT_EQ(movie.Samples().size(), static_cast<size_t>(kLeadInSamples + 735 * frames));
        EXPECT_EQ(movie.totalFrames, static_cast<uint32_t>(frames));
        EXPECT_EQ(movie.streams[0].length, static_cast<uint32_t>(frames));
        EXPECT_EQ(movie.streams[1].length, static_cast<uint32_t>(kLeadInSamples + 735 * frames));
        // The index names every chunk where it lies.
        ASSERT_EQ(movie.index.size(), movie.chunks.size());
        for (size_t i = 0; i < movie.index.size(); ++i) {
            EXPECT_EQ(movie.index[i].id, movie.chunks[i].id);
            EXPECT_EQ(movie.index[i].offset, movie.chunkOffsets[i]);
            EXPECT_EQ(movie.index[i].bytes, movie.chunks[i].data.size());
        }
    }
}

TEST_F(MovieRecording, StreamsDeclareTheFormatsOfTheMovie) {
    {
        // The inner scope ends the recording through the destructor, without StopMovie, so that
        // the file is complete when ReadMovie opens it. Several tests below do the same.
        CMovieRecorder recorder(&sound, &font);
        ASSERT_TRUE(recorder.StartMovie());
        Frame(recorder, true);
    }
    const AviContents movie = ReadMovie();
    ASSERT_EQ(movie.streams.size(), 2u);
    const AviStreamInfo& video = movie.streams[0];
    const AviStreamInfo& audio = movie.streams[1];
    EXPECT_EQ(video.type, "vids");
    EXPECT_EQ(video.rate / video.scale, 60u);
    // One second is 1000000 microseconds, and 1000000 / 60 is cut to 16666.
    EXPECT_EQ(movie.microsPerFrame, 16666u);
    EXPECT_EQ(movie.width, 320u);
    EXPECT_EQ(movie.height, 240u);
    // BITMAPINFOHEADER: size 40, 320 x 240, 1 plane, 24 bits, uncompressed, 230400 bytes.
    const std::vector<uint8_t> bitmapHeader = {40, 0, 0, 0, 0x40, 1, 0, 0, 240, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0,
                                               0, 0x84, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(video.format, bitmapHeader);
    EXPECT_EQ(audio.type, "auds");
    EXPECT_EQ(audio.scale, 2u);
    // Rate over scale is the number of samples a second: 88200 / 2 = 44100.
    EXPECT_EQ(audio.rate, 88200u);
    EXPECT_EQ(audio.sampleSize, 2u);
    // WAVEFORMATEX: PCM, mono, 44100 Hz, 88200 bytes/s, block 2, 16 bits, no extra bytes.
    const std::vector<uint8_t> waveFormat = {1, 0, 1, 0, 0x44, 0xAC, 0, 0, 0x88, 0x58, 1, 0, 2, 0, 16, 0, 0, 0};
    EXPECT_EQ(audio.format, waveFormat);
}

TEST_F(MovieRecording, TheSoundTrackIsTheMixOutputInOrderAfterThreeSilentFrames) {
    // Two whole mixer cycles and one frame more. A cycle is 3 * 736 + 732 = 2940 samples, exactly
    // 4 * 735. The mixer is 1, 2 and then 3 samples ahead after the first three frames, and the
    // short fourth span uses these up. Nine frames therefore test the carry twice, and its start
    // afresh.
    constexpr int kFrames = 9;
    {
        CMovieRecorder recorder(&sound, &font);
        ASSERT_TRUE(recorder.StartMovie());
        for (int i = 0; i < kFrames; ++i) Frame(recorder, true);
    }
    // The mixer runs the four-frame cycle, always into a cleared span.
    const std::vector<int> cycle = {736, 736, 736, 732, 736, 736, 736, 732, 736};
    EXPECT_EQ(sound.renderSamples, cycle);
    EXPECT_TRUE(sound.rendersIntoZeros);

    const std::vector<int16_t> samples = ReadMovie().Samples();
    ASSERT_EQ(samples.size(), static_cast<size_t>(kLeadInSamples + 735 * kFrames));
    // The mixer's count begins at 1, so none of its samples can be mistaken for the zeros of the
    // lead-in. ASSERT stops at the first wrong sample instead of reporting thousands.
    for (int i = 0; i < kLeadInSamples; ++i) ASSERT_EQ(samples[i], 0) << "lead-in sample " << i;
    // Counting samples: none lost, repeated or out of place across the carries.
    for (int i = 0; i < 735 * kFrames; ++i) ASSERT_EQ(samples[kLeadInSamples + i], i + 1) << "sample " << i;
}

TEST_F(MovieRecording, EachPictureIsTheDrawnFrameAndNeverHoldsTheStatusLines) {
    std::vector<std::vector<uint8_t>> expected;
    {
        CMovieRecorder recorder(&sound, &font);
        ASSERT_TRUE(recorder.StartMovie());
        for (int i = 0; i < 3; ++i) {
            expected.push_back(Frame(recorder, true));
            // The status lines did reach the screen: white at the top left.
            EXPECT_EQ(static_cast<uint16_t*>(surface->pixels)[0], 0xFFFF);
        }
    }
    const AviContents movie = ReadMovie();
    const std::vector<const AviChunk*> pictures = movie.ChunksOf("db");
    ASSERT_EQ(pictures.size(), 3u);
    for (size_t i = 0; i < 3; ++i) EXPECT_TRUE(pictures[i]->data == expected[i]) << "picture " << i;
    // The lead-in's sound chunks come first in the index, so this entry is the first picture. 0x10
    // is the AVI index flag for a key frame.
    EXPECT_EQ(movie.index[kMovieLeadInFrames].flags & 0x10, 0x10u) << "pictures are key frames";
}

TEST_F(MovieRecording, StatusLinesNameTheStateAndTheStopKey) {
    CMovieRecorder recorder(&sound, &font);
    ASSERT_TRUE(recorder.StartMovie());
    struct Case {
        bool movieFrame;
        const char* state;
        int stateColour;
    };
    for (const Case& c : {Case{true, "WRITIING", 1}, Case{false, "PAUSE", 4}}) {
        // The font keeps adding to its list, so it is emptied before each state; otherwise entries
        // 0 to 2 would still be those of the first one.
        font.drawn.clear();
        recorder.DrawMovieStatus(c.movieFrame);
        ASSERT_EQ(font.drawn.size(), 3u);
        EXPECT_EQ(font.drawn[0].text, "AVI FILE MODE");
        EXPECT_EQ(font.drawn[1].text, c.state);
        EXPECT_EQ(font.drawn[2].text, "[F4] KEY : STOP");
        // Only the middle line changes its colour with the state. The lines lie 8 pixels apart.
        const int expectedY[3] = {0, 8, 16}, expectedColour[3] = {0, c.stateColour, 0};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(font.drawn[i].x, 0);
            EXPECT_EQ(font.drawn[i].y, expectedY[i]);
            EXPECT_EQ(font.drawn[i].colour, expectedColour[i]);
        }
    }
    recorder.StopMovie();
}

TEST_F(MovieRecording, PauseFramesAddNothingButShowPause) {
    {
        CMovieRecorder recorder(&sound, &font);
        ASSERT_TRUE(recorder.StartMovie());
        Frame(recorder, true);
        Frame(recorder, true);
        // Drops the six lines of the two movie frames, so the 15 counted below are 5 pause frames
        // with 3 lines each, and entry 1 is the state line of the first pause.
        font.drawn.clear();
        for (int i = 0; i < 5; ++i) Frame(recorder, false);
        ASSERT_EQ(font.drawn.size(), 15u);
        EXPECT_EQ(font.drawn[1].text, "PAUSE");
        // A movie frame after the pause shows that the sound goes on where it stopped: the mixer
        // makes 3 * 736 = 2208 samples in all, of which 3 * 735 = 2205 reach the file.
        Frame(recorder, true);
    }
    EXPECT_EQ(sound.renderSamples.size(), 3u) << "the mixer is not driven during a pause";
    const AviContents movie = ReadMovie();
    EXPECT_EQ(movie.ChunksOf("db").size(), 3u);
    EXPECT_EQ(movie.Samples().size(), static_cast<size_t>(kLeadInSamples + 735 * 3));
}

// Drawing every frame depends on the recording alone, while skipping the wait needs both a
// recording and a movie frame.
TEST_F(MovieRecording, TheLoopDrawsEveryFrameAndStopsWaitingOnlyForMovieFrames) {
    CMovieRecorder recorder(&sound, &font);
    EXPECT_FALSE(recorder.MustDrawEveryFrame());
    EXPECT_FALSE(recorder.SkipsFrameWait(true));
    ASSERT_TRUE(recorder.StartMovie());
    EXPECT_TRUE(recorder.MustDrawEveryFrame());
    EXPECT_TRUE(recorder.SkipsFrameWait(true));
    EXPECT_FALSE(recorder.SkipsFrameWait(false)) << "pause frames are paced by the timer";
    recorder.StopMovie();
    EXPECT_FALSE(recorder.MustDrawEveryFrame());
}

TEST_F(MovieRecording, TheLiveSoundIsSilencedExactlyWhileRecording) {
    CMovieRecorder recorder(&sound, &font);
    ASSERT_TRUE(recorder.StartMovie());
    EXPECT_TRUE(sound.silencedNow);
    recorder.StopMovie();
    EXPECT_FALSE(sound.silencedNow);
    // One change at the start and one at the stop, so neither step switches the sound twice.
    EXPECT_EQ(sound.silenceChanges, 2);
}

TEST_F(MovieRecording, MovieKeysStartOnlyInAWindowAndStopOnlyOnAPress) {
    struct Case {
        // For the keys, 1 is a fresh press and 2 a key held down. Screen type 0 is the window.
        int f5, f4, screenType;
        bool recordingBefore, recordingAfter;
    };
    const Case cases[] = {
        {1, 0, 0, false, true},   // F5 in a window starts
        {1, 0, 1, false, false},  // F5 in full screen does nothing
        {2, 0, 0, false, false},  // held, not pressed
        {0, 1, 0, true, false},   // F4 stops
        {0, 2, 0, true, true},    // held F4 does not
        {1, 0, 0, true, true},    // F5 while recording keeps the recording
        {0, 1, 0, false, false},  // F4 with nothing running
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "F5 " << c.f5 << " F4 " << c.f4 << " type " << c.screenType);
        CMovieRecorder recorder(&sound, &font);
        if (c.recordingBefore) {
            ASSERT_TRUE(recorder.StartMovie());
        }
        recorder.HandleMovieKeys(c.f5, c.f4, c.screenType);
        EXPECT_EQ(recorder.IsRecording(), c.recordingAfter);
        if (!c.recordingBefore && !c.recordingAfter) {
            // Beyond IsRecording being false, no start was even attempted, since a cancelled start
            // would leave a file behind.
            EXPECT_FALSE(std::filesystem::exists("movie.avi"));
        }
        // Stopping is also done in rows where nothing runs, so StopMovie must accept that. The
        // file is removed because the first row leaves one, and the check above would then fail in
        // the second.
        recorder.StopMovie();
        std::filesystem::remove("movie.avi");
    }
}

TEST_F(MovieRecording, ACancelledCompressorChoiceGivesNoRecordingAndNoStatusLines) {
    AviStandIn::SetCompressorDialogAnswer(false);
    CMovieRecorder recorder(&sound, &font);
    recorder.HandleMovieKeys(1, 0, 0);
    EXPECT_FALSE(recorder.IsRecording());
    EXPECT_FALSE(sound.silencedNow);
    font.drawn.clear();
    // A movie frame without a recording must pass through the recorder with no lines drawn and no
    // call to the mixer.
    Frame(recorder, true);
    EXPECT_TRUE(font.drawn.empty());
    EXPECT_TRUE(sound.renderSamples.empty());
    EXPECT_FALSE(recorder.SkipsFrameWait(true));
    // The next F5 asks again and may start.
    AviStandIn::SetCompressorDialogAnswer(true);
    recorder.HandleMovieKeys(1, 0, 0);
    EXPECT_TRUE(recorder.IsRecording());
}

TEST_F(MovieRecording, AnEarlierMovieIsMovedAsideBeforeTheFileIsCreated) {
    auto text = [](const char* path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    std::ofstream("movie.avi", std::ios::binary) << "the first movie";
    std::ofstream("movie.avi.old", std::ios::binary) << "kept earlier";
    // F5, then Cancel in the compressor choice: the earlier movie is still whole.
    AviStandIn::SetCompressorDialogAnswer(false);
    CMovieRecorder recorder(&sound, &font);
    recorder.HandleMovieKeys(1, 0, 0);
    EXPECT_FALSE(recorder.IsRecording());
    // Both movie.avi and movie.avi.old exist, so the name must move on to the next free one, old1.
    // The move happens before the compressor is chosen, which is why it shows even after Cancel.
    EXPECT_EQ(text("movie.avi.old1"), "the first movie");
    EXPECT_EQ(text("movie.avi.old"), "kept earlier");
    // A recording that starts moves the (now empty) file of the cancelled start aside too.
    AviStandIn::SetCompressorDialogAnswer(true);
    ASSERT_TRUE(recorder.StartMovie());
    recorder.StopMovie();
    EXPECT_TRUE(std::filesystem::exists("movie.avi.old2"));
    EXPECT_EQ(text("movie.avi.old1"), "the first movie");
    EXPECT_EQ(ReadMovie().ChunksOf("db").size(), 0u);
    // The renderer's own output is simply replaced.
    std::ofstream("out.avi", std::ios::binary) << "old";
    // StartMovieAt takes the caller's path and keeps no earlier file, unlike StartMovie.
    ASSERT_TRUE(recorder.StartMovieAt("out.avi"));
    recorder.StopMovie();
    EXPECT_FALSE(std::filesystem::exists("out.avi.old"));
}

TEST_F(MovieRecording, AFileThatCannotBeCreatedGivesNoRecording) {
    std::filesystem::create_directory("movie.avi");  // a folder in the file's place
    CMovieRecorder recorder(&sound, &font);
    EXPECT_FALSE(recorder.StartMovie());
    // Here the parent folder does not exist, so the other way to start fails too. TearDown then
    // checks that neither failed start left a handle or a library user behind.
    EXPECT_FALSE(recorder.StartMovieAt("no-such-folder/out.avi"));
    EXPECT_FALSE(recorder.IsRecording());
    EXPECT_FALSE(sound.silencedNow);
}

TEST_F(MovieRecording, AWriteErrorStopsTheWritingButNotTheRecording) {
    // Lead-in: 3 sound writes; then each frame writes its picture and its sound.
    struct Case {
        int writesBeforeFailure;
        size_t pictures;
        int soundFrames;
    };
    // With 0 writes even the lead-in is lost, and -3 sound frames give 2205 - 2205 = 0 samples.
    // With 7, the lead-in and two full frames fit, and the third picture fails. With 8 that
    // picture is still written but its sound is not: 3 pictures and 2205 + 2 * 735 = 3675 samples.
    for (const Case& c : {Case{0, 0, -3}, Case{3 + 2 * 2, 2, 2}, Case{3 + 2 * 2 + 1, 3, 2}}) {
        SCOPED_TRACE(c.writesBeforeFailure);
        AviStandIn::FailStreamWritesAfter(c.writesBeforeFailure);
        {
            CMovieRecorder recorder(&sound, &font);
            ASSERT_TRUE(recorder.StartMovie());
            for (int i = 0; i < 6; ++i) Frame(recorder, true);
            // A failed write clears IsWriting only. The recording stays on until it is stopped, so
            // the status lines still appear.
            EXPECT_TRUE(recorder.IsRecording());
            EXPECT_FALSE(recorder.IsWriting());
            font.drawn.clear();
            Frame(recorder, true);
            ASSERT_EQ(font.drawn.size(), 3u) << "the status lines stay";
            EXPECT_EQ(font.drawn[1].text, "WRITIING");
            // Writes would succeed again from here, so unchanged counts in the file show that the
            // recorder does not resume by itself.
            AviStandIn::FailStreamWritesAfter(-1);
            Frame(recorder, true);  // nothing more is added once writing has stopped
        }
        const AviContents movie = ReadMovie();
        EXPECT_EQ(movie.ChunksOf("db").size(), c.pictures);
        EXPECT_EQ(movie.Samples().size(), static_cast<size_t>(kLeadInSamples + 735 * c.soundFrames));
    }
}

TEST_F(MovieRecording, AFullDiskStopsTheWritingWithoutHarm) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this machine";
    std::filesystem::create_symlink("/dev/full", "movie.avi");
    CMovieRecorder recorder(&sound, &font);
    ASSERT_TRUE(recorder.StartMovie());
    for (int i = 0; i < 3; ++i) Frame(recorder, true);
    EXPECT_TRUE(recorder.IsRecording());
    EXPECT_FALSE(recorder.IsWriting());
    EXPECT_EQ(recorder.FramesWritten(), 0);
    recorder.StopMovie();
}

TEST_F(MovieRecording, ANewRecordingKeepsTheLastAsideAndTheDestructorCompletesTheFile) {
    {
        CMovieRecorder recorder(&sound, &font);
        ASSERT_TRUE(recorder.StartMovie());
        for (int i = 0; i < 5; ++i) Frame(recorder, true);
        recorder.StopMovie();
        // The same recorder starts again, so nothing of the first recording may leak into the
        // second. The different lengths, 5 pictures and 1, tell the two files apart.
        ASSERT_TRUE(recorder.StartMovie());
        Frame(recorder, true);
    }
    EXPECT_EQ(ReadMovie().ChunksOf("db").size(), 1u);
    EXPECT_EQ(ReadMovie("movie.avi.old").ChunksOf("db").size(), 5u);
}

}  // namespace
