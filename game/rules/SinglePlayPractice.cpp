// Practice from a replay: a side that plays back a record is handed to its
// player on any frame. The game goes on from exactly where the record had it
// (nothing of the game is touched), and its recorder is rebuilt so that the
// record it stores at the end is the one a player would have made pressing
// the record's buttons up to here and their own from here on.
#include <cstring>

#include "game/rules/SinglePlay.h"
#include "save/SingleReplay.h"

namespace Game {

bool CSinglePlay::TakeOverReplay(ISaveArchive* practiceStore) {
    if (!replay.playing || state != kSingleStatePlaying) return false;
    // The record's buttons frame by frame, read by a second player of the same
    // stream until it stands where the side's own playback stands: both made the
    // same Play calls from the same start, so equal positions are equal frames.
    CReplay source;
    std::memcpy(source.data, replay.data, kReplayBytes);
    source.StartStream();
    source.playing = true;
    source.Play();  // the extra Play that lines the stream up with the first game frame
    const ReplayHeader header = ReadReplayHeader(replay.data);
    const int playedRun = replay.runIndex, playedCounter = replay.runCounter;
    replay.playing = false;
    replay.recording = true;
    replay.StartStream();
    SetReplayHeader(replay.data, header.mode, header.startLevel, header.startTime, header.rollType, playerName);
    // The runs are written afresh; none of the record's later ones may outlive the new end.
    std::memset(replay.data + kReplayRunOffset, 0, kReplayBytes - kReplayRunOffset);
    while (source.runIndex != playedRun || source.runCounter != playedCounter) {
        // A stream that filled its run area stands still at its end: the record ends there too.
        if (source.runIndex >= kReplayMaxRuns) break;
        replay.Record(source.Play());
    }
    replayStore = practiceStore;
    practice = true;
    return true;
}

}  // namespace Game
