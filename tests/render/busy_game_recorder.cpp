// Records the busy game the movie benchmarks render (the planning player's fast game, by
// default of mode entry 4, over every section's moving background) into a save file, so
// that a script can render and compare it with the shipped tools.
// Usage: busy_game_recorder OUT.sav [MODE_ENTRY]
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/render/ReplayTestSupport.h"

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s OUT.sav [MODE_ENTRY]\n", argv[0]);
        return 2;
    }
    const int modeEntry = argc == 3 ? std::atoi(argv[2]) : 4;
    int frames = 0;
    if (!ReplayTest::RecordPlannedGame(argv[1], modeEntry, &frames)) {
        std::fprintf(stderr, "the planned game of mode entry %d did not end\n", modeEntry);
        return 1;
    }
    std::printf("%s: %d frames to GAME OVER\n", argv[1], frames);
    return 0;
}
