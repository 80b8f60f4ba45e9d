"""Answers the questions of the running Quenvara through the AT-SPI bus, as a
screen reader user does, on any display (under Wayland no other tool reaches
the window): presses "Answer Question 1", reads and closes its box, and with
"both" also Question 2, whose box and thirty summary lines are checked. With
--min-width N the window must be at least N pixels wide (a maximised one).
Exits non-zero with the reason on a failure.
    atspi_questions.py q1|both [--min-width N]"""
import sys

import pyatspi

from quenvara_atspi import application, controls, descendants, fail, main_frames, press, text_of, wait_for


def main_window():
    app = application()
    frames = [w for w in main_frames(app) if any(n.name == "Puzzles" for n in descendants(w))] if app else []
    return frames[0] if len(frames) == 1 else None


def box_saying(words, window):
    """The OK button of a box whose text holds words, and the text: a box of
    its own (a top-level other than the window), or one drawn inside the
    window (under Wayland), a group of its own there."""
    boxes = [top for top in application() or [] if top is not None and top != window]
    boxes += [n for n in descendants(window) if n.getRole() in (pyatspi.ROLE_DIALOG, pyatspi.ROLE_ALERT)]
    for top in boxes:
        nodes = list(descendants(top))
        said = [text_of(n) for n in nodes if n.getRole() in (pyatspi.ROLE_LABEL, pyatspi.ROLE_TEXT)]
        ok = [n for n in nodes if n.getRole() == pyatspi.ROLE_PUSH_BUTTON and "OK" in (n.name or "")]
        for text in said:
            if words in text and ok:
                return ok[0], text
    return None


def answer(window, button_words, box_words, seconds):
    button = next(iter(controls(window, pyatspi.ROLE_PUSH_BUTTON, button_words)), None)
    button or fail("no button named with %r" % button_words)
    press(button)
    found = wait_for(lambda: box_saying(box_words, window), seconds)
    found or fail("no box saying %r after pressing %r" % (box_words, button_words))
    ok, text = found
    print("box: " + text.replace("\n", " / "))
    press(ok)
    closed = lambda: True if box_saying(box_words, window) is None else None
    wait_for(closed, 20) or fail("the box %r did not close" % box_words)
    return text


arguments = sys.argv[1:]
which = arguments[0] if arguments else "both"
window = wait_for(main_window, 60) or fail("no Quenvara window on the accessibility bus")
if "--min-width" in arguments:
    wanted = int(arguments[arguments.index("--min-width") + 1])
    wide = lambda: True if window.queryComponent().getExtents(pyatspi.WINDOW_COORDS).width >= wanted else None
    wait_for(wide, 20) or fail("the window is %d wide, not at least %d" % (
        window.queryComponent().getExtents(pyatspi.WINDOW_COORDS).width, wanted))
answer(window, "Question 1", "There are 0 primes", 30)
if which == "both":
    answer(window, "Question 2", "unique prime sets found in", 120)
    summary = next(n for n in descendants(window) if n.getRole() == pyatspi.ROLE_TEXT and "Summary" in (n.name or ""))
    lines = text_of(summary).split("\n")
    if len(lines) != 30 or lines[0] != "[9] has 0 prime sets" or not lines[-1].startswith("[1,1,1,1,1,1,1,1,1] has"):
        fail("the summary is not the thirty lines: %r" % lines[:3])
print("questions answered over the accessibility bus")
