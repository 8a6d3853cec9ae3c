// The joystick reader of dravik-pad: a pad described as the game sees it, and every
// change of its buttons, stick and d-pad told with the dravik.ini key that would use it.
#pragma once

#include <string>
#include <vector>

// One joystick as SDL reports it.
struct PadDescription {
    int index;  // SDL's joystick number: 0 serves player 1, 1 player 2
    std::string name;
    int axes;
    int buttons;
    int hats;
};

// "joystick 0: NAME (2 axes, 12 buttons, 1 hat) -> player 1".
std::string DescribePad(const PadDescription& pad);

// The controls of one joystick at one moment: axis values (-32768..32767), buttons
// (0 up, 1 down) and hat positions (SDL's bits: 1 up, 2 right, 4 down, 8 left).
struct PadState {
    std::vector<int> axes;
    std::vector<int> buttons;
    std::vector<int> hats;
};

class PadWatch {
public:
    // Starts from the state the pad is in when the watch begins; nothing in it is a change.
    PadWatch(int index, const PadState& initial);

    // One line per change since the last call: a button pressed or released, an axis
    // crossing the dead zone, a hat moving. A pressed button names the key to set: the
    // first button pressed suggests player1_keyA, the second keyB, the third keyC, so
    // pressing the wanted A, B and C in turn gives the three lines for dravik.ini.
    std::vector<std::string> Changes(const PadState& now);

private:
    std::string ButtonPressed(int button);
    std::string AxisMoved(int axis, int value) const;
    std::string HatMoved(int hat, int bits) const;

    int index;
    PadState last;
    std::vector<int> lastZones;      // per axis: -1 beyond the dead zone downwards, 0 centred, 1 upwards
    std::vector<int> buttonsByOrder; // usable buttons in the order of their first press
};
