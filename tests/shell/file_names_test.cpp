// Data file names derived from the program path, for Windows and Linux style paths.
#include "shell/FileNames.h"

#include <gtest/gtest.h>

namespace {

TEST(FileNames, DeriveTheStemFromTheLastPathComponent) {
    const struct {
        const char* argv0;
        const char* stem;
    } cases[] = {
        {"C:\\games\\dravik.exe", "dravik"},
        {"dravik.exe", "dravik"},
        {"dravik", "dravik"},              // no match: four characters appended first
        {"./dravik", "dravik"},
        {"/usr/local/games/dravik", "dravik"},
        {"build/run/dravik", "dravik"},
        {"DRAVIK.EXE", "DRAVIK"},          // only the "." matches, nothing appended
        {"C:\\GAMES\\DRAVIK.EXE", "DRAVIK"},
        {"D:/mixed\\dirs/dravik.exe", "dravik"},
        {"dravik.bin", "dravik"},          // only the "." matches: the extension is cut
        {"game.x", "ga"},                  // the "e" of "game" matches its position: four cut
        {"tool-e", "to"},                  // the last "e" matches
        {"/opt/dravik-1.0/bin/play", "play"},
        {"/e", ""},                        // too short to cut four: the stem is empty
        {"", "dravik"},                    // no program path at all
    };
    for (const auto& c : cases) {
        for (bool windows : {false, true}) {
            const DataFileNames n = DeriveFileNames(c.argv0, windows);
            SCOPED_TRACE(std::string(c.argv0) + (windows ? " (Windows)" : " (Linux)"));
            EXPECT_EQ(n.caption, c.stem);
            EXPECT_EQ(n.archive, std::string(c.stem) + ".dat");
            EXPECT_EQ(n.save, std::string(c.stem) + ".sav");
            EXPECT_EQ(n.randomState, std::string(c.stem) + ".nv");
            EXPECT_EQ(n.splash, std::string(c.stem) + ".bmp");
            EXPECT_EQ(n.config, std::string(c.stem) + ".ini");
            EXPECT_EQ(n.icon, std::string(c.stem) + "-icon.bmp");
        }
    }
    EXPECT_EQ(DeriveFileNames(nullptr, false).archive, "dravik.dat");
}

}  // namespace
