#!/usr/bin/env python3
# SPDX-FileCopyrightText: The Knives developers
# SPDX-License-Identifier: MIT
"""What a screen reader finds in the running game through AT-SPI: the scene's
pictures by name and role where they are drawn on the screen, the score box's
text, and the new score after presses, one aimed by the bounds the tree gives.

usage: atspi_test.py <path to knives>   (inside onbus.sh, which starts the
accessibility bus and an X server of the test's own)
"""
import os
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

TWIPS_PER_PIXEL = 15  # the X server runs at 96 dpi
# Qt 6.4's bridge gives positions in the window's logical pixels, as Qt's own
# widgets have them; the pointer moves in the screen's device pixels.
DEVICE_RATIO = float(os.environ.get("QT_SCALE_FACTOR", "1"))

# The scene's children as a reader walks them: name, role, and for the
# pictures where the game draws them, in twips from the client area's corner.
EXPECTED = [
    ("Left figure", "image", (240, 850, 1815, 4575)),
    ("Middle figure", "image", (2040, 850, 3615, 4575)),
    ("Right figure", "image", (3840, 850, 5415, 4575)),
    ("Left crate", "image", (0, 4560, 1095, 5415)),
    ("Second crate", "image", (1200, 4560, 2655, 5415)),
    ("Third crate", "image", (2760, 4560, 4335, 5415)),
    ("Right crate", "image", (4440, 4560, 5505, 5415)),  # the client area ends
    ("Knife", "image", (1200, 2520, 1500, 2790)),
    ("Points:", "label", (120, 5550, 735, 5805)),
    ("Blindfold", "push button", None),
    ("Points:", "text", None),
]

failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAIL: " + what, file=sys.stderr)


def pump_until(condition, seconds):
    """Runs the GLib loop that delivers AT-SPI events until the condition
    holds or the seconds pass; gives whether it held."""
    context = GLib.MainContext.default()
    deadline = time.monotonic() + seconds
    while True:
        while context.iteration(False):
            pass
        if condition():
            return True
        if time.monotonic() > deadline:
            return False
        time.sleep(0.02)


def extents(accessible):
    box = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return (box.x, box.y, box.x + box.width, box.y + box.height)


def find_frame():
    for app in pyatspi.Registry.getDesktop(0):
        if app is None:
            continue
        for frame in app:
            if frame is not None and frame.name == "Form1":
                return frame
    return None


def child_named(parent, name, role):
    for child in parent:
        if child is not None and child.name == name and child.getRoleName() == role:
            return child
    return None


def score_text(box):
    return box.queryText().getText(0, -1)


def press(x, y):
    """Clicks at a position as the tree gives it."""
    device = [str(round(v * DEVICE_RATIO)) for v in (x, y)]
    subprocess.run(["xdotool", "mousemove", *device, "click", "1"], check=True)


def main():
    game = subprocess.Popen([sys.argv[1]])
    try:
        run()
    finally:
        game.kill()
        game.wait()
    if failures:
        sys.exit(1)
    print("PASS")


def run():
    # The listener first: the game learns of it before it answers the next
    # question, so no press below can come before it.
    heard = []
    pyatspi.Registry.registerEventListener(
        lambda event: heard.append((event.source.name, event.source.getRoleName(),
                                    event.type, event.any_data)),
        "object:text-changed:insert")

    frame = None

    def found():
        nonlocal frame
        frame = find_frame()
        return frame is not None

    if not pump_until(found, 15):
        check(False, "no frame named Form1 within 15 s")
        return
    # The frame is in the tree before the window maps; a press waits for it.
    if not pump_until(lambda: frame.getState().contains(pyatspi.STATE_ACTIVE), 15):
        check(False, "Form1 did not become the active window within 15 s")
        return
    scene = child_named(frame, "Scene", "canvas")
    if scene is None:
        check(False, "Form1 has no canvas named Scene")
        return

    walked = [(child.name, child.getRoleName()) for child in scene]
    for name, role in walked:
        print(f"  {name!r} {role}")
    check(walked[:len(EXPECTED)] == [(name, role) for name, role, _ in EXPECTED],
          f"the scene's children are {walked}")
    check(len(walked) == len(EXPECTED), f"{len(walked)} children before any throw")

    left, top, _, _ = extents(scene)
    for index, (name, _, twips) in enumerate(EXPECTED):
        if twips is None:
            continue
        drawn = tuple(
            (left if i % 2 == 0 else top) + edge / TWIPS_PER_PIXEL for i, edge in enumerate(twips))
        got = extents(scene[index])
        check(all(abs(g - d) <= 1 for g, d in zip(got, drawn)),
              f"{name} lies at {got}, drawn at {drawn}")
        check(scene[index].getState().contains(pyatspi.STATE_SHOWING), f"{name} is showing")

    box = child_named(scene, "Points:", "text")
    check(box is not None and score_text(box) == "0", "the score box reads 0")
    if box is None:
        return

    # The bare background between the left and the middle figure: +500.
    press(left + 1920 // TWIPS_PER_PIXEL, top + 2250 // TWIPS_PER_PIXEL)
    check(pump_until(lambda: score_text(box) == "500", 5),
          f"the score box reads {score_text(box)!r} after a throw, not 500")
    check(pump_until(lambda: ("Points:", "text", "object:text-changed:insert", "500") in heard, 5),
          f"no text insertion of 500 on the score box; heard {heard}")
    check(scene.childCount == len(EXPECTED) + 1, f"{scene.childCount} children after a throw")
    knife = scene[scene.childCount - 1]
    check((knife.name, knife.getRoleName()) == ("Thrown knife 1", "image"),
          f"the last child is {knife.name!r} {knife.getRoleName()}")
    knife_at = extents(knife)[:2]
    # Within the pixel that rounding the device pixels to logical ones allows.
    check(abs(knife_at[0] - (left + 128)) <= 1 and abs(knife_at[1] - (top + 150)) <= 1,
          f"the thrown knife lies at {knife_at}")

    # Aimed by the tree alone: the middle of the middle figure costs 20.
    figure = extents(child_named(scene, "Middle figure", "image"))
    press((figure[0] + figure[2]) // 2, (figure[1] + figure[3]) // 2)
    check(pump_until(lambda: score_text(box) == "480", 5),
          f"the score box reads {score_text(box)!r} after a press on the middle figure")
    print(f"score after the presses: {score_text(box)}")


if __name__ == "__main__":
    main()
