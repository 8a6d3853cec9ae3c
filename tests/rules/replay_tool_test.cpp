// dravik-replay end to end: list, verify, export and import on save files
// written by recorded games, and its answers to missing, foreign and damaged
// files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "game/rules/ModeNames.h"
#include "game/rules/Grading.h"
#include "shell/Config.h"
#include "save/ReplayRecord.h"
#include "tests/rules/ReplayToolFixture.h"

namespace {

namespace fs = std::filesystem;
using test::ReplayTool;
using test::TimeText;
using test::ToolRun;

TEST_F(ReplayTool, ListsEveryItemAsTheDemoListDoes) {
    test::SingleRig rig;
    rig.game.SetPlayerName("BOT");
    const std::string save = WriteSave(rig);
    ToolRun r = Tool("list " + save);
    EXPECT_EQ(r.status, 0) << r.err;
    std::string expected;
    for (int n = 0; n < 3; ++n) {
        char line[Game::kReplayLineBytes];
        Game::ReplayListLine(&rig.archive, n, line);
        expected += std::string(line) + "\n";
    }
    EXPECT_EQ(r.out, expected);
    EXPECT_NE(r.out.find("BOT"), std::string::npos);
    EXPECT_NE(r.out.find("  2           EMPTY"), std::string::npos);

    std::ofstream(Path("names.ini")) << "mode2 = MARATHON\nmode4=GRADED\nmode1=A NAME TOO LONG\n";
    r = Tool("list " + save + " --modes " + Path("names.ini"));
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find(" MARATHON"), std::string::npos);
    EXPECT_NE(r.out.find(" GRADED "), std::string::npos);
}

TEST_F(ReplayTool, VerifyReproducesRecordedGamesAndCatchesAChangedRecord) {
    test::SingleRig rig;
    const std::string save = WriteSave(rig);
    ToolRun r = Tool("verify " + save);
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 4);
    EXPECT_NE(r.out.find("  0  mode 2"), std::string::npos) << r.out;  // counted as the menu counts
    EXPECT_NE(r.out.find("  1  mode 4"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("MISMATCH"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("skipped"), std::string::npos);
    EXPECT_NE(r.out.find("2 records verified: 2 OK, 0 mismatched, 1 skipped"), std::string::npos) << r.out;

    // Copies of record 1, each with one stored result it never made: every result the
    // record keeps is compared, the frames survived in the end roll included.
    struct Change {
        const char* what;
        int offset, bytes, delta;
    };
    const Change changes[] = {
        {"final level", 68, 4, 1}, {"play time", 72, 4, 1}, {"grade", 78, 2, 1},
        {"roll frames", 80, 4, 1}, {"score", 84, 4, 10},
    };
    for (const Change& c : changes) {
        Game::CReplay record;
        ASSERT_TRUE(Game::LoadReplay(&rig.archive, 1, record.data));
        int32_t value = 0;
        std::memcpy(&value, record.data + c.offset, size_t(c.bytes));
        value += c.delta;
        std::memcpy(record.data + c.offset, &value, size_t(c.bytes));
        test::SingleRig changed;
        changed.archive.AppendItem(record.data, Game::kReplayBytes);
        const std::string path = Path("changed.sav");
        ASSERT_TRUE(changed.archive.WriteFile(path.c_str()));
        r = Tool("verify " + path);
        EXPECT_EQ(r.status, 1) << c.what << "\n" << r.out;
        EXPECT_NE(r.out.find("MISMATCH"), std::string::npos) << c.what << "\n" << r.out;
        fs::remove(path);
    }
    r = Tool("verify " + save + " 2");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("not a replay"), std::string::npos);
}

