// Tests on a scripted game recorded into a save file of their own, drawn with the
// generated resource archive (skipped where the build made none).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/movie/MovieTestSupport.h"
#include "tests/render/ReplayTestSupport.h"

class RecordedGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(ReplayTest::GeneratedArchivePath()))
            GTEST_SKIP() << "no generated archive at " << ReplayTest::GeneratedArchivePath();
        ASSERT_TRUE(ReplayTest::OpenGeneratedArchive());
        savePath = dir.Path() + "/game.sav";
        ASSERT_TRUE(ReplayTest::RecordScriptedGame(savePath)) << "the scripted game did not end";
    }

    ScratchDirectory dir;
    std::string savePath;
};
