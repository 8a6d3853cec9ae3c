// The front end's function keys, by what they do (entries of the key input's
// system block: F(n) at kSysKeyF1 + n - 1).
#pragma once

#include "game/engine/IKeyInput.h"

namespace Game {

constexpr int kKeyFastForwardSide1 = kSysKeyF1;       // F1 held: side 1 runs 99 updates a frame
constexpr int kKeyFastForwardSide2 = kSysKeyF1 + 1;   // F2: the same for side 2
constexpr int kKeyDemoMenu = kSysKeyF1 + 5;           // F6: the demo-file menu, and back
constexpr int kKeySoundTest = kSysKeyF1 + 6;          // F7: the sound test, and back
constexpr int kKeyLayout = kSysKeyF1 + 7;             // F8: the next screen layout
constexpr int kKeyRestartSide1 = kSysKeyF1 + 10;      // F11: side 1 back to press start, save written
constexpr int kKeyRestartSide2 = kSysKeyF1 + 11;      // F12: side 2 the same; with Ctrl on the demo menu, delete
constexpr int kKeyRecords = kSysKeyRecords;           // R: the records screen, and back

}  // namespace Game
