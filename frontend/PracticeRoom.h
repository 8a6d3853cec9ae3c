// Practice from the studio: a side whose replay the player takes over (T) plays
// on live from the frame shown, says PRACTICE, and at its end goes to the
// practice file (the save file's name with "-practice": dravik-practice.sav),
// newest first, never into the save archive, the demo list or the records.
#pragma once

#include <string>

#include "save/SaveArchive.h"

namespace Game {

class CMain;
class CSinglePlay;

// The practice file beside a save file: "dravik.sav" -> "dravik-practice.sav".
std::string PracticeFileName(const std::string& saveName);

class CPracticeRoom {
public:
    // Where finished practice games are stored.
    void SetFile(const std::string& path) { file = path; }
    const std::string& File() const { return file; }
    // Hands side over to its player (CSinglePlay::TakeOverReplay); false when it plays no replay.
    bool TakeOver(CSinglePlay& side);
    // Once a frame, after the sides' Updates: a practice game that has just
    // ended is added to the front of the practice file. False when the file
    // could not be written (the game's record is then lost, as it is said).
    bool StoreFinished();
    // PRACTICE above each shown side that plays a taken-over game.
    void Draw(CMain& main, const int sideX[2]) const;

private:
    SaveArchive finished;  // the ended practice games' records, until stored
    std::string file = "dravik-practice.sav";
};

}  // namespace Game
