// dravik-pack as a program: archives it builds open in the reader with identical
// entries, list and extract read them back, and bad input ends with one line and status 1.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "resources/ArchiveWriter.h"
#include "resources/ResourceArchive.h"
#include "tests/support/FileBytes.h"

namespace fs = std::filesystem;

namespace {

// What one run left behind. The status is the exit code, or -1 when the shell did not exit
// normally, a value that matches none of the 0, 1 or 2 the tests expect.
struct Result {
    int status;
    std::string out;
    std::string err;
};

using TestFiles::Slurp;
using TestFiles::Write;

// Gives each test an empty folder under the system's temporary one. The process id in its name
// keeps test processes running side by side apart; tests within one process reuse the same path
// one after another, so each must start and end with it removed.
class PackTool : public testing::Test {
protected:
    void SetUp() override {
        const char* tool = std::getenv("DRAVIK_PACK");
        // A fatal failure here makes gtest skip the test body, so no test runs a command with an
        // empty packPath.
        ASSERT_NE(tool, nullptr) << "DRAVIK_PACK names the dravik-pack executable";
        packPath = tool;
        dir = fs::temp_directory_path() / ("dravik-pack-test-" + std::to_string(::getpid()));
        // A killed run may have left a folder under a reused process id, and the checks that a
        // file does not exist need a fresh start.
        fs::remove_all(dir);
        fs::create_directories(dir / "src");
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs the tool; with a time limit, a run that takes longer is killed.
    Result Run(const std::string& args, int limitSeconds = 0) {
        // The prefix stands before the quoted tool path, so timeout becomes the program the shell
        // starts. Zero leaves the command unlimited.
        const std::string limit = limitSeconds > 0 ? "timeout -s KILL " + std::to_string(limitSeconds) + " " : "";
        // The tool path and the redirections are quoted here, but args goes in as it is so that
        // the shell splits it into words; callers must quote their own paths, with P. Each
        // redirection empties its file first, so a Result holds the output of its own run only.
        const std::string command = limit + "'" + packPath + "' " + args + " >'" + (dir / "out.txt").string() + "' 2>'" +
                                    (dir / "err.txt").string() + "'";
        const int raw = std::system(command.c_str());
        return Result{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, Slurp(dir / "out.txt"), Slurp(dir / "err.txt")};
    }
    // For paths in a command line. A path inside a manifest is not read by the shell and must not
    // be wrapped this way.
    std::string P(const std::string& name) const { return "'" + (dir / name).string() + "'"; }

    std::string packPath;
    fs::path dir;
};

TEST_F(PackTool, BuildsAnArchiveThatTheReaderOpensWithIdenticalEntries) {
    std::string sound;
    // Multiplying by 7 steps through all 256 byte values before repeating, so the data holds NULs,
    // newlines and high bytes.
    for (int i = 0; i < 5000; ++i) sound += char(i * 7);
    Write(dir / "src/round.adp", sound);
    // The explicit length is needed: a literal that begins with NUL would otherwise make an empty
    // string.
    Write(dir / "src/dust.bin", std::string("\0\1\2\3", 4));
    Write(dir / "src/empty", "");
    // Mixes line ends, blank lines, an indented comment, a tab and runs of blanks, with and
    // without the two loop fields. The bare source names lie beside the manifest, not in the
    // folder the tool is started from.
    Write(dir / "src/manifest.txt",
          "# name source loopstart loopmode\r\n"
          "SND_SE_ROUND  round.adp 1200 1\r\n"
          "\r\n"
          "   # an indented comment\n"
          "ETC_DUST\tdust.bin\n"
          "ETC_EMPTY empty 0 0\n");
    const Result built = Run("build " + P("dravik.dat") + " " + P("src/manifest.txt"));
    ASSERT_EQ(built.status, 0) << built.err;
    EXPECT_EQ(built.err, "");

    // The game opens the archive by its bare name from the run folder.
    const fs::path cwd = fs::current_path();
    fs::current_path(dir);
    const uint8_t* dataArea = ResourceArchive::Open("dravik.dat");
    // The working folder belongs to the whole process, so it is put back before the assertion: a
    // failed open must not leave later tests in a folder that TearDown deletes.
    fs::current_path(cwd);
    ASSERT_NE(dataArea, nullptr);
    ASSERT_EQ(ResourceArchive::EntryCount(), 3);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(ResourceArchive::DataOf("SND_SE_ROUND")),
                          ResourceArchive::SizeOf("SND_SE_ROUND")),
              sound);
    EXPECT_EQ(ResourceArchive::EntryAt(0)->loopStart, 1200u);
    EXPECT_EQ(ResourceArchive::EntryAt(0)->loopMode, 1u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(ResourceArchive::DataOf("ETC_DUST")), 4),
              std::string("\0\1\2\3", 4));
    EXPECT_EQ(ResourceArchive::EntryAt(1)->loopMode, 0u);
    EXPECT_EQ(ResourceArchive::SizeOf("ETC_EMPTY"), 0u);

    const Result listed = Run("list " + P("dravik.dat"));
    ASSERT_EQ(listed.status, 0) << listed.err;
    char line[3][128];
    // The third column is the running sum of the sizes before the entry: 0, then 5000, then 5000 +
    // 4 = 5004, which the empty entry gets although it holds nothing.
    std::snprintf(line[0], sizeof line[0], "%4d %-35s %10u %10u %10u %u\n", 0, "SND_SE_ROUND", 0u, 5000u, 1200u, 1u);
    std::snprintf(line[1], sizeof line[1], "%4d %-35s %10u %10u %10u %u\n", 1, "ETC_DUST", 5000u, 4u, 0u, 0u);
    std::snprintf(line[2], sizeof line[2], "%4d %-35s %10u %10u %10u %u\n", 2, "ETC_EMPTY", 5004u, 0u, 0u, 0u);
    EXPECT_EQ(listed.out, std::string(line[0]) + line[1] + line[2]);

    // Extract, rebuild from the extracted manifest: the same archive, byte for byte.
    ASSERT_EQ(Run("extract " + P("dravik.dat") + " " + P("x")).status, 0);
    EXPECT_EQ(Slurp(dir / "x/SND_SE_ROUND"), sound);
    // Without --key the new file would be keyed by its own name, again.dat, and its bytes would
    // differ.
    ASSERT_EQ(Run("build " + P("again.dat") + " " + P("x/manifest.txt") + " --key dravik.dat").status, 0);
    EXPECT_EQ(Slurp(dir / "again.dat"), Slurp(dir / "dravik.dat"));
}

