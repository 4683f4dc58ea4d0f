"""Finds a window that Qt decorates itself on weston (the title bar Qt
draws on Wayland) in a screenshot of weston's output: the top row of its
frame, a run of the title bar's colour exactly as wide as the window's
content plus the frame's sides. Prints "LEFT TOP RIGHT" of the frame, and
the centres of its close and maximise buttons as "close X Y" and
"maximise X Y"; exits 1 when no such window is in the picture.

    weston_window.py SCREENSHOT CONTENT_WIDTH
"""

import subprocess
import sys

TITLE_BAR = (239, 239, 239)
SIDE = 3            # the frame's left and right sides
TITLE_HEIGHT = 30   # the title bar above the content
BUTTON = 18         # buttons: 18 wide, 5 apart, 8 from the right edge
SPACING = 5
RIGHT_MARGIN = 8


def main():
    path, content_width = sys.argv[1], int(sys.argv[2])
    info = subprocess.run(["identify", "-format", "%w %h", path], capture_output=True, text=True, check=True)
    width, height = (int(v) for v in info.stdout.split())
    raw = subprocess.run(["convert", path, "-depth", "8", "rgb:-"], capture_output=True, check=True).stdout
    frame = content_width + 2 * SIDE
    bar = bytes(TITLE_BAR)
    # The rounded corners make the first rows a little shorter.
    shortest = bar * (frame - 2)
    stride = width * 3
    for y in range(height):
        row = raw[y * stride:(y + 1) * stride]
        found = row.find(shortest)
        while found >= 0:
            if found % 3 == 0:
                end = found + len(shortest)
                while row[end:end + 3] == bar:
                    end += 3
                run = (end - found) // 3
                if run <= frame:
                    right = end // 3 - 1
                    left = right + 1 - frame
                    middle = y + TITLE_HEIGHT // 2
                    print(left, y, right)
                    print("close", right + 1 - RIGHT_MARGIN - BUTTON // 2, middle)
                    print("maximise", right + 1 - RIGHT_MARGIN - BUTTON - SPACING - BUTTON // 2, middle)
                    return 0
                found = row.find(shortest, end)
            else:
                found = row.find(shortest, found + 1)
    return 1


if __name__ == "__main__":
    sys.exit(main())
