// Game::SettingsScreen: the settings screen of the front end (F10). It opens the
// settings model on the run's values, feeds it player 1's buttons, the key or pad
// button that went down and the typed name, applies each change at once where the
// run can take it, and writes the changed lines to dravik.ini when it is left.
#pragma once

#include <string>

#include "frontend/Screen.h"
#include "frontend/SettingsModel.h"

class IKeyBindings;

namespace Game {

// What the run started with, from the entry routine.
struct SettingsSetup {
    std::string iniPath;          // dravik.ini; empty: leaving the screen writes nothing
    int desktopWidth = 0;         // the desktop the window must fit; 0 when unknown
    int desktopHeight = 0;
    SettingsValues started;       // the values dravik.ini gave at start (keys come from the key input)
};

// Frames the notice of a settings file that could not be written stays on screen.
constexpr int kSettingsNoticeFrames = 240;

class SettingsScreen : public IScreen {
public:
    // Takes the start-up values and the key bindings as the key input has them.
    void Setup(const SettingsSetup& setup, const IKeyBindings* bindings);

    // The screen's first frame: the model shows the run's values as they are now.
    void Enter(ScreenContext& context) override;
    // One frame: navigation, binding, typing; changes applied to the run at once.
    void Update(ScreenContext& context) override;
    void Draw(ScreenContext& context) override;
    // The screen is left: the changed lines go into dravik.ini. When that fails the
    // notice shows and the changes stay in the run, to be written at the next leaving.
    void Leave(ScreenContext& context) override;
    bool ShowsSides() const override { return false; }
    // Esc: true when it only ended waiting for a key or typing a name.
    bool CancelEdit();

    // Counts the failed-save notice down; once per frame.
    void Tick();
    // Draws the failed-save notice while it lasts, on any screen.
    void DrawNotice(ScreenContext& context) const;
    bool SaveFailed() const { return failedSaveFrames > 0; }
    const CSettingsModel& Model() const { return model; }

private:
    SettingsValues RunValues(const ScreenContext& context) const;
    void Apply(ScreenContext& context, const SettingsValues& before);

    SettingsSetup setup;
    SettingsValues onFile;   // what dravik.ini gives now
    SettingsValues running;  // the values the run took last (the window's: at the next start)
    CSettingsModel model;
    int failedSaveFrames = 0;
    int framesShown = 0;     // for the blinking of a row that waits
};

}  // namespace Game
