// The real game binary, headless (SDL's dummy drivers), in a temporary run folder: the
// missing-archive message in the terminal's encoding with its English line, and the
// status, a run on a small packed archive, and the clean end on SIGTERM with the random
// state written.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "tests/support/FileBytes.h"

namespace fs = std::filesystem;

namespace {

using TestFiles::Slurp;
using TestFiles::Write;

// An 8 x 8 24-bit BMP file as a BMP_ entry holds it: u32 inflated size, u32 packed
// size, the zlib stream.
constexpr uint8_t kSheetBlob[] = {
    0xf6, 0x00, 0x00, 0x00, 0x8e, 0x00, 0x00, 0x00, 0x78, 0xda, 0x45, 0xc8, 0xa1, 0x8d, 0x82, 0x01, 0x10, 0x05,
    0xe1, 0xc5, 0x91, 0x20, 0xcf, 0xa0, 0x56, 0x53, 0x01, 0x6a, 0xd5, 0x79, 0x1a, 0xd8, 0x4a, 0xb6, 0x92, 0xad,
    0xe4, 0x15, 0x80, 0x1c, 0xfd, 0x8a, 0x41, 0xdf, 0x9f, 0x83, 0x84, 0x49, 0x3e, 0x33, 0xbf, 0x8f, 0x57, 0xbc,
    0xbb, 0x1f, 0x6e, 0x87, 0xf3, 0xc7, 0x29, 0xae, 0xff, 0xff, 0x79, 0xf8, 0xb9, 0xbc, 0x7d, 0x23, 0x83, 0x0a,
    0x3a, 0x98, 0x60, 0x03, 0x05, 0x0e, 0x22, 0xc9, 0xa4, 0x92, 0x4e, 0x26, 0xd9, 0x44, 0x89, 0x93, 0x28, 0xb2,
    0xa8, 0xa2, 0x8b, 0x29, 0xb6, 0x50, 0xe1, 0x22, 0x9a, 0x6c, 0xaa, 0xe9, 0x66, 0x9a, 0x6d, 0xd4, 0xb8, 0x89,
    0x21, 0x87, 0x1a, 0x7a, 0x98, 0x61, 0x07, 0x0d, 0x1e, 0x62, 0xc9, 0xa5, 0x96, 0x5e, 0x66, 0xd9, 0x45, 0x8b,
    0x97, 0x10, 0x29, 0x4a, 0xb4, 0x18, 0xb1, 0x42, 0xc2, 0x22, 0x4c, 0x9a, 0x32, 0x6d, 0xc6, 0xac, 0x91, 0xb1,
    0xf9, 0x03, 0x23, 0xbc, 0x69, 0x89};
constexpr char kPlayableManifest[] =
    "BMP_BLOCK sheet\nBMP_FONT1 sheet\nBMP_FONT5 sheet\nBMP_FONT01 sheet\n"
    "ETC_DUST dust 0 0\nSND_SE_ROUND round 2 1\n";

// "ERROR:dravik.dat の読み込みに失敗\n" as the Linux build stores it (EUC-JP): what the
// game prints for an archive it cannot use.
constexpr char kArchiveFailedEucJp[] = "ERROR:dravik.dat \xa4\xce\xc6\xc9\xa4\xdf\xb9\xfe\xa4\xdf\xa4\xcb\xbc\xba\xc7\xd4\n";

class GameBinary : public testing::Test {
protected:
    void SetUp() override {
        const char* game = std::getenv("DRAVIK_GAME");
        const char* pack = std::getenv("DRAVIK_PACK");
        ASSERT_NE(game, nullptr);
        ASSERT_NE(pack, nullptr);
        packPath = pack;
        dir = fs::temp_directory_path() / ("dravik-smoke-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::copy_file(game, dir / "dravik");
        fs::permissions(dir / "dravik", fs::perms::owner_all);
    }
    void TearDown() override {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        fs::remove_all(dir);
    }

    // A small archive the game can play on: one 8 x 8 picture as the block sheet and the
    // three fonts, the dust table and one sound; manifestLines replace its lines.
    void PackArchive(const std::string& manifestLines = "") {
        Write(dir / "manifest", manifestLines.empty() ? kPlayableManifest : manifestLines);
        Write(dir / "dust", std::string(64, '\x11'));
        Write(dir / "round", std::string(100, '\x77'));
        Write(dir / "sheet", std::string(reinterpret_cast<const char*>(kSheetBlob), sizeof kSheetBlob));
        Write(dir / "damaged", std::string(reinterpret_cast<const char*>(kSheetBlob), 40));
        const std::string cmd = "cd '" + dir.string() + "' && '" + packPath + "' build dravik.dat manifest";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
    }

    // Starts ./dravik in the run folder with its output in out.txt and err.txt, under
    // the locale lang (LC_ALL and LC_CTYPE unset).
    void Start(const char* videoDriver = "dummy", const char* lang = "C") {
        pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            if (::chdir(dir.c_str()) != 0) ::_exit(99);
            const int out = ::open("out.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int err = ::open("err.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(out, 1);
            ::dup2(err, 2);
            ::setenv("SDL_VIDEODRIVER", videoDriver, 1);
            ::setenv("SDL_AUDIODRIVER", "dummy", 1);
            ::unsetenv("LC_ALL");
            ::unsetenv("LC_CTYPE");
            ::setenv("LANG", lang, 1);
            ::execl("./dravik", "./dravik", static_cast<char*>(nullptr));
            ::_exit(98);
        }
    }

    // Waits up to timeoutMs for the process to end; returns its wait status or -1.
    int WaitForExit(int timeoutMs) {
        for (int waited = 0; waited < timeoutMs; waited += 10) {
            int status = 0;
            if (::waitpid(pid, &status, WNOHANG) == pid) {
                pid = -1;
                return status;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return -1;
    }

    // True once the process catches SIGTERM (SDL's quit handler is in place, so the
    // start-up has reached the video set-up), or false after timeoutMs.
    bool WaitForTermHandler(int timeoutMs) {
        const std::string statusPath = "/proc/" + std::to_string(pid) + "/status";
        for (int waited = 0; waited < timeoutMs; waited += 10) {
            std::istringstream status(Slurp(statusPath));
            std::string line;
            while (std::getline(status, line)) {
                if (line.rfind("SigCgt:", 0) == 0) {
                    const unsigned long long mask = std::stoull(line.substr(7), nullptr, 16);
                    if (mask & (1ull << (SIGTERM - 1))) return true;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    std::string packPath;
    fs::path dir;
    pid_t pid = -1;
};

TEST_F(GameBinary, WithoutAnArchiveItSaysSoInTheTerminalsEncodingAndExitsWithOne) {
    const struct {
        const char* lang;
        std::string message;  // on standard output
    } cases[] = {
        {"C", kArchiveFailedEucJp},
        {"ja_JP.eucJP", kArchiveFailedEucJp},
        // The same text in UTF-8.
        {"C.UTF-8", "ERROR:dravik.dat \xe3\x81\xae\xe8\xaa\xad\xe3\x81\xbf\xe8\xbe\xbc\xe3\x81\xbf\xe3\x81\xab"
                    "\xe5\xa4\xb1\xe6\x95\x97\n"},
        {"en_GB.utf8", "ERROR:dravik.dat \xe3\x81\xae\xe8\xaa\xad\xe3\x81\xbf\xe8\xbe\xbc\xe3\x81\xbf\xe3\x81\xab"
                       "\xe5\xa4\xb1\xe6\x95\x97\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lang);
        Start("dummy", c.lang);
        const int status = WaitForExit(20000);
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), 1);
        EXPECT_EQ(Slurp(dir / "out.txt"), c.message);
        // The English line names the file and the folder it was looked for in.
        const std::string err = Slurp(dir / "err.txt");
        EXPECT_EQ(err.rfind("Could not read the resource archive dravik.dat in " + fs::canonical(dir).string() + ":", 0),
                  0u)
            << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_FALSE(fs::exists(dir / "dravik.nv")) << "nothing is saved before the game exists";
    }
}

// A folder opens for reading on Linux and reports a length near LONG_MAX: the game
// must say what it says of a missing archive, never try to read it whole.
TEST_F(GameBinary, AFolderNamedLikeTheArchiveIsReportedAsAMissingArchive) {
    fs::create_directory(dir / "dravik.dat");
    Start("dummy", "C");
    const int status = WaitForExit(20000);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(Slurp(dir / "out.txt"), kArchiveFailedEucJp);
    const std::string err = Slurp(dir / "err.txt");
    EXPECT_EQ(err.rfind("Could not read the resource archive dravik.dat in ", 0), 0u) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

TEST_F(GameBinary, WhenSdlCannotStartItSaysWhyOnStandardErrorAndExitsWithOne) {
    PackArchive();
    Start("no-such-video-driver");
    const int status = WaitForExit(20000);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 1);
    // "SDL が初期化できませんでした: " in EUC-JP, then SDL's reason.
    const std::string prefix =
        "SDL \xa4\xac\xbd\xe9\xb4\xfc\xb2\xbd\xa4\xc7\xa4\xad\xa4\xde\xa4\xbb\xa4\xf3\xa4\xc7\xa4\xb7\xa4\xbf: ";
    const std::string err = Slurp(dir / "err.txt");
    EXPECT_EQ(err.rfind(prefix, 0), 0u) << err;
    const size_t lineEnd = err.find('\n');
    ASSERT_NE(lineEnd, std::string::npos);
    EXPECT_GT(lineEnd, prefix.size()) << "SDL's own reason follows";
    EXPECT_EQ(err.find("SDL could not start (", lineEnd), lineEnd + 1) << "then the English line";
    EXPECT_EQ(Slurp(dir / "out.txt"), "");
}

TEST_F(GameBinary, AnArchiveKeyedForAnotherNameIsRefusedTheSameWay) {
    PackArchive();
    fs::rename(dir / "dravik.dat", dir / "other.dat");
    const std::string cmd = "cd '" + dir.string() + "' && '" + packPath + "' build dravik.dat manifest --key other.dat";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    Start();
    const int status = WaitForExit(20000);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    const std::string err = Slurp(dir / "err.txt");
    EXPECT_EQ(err.rfind("uncompress failed.\nCould not read the resource archive dravik.dat in ", 0), 0u) << err;
    EXPECT_NE(Slurp(dir / "out.txt").find("ERROR:dravik.dat "), std::string::npos);
}

// An archive whose directory and first entries inflate long before its end: a
// late entry of a megabyte of noise (stored as it is) after the small ones.
void PackArchiveWithALateEntry(const fs::path& dir, const std::string& packPath) {
    std::string noise(1 << 20, '\0');
    uint32_t seed = 99;
    for (char& c : noise) {
        seed = seed * 1103515245u + 12345u;
        c = char(seed >> 24);
    }
    Write(dir / "late", noise);
    Write(dir / "dust", std::string(64, '\x11'));
    Write(dir / "round", std::string(100, '\x77'));
    Write(dir / "sheet", std::string(reinterpret_cast<const char*>(kSheetBlob), sizeof kSheetBlob));
    Write(dir / "manifest", std::string(kPlayableManifest) + "SND_LATE late 0 0\n");
    const std::string cmd = "cd '" + dir.string() + "' && '" + packPath + "' build dravik.dat manifest";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
}

// A damaged archive ends the start-up as a missing one does: the archive message on
// standard output (the inflate's own line and the English one on standard error),
// status 1, and nothing saved. Damage near the start is found before anything is
// built; damage in a late entry may be found after the title is drawn, never after
// the second frame.
TEST_F(GameBinary, ADamagedArchiveIsReportedWithTheArchiveMessageAndStatusOne) {
    PackArchiveWithALateEntry(dir, packPath);
    const std::string good = Slurp(dir / "dravik.dat");
    ASSERT_GT(good.size(), 1u << 20);
    const std::string message = kArchiveFailedEucJp;
    auto flipped = [&](size_t at) {
        std::string f = good;
        f[at] = char(f[at] ^ 0x24);
        return f;
    };
    const struct {
        const char* what;
        std::string file;
        bool foundAtOnce;
    } cases[] = {
        {"cut to half its length", good.substr(0, good.size() / 16 * 8), true},
        {"bytes flipped in the directory", flipped(20), true},
        {"bytes flipped in a late entry", flipped(good.size() - 200), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Write(dir / "dravik.dat", c.file);
        fs::remove(dir / "dravik.nv");
        fs::remove(dir / "dravik.sav");
        Start();
        const int status = WaitForExit(20000);
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), 1);
        const std::string out = Slurp(dir / "out.txt");
        const std::string err = Slurp(dir / "err.txt");
        if (c.foundAtOnce) {
            EXPECT_EQ(out, message);
        }
        ASSERT_GE(out.size(), message.size());
        EXPECT_EQ(out.substr(out.size() - message.size()), message);
        const std::string english = "uncompress failed.\nCould not read the resource archive dravik.dat in ";
        EXPECT_NE(err.find(english), std::string::npos) << err;
        EXPECT_FALSE(fs::exists(dir / "dravik.nv")) << "nothing is saved";
        EXPECT_FALSE(fs::exists(dir / "dravik.sav")) << "nothing is saved";
    }
}

// "ファイル読み込みオープンに失敗" in Shift-JIS, followed by its line end.
constexpr char kNoSaveFileYet[] =
    "\x83\x74\x83\x40\x83\x43\x83\x8b\x93\xc7\x82\xdd\x8d\x9e\x82\xdd\x83\x49\x81\x5b\x83\x76"
    "\x83\x93\x82\xc9\x8e\xb8\x94\x73\n";

TEST_F(GameBinary, RunsOnAPackedArchiveAndEndsCleanlyOnSigterm) {
    PackArchive();
    const char* const inis[] = {
        "",                                    // 320 x 240: plain copy
        "width=640\nheight=480\n",             // stretched, fills the window
        "width=640\nheight=480\noffset=32\n",  // the offset would push it off the bottom
        "width=1280\nheight=720\n",            // wider than 4:3
    };
    for (const char* ini : inis) {
        SCOPED_TRACE(ini);
        Write(dir / "dravik.ini", ini);
        fs::remove(dir / "dravik.nv");
        Start();
        ASSERT_TRUE(WaitForTermHandler(20000)) << "the game did not reach its video set-up";
        // Let it run a few frames, then ask it to stop as a service manager would.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_EQ(::waitpid(pid, nullptr, WNOHANG), 0) << "still running before the signal";
        // Start-up may set signal handling up more than once: look again right before signalling.
        ASSERT_TRUE(WaitForTermHandler(20000)) << "the game no longer handles SIGTERM";
        ASSERT_EQ(::kill(pid, SIGTERM), 0);
        const int status = WaitForExit(20000);
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal or hung: " << status;
        EXPECT_EQ(WEXITSTATUS(status), 0);
        EXPECT_EQ(fs::file_size(dir / "dravik.nv"), 16u) << "the random state is written on the way out";
        // Standard output carries only the save archive's word that there is no
        // dravik.sav yet (Shift-JIS), since no game was played to write one, and
        // standard error only its English line: no copy of the picture failed.
        EXPECT_EQ(Slurp(dir / "out.txt"), kNoSaveFileYet);
        // Before it, the one line that names the entries this small archive lacks.
        const std::string err = Slurp(dir / "err.txt");
        EXPECT_EQ(err.rfind("dravik.dat lacks the entries BMP_BAR, BMP_FRAME_H,", 0), 0u) << err;
        EXPECT_EQ(err.find("BMP_BG_DATA"), std::string::npos) << "an optional entry is not named";
        EXPECT_EQ(err.substr(err.find('\n') + 1), "Could not open the save archive dravik.sav in " +
                                                      fs::canonical(dir).string() +
                                                      " (there is none before the first game is saved): starting "
                                                      "with no replays; the next save writes a new one.\n");
    }
}

// A dravik.ini that is a pipe, or a link to a device that never ends, is not read: the
// game starts on its built-in settings instead of waiting before its window opens, and
// SIGTERM ends it cleanly all the same.
TEST_F(GameBinary, AnIniThatIsNoRegularFileIsRefusedAndTheGameStillStartsAndEnds) {
    PackArchive();
    const auto pipe = [&] { return ::mkfifo((dir / "dravik.ini").c_str(), 0600) == 0; };
    const auto zero = [&] {
        std::error_code error;
        fs::create_symlink("/dev/zero", dir / "dravik.ini", error);
        return !error;
    };
    for (const auto& make : {std::function<bool()>(pipe), std::function<bool()>(zero)}) {
        fs::remove(dir / "dravik.ini");
        ASSERT_TRUE(make());
        Start();
        ASSERT_TRUE(WaitForTermHandler(5000)) << "the game waits on its dravik.ini";
        ASSERT_EQ(::kill(pid, SIGTERM), 0);
        const int status = WaitForExit(20000);
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal or hung: " << status;
        EXPECT_EQ(WEXITSTATUS(status), 0);
        EXPECT_NE(Slurp(dir / "err.txt").find("dravik.ini is not a regular file"), std::string::npos)
            << Slurp(dir / "err.txt");
    }
}

// An archive without an entry the game cannot play without (or with one that does not
// read) is refused as a missing archive is, after a line that names the entry.
TEST_F(GameBinary, AnArchiveWithoutWhatTheGameCannotPlayWithoutIsRefusedNamingTheEntry) {
    const struct {
        const char* what;
        const char* manifest;
        const char* named;
    } cases[] = {
        {"no pictures at all", "ETC_DUST dust 0 0\n", "the entry BMP_BLOCK is missing"},
        {"no block sheet", "BMP_FONT1 sheet\nBMP_FONT6 sheet\nBMP_FONT7 sheet\n", "the entry BMP_BLOCK is missing"},
        {"a damaged font", "BMP_BLOCK sheet\nBMP_FONT1 damaged\nBMP_FONT5 sheet\nBMP_FONT01 sheet\n",
         "the entry BMP_FONT1 does not read (damaged)"},
        {"neither large font", "BMP_BLOCK sheet\nBMP_FONT1 sheet\nBMP_FONT01 sheet\n",
         "the entry BMP_FONT5 (or BMP_FONT6) is missing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PackArchive(c.manifest);
        Start();
        const int status = WaitForExit(20000);
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), 1);
        EXPECT_EQ(Slurp(dir / "out.txt"), kArchiveFailedEucJp);
        const std::string err = Slurp(dir / "err.txt");
        EXPECT_NE(err.find(std::string("dravik.dat: ") + c.named + ", and the game cannot play without it."),
                  std::string::npos)
            << err;
        EXPECT_NE(err.find("Could not read the resource archive dravik.dat in "), std::string::npos) << err;
        EXPECT_FALSE(fs::exists(dir / "dravik.nv")) << "nothing is saved before the game exists";
    }
}

}  // namespace
