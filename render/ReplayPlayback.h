// CReplayPlayback: a stored replay played headless through the whole front end, one
// movie frame at a time: the front end built as the game builds it, on a picture surface
// and a sound bank of its own, the record started on side 1 as the demo-file menu starts
// it. A playback can begin at the replay's first picture or, through the re-simulation
// the game's replay seeking uses, at any frame of the record, with the same pictures
// from there on as when it plays from the start.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "frontend/GameAssembly.h"
#include "frontend/ReplaySeek.h"

class IMovieSound;
struct SDL_Surface;
namespace SoundRender {
class Adpcm;
}

class CReplayPlayback {
public:
    CReplayPlayback();
    ~CReplayPlayback();
    CReplayPlayback(const CReplayPlayback&) = delete;
    CReplayPlayback& operator=(const CReplayPlayback&) = delete;

    // Builds the front end over savePath (drawing from the resource archive already
    // opened) with the configuration at configPath ("" for the game's defaults) and
    // starts record replayIndex: the next Advance gives frame 0. False with one message
    // on err.
    bool Build(const char* savePath, int replayIndex, const std::string& configPath, std::FILE* err);

    // The record's last frame (its first GAME OVER frame), by a silent run of its own.
    int RecordEnd();
    // Brings the playback to frame (at most RecordEnd()): the next Advance gives it.
    // Returns the frame reached, less when the record ends first, or -1 when the record
    // cannot be played.
    long StartAt(long frame);

    // Plays the next movie frame, drawn into Picture() when draw is set (only the sound
    // and the game move on otherwise). False once the movie has ended: the front end no
    // longer counts its frames as movie.
    bool Advance(bool draw);
    // The frame the last Advance gave (-1 before the first).
    long Frame() const { return frame; }

    SDL_Surface* Picture() { return surface; }
    // The playback's own mixer as the movie recorder takes it: no audio device, so only
    // the thread that plays ever mixes.
    IMovieSound& Sound() { return *sound; }
    Game::CMain& Main() { return *assembly.Main(); }

private:
    std::unique_ptr<SoundRender::Adpcm> bank;
    std::unique_ptr<IMovieSound> sound;
    SDL_Surface* surface = nullptr;
    Game::CGameAssembly assembly;
    Game::SideReplay replay;
    long frame = -1;
    bool updateFirst = false;  // the next Advance steps the front end before it draws
};