TEST_F(ReplayTool, VerifyTakesSeveralSavesOnAnyNumberOfThreadsWithTheSameAnswer) {
    test::SingleRig rig;
    const std::string first = WriteSave(rig);
    // A second file: the same games and one with a changed score, named by number.
    Game::CReplay record;
    ASSERT_TRUE(Game::LoadReplay(&rig.archive, 0, record.data));
    record.data[84] ^= 1;
    test::SingleRig other;
    for (int n : {0, 1}) {
        Game::CReplay copy;
        ASSERT_TRUE(Game::LoadReplay(&rig.archive, n, copy.data));
        other.archive.AppendItem(copy.data, Game::kReplayBytes);
    }
    other.archive.AppendItem(record.data, Game::kReplayBytes);
    const std::string second = Path("second.sav");
    ASSERT_TRUE(other.archive.WriteFile(second.c_str()));

    const ToolRun one = Tool("verify " + first + " " + second + " 0 2 --jobs 1");
    const ToolRun many = Tool("verify --jobs 8 " + first + " " + second + " 0 2");
    EXPECT_EQ(one.status, 1) << one.out << one.err;
    EXPECT_EQ(many.status, 1);
    EXPECT_EQ(one.out, many.out);
    const std::string expectedStarts[] = {first + ":  0  mode 2", first + ":  1  mode 4", first + ":  2  not a replay",
                                          second + ":  0  mode 2", second + ":  2  mode 2"};
    std::istringstream lines(many.out);
    std::string text;
    for (const std::string& start : expectedStarts) {
        ASSERT_TRUE(std::getline(lines, text)) << many.out;
        EXPECT_EQ(text.compare(0, start.size(), start), 0) << text;
    }
    EXPECT_NE(text.find("MISMATCH"), std::string::npos) << text;
    ASSERT_TRUE(std::getline(lines, text));
    EXPECT_EQ(text, "4 records verified: 3 OK, 1 mismatched, 1 skipped");

    const ToolRun json = Tool("verify " + second + " --json");
    EXPECT_EQ(json.status, 1);
    EXPECT_NE(json.out.find("\"verdict\": \"mismatch\""), std::string::npos) << json.out;
    EXPECT_NE(json.out.find("\"ok\": 2, \"mismatch\": 1, \"skipped\": 0, \"damaged\": 0}"), std::string::npos)
        << json.out;
}

TEST_F(ReplayTool, VerifyReproducesAGameOfEveryMode) {
    test::SingleRig rig;
    for (int entry = 0; entry <= 4; ++entry) RecordGame(rig, entry, 0);
    ASSERT_EQ(rig.archive.count, 5);
    // Modes without a menu entry: mode 1's input under their rules, with the
    // results a first playback gives.
    for (int mode = 5; mode <= 7; ++mode) {
        Game::CReplay record;
        ASSERT_TRUE(Game::LoadReplay(&rig.archive, 1, record.data));
        std::memcpy(record.data + 56, &mode, 4);
        test::SingleRig first;
        first.archive.AppendItem(record.data, Game::kReplayBytes);
        ASSERT_TRUE(first.game.StartReplay(0));
        std::vector<test::FrameState> frames;
        ASSERT_TRUE(test::PlayToGameOver(first, frames, [] { return std::string("."); }));
        const Game::CSinglePlay& g = first.game;
        Game::SetReplayResults(record.data, g.Sheet().playTime, g.Play().level, g.Sheet().rollFrames, g.Sheet().score,
                           g.Sheet().grade);
        rig.archive.AppendItem(record.data, Game::kReplayBytes);
    }
    const std::string save = Path("modes.sav");
    ASSERT_TRUE(rig.archive.WriteFile(save.c_str()));
    const ToolRun r = Tool("verify " + save);
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    for (int mode = 0; mode <= 7; ++mode) {
        const std::string line = std::to_string(mode).insert(0, 2, ' ') + "  mode " + std::to_string(mode + 1);
        EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
    }
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 9);
    EXPECT_EQ(r.out.find("MISMATCH"), std::string::npos) << r.out;
}

