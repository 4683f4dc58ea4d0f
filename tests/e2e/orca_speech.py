#!/usr/bin/python3
"""Plays a screen-reader user and checks what Orca said.

    orca_speech.py ORCA_DEBUG_FILE ORCA_PID PICKER_WINDOW

Sends each step's keys to the picker with xdotool and waits for Orca to
speak, then ends Orca (which writes out its debug file) and reads the
SPEECH OUTPUT lines that followed each step's keys. Orca's echo of the keys
themselves is left out. Prints what was said at each step and one line per
problem; fails with any.
"""

import os
import re
import signal
import subprocess
import sys
import time

DEBUG_FILE, ORCA_PID, PICKER = sys.argv[1], int(sys.argv[2]), sys.argv[3]
# Orca speaks asynchronously, a moment after the event that made it speak.
SETTLE = float(os.environ.get("ORCA_SETTLE", "1.8"))

# Hue words a wheel segment is named by (English texts: the sample
# collections have none of their own).
HUES = r"(Red|Orange|Yellow|Yellow-green|Green|Blue-green|Turquoise|Sky blue|Blue|Violet|Purple|Pink)"
# A mood as the moods panel speaks it.
MOOD = r"radio button|check box"
# A choice is heard: something beyond the key's echo.
ANY = r"\w"
# A colour as a chip speaks it: names, then the code (letters and digits).
COLOUR = r"[A-Z][A-Za-z' -]+, [A-Z]{1,4}[ -]?[0-9]{2,5}"

# (what the user does, keys, what Orca must say after them: a regular
# expression that one of the step's lines matches)
STEPS = [
    ("the picker opens on the cards and speaks the current colour", [], COLOUR),
    ("Shift+Tab into the moods speaks the current mood", ["shift+Tab"], MOOD),
    ("Shift+Tab into the wheel speaks the current segment's hue", ["shift+Tab"], HUES),
    # Past the selector's arrow button, which is a stop of its own.
    ("Shift+Tab to the collection selector", ["shift+Tab", "shift+Tab"], r"combo box"),
    # The new collection takes a moment to load.
    ("Down opens the list, Down and Return switch the collection", ["Down", "Down", "Return", "wait:6"],
     r"^notification [A-Z]"),
    ("Tab past the arrow into the wheel speaks the current segment's hue", ["Tab", "Tab"], HUES),
    ("Right on the wheel speaks the next segment's hue", ["Right"], HUES),
    ("Tab into the moods speaks the current mood", ["Tab"], MOOD),
    ("Right moves to the next mood", ["Right"], MOOD),
    ("Space chooses the mood", ["space"], ANY),
    ("Tab into the cards speaks the current colour's names and code", ["Tab"], COLOUR),
    ("Down speaks the next colour", ["Down"], COLOUR),
    # Insert is Orca's own key: the reader keeps it; + does the same.
    ("+ puts the colour into My palette", ["plus"], r"^notification .* in My palette, row [0-9], column [0-9]"),
    # Orca takes the caret event Qt's line edit sends first for the focus
    # and says nothing more for the field.
    ("Tab into the search field", ["Tab"], None),
    ("a search without a match", ["Q", "Q", "Q", "Return"], r"^notification No colour matches QQQ"),
    ("Escape, then Tab goes on to the roll buttons", ["Escape", "Tab"], r"push button"),
    ("Tab into the tab bar speaks the current tab", ["Tab", "Tab"], r"page tab"),
    ("Right moves to the next tab", ["Right"], r"page tab"),
    ("Space chooses the tab", ["space"], ANY),
    ("Left and Space go back to the schemes", ["Left", "space"], None),
    ("Tab into the schemes speaks the current scheme", ["Tab"], r"radio button|list item"),
    ("Right moves to the next scheme", ["Right"], r"radio button|list item"),
    ("Space chooses the scheme", ["space"], ANY),
    ("Tab into My palette speaks its current cell", ["Tab"], r"Row [0-9], column [0-9]"),
]


def send(keys):
    for key in keys:
        if key.startswith("wait:"):
            time.sleep(float(key[5:]))
            continue
        subprocess.run(["xdotool", "key", key], check=False)
        time.sleep(0.5)


MODIFIERS = {"Shift_L", "Shift_R", "Control_L", "Control_R", "Alt_L", "Alt_R", "Meta_L", "Meta_R",
             "Super_L", "Super_R", "ISO_Level3_Shift"}


def read_speech():
    """What Orca said after each step: a list of lines per step.

    Orca logs each key press as it takes it, before what the key made the
    picker do; the lines between the presses of one step's first key and
    the next step's belong to the step, however late Orca speaks."""
    firsts = []
    count = 0
    for _label, keys, _expect in STEPS:
        firsts.append(count)
        count += len([key for key in keys if not key.startswith("wait:")])
    said = [[] for _ in STEPS]
    press = re.compile(r"^vvvvv PROCESS ATSPI_KEY_PRESSED_EVENT: '(.*)' \(\d+\) vvvvv")
    speech = re.compile(r"^\d\d:\d\d:\d\d\.\d+ - SPEECH OUTPUT: '(.*)'(?: ?\{[^{}]*\})?$")
    pressed = 0
    step = 0
    with open(DEBUG_FILE, encoding="utf-8", errors="replace") as debug:
        for line in debug:
            match = press.match(line)
            if match:
                if match.group(1) not in MODIFIERS:
                    pressed += 1
                    while step + 1 < len(STEPS) and firsts[step + 1] < pressed:
                        step += 1
                continue
            match = speech.match(line)
            if match:
                said[step].append(match.group(1))
    return said


def main():
    subprocess.run(["xdotool", "windowfocus", "--sync", PICKER], check=False)
    for _label, keys, _expect in STEPS:
        send(keys)
        time.sleep(SETTLE)

    # Orca writes its debug file out as it ends.
    try:
        os.kill(ORCA_PID, signal.SIGTERM)
    except ProcessLookupError:
        pass
    for _ in range(100):
        try:
            os.kill(ORCA_PID, 0)
        except ProcessLookupError:
            break
        time.sleep(0.1)

    said = read_speech()
    problems = []
    if not any(said):
        problems.append("Orca said nothing at all")
    # Key echoes: a key's name, alone ("tab", "left shift", "Q").
    echo = re.compile(r"^(left |right )?(shift|control|alt|tab|space|return|escape|insert|plus|down|up|left|right"
                      r"|home|end|delete|[a-z0-9])? *$", re.IGNORECASE)
    markup = re.compile(r"<\s*/?\s*[A-Za-z][^>]*>|&(amp|lt|gt|quot|nbsp);")
    for i, (label, keys, expect) in enumerate(STEPS):
        lines = [text for text in said[i] if not echo.match(text)]
        print("%s [%s]:" % (label, " ".join(key for key in keys if not key.startswith("wait:"))))
        for text in lines:
            print("    %s" % text)
            if markup.search(text):
                problems.append("%s: markup spoken: %r" % (label, text))
        if expect and not any(re.search(expect, text) for text in lines):
            problems.append("%s: Orca said nothing that matches %r" % (label, expect))
    for problem in problems:
        print("PROBLEM: " + problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
