// The shell's start-up messages, printf formats as stored: Shift-JIS in the Windows
// build, EUC-JP in the Linux build (the Unicode text is in the comment above each),
// and as printed: in UTF-8 instead under a UTF-8 locale, each with an English line.
#pragma once

#include "save/ConsoleText.h"

namespace ShellMessages {

#if defined(DRAVIK_WINDOWS) && DRAVIK_WINDOWS
// "SDL が初期化できませんでした: %s\n"
constexpr const char kSdlInitFailed[] =
    "SDL \x82\xaa\x8f\x89\x8a\xfa\x89\xbb\x82\xc5\x82\xab\x82\xdc\x82\xb9\x82\xf1\x82\xc5\x82\xb5\x82\xbd: %s\n";
// "%dx%dx%d %s のビデオモードに設定できませんでした: %s\n"
constexpr const char kVideoModeFailed[] =
    "%dx%dx%d %s \x82\xcc\x83r\x83" "f\x83I\x83\x82\x81[\x83h\x82\xc9\x90\xdd\x92\xe8\x82\xc5\x82\xab\x82\xdc\x82\xb9"
    "\x82\xf1\x82\xc5\x82\xb5\x82\xbd: %s\n";
// "320x240x16 プレーンの確保ができませんでした: %s\n"
constexpr const char kOffscreenFailed[] =
    "320x240x16 \x83v\x83\x8c\x81[\x83\x93\x82\xcc\x8am\x95\xdb\x82\xaa\x82\xc5\x82\xab\x82\xdc\x82\xb9\x82\xf1\x82\xc5"
    "\x82\xb5\x82\xbd: %s\n";
// "ERROR:%s の読み込みに失敗\n"
constexpr const char kArchiveFailed[] = "ERROR:%s \x82\xcc\x93\xc7\x82\xdd\x8d\x9e\x82\xdd\x82\xc9\x8e\xb8\x94s\n";
#else
// "SDL が初期化できませんでした: %s\n"
constexpr const char kSdlInitFailed[] =
    "SDL \xa4\xac\xbd\xe9\xb4\xfc\xb2\xbd\xa4\xc7\xa4\xad\xa4\xde\xa4\xbb\xa4\xf3\xa4\xc7\xa4\xb7\xa4\xbf: %s\n";
// "%dx%dx%d %s のビデオモードに設定できませんでした: %s\n"
constexpr const char kVideoModeFailed[] =
    "%dx%dx%d %s \xa4\xce\xa5\xd3\xa5\xc7\xa5\xaa\xa5\xe2\xa1\xbc\xa5\xc9\xa4\xcb\xc0\xdf\xc4\xea\xa4\xc7\xa4\xad\xa4\xde"
    "\xa4\xbb\xa4\xf3\xa4\xc7\xa4\xb7\xa4\xbf: %s\n";
// "320x240x16 プレーンの確保ができませんでした: %s\n"
constexpr const char kOffscreenFailed[] =
    "320x240x16 \xa5\xd7\xa5\xec\xa1\xbc\xa5\xf3\xa4\xce\xb3\xce\xca\xdd\xa4\xac\xa4\xc7\xa4\xad\xa4\xde\xa4\xbb\xa4\xf3"
    "\xa4\xc7\xa4\xb7\xa4\xbf: %s\n";
// "ERROR:%s の読み込みに失敗\n"
constexpr const char kArchiveFailed[] = "ERROR:%s \xa4\xce\xc6\xc9\xa4\xdf\xb9\xfe\xa4\xdf\xa4\xcb\xbc\xba\xc7\xd4\n";
#endif

// As printed. The English formats read the Japanese one's arguments, then those noted.
constexpr ConsoleText::Message kSdlInitFailedMessage = {
    kSdlInitFailed, "SDL が初期化できませんでした: %s\n",
    "SDL could not start (%s): check that a display is reachable (DISPLAY) and that "
    "SDL_VIDEODRIVER and SDL_AUDIODRIVER, when set, name drivers that exist.\n"};
// English: then the configuration file's name.
constexpr ConsoleText::Message kVideoModeFailedMessage = {
    kVideoModeFailed, "%dx%dx%d %s のビデオモードに設定できませんでした: %s\n",
    "Could not set the %dx%d %d-bit %s video mode (%s): set another width, height or type "
    "in %s.\n"};
constexpr ConsoleText::Message kOffscreenFailedMessage = {
    kOffscreenFailed, "320x240x16 プレーンの確保ができませんでした: %s\n",
    "Could not make the 320x240 16-bit picture the game draws into (%s): free some memory "
    "and start again.\n"};
// English: then the folder it was looked for in.
constexpr ConsoleText::Message kArchiveFailedMessage = {
    kArchiveFailed, "ERROR:%s の読み込みに失敗\n",
    "Could not read the resource archive %s in %s: start the game in the folder that holds "
    "it (the run folder the build makes) and check that the file is complete.\n"};

// Presenting, every frame while the cause lasts; ASCII in both builds.
constexpr const char kBlitFailed[] = "Error[CApp::BlitSurface]%s\n";
constexpr const char kStretchFailed[] = "Error[CApp::SoftStretch]%s\n";
// vsync=1 where OpenGL or its swap control is missing: said once, then the game plays
// on the software present.
constexpr const char kVsyncUnavailable[] = "vsync=1: %s; the picture is presented without vertical sync\n";

}  // namespace ShellMessages
