// Two runs of the generator write the same bytes: the archive is reproducible.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tools/content/Image.h"

namespace {

// Runs the generator tool into two folders under the build directory and compares the results. The
// manifests must match first; the names in them then drive a byte comparison of the files
// themselves.
std::string BuildDir() {
    const char* b = std::getenv("DRAVIK_BUILD_DIR");
    return b ? b : ".";
}

bool Stage(const std::string& dir) {
    const std::string cmd = BuildDir() + "/tools/content/dravik-content stage '" + dir + "' >/dev/null";
    // rm -rf also succeeds when the folder does not exist, and the tool runs only once the old
    // files are gone.
    return std::system(("rm -rf '" + dir + "'").c_str()) == 0 && std::system(cmd.c_str()) == 0;
}

TEST(ContentGenerator, WritesIdenticalBytesOnEveryRun) {
    const std::string a = BuildDir() + "/content-determinism-a", b = BuildDir() + "/content-determinism-b";
    ASSERT_TRUE(Stage(a));
    ASSERT_TRUE(Stage(b));
    std::vector<uint8_t> manifestA, manifestB;
    ASSERT_TRUE(Content::ReadFile(a + "/manifest.txt", manifestA));
    ASSERT_TRUE(Content::ReadFile(b + "/manifest.txt", manifestB));
    ASSERT_EQ(manifestA, manifestB);
    const std::string text(manifestA.begin(), manifestA.end());
    size_t pos = 0;
    int compared = 0;
    // A name starts after a newline, so the first manifest line is skipped. In "head\na.png 12\n"
    // the newline is at 4 and the space at 10, giving "a.png"; after the last newline no space is
    // left and the loop ends.
    while ((pos = text.find('\n', pos)) != std::string::npos) {
        const size_t next = text.find(' ', pos + 1);
        if (next == std::string::npos) break;
        const std::string name = text.substr(pos + 1, next - pos - 1);
        ++pos;
        std::vector<uint8_t> x, y;
        ASSERT_TRUE(Content::ReadFile(a + "/" + name, x)) << name;
        ASSERT_TRUE(Content::ReadFile(b + "/" + name, y)) << name;
        EXPECT_EQ(x, y) << name << " differs between runs";
        ++compared;
    }
    // Keeps the test from passing when the loop finds few or no names.
    EXPECT_GT(compared, 680);
    std::system(("rm -rf '" + a + "' '" + b + "'").c_str());
}

}  // namespace