TEST_F(ReplayTool, ExportedRecordsImportIntoAnotherSaveFile) {
    test::SingleRig rig;
    const std::string save = WriteSave(rig);
    const std::string shared = Path("shared.rec");
    ToolRun r = Tool("export " + save + " 1 " + shared);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(fs::file_size(shared), size_t(Game::kReplayBytes));
    const std::string other = Path("friend.sav");
    r = Tool("import " + other + " " + shared + " " + shared);
    ASSERT_EQ(r.status, 0) << r.err;
    SaveArchive imported;
    ASSERT_TRUE(imported.ReadFile(other.c_str()));
    EXPECT_EQ(imported.count, 2);
    r = Tool("verify " + other);
    EXPECT_EQ(r.status, 0) << r.out;
    Game::CReplay original, copy;
    ASSERT_TRUE(Game::LoadReplay(&rig.archive, 1, original.data));
    ASSERT_TRUE(Game::LoadReplay(&imported, 0, copy.data));
    EXPECT_EQ(std::memcmp(original.data, copy.data, Game::kReplayBytes), 0);
    r = Tool("export " + save + " 2 " + Path("x.rec"));
    EXPECT_EQ(r.status, 2);
    // A write the disk stops (here a 512-byte limit on files) says what the system said.
    for (const std::string& command : {"import " + Path("full.sav") + " " + shared, "salvage " + other + " " + Path("full.sav")}) {
        r = Tool(command, "trap '' XFSZ; ulimit -f 1; ");
        EXPECT_EQ(r.status, 2) << command;
        EXPECT_NE(r.err.find("full.sav: cannot write: File too large"), std::string::npos) << command << ": " << r.err;
        EXPECT_FALSE(fs::exists(Path("full.sav"))) << command;
    }
}

TEST_F(ReplayTool, MissingForeignAndDamagedFilesFailClearly) {
    std::ofstream(Path("junk.sav"), std::ios::binary) << "this is not a save file at all";
    std::ofstream(Path("short.rec"), std::ios::binary) << "Replay File V1.7";
    std::ofstream(Path("picture.png"), std::ios::binary) << std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    struct Case {
        std::string args, message;
    };
    const Case cases[] = {
        {"list " + Path("none.sav"), "no such file"},
        {"verify " + Path("junk.sav"), "damaged"},
        {"export " + Path("junk.sav") + " 0 " + Path("o.rec"), "damaged"},
        {"import " + Path("new.sav") + " " + Path("short.rec"), "not a replay record"},
        {"import " + Path("new.sav") + " " + Path("none.rec"), "no such file"},
        {"import " + Path("junk.sav") + " " + Path("short.rec"), "damaged"},
        {"import " + Path("new.sav") + " " + dir.string(), "is a folder"},
        {"verify " + dir.string(), "is a folder"},
        {"salvage " + dir.string() + " " + Path("out.sav"), "is a folder"},
        {"salvage " + Path("junk.sav") + " " + Path("out.sav"), "no intact replay record"},
        {"list " + Path("junk.sav") + " --modes " + Path("none.ini"), "no such file"},
        {"list " + Path("junk.sav") + " --modes " + dir.string(), "is a folder"},
        {"list " + Path("junk.sav") + " --modes " + Path("picture.png"), "not a configuration file"},
        {"verify --jobs 0 " + Path("junk.sav"), "--jobs"},
        {"verify", "usage"},
        {"verify 3", "usage"},
        {"list " + Path("junk.sav") + " --colour", "unknown option"},
        {"render " + Path("junk.sav") + " zero x.avi", "usage"},
        {"play " + Path("junk.sav"), "play: no such command"},
        {"", "no command given"},
    };
    for (const Case& c : cases) {
        const ToolRun r = Tool(c.args);
        EXPECT_EQ(r.status, 2) << c.args;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << ": " << r.err;
        // One line says what is wrong (a usage text may follow an unknown option or command).
        if (c.message != "usage" && c.message != "unknown option" && r.err.find("usage:") == std::string::npos) {
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.args << ": " << r.err;
        }
    }
    EXPECT_FALSE(fs::exists(Path("new.sav")));
    EXPECT_FALSE(fs::exists(Path("out.sav")));
    std::ifstream junk(Path("junk.sav"));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(junk), {}), "this is not a save file at all");
}

