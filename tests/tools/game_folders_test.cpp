// Where dravik-replay looks for the game's data archive: the player's folder as the
// installed launcher makes it, and the order of the places looked in.
#include <gtest/gtest.h>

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

}  // namespace
