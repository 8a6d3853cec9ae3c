// The real game binary, headless (SDL's dummy drivers), in a temporary run folder: the
// missing-archive message and status, a run on a small packed archive, and the clean
// end on SIGTERM with the random state written.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "tests/support/FileBytes.h"

namespace fs = std::filesystem;

namespace {

using TestFiles::Slurp;
using TestFiles::Write;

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

    void PackArchive() {
        Write(dir / "manifest", "ETC_DUST dust 0 0\nSND_SE_ROUND round 2 1\n");
        Write(dir / "dust", std::string(64, '\x11'));
        Write(dir / "round", std::string(100, '\x77'));
        const std::string cmd = "cd '" + dir.string() + "' && '" + packPath + "' build dravik.dat manifest";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
    }

    // Starts ./dravik in the run folder with its output in out.txt and err.txt.
    void Start(const char* videoDriver = "dummy") {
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

TEST_F(GameBinary, WithoutAnArchiveItSaysSoOnStandardOutputAndExitsWithOne) {
    Start();
    const int status = WaitForExit(20000);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 1);
    // "ERROR:dravik.dat の読み込みに失敗\n" in EUC-JP.
    EXPECT_EQ(Slurp(dir / "out.txt"),
              "ERROR:dravik.dat \xa4\xce\xc6\xc9\xa4\xdf\xb9\xfe\xa4\xdf\xa4\xcb\xbc\xba\xc7\xd4\n");
    EXPECT_FALSE(fs::exists(dir / "dravik.nv")) << "nothing is saved before the game exists";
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
    EXPECT_GT(err.size(), prefix.size() + 1) << "SDL's own reason follows";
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
    EXPECT_EQ(Slurp(dir / "err.txt"), "uncompress failed.\n");
    EXPECT_NE(Slurp(dir / "out.txt").find("ERROR:dravik.dat "), std::string::npos);
}

// "ファイル読み込みオープンに失敗" in Shift-JIS, followed by its line end.
constexpr char kNoSaveFileYet[] =
    "\x83\x74\x83\x40\x83\x43\x83\x8b\x93\xc7\x82\xdd\x8d\x9e\x82\xdd\x83\x49\x81\x5b\x83\x76"
    "\x83\x93\x82\xc9\x8e\xb8\x94\x73\n";

TEST_F(GameBinary, RunsOnAPackedArchiveAndEndsCleanlyOnSigterm) {
    PackArchive();
    const struct {
        const char* ini;
        const char* stderrPiece;  // empty: nothing on standard error
    } cases[] = {
        {"", ""},                                           // 320 x 240: plain copy
        {"width=640\nheight=480\n", ""},                    // stretched, fills the window
        {"width=640\nheight=480\noffset=32\n", "Error[CApp::SoftStretch]"},  // runs off the bottom
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ini);
        Write(dir / "dravik.ini", c.ini);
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
        const std::string err = Slurp(dir / "err.txt");
        if (*c.stderrPiece == '\0') {
            EXPECT_EQ(err, "");
        } else {
            EXPECT_NE(err.find(c.stderrPiece), std::string::npos) << err;
        }
        // Standard output carries only the save archive's word that there is no
        // dravik.sav yet (Shift-JIS), since no game was played to write one.
        EXPECT_EQ(Slurp(dir / "out.txt"), kNoSaveFileYet);
    }
}

}  // namespace