TEST_F(ReplayTool, WritesLeaveTheSaveFileAloneAndNoPartOfAFile) {
    test::SingleRig rig;
    const std::string save = WriteSave(rig);
    std::ifstream in(save, std::ios::binary);
    const std::string original(std::istreambuf_iterator<char>(in), {});
    // A copy whose record 1 no longer inflates: one byte flipped inside its stored stream.
    int offset, stored, plain;
    rig.archive.DescribeItem(1, offset, stored, plain);
    uint32_t tableBytes;
    std::memcpy(&tableBytes, original.data() + 8, 4);
    std::string damaged = original;
    damaged[12 + tableBytes + uint32_t(offset) + uint32_t(stored) / 2] ^= 0x10;
    std::ofstream(Path("damaged.sav"), std::ios::binary) << damaged;
    const bool movieTool = fs::exists(tool + "-movie");

    struct Case {
        std::string args, message, output;  // output: a file that must not be there afterwards
        int status;
    };
    const Case cases[] = {
        {"export " + save + " 0 " + save, "is the save file being read", "", 2},
        {"export " + save + " 0 " + dir.string() + "/./games.sav", "is the save file being read", "", 2},
        {"export " + save + " 0 " + dir.string(), "is a folder", "", 2},
        {"export " + save + " 5 " + Path("five.rec"), "there is no record 5 (the file holds 3 items)", "five.rec", 2},
        {"export " + save + " 2 " + Path("two.rec"), "item 2 is not a replay record", "two.rec", 2},
        {"export " + Path("damaged.sav") + " 1 " + Path("one.rec"), "record 1 is damaged", "one.rec", 2},
        // A record does not fit under a 4 KiB limit on files: the write fails halfway.
        {"export " + save + " 0 " + Path("cut.rec"), "cut.rec: cannot write: File too large", "cut.rec", 2},
        {"verify " + Path("damaged.sav"), "record 1 is damaged", "", 2},
        {"frame " + save + " 0 10 " + save, "name it .png", "", 2},
        {"frame " + save + " 0 10 " + Path("zero.bmp"), "name it .png", "zero.bmp", 2},
        {"frame " + save + " 5 10 " + Path("five.png"), "there is no record 5", "five.png", 2},
        {"frame " + Path("damaged.sav") + " 1 00:00:10 " + Path("one.png"), "record 1 is damaged", "one.png", 2},
        {"explain " + Path("damaged.sav") + " 1", "record 1 is damaged", "", 2},
        {"explain " + save + " 2", "item 2 is not a replay record", "", 2},
        {"explain " + save + " 5", "there is no record 5 (the file holds 3 items)", "", 2},
    };
    for (const Case& c : cases) {
        if (!movieTool && c.args.compare(0, 6, "frame ") == 0) continue;
        const bool limited = c.output == "cut.rec";
        const ToolRun r = Tool(c.args, limited ? "trap '' XFSZ; ulimit -f 8; " : "");
        EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.out << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << ": " << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.args << ": " << r.err;
        if (!c.output.empty()) {
            EXPECT_FALSE(fs::exists(Path(c.output))) << c.args;
        }
        std::ifstream now(save, std::ios::binary);
        EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(now), {}) == original) << c.args << ": save changed";
    }
    // Nothing but the files the cases made is left in the folder (no temporary file).
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "games.sav" || name == "damaged.sav" || name == "out.txt" || name == "err.txt") << name;
    }
    // verify still plays what is whole and names the damaged record.
    const ToolRun r = Tool("verify " + Path("damaged.sav"));
    EXPECT_NE(r.out.find("  0  mode 2"), std::string::npos) << r.out;  // counted as the menu counts
    EXPECT_NE(r.out.find("  1  damaged"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("1 OK, 0 mismatched, 1 skipped, 1 damaged"), std::string::npos) << r.out;
    // list shows it as the demo list does, an empty slot, and its JSON says why.
    const ToolRun list = Tool("list " + Path("damaged.sav") + " --json");
    EXPECT_EQ(list.status, 0) << list.err;
    EXPECT_NE(list.out.find("\"record\": 1, \"line\": \"  1           EMPTY\", \"replay\": false, \"damaged\": true}"),
              std::string::npos) << list.out;
    EXPECT_NE(list.out.find("\"record\": 2, \"line\": \"  2           EMPTY\", \"replay\": false, \"damaged\": false}"),
              std::string::npos) << list.out;
    // An existing record file is replaced whole.
    std::ofstream(Path("old.rec"), std::ios::binary) << "an older file";
    EXPECT_EQ(Tool("export " + save + " 0 " + Path("old.rec")).status, 0);
    EXPECT_EQ(fs::file_size(Path("old.rec")), size_t(Game::kReplayBytes));
    // Through a symbolic link the file it leads to is replaced whole and the link stays;
    // a disk that fills up on the way leaves that file as it was.
    fs::create_symlink("old.rec", Path("link.rec"));
    auto older = [&] { std::ofstream(Path("old.rec"), std::ios::binary | std::ios::trunc) << "an older file"; };
    auto content = [&] {
        std::ifstream in(Path("old.rec"), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    older();
    EXPECT_EQ(Tool("export " + save + " 0 " + Path("link.rec")).status, 0);
    EXPECT_TRUE(fs::is_symlink(Path("link.rec")));
    EXPECT_EQ(fs::file_size(Path("old.rec")), size_t(Game::kReplayBytes));
    older();
    const ToolRun full = Tool("export " + save + " 0 " + Path("link.rec"), "trap '' XFSZ; ulimit -f 8; ");
    EXPECT_EQ(full.status, 2);
    EXPECT_NE(full.err.find("cannot write: File too large"), std::string::npos) << full.err;
    EXPECT_TRUE(fs::is_symlink(Path("link.rec")));
    EXPECT_EQ(content(), "an older file");
}

TEST_F(ReplayTool, ListReadsModeNamesAsTheGameReadsItsConfiguration) {
    test::SingleRig rig;
    RecordGame(rig, 1, 0);
    // The same game under each mode with a menu name, 0 .. 5.
    Game::CReplay record;
    ASSERT_TRUE(Game::LoadReplay(&rig.archive, 0, record.data));
    SaveArchive names;
    for (int mode = 0; mode < 6; ++mode) {
        std::memcpy(record.data + 56, &mode, 4);
        names.AppendItem(record.data, Game::kReplayBytes);
    }
    const std::string save = Path("modes.sav");
    ASSERT_TRUE(names.WriteFile(save.c_str()));

    const char* const lines[] = {
        "mode2 = MARATHON",          // anything between the key and "="
        " mode3=INDENTED",           // a key must start in the first column
        "mode10=TEN",                // a longer key still sets mode1
        "mode4=  TRAIL  ",           // blanks after "=" skipped, trailing ones kept
        "mode5=A NAME TOO LONG",     // ten characters or more: the slot stays empty
        "mode6=",                    // nothing after "=": the built-in name stays
        "MODE1=SHOUT",               // keys are matched case-sensitively
        "mode3=CRLF\r",              // a carriage return is no part of the value
        "mode2=FIRST\nmode2=LAST",   // the last line wins
    };
    for (const char* text : lines) {
        SCOPED_TRACE(text);
        const std::string ini = Path("dravik.ini");
        std::ofstream(ini, std::ios::binary) << text << "\n";
        // What the game shows: its configuration reader, then its mode-name table.
        SDL_Stub::CConfig config;
        ASSERT_TRUE(config.Load(ini.c_str()));
        Game::ModeNames modeNames;
        for (int k = 0; k < 6; ++k) modeNames.Set(k, config.GetString(("mode" + std::to_string(k + 1)).c_str()));
        std::string expected;
        for (int n = 0; n < 6; ++n) {
            char line[Game::kReplayLineBytes];
            Game::ReplayListLine(&names, n, line, modeNames.Table());
            expected += std::string(line) + "\n";
        }
        const ToolRun r = Tool("list " + save + " --modes " + ini);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, expected);
    }
}

TEST_F(ReplayTool, SalvageRecoversTheIntactRecordsOfAGameSave) {
    test::SingleRig rig;
    RecordGame(rig, 1, 0);
    RecordGame(rig, 3, 8);
    RecordGame(rig, 2, 0);
    const std::string save = Path("dravik.sav");
    ASSERT_TRUE(rig.archive.WriteFile(save.c_str()));
    // Cut the file inside its last item.
    const auto size = fs::file_size(save);
    int offset, stored, plain;
    rig.archive.DescribeItem(2, offset, stored, plain);
    fs::resize_file(save, size - uintmax_t(stored) / 2);

    ToolRun r = Tool("list " + save);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("2 intact records can be recovered with salvage"), std::string::npos) << r.err;
    const std::string out = Path("saved.sav");
    r = Tool("salvage " + save + " " + out);
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_NE(r.out.find("item   2  lost: cut short"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("2 of 3 records recovered, 1 lost"), std::string::npos) << r.out;
    SaveArchive back;
    ASSERT_TRUE(back.ReadFile(out.c_str()));
    ASSERT_EQ(back.count, 2);
    for (int n = 0; n < 2; ++n) {
        Game::CReplay a, b;
        ASSERT_TRUE(Game::LoadReplay(&rig.archive, n, a.data));
        ASSERT_TRUE(Game::LoadReplay(&back, n, b.data));
        EXPECT_EQ(std::memcmp(a.data, b.data, Game::kReplayBytes), 0) << n;
    }
    r = Tool("verify " + out);
    EXPECT_EQ(r.status, 0) << r.out;
    // It writes only new files.
    r = Tool("salvage " + save + " " + out);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("already exists"), std::string::npos);
    r = Tool("salvage " + save + " " + Path("j.sav") + " --json");
    EXPECT_NE(r.out.find("\"recovered\": 2, \"lost\": 1, \"complete\": false, \"scanned\": false}"), std::string::npos) << r.out;

    // A header past belief: what the file held cannot be told, and no count is made up.
    std::string bytes;
    {
        std::ifstream in(save, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    bytes[2] ^= 0x40;
    std::ofstream(Path("header.sav"), std::ios::binary) << bytes;
    r = Tool("salvage " + Path("header.sav") + " " + Path("h.sav"));
    EXPECT_NE(r.out.find("2 records recovered (the header is damaged;"), std::string::npos) << r.out;
    r = Tool("salvage " + Path("header.sav") + " " + Path("h2.sav") + " --json");
    EXPECT_NE(r.out.find("\"tableReadable\": false, \"listed\": null,"), std::string::npos) << r.out;
}

TEST_F(ReplayTool, ExplainReadsSectionsAndJudgementsFromTheRules) {
    test::SingleRig rig;
    RecordGame(rig, 3, 8);  // mode 3 from level 800: grades, ends before 999
    RecordGame(rig, 1, 0);  // mode 1: no grades
    RecordGame(rig, 4, 0);  // mode 4 from level 0: marks, ends before 500
    const std::string save = Path("explain.sav");
    ASSERT_TRUE(rig.archive.WriteFile(save.c_str()));
    const ToolRun list = Tool("list " + save);
    ASSERT_EQ(list.status, 0);
    std::istringstream listed(list.out);
    for (int n = 0; n < 3; ++n) {
        SCOPED_TRACE(n);
        std::string listLine;
        ASSERT_TRUE(std::getline(listed, listLine));
        const ToolRun r = Tool("explain " + save + " " + std::to_string(n));
        ASSERT_EQ(r.status, 0) << r.err;
        // The last line is the list's line of the record.
        const std::string last = r.out.substr(r.out.rfind("result: ") + 8);
        EXPECT_EQ(last, listLine + "\n");
        // The section times are the rules' own, as a playback of the record ends with them.
        Game::CReplay record;
        ASSERT_TRUE(Game::LoadReplay(&rig.archive, n, record.data));
        test::SingleRig again;
        again.archive.AppendItem(record.data, Game::kReplayBytes);
        ASSERT_TRUE(again.game.StartReplay(0));
        std::vector<test::FrameState> frames;
        ASSERT_TRUE(test::PlayToGameOver(again, frames, [] { return std::string("."); }));
        const Game::CSinglePlay& g = again.game;
        int sectionsShown = 0, clears[4] = {};
        std::istringstream lines(r.out);
        std::string text;
        while (std::getline(lines, text)) {
            int section, first, last, m, sec, h, c1, c2, c3, c4;
            if (std::sscanf(text.c_str(), "%d %d-%d %d:%d:%d %d %d %d %d", &section, &first, &last, &m, &sec, &h, &c1,
                            &c2, &c3, &c4) != 10)
                continue;
            ++sectionsShown;
            EXPECT_EQ(TimeText(g.Sheet().sectionTime[section]), text.substr(text.find(':') - 2, 8)) << text;
            clears[0] += c1, clears[1] += c2, clears[2] += c3, clears[3] += c4;
        }
        EXPECT_GT(sectionsShown, 0) << r.out;
        for (int i = 0; i < 4; ++i) EXPECT_EQ(clears[i], g.Sheet().clearsBySize[i]) << "clears of " << i + 1;
    }
    ToolRun r = Tool("explain " + save + " 0");
    EXPECT_NE(r.out.find("not judged: the game ended at level"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("points internal grade"), std::string::npos) << r.out;
    r = Tool("explain " + save + " 1");
    EXPECT_EQ(r.out.find("top grade"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("points"), std::string::npos) << r.out;
    r = Tool("explain " + save + " 2");
    EXPECT_NE(r.out.find("level 500 not reached"), std::string::npos) << r.out;
    r = Tool("explain " + save + " 0 --json");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("\"topGrade\": {\"judged\": false"), std::string::npos) << r.out;
    EXPECT_EQ(Tool("explain " + save + " 7").status, 2);
}

// Mode 4 from level 0, played to level 500 twice: fast enough for the M mark, and
// dawdling (every piece left to lock by itself) past the cut-off, which ends the
// game at 500 with its end roll. explain names the mark each game earned, at the
// play time the game had on reaching 500.
TEST_F(ReplayTool, ExplainTellsTheModeFourMarkOrTheCutOffAsTheGameEarnedIt) {
    // Each game in a rig of its own, made just before it: both are dealt the
    // pieces of the default seed.
    test::PlannerStyle fast, dawdling;
    dawdling.dropAtOnce = false;
    test::SingleRig rig;
    const Made quick = RecordPlannedGame(rig, 4, 0, fast, 500);
    test::SingleRig other;
    const Made late = RecordPlannedGame(other, 4, 0, dawdling, 500);
    Game::CReplay record;
    ASSERT_TRUE(Game::LoadReplay(&other.archive, 0, record.data));
    rig.archive.AppendItem(record.data, Game::kReplayBytes);
    ASSERT_GE(quick.playTimeAt500, 0) << "the fast game never reached 500";
    ASSERT_GE(late.playTimeAt500, 0) << "the dawdling game never reached 500";
    ASSERT_LT(quick.playTimeAt500, Game::kModeFourCutOffFrames);
    ASSERT_GE(late.playTimeAt500, Game::kModeFourCutOffFrames);
    EXPECT_EQ(quick.grade, Game::kGradeM);
    EXPECT_EQ(late.grade, 0);
    EXPECT_EQ(late.finalLevel, 500);
    EXPECT_GT(late.rollFrames, 0) << "the cut-off starts the end roll at 500";

    const std::string save = Path("marks.sav");
    ASSERT_TRUE(rig.archive.WriteFile(save.c_str()));
    const std::vector<std::string> listed = ListLines(save);
    ASSERT_EQ(listed.size(), 2u);
    const std::string cutOff = " (" + std::to_string(Game::kModeFourCutOffFrames) + " frames): ";
    const std::string m = Explain(save, 0, listed[0]);
    EXPECT_NE(m.find("level 500 reached at play time " + TimeText(quick.playTimeAt500) + " (" +
                     std::to_string(quick.playTimeAt500) + " frames), cut-off " +
                     TimeText(Game::kModeFourCutOffFrames) + cutOff + "M\n"),
              std::string::npos)
        << m;
    EXPECT_EQ(m.find("too late"), std::string::npos) << m;
    const std::string cut = Explain(save, 1, listed[1]);
    EXPECT_NE(cut.find("level 500 reached at play time " + TimeText(late.playTimeAt500) + " (" +
                       std::to_string(late.playTimeAt500) + " frames)"),
              std::string::npos)
        << cut;
    EXPECT_NE(cut.find(cutOff + "too late: the game ends at 500\n"), std::string::npos) << cut;
    for (const std::string& text : {m, cut}) EXPECT_NE(text.find("level 999: not reached"), std::string::npos) << text;
    for (const std::string& text : {m, cut}) EXPECT_EQ(text.find("top grade"), std::string::npos) << text;

    const ToolRun json = Tool("explain " + save + " 1 --json");
    EXPECT_EQ(json.status, 0);
    EXPECT_NE(json.out.find("\"level500\": {\"happened\": true"), std::string::npos) << json.out;
    EXPECT_NE(json.out.find("\"M\": {\"happened\": false"), std::string::npos) << json.out;
    EXPECT_NE(json.out.find("\"cutOff\": {\"happened\": true"), std::string::npos) << json.out;
}

// Mode 3 started at 999 with roll type D chosen in the level menu: the game goes
// straight into the invisible roll, but none of its conditions was met (no
// section was played), so no final grade comes of it. explain shows the
// conditions the rules would have judged, failed where they fail, and does not
// claim they were met because the roll is the invisible one.
TEST_F(ReplayTool, ExplainOfAGameStartedInTheInvisibleRollClaimsNoConditionMet) {
    test::SingleRig rig;
    rig.Run(". A .");
    for (int i = 0; i < 12 && rig.game.Flow().modeCursor != 3; ++i) rig.Run("D .");
    rig.Run("A .");
    for (int i = 0; i < 12 && rig.game.Flow().levelCursor != 10; ++i) rig.Run("D .");
    rig.Run("R . R . R .");
    ASSERT_EQ(rig.game.Sheet().rollType, 3);
    rig.Frame("A");
    const Made made = PlayPlannedGame(rig, {});
    EXPECT_EQ(made.grade, 0) << "no final grade without the conditions";
    EXPECT_GT(made.rollFrames, 0);
    const std::string save = Path("roll.sav");
    ASSERT_TRUE(rig.archive.WriteFile(save.c_str()));
    const std::vector<std::string> listed = ListLines(save);
    ASSERT_EQ(listed.size(), 1u);
    const std::string out = Explain(save, 0, listed[0]);
    EXPECT_EQ(out.find(": every condition met"), std::string::npos) << out;
    EXPECT_NE(out.find(": not every condition met"), std::string::npos) << out;
    EXPECT_NE(out.find("4-line clears of section 0"), std::string::npos) << out;
    EXPECT_NE(out.find("FAILED in section 0"), std::string::npos) << out;
    EXPECT_NE(out.find("roll survived " + std::to_string(made.rollFrames) + " of"), std::string::npos) << out;
    EXPECT_NE(out.find("no final grade"), std::string::npos) << out;
}

}  // namespace
