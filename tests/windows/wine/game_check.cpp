// dravik-game-check: the game as its entry routine runs it (window, sound, frame loop,
// save and random state at the end), with a scripted key input in place of the keyboard.
// The script, counted in frames of the loop, leaves the title, starts a game of the first
// mode, records a stretch of it with F5 and F4, holds down until the well tops out and
// leaves with Esc, so every frame of the run follows from the script, however fast the
// machine or wine is. Run it in a copy of the game's folder under the game's own name
// stem (it reads dravik.ini and dravik.dat, writes dravik.sav and dravik.nv); the only
// thing left to answer from outside is the AVI library's compressor dialog after F5.
// Prints "scripted run: F5 at frame N, F4 at frame M, quit at frame K" on standard output.
#include <SDL.h>

#include <cstdio>
#include <memory>

#include "game/engine/IKeyInput.h"
#include "shell/App.h"

namespace {

constexpr int kButtonDown = 1;
constexpr int kButtonA = 4;

// One key held over frames first..last of the loop (frame 1 is the first pass).
struct Press {
    int first;
    int last;
    bool system;  // a system key (index into the system block) or player 1's button
    int index;
};

constexpr int kMovieStartFrame = 420;
constexpr int kMovieStopFrame = 480;
constexpr int kQuitFrame = 3060;

constexpr Press kScript[] = {
    {120, 121, false, kButtonA},  // leave the title
    {180, 181, false, kButtonA},  // join: the mode menu
    {240, 241, false, kButtonA},  // the first mode starts at once
    {kMovieStartFrame, kMovieStartFrame, true, kSysKeyF1 + 4},  // F5: record
    {400, 2700, false, kButtonDown},                            // drop every piece: the well tops out
    {kMovieStopFrame, kMovieStopFrame, true, kSysKeyF1 + 3},    // F4: stop
    {3000, 3000, true, kSysKeyEscape},                          // the title
    {kQuitFrame, kQuitFrame, true, kSysKeyEscape},              // and out
};

// Held flags and hold counters as the SDL key input gives them, from the script.
class ScriptedKeys : public IKeyInput {
public:
    void Update() override {
        ++frame;
        bool held[kSystemKeys] = {};
        bool buttons[kPlayerButtons] = {};
        for (const Press& p : kScript) {
            if (frame < p.first || frame > p.last) continue;
            if (p.system) held[p.index] = true;
            else buttons[p.index] = true;
        }
        for (int i = 0; i < kPlayerButtons; ++i) player[i] = buttons[i] ? 1 : 0;
        for (int i = 0; i < kSystemKeys; ++i) system[i] = held[i] ? system[i] + 1 : 0;
    }
    const int* GetPlayerState(int which) override { return which % 2 == 0 ? player : idle; }
    const int* GetSystemKeys() override { return system; }

private:
    int frame = 0;
    int player[kPlayerButtons] = {};
    int idle[kPlayerButtons] = {};
    int system[kSystemKeys] = {};
};

}  // namespace

int main(int, char*[]) {
    int status = 0;
    {
        CApp app;
        status = app.Run("dravik.exe", [] { return std::unique_ptr<IKeyInput>(new ScriptedKeys()); });
    }
    std::printf("scripted run: F5 at frame %d, F4 at frame %d, quit at frame %d\n", kMovieStartFrame,
                kMovieStopFrame, kQuitFrame);
    return status;
}
