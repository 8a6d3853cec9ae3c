"""Independent model of the random-state file (dravik.nv), the xorshift128 generator and
the history rule that deals the pieces of a game."""

import struct

MASK = 0xFFFFFFFF
DEFAULT_SEED = (0xEC1AA5C4, 0x375C415C, 0xE753D40A, 0x78418205)
O, Z, S = 0, 3, 4


class Xorshift128:
    def __init__(self, words=DEFAULT_SEED):
        self.x, self.y, self.z, self.w = words

    @classmethod
    def from_state_file(cls, data):
        if len(data) < 16:
            return cls()
        return cls(struct.unpack_from("<4I", data, 0))

    def next(self):
        t = (self.x ^ (self.x << 11)) & MASK
        self.x, self.y, self.z = self.y, self.z, self.w
        self.w = (self.w ^ (self.w >> 19) ^ t ^ (t >> 8)) & MASK
        return self.w

    def state(self):
        return (self.x, self.y, self.z, self.w)

    def save_bytes(self):
        """What the game writes at shut-down: four further steps, their results in order."""
        return struct.pack("<4I", *(self.next() for _ in range(4)))


class Dealer:
    """The history rule over a shared generator, started the two ways the rules use."""

    def __init__(self, rng, tries, history):
        self.rng, self.tries, self.history = rng, tries, list(history)

    def draw(self):
        if self.tries < 1:
            return 0
        p = 0
        for _ in range(self.tries):
            p = self.rng.next() % 7
            if p not in self.history:
                self.history = self.history[1:] + [p]
                return p
        return p


def deal(rng, kind, start_level, count):
    """(entry 0, the first `count` pieces handed out by Next) of a new game's sequence."""
    if kind == "four":
        dealer = Dealer(rng, 4, [Z, Z, Z, Z])
    else:
        dealer = Dealer(rng, 6, [S, Z, S, Z])
    first = dealer.draw()
    if start_level == 0:
        while first in (O, Z, S):
            first = dealer.draw()
    sequence = [first, dealer.draw()]
    handed = []
    for _ in range(count):
        sequence.append(dealer.draw())
        handed.append(sequence[len(handed) + 1])
    return first, handed
