// The stored start-up messages are the Japanese texts in each build's encoding: EUC-JP
// for Linux, Shift-JIS for Windows, checked against the system's own converter; the
// printed messages carry those bytes and the same texts in UTF-8.
#include "shell/Messages.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

extern const char* const kWindowsBuildMessages[4];

namespace {

// The texts as Unicode (UTF-8).
const char* const kTexts[4] = {
    "SDL が初期化できませんでした: %s\n",
    "%dx%dx%d %s のビデオモードに設定できませんでした: %s\n",
    "320x240x16 プレーンの確保ができませんでした: %s\n",
    "ERROR:%s の読み込みに失敗\n",
};

std::string Convert(const char* utf8, const char* encoding) {
    iconv_t cd = iconv_open(encoding, "UTF-8");
    EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1)) << encoding;
    std::string in(utf8), out(4 * in.size(), '\0');
    char* inPtr = &in[0];
    char* outPtr = &out[0];
    size_t inLeft = in.size(), outLeft = out.size();
    EXPECT_NE(iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft), size_t(-1)) << utf8;
    iconv_close(cd);
    out.resize(out.size() - outLeft);
    return out;
}

TEST(Messages, EachBuildStoresTheTextsInItsOwnEncoding) {
    const char* const linuxBuild[4] = {ShellMessages::kSdlInitFailed, ShellMessages::kVideoModeFailed,
                                  ShellMessages::kOffscreenFailed, ShellMessages::kArchiveFailed};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(linuxBuild[i], Convert(kTexts[i], "EUC-JP")) << i;
        EXPECT_EQ(kWindowsBuildMessages[i], Convert(kTexts[i], "SHIFT_JIS")) << i;
    }
}

TEST(Messages, ThePrintedMessagesCarryTheStoredBytesAndTheSameTextInUtf8) {
    const ConsoleText::Message* const printed[4] = {
        &ShellMessages::kSdlInitFailedMessage, &ShellMessages::kVideoModeFailedMessage,
        &ShellMessages::kOffscreenFailedMessage, &ShellMessages::kArchiveFailedMessage};
    const char* const stored[4] = {ShellMessages::kSdlInitFailed, ShellMessages::kVideoModeFailed,
                                   ShellMessages::kOffscreenFailed, ShellMessages::kArchiveFailed};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(printed[i]->stored, stored[i]) << i;
        EXPECT_STREQ(printed[i]->utf8, kTexts[i]) << i;
    }
}

}  // namespace
