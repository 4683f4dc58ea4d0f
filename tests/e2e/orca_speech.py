#!/usr/bin/python3
"""Plays a screen-reader user and checks what Orca said.

    orca_speech.py ORCA_DEBUG_FILE ORCA_PID PICKER_WINDOW

Sends each step's keys to the picker with xdotool, notes the time, waits for
Orca to speak, then ends Orca (which writes out its debug file) and reads the
SPEECH OUTPUT lines that followed each step. Orca's echo of the keys
themselves is left out. Prints what was said at each step and one line per
problem; fails with any.
"""

import datetime
import os
import re
import signal
import subprocess
import sys
import time

DEBUG_FILE, ORCA_PID, PICKER = sys.argv[1], int(sys.argv[2]), sys.argv[3]
# Orca speaks asynchronously, a moment after the event that made it speak.
SETTLE = float(os.environ.get("ORCA_SETTLE", "1.6"))

# Hue words a wheel segment is named by (English texts: the sample
# collections have none of their own).
HUES = r"(Red|Orange|Yellow|Yellow-green|Green|Blue-green|Turquoise|Sky blue|Blue|Violet|Purple|Pink)"
# A colour as a chip speaks it: names, then the code (letters and digits).
COLOUR = r"[A-Z][A-Za-z' -]+, [A-Z]{1,4}[ -]?[0-9]{2,5}"

# (what the user does, keys, what Orca must say after them: a regular
# expression that one of the step's lines matches)
STEPS = [
    ("the picker opens on the cards", [], None),
    ("Shift+Tab into the moods speaks the current mood", ["shift+Tab"], r"radio button|check box"),
    ("Shift+Tab into the wheel speaks the current segment's hue", ["shift+Tab"], HUES),
    ("Right on the wheel speaks the next segment's hue", ["Right"], HUES),
    ("Return chooses the segment", ["Return"], None),
    ("Tab into the moods speaks the current mood", ["Tab"], r"radio button|check box"),
    ("Right and Space choose a mood", ["Right", "space"], r"(checked|selected|radio button)"),
    ("Tab into the cards speaks the current colour's names and code", ["Tab"], COLOUR),
    ("Down speaks the next colour", ["Down"], COLOUR),
    ("Insert puts the colour into My palette", ["Insert"], r"My palette, row 1, column 1"),
    ("Tab to the search field", ["Tab", "Tab", "Tab"], r"[Cc]ode|[Ss]earch|text"),
    ("a search without a match", ["Q", "Q", "Q", "Return"], r"No colour matches"),
    ("Escape, Tab into the tab bar speaks the current tab", ["Escape", "Tab"], r"page tab"),
    ("Right and Space choose a tab", ["Right", "space"], r"page tab|selected"),
    ("Left and Space go back to the schemes", ["Left", "space"], r"page tab|selected"),
    ("Tab into the schemes speaks the current scheme", ["Tab"], r"radio button|list item"),
    ("Right and Space choose a scheme", ["Right", "space"], r"radio button|selected|checked"),
    ("Shift+Tab to the selector", ["shift+Tab"] * 6, r"combo box"),
    ("Down opens the list, Down and Return switch the collection", ["Down", "Down", "Return"], r"combo box"),
]


def now():
    return datetime.datetime.now()


def send(keys):
    for key in keys:
        subprocess.run(["xdotool", "key", key], check=False)
        time.sleep(0.35)


def read_speech():
    """(time, text) of every SPEECH OUTPUT line, in order."""
    lines = []
    pattern = re.compile(r"^(\d\d:\d\d:\d\d\.\d+) - SPEECH OUTPUT: '(.*)'")
    with open(DEBUG_FILE, encoding="utf-8", errors="replace") as debug:
        for line in debug:
            match = pattern.match(line)
            if match:
                lines.append((match.group(1), match.group(2)))
    return lines


def main():
    subprocess.run(["xdotool", "windowfocus", "--sync", PICKER], check=False)
    times = []
    for _label, keys, _expect in STEPS:
        times.append(now().strftime("%H:%M:%S.%f"))
        send(keys)
        time.sleep(SETTLE)
    times.append(now().strftime("%H:%M:%S.%f"))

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

    speech = read_speech()
    problems = []
    if not speech:
        problems.append("Orca said nothing at all")
    # Key echoes: a key's name, alone ("tab", "left shift", "Q").
    echo = re.compile(r"^(left |right )?(shift|control|alt|tab|space|return|escape|insert|down|up|left|right"
                      r"|home|end|delete|[a-z0-9])? *$", re.IGNORECASE)
    markup = re.compile(r"<\s*/?\s*[A-Za-z][^>]*>|&(amp|lt|gt|quot|nbsp);")
    for when, text in speech:
        if markup.search(text):
            problems.append("markup spoken at %s: %r" % (when, text))
    for i, (label, keys, expect) in enumerate(STEPS):
        said = [text for when, text in speech if times[i] <= when < times[i + 1] and not echo.match(text)]
        print("%s [%s]:" % (label, " ".join(keys)))
        for text in said:
            print("    %s" % text)
        if expect and not any(re.search(expect, text) for text in said):
            problems.append("%s: Orca said nothing that matches %r" % (label, expect))
    for problem in problems:
        print("PROBLEM: " + problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
