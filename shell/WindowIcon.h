// The window's icon, from the picture the content tool writes beside the archive.
#pragma once

// Loads the BMP at path and gives it to the window manager as the window's icon; its
// top-left pixel's colour is the clear one. Call after SDL_Init and before the video
// mode is set (SDL takes the icon with the window). A missing or unreadable picture
// only means no icon.
void SetWindowIcon(const char* path);
