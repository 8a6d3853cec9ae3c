"""Independent reader of the credits text ETC_ENDROLL: lines of a colour digit, one separator
and the text up to a carriage return, ended by a line starting with '@', 128 slots."""

SLOTS = 128
MAX_TEXT = 14


class EndRollError(Exception):
    pass


def parse(text):
    """(colour, text) per slot, None for the empty slots after '@'; strict about the format."""
    slots = []
    p = 0
    ended = False
    while len(slots) < SLOTS:
        if ended:
            slots.append(None)
            continue
        if p >= len(text):
            raise EndRollError("text ends after %d lines without '@'" % len(slots))
        if text[p] == ord("@"):
            ended = True
            slots.append(None)
            continue
        end = text.find(b"\r", p)
        if end < 0:
            raise EndRollError("line %d has no carriage return" % len(slots))
        line = text[p:end]
        digits = 0
        while digits < len(line) and 48 <= line[digits] <= 57:
            digits += 1
        if digits != 1 or len(line) < 2:
            raise EndRollError("line %d does not start with one colour digit and a separator"
                               % len(slots))
        body = line[2:]
        if len(body) > MAX_TEXT:
            raise EndRollError("line %d is %d characters long" % (len(slots), len(body)))
        if any(not 32 <= ch < 128 for ch in body):
            raise EndRollError("line %d holds a character outside the font" % len(slots))
        slots.append((line[0] - 48, body.decode("ascii")))
        p = end
        while p < len(text) and text[p] in (10, 13):
            p += 1
    return slots


def load_slots(text):
    """The 128 (colour, text) slots as the roll's Load fills them from well-formed text
    (every line ended by a carriage return); empty slots are (0, "")."""
    slots, p = [], 0
    for _ in range(SLOTS):
        if p >= len(text) or text[p] == ord("@"):
            slots.append((0, ""))
            continue
        q = p
        while q < len(text) and 48 <= text[q] <= 57:
            q += 1
        colour = int(text[p:q]) if q > p else 0
        end = text.find(b"\r", p)
        slots.append((colour, text[p + 2:end].decode("latin-1")))
        p = end + 1
        while p < len(text) and text[p] in (10, 13):
            p += 1
    return slots