// Names the archive format allows (anything but NUL, up to 35 bytes) that are no
// file names, repeat one another, look like each other's fallbacks, or read as
// manifest syntax: each must get its own file and rebuild byte for byte.
TEST_F(PackTool, ExtractGivesEveryEntryItsOwnFileAndAManifestThatRebuildsTheArchive) {
    const std::vector<std::string> names = {
        "X", "X.2", "X", "x", "with blank", "#hash", "", "say \"hi\" \\ bye", std::string("tab\tnl\ncr\r\x01\x7f\xff"),
        "manifest.txt", "MANIFEST.TXT", "../up", "a/b\\c:d", "CON", "con.txt", ".hidden", "-dash", "trailing.",
        "X.0", std::string(35, 'L'), "  lead and trail  ", "ETC_DUST",
    };
    // The archive comes straight from the writer, so the bytes compared at the end do not depend
    // on the manifest reader under test.
    CArchiveWriter writer;
    for (size_t i = 0; i < names.size(); ++i) {
        // Number, length and filler all follow the index, so the two entries named X still differ:
        // "entry 0" alone against "entry 2" and six letters c. A swap of files or loop values
        // would show in the rebuilt archive.
        const std::string data = "entry " + std::to_string(i) + std::string(i * 3, char('a' + i));
        ASSERT_TRUE(writer.AddEntry(names[i], reinterpret_cast<const uint8_t*>(data.data()), data.size(),
                                    uint32_t(i * 2), uint32_t(i % 3)))
            << i;
    }
    // The name given here is the key, and it matches the file name below, so extract needs no
    // --key.
    const std::vector<uint8_t> file = writer.BuildFile("game.dat");
    Write(dir / "game.dat", std::string(file.begin(), file.end()));

    const Result extracted = Run("extract " + P("game.dat") + " " + P("x"));
    ASSERT_EQ(extracted.status, 0) << extracted.err;
    // Two entries sharing a file, or one taking the manifest's place, would lower the count.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "x"), fs::directory_iterator()), long(names.size() + 1))
        << "one file per entry and the manifest";
    EXPECT_FALSE(fs::exists(dir / "up")) << "nothing is written outside the folder";
    // ETC_DUST has index 21, hence 21 * 3 = 63 filler letters; a name inserted before it changes
    // these numbers.
    EXPECT_EQ(Slurp(dir / "x/ETC_DUST"), "entry 21" + std::string(63, char('a' + 21))) << "plain names stay";

    const Result rebuilt = Run("build " + P("again.dat") + " " + P("x/manifest.txt") + " --key game.dat");
    ASSERT_EQ(rebuilt.status, 0) << rebuilt.err;
    EXPECT_EQ(Slurp(dir / "again.dat"), std::string(file.begin(), file.end()));

    // Extracting again over the first extraction replaces its files.
    EXPECT_EQ(Run("extract " + P("game.dat") + " " + P("x")).status, 0);
}

TEST_F(PackTool, ExtractNeverWritesThroughALinkInTheOutputFolder) {
    Write(dir / "src/a", "A");
    Write(dir / "src/m", "ETC_A a\n");
    ASSERT_EQ(Run("build " + P("game.dat") + " " + P("src/m")).status, 0);
    // Covers both kinds of file extract writes, an entry's and the manifest. The folder is made
    // anew each round so that only one link is in it.
    for (const char* linked : {"ETC_A", "manifest.txt"}) {
        fs::remove_all(dir / "x");
        fs::create_directories(dir / "x");
        Write(dir / "victim", "keep me");
        fs::create_symlink(dir / "victim", dir / "x" / linked);
        const Result r = Run("extract " + P("game.dat") + " " + P("x"));
        EXPECT_EQ(r.status, 1) << linked;
        EXPECT_NE(r.err.find("not a plain file"), std::string::npos) << r.err;
        EXPECT_EQ(Slurp(dir / "victim"), "keep me") << linked;
        // Replacing the link with a new file would also spare the victim, so this is checked
        // separately.
        EXPECT_TRUE(fs::is_symlink(dir / "x" / linked)) << "the link itself is left alone";
    }
}

