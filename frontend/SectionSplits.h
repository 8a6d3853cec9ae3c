// The section times of stored games as the gold splits read them: every record
// of a mode re-run through the rules (the stored header keeps no section
// times), and only the sections a game played whole.
#pragma once

#include <vector>

#include "frontend/ReplayResim.h"
#include "game/rules/SectionBests.h"

class ISaveArchive;

namespace Game {

// The splits of a re-run record: the time of every section it entered at its
// first level and left (or, for section 9, ended at level 999); kNoSplit for the others.
GameSplits FinishedSplits(const ReplayOutline& outline, int item);

// Every record of mode in archive, re-run, in stored order; damaged items and
// records of other modes are passed over.
std::vector<GameSplits> ReadModeSplits(ISaveArchive& archive, int mode);

// The gold splits of mode over archive, with the best game as the demo list
// ranks it (the record the race plays).
SectionBests ReadSectionBests(ISaveArchive& archive, int mode);

}  // namespace Game
