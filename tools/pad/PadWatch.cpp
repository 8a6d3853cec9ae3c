// dravik-pad's reading of a joystick: the direction rules and the ini keys come from the
// game's own key input, so the tool says exactly what the game will do with a control.
#include "tools/pad/PadWatch.h"

#include <algorithm>

#include "shell/KeyInput.h"

namespace {

// Puts the state of a joystick into lines of text that say what the game does with each control.
// DescribePad words the pad as a whole, while a PadWatch remembers the last state and has Changes
// compare every new one with it, passing presses, axis moves and hat moves to the matching private
// method. Player and button limits, dead zone, directions and key names are taken from SDL_Stub.
// The order of first presses is kept across calls, so the key suggested for a button depends on
// what was pressed before.
std::string Count(int n, const char* one, const char* many) { return std::to_string(n) + " " + (n == 1 ? one : many); }

// Which side of the dead zone an axis value is on.
int ZoneOf(int value) {
    // Both tests are strict, so a value exactly on the dead zone limit counts as centred.
    if (value < -SDL_Stub::kJoystickDeadZone) return -1;
    if (value > SDL_Stub::kJoystickDeadZone) return 1;
    return 0;
}

// "up, left"; "centred" when no direction is held.
std::string DirectionNames(const SDL_Stub::JoystickDirections& d) {
    std::string text;
    const struct {
        bool held;
        const char* name;
    } names[] = {{d.up, "up"}, {d.down, "down"}, {d.left, "left"}, {d.right, "right"}};
    // The order of names is fixed, so a diagonal with up and right held reads "up, right",
    // whichever came first.
    for (const auto& n : names) {
        if (!n.held) continue;
        if (!text.empty()) text += ", ";
        text += n.name;
    }
    return text.empty() ? "centred" : text;
}

std::string PlayerKey(int joystick, int slot) { return SDL_Stub::JoystickButtonKey(joystick, slot); }

}  // namespace

std::string DescribePad(const PadDescription& pad) {
    std::string line = "joystick " + std::to_string(pad.index) + ": " + (pad.name.empty() ? "(no name)" : pad.name) +
                       " (" + Count(pad.axes, "axis", "axes") + ", " + Count(pad.buttons, "button", "buttons") + ", " +
                       Count(pad.hats, "hat", "hats") + ")";
    if (pad.index < SDL_Stub::kJoystickPlayers) return line + " -> player " + std::to_string(pad.index + 1);
    return line + " -> not read by the game (it reads joysticks 0 and 1)";
}

PadWatch::PadWatch(int joystick, const PadState& initial) : index(joystick), last(initial) {
    // Records the starting zones, so a stick already held over gives no line until it changes
    // zone.
    for (int value : initial.axes) lastZones.push_back(ZoneOf(value));
}

std::vector<std::string> PadWatch::Changes(const PadState& now) {
    std::vector<std::string> lines;
    const std::string prefix = "joystick " + std::to_string(index) + " ";
    for (size_t b = 0; b < now.buttons.size(); ++b) {
        // A button missing from the last state counts as up: if it is now down it is reported as
        // pressed, otherwise nothing is said.
        const int was = b < last.buttons.size() ? last.buttons[b] : 0;
        if (now.buttons[b] == was) continue;
        if (now.buttons[b]) lines.push_back(prefix + ButtonPressed(int(b)));
        else lines.push_back(prefix + "button " + std::to_string(b) + " released");
    }
    // Fits the zones to the axes now present; added ones start as centred, and the loop below can
    // then index safely.
    lastZones.resize(now.axes.size(), 0);
    for (size_t a = 0; a < now.axes.size(); ++a) {
        const int zone = ZoneOf(now.axes[a]);
        // Comparing zones instead of raw values keeps small movements on one side of the dead zone
        // quiet. A jump straight from one side to the other gives a single line.
        if (zone == lastZones[a]) continue;
        lastZones[a] = zone;
        lines.push_back(prefix + AxisMoved(int(a), now.axes[a]));
    }
    for (size_t h = 0; h < now.hats.size(); ++h) {
        const int was = h < last.hats.size() ? last.hats[h] : 0;
        if (now.hats[h] != was) lines.push_back(prefix + HatMoved(int(h), now.hats[h]));
    }
    // Replaced only after all comparisons, since the button and hat loops still need the old
    // values.
    last = now;
    return lines;
}

std::string PadWatch::ButtonPressed(int button) {
    const std::string what = "button " + std::to_string(button) + " pressed -> ";
    if (index >= SDL_Stub::kJoystickPlayers) return what + "not read: the game reads joysticks 0 and 1";
    // Returns before the button is stored, so one without a key does not use up the A, B or C
    // suggestion.
    if (button > SDL_Stub::kMaxJoystickButton) return what + "no ini key: the game reads buttons 0 to 15";
    auto known = std::find(buttonsByOrder.begin(), buttonsByOrder.end(), button);
    // insert returns the position of the new element, so known stays valid even if the vector had
    // to grow.
    if (known == buttonsByOrder.end()) known = buttonsByOrder.insert(buttonsByOrder.end(), button);
    // A repeated press keeps its first place: pressing 4, 7, 4, 2 gives slots 0, 1, 0, 2, which
    // suggest keys A, B, A, C.
    const int slot = int(known - buttonsByOrder.begin());
    const std::string number = std::to_string(button);
    if (slot < 3) return what + PlayerKey(index, slot) + "=" + number;
    // A, B and C are suggested already: this one may take any of them.
    return what + PlayerKey(index, 0) + "=" + number + " or " + PlayerKey(index, 1) + "=" + number + " or " +
           PlayerKey(index, 2) + "=" + number;
}

std::string PadWatch::AxisMoved(int axis, int value) const {
    const std::string what = "axis " + std::to_string(axis) + " " + std::to_string(value) + " -> ";
    if (index >= SDL_Stub::kJoystickPlayers) return what + "not read: the game reads joysticks 0 and 1";
    if (axis != SDL_Stub::kStickAxisX && axis != SDL_Stub::kStickAxisY)
        return what + "not read: the game steers with axes 0 and 1";
    // The other axis is passed as 0, so the line names only the direction this axis adds, even
    // while the stick is held diagonally.
    const int x = axis == SDL_Stub::kStickAxisX ? value : 0;
    const int y = axis == SDL_Stub::kStickAxisY ? value : 0;
    if (ZoneOf(value) == 0) return what + "centred";
    return what + "steers " + DirectionNames(SDL_Stub::StickDirections(x, y)) + " (no ini key: the stick always steers)";
}

std::string PadWatch::HatMoved(int hat, int bits) const {
    const std::string position = DirectionNames(SDL_Stub::HatDirections(bits));
    const std::string what = "hat " + std::to_string(hat) + " " + position;
    if (index >= SDL_Stub::kJoystickPlayers) return what + " -> not read: the game reads joysticks 0 and 1";
    if (hat >= SDL_Stub::kMaxJoystickHats) return what + " -> not read: the game reads hats 0 to 3";
    // With no direction held there is nothing to steer, so the line ends after the position.
    if (bits == 0) return what;
    return what + " -> steers " + position + " (no ini key: the d-pad always steers)";
}