TEST_F(PackTool, TheKeyIsTheBareFileNameUnlessGiven) {
    Write(dir / "src/a", "A");
    Write(dir / "src/m", "ETC_A a\n");
    ASSERT_EQ(Run("build " + P("game.dat") + " " + P("src/m")).status, 0);
    ASSERT_EQ(Run("build " + P("other.dat") + " " + P("src/m") + " --key game.dat").status, 0);
    EXPECT_EQ(Run("list " + P("game.dat")).status, 0);
    EXPECT_EQ(Run("list " + P("other.dat") + " --key game.dat").status, 0);
    // The same archive that listed well with --key game.dat; now its own name is the key, and the
    // mismatch surfaces when uncompressing.
    const Result wrongKey = Run("list " + P("other.dat"));
    EXPECT_EQ(wrongKey.status, 1);
    EXPECT_NE(wrongKey.err.find("uncompress failed"), std::string::npos) << wrongKey.err;
}

TEST_F(PackTool, BadInputEndsWithOneLineAndStatusOne) {
    Write(dir / "src/a", "A");
    // Two or four fields make a line, so one or three are refused with the line's number, counted
    // from 1. The value 4294967296 is one more than 32 bits hold, and "." names a folder rather
    // than a file.
    const struct {
        const char* manifest;
        const char* expected;  // a piece of the message
    } cases[] = {
        {"ETC_A a\nETC_B\n", "line 2"},
        {"ETC_A a 1\n", "line 1"},
        {"ETC_A a 1 x\n", "LOOPSTART"},
        {"ETC_A a -1 0\n", "LOOPSTART"},
        {"ETC_A a 4294967296 0\n", "LOOPSTART"},
        {"ETC_AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA a\n", "longer than 35"},
        {"ETC_A missing\n", "cannot read"},
        {"ETC_A .\n", "cannot read"},
        {"\"ETC_A a\n", "unterminated"},
        {"\"ETC\\q\" a\n", "unknown escape"},
        {"\"ETC\"A a\n", "end at a blank"},
        {"\"ETC\\x00\" a\n", "NUL"},
        {"ETC_A \"\"\n", "SOURCE"},
    };
    for (const auto& c : cases) {
        Write(dir / "src/m", c.manifest);
        const Result r = Run("build " + P("bad.dat") + " " + P("src/m"));
        EXPECT_EQ(r.status, 1) << c.manifest;
        EXPECT_NE(r.err.find(c.expected), std::string::npos) << c.manifest << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        // Nothing removes bad.dat between cases, so an archive written by one would fail the later
        // ones too.
        EXPECT_FALSE(fs::exists(dir / "bad.dat")) << "no archive from a bad manifest";
    }
    EXPECT_EQ(Run("build " + P("bad.dat") + " " + P("src/none")).status, 1);
    Write(dir / "junk.dat", std::string(16, 'j'));
    EXPECT_EQ(Run("list " + P("junk.dat")).status, 1);
    EXPECT_EQ(Run("list " + P("nothing.dat")).status, 1);
    // Status 2 marks a wrong command line, apart from status 1 for work that failed.
    EXPECT_EQ(Run("frobnicate").status, 2);
    EXPECT_EQ(Run("list").status, 2);
}

// A device or a pipe as a source, the manifest or the archive is refused at once: none
// is read without end, and none keeps the packer waiting for a writer.
TEST_F(PackTool, WhatIsNoRegularFileIsRefusedAtOnce) {
    // Nobody opens this pipe for writing, so a plain blocking open for reading would wait forever.
    const fs::path fifo = dir / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    Write(dir / "src/zero", "ETC_A /dev/zero\n");
    Write(dir / "src/pipe", "ETC_A " + fifo.string() + "\n");
    const std::string cases[] = {
        "build " + P("bad.dat") + " " + P("src/zero"),
        "build " + P("bad.dat") + " " + P("src/pipe"),
        "build " + P("bad.dat") + " /dev/zero",
        "build " + P("bad.dat") + " " + P("pipe"),
        "list /dev/zero",
        "list " + P("pipe"),
        "extract " + P("pipe") + " " + P("out"),
    };
    for (const std::string& args : cases) {
        // A hang is ended after five seconds, with another status.
        const Result r = Run(args, 5);
        // A killed run cannot pass as a refusal, since only the tool's own failure gives status 1.
        EXPECT_EQ(r.status, 1) << args;
        EXPECT_NE(r.err.find("is not a regular file"), std::string::npos) << args << ": " << r.err;
        EXPECT_FALSE(fs::exists(dir / "bad.dat"));
    }
}

}  // namespace
