#!/usr/bin/env python3
"""The feel benchmark's key presser: COUNT presses of KEY through XTEST on $DISPLAY, at
random phases (a random gap of GAP_MIN..GAP_MAX ms between presses), each held a random
HOLD_MIN..HOLD_MAX ms. Prints the monotonic time in nanoseconds of every press, one a
line, taken just before the press is sent.
Usage: xtest_keys.py KEY COUNT GAP_MIN GAP_MAX HOLD_MIN HOLD_MAX"""
import ctypes
import random
import sys
import time

def main():
    key, count = sys.argv[1], int(sys.argv[2])
    gap_min, gap_max, hold_min, hold_max = (float(v) / 1000 for v in sys.argv[3:7])
    x11 = ctypes.CDLL("libX11.so.6")
    xtst = ctypes.CDLL("libXtst.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XStringToKeysym.restype = ctypes.c_ulong
    x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
    x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    x11.XKeysymToKeycode.restype = ctypes.c_ubyte
    x11.XFlush.argtypes = [ctypes.c_void_p]
    xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
    display = x11.XOpenDisplay(None)
    if not display:
        sys.exit("xtest_keys: cannot open the display")
    code = x11.XKeysymToKeycode(display, x11.XStringToKeysym(key.encode()))
    rng = random.Random(21)
    for _ in range(count):
        time.sleep(rng.uniform(gap_min, gap_max))
        print(time.clock_gettime_ns(time.CLOCK_MONOTONIC), flush=True)
        xtst.XTestFakeKeyEvent(display, code, 1, 0)
        x11.XFlush(display)
        time.sleep(rng.uniform(hold_min, hold_max))
        xtst.XTestFakeKeyEvent(display, code, 0, 0)
        x11.XFlush(display)

main()
