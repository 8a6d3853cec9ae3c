// Where dravik-replay looks for the game's data archive: the player's folder as the
// installed launcher makes it, and the order of the places looked in.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "resources/ArchiveWriter.h"
#include "resources/ResourceArchive.h"
#include "tools/replay/GameFolders.h"

namespace {

using ReplayTool::ArchiveFolders;
using ReplayTool::PlayerFolder;

TEST(GameFoldersTest, PlayerFolderFollowsTheLaunchersOrder) {
    struct Case {
        const char *dravikHome, *xdgDataHome, *home, *folder;
    };
    const Case cases[] = {
        {"/d/own", "/x", "/h", "/d/own"},                   // DRAVIK_HOME wins
        {"", "/x", "/h", "/x/dravik"},                      // empty is unset
        {nullptr, "/x/", "/h", "/x/dravik"},
        {nullptr, "relative", "/h", "/h/.local/share/dravik"},  // a relative XDG_DATA_HOME is ignored
        {nullptr, nullptr, "/home/a b", "/home/a b/.local/share/dravik"},
        {nullptr, nullptr, "/home/a/", "/home/a/.local/share/dravik"},
        {nullptr, nullptr, nullptr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        EXPECT_EQ(PlayerFolder(c.dravikHome, c.xdgDataHome, c.home), c.folder);
    }
}

TEST(GameFoldersTest, CurrentFolderFirstThenPlayerThenInstallation) {
    EXPECT_EQ(ArchiveFolders("/h/p", "/usr/games/", "../share/games/dravik"),
              (std::vector<std::string>{"", "/h/p/", "/usr/games/../share/games/dravik/"}));
    // Unknown places are left out, never looked up as the current folder twice.
    EXPECT_EQ(ArchiveFolders("", "", "../share/games/dravik"), std::vector<std::string>{""});
    EXPECT_EQ(ArchiveFolders("", "/opt/x/", ""), std::vector<std::string>{""});
}

// An empty current folder and a player's folder: the archive there is found and read
// under its bare name's key; a damaged one is said to be damaged; none at all is
// said to be missing, with the places looked in.
class OpenGameArchiveTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = std::filesystem::temp_directory_path() / ("dravik-game-folders-" + std::to_string(::getpid()));
        std::filesystem::create_directories(root / "here");
        std::filesystem::create_directories(root / "player's folder");
        ASSERT_EQ(::chdir((root / "here").c_str()), 0);
        ::setenv("DRAVIK_HOME", (root / "player's folder").c_str(), 1);
    }
    void TearDown() override {
        ::unsetenv("DRAVIK_HOME");
        std::filesystem::current_path(std::filesystem::temp_directory_path());
        std::filesystem::remove_all(root);
    }
    void WriteArchive(const std::vector<uint8_t>& bytes) {
        std::ofstream out(root / "player's folder" / "dravik.dat", std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    std::string Messages(bool& opened) {
        std::FILE* err = std::tmpfile();
        opened = ReplayTool::OpenGameArchive(err);
        std::rewind(err);
        std::string text;
        for (int c; (c = std::fgetc(err)) != EOF;) text += char(c);
        std::fclose(err);
        return text;
    }
    std::filesystem::path root;
};

TEST_F(OpenGameArchiveTest, ReadsThePlayersFolderArchiveUnderItsBareName) {
    CArchiveWriter writer;
    const uint8_t data[] = {1, 2, 3, 4};
    ASSERT_TRUE(writer.AddEntry("BMP_FROM_THE_PLAYER", data, sizeof(data), 0, 0));
    WriteArchive(writer.BuildFile("dravik.dat"));
    bool opened = false;
    EXPECT_EQ(Messages(opened), "");
    EXPECT_TRUE(opened);
    EXPECT_EQ(ResourceArchive::SizeOf("BMP_FROM_THE_PLAYER"), sizeof(data));
}

TEST_F(OpenGameArchiveTest, SaysWhatIsWrongWithADamagedOrMissingArchive) {
    CArchiveWriter writer;
    const uint8_t data[] = {1};
    ASSERT_TRUE(writer.AddEntry("X", data, 1, 0, 0));
    WriteArchive(writer.BuildFile("other.dat"));  // keyed for another name
    bool opened = true;
    EXPECT_NE(Messages(opened).find("is no resource archive of this game"), std::string::npos);
    EXPECT_FALSE(opened);
    std::filesystem::remove(root / "player's folder" / "dravik.dat");
    const std::string missing = Messages(opened);
    EXPECT_FALSE(opened);
    EXPECT_NE(missing.find("cannot find the resource archive dravik.dat"), std::string::npos) << missing;
    EXPECT_NE(missing.find("player's folder/"), std::string::npos) << missing;
}

}  // namespace
