"""Waits, through the AT-SPI bus, for a state of the running Quenvara that a
test drives from the keyboard, and exits non-zero with the reason when it
does not come within the seconds given:
    atspi_wait.py <seconds> box <words>       a message box whose text holds the words
                                              shows, inside the window or as a window of
                                              its own; its text is printed
    atspi_wait.py <seconds> closed <words>    no such box shows any more
    atspi_wait.py <seconds> label <words>     where the label of such a box is on the screen:
                                              "x y width height"
    atspi_wait.py <seconds> summary           the summary area holds Question 2's thirty lines
    atspi_wait.py <seconds> focused <words>   the control of the main window named with the
                                              words has the keyboard focus
    atspi_wait.py <seconds> wider <pixels>    the main window is at least that wide
    atspi_wait.py <seconds> narrower <pixels> the main window is at most that wide"""
import sys

import pyatspi

from quenvara_atspi import application, descendants, fail, main_frames, text_of, wait_for

seconds, what = float(sys.argv[1]), sys.argv[2]
argument = sys.argv[3] if len(sys.argv) > 3 else ""


def main_window():
    app = application()
    frames = [w for w in main_frames(app) if any(n.name == "Puzzles" for n in descendants(w))] if app else []
    return frames[0] if len(frames) == 1 else None


def box_label(words):
    """A label holding words, anywhere in the program: in a box of its own,
    or in one drawn inside the main window."""
    for top in application() or []:
        if top is None:
            continue
        for node in descendants(top):
            if node.getRole() == pyatspi.ROLE_LABEL and words in text_of(node):
                return node
    return None


def box_text(words):
    label = box_label(words)
    return text_of(label) if label is not None else None


def label_place(words):
    label = box_label(words)
    if label is None:
        return None
    box = label.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return (box.x, box.y, box.width, box.height) if box.width > 0 and box.height > 0 else None


def width():
    window = main_window()
    return window.queryComponent().getExtents(pyatspi.WINDOW_COORDS).width if window else None


def summary_lines():
    window = main_window()
    summary = [n for n in descendants(window) if n.getRole() == pyatspi.ROLE_TEXT and "Summary" in (n.name or "")] if window else []
    lines = text_of(summary[0]).split("\n") if summary else []
    if len(lines) == 30 and lines[0] == "[9] has 0 prime sets" and lines[-1].startswith("[1,1,1,1,1,1,1,1,1] has"):
        return lines
    return None


if what == "box":
    text = wait_for(lambda: box_text(argument), seconds)
    text or fail("no box saying %r within %g s" % (argument, seconds))
    print("box: " + text.replace("\n", " / "))
elif what == "closed":
    wait_for(lambda: True if box_text(argument) is None else None, seconds) or fail("the box saying %r stayed open" % argument)
elif what == "label":
    found = wait_for(lambda: label_place(argument), seconds)
    found or fail("no place for the label saying %r" % argument)
    print("%d %d %d %d" % found)
elif what == "focused":
    def focused():
        window = main_window()
        found = [n for n in descendants(window) if words_in(n)] if window else []
        return True if found and found[0].getState().contains(pyatspi.STATE_FOCUSED) else None
    words_in = lambda n: argument in (n.name or "")
    wait_for(focused, seconds) or fail("%r does not have the keyboard focus" % argument)
elif what == "summary":
    wait_for(summary_lines, seconds) or fail("the summary area does not hold the thirty lines of Question 2")
elif what in ("wider", "narrower"):
    bound = int(argument)
    fits = (lambda w: w >= bound) if what == "wider" else (lambda w: w <= bound)
    wait_for(lambda: True if width() is not None and fits(width()) else None, seconds) or \
        fail("the window is %s wide, not %s %d" % (width(), "at least" if what == "wider" else "at most", bound))
else:
    fail("unknown wait: " + what)
