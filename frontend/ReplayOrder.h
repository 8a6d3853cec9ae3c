// The one order of the stored replays, read by the demo-file menu's list and by the
// best of each mode that the race and the records screen ask for: by mode, then the
// highest grade, the most levels gained and the shortest time; on a tie the one stored
// first. Slots that hold no readable record come after every record, in their order.
#pragma once

class ISaveArchive;

namespace Game {

struct ReplayHeader;

// Whether record a ranks before record b of the same mode.
bool RanksBefore(const ReplayHeader& a, const ReplayHeader& b);
// Whether record a is listed before record b: by mode, then by rank.
bool ListsBefore(const ReplayHeader& a, const ReplayHeader& b);

// Puts the archive's items in that order by exchanging neighbours (SwapItems); a pair
// the archive refuses to exchange keeps its order and the sort goes on.
void SortStoredReplays(ISaveArchive& archive);

}  // namespace Game
