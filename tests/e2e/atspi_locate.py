"""Prints where a control of the running Quenvara is in its main window, as
the AT-SPI accessibility bus reports it: "x y width height" in the window's
pixels, from the top left corner of its client area. With "row N", the start
of the Nth row that a text control shows (three characters wide).
Waits up to the seconds given for the program and the control.
    atspi_locate.py <seconds> <role, such as PUSH_BUTTON> <words of its name> [row N]

Positions are read in the screen's pixels and taken from the window's own
place on the bus: Qt's window-relative extents of a control are off (its
width grows by the window's position)."""
import sys

import pyatspi

from quenvara_atspi import controls, fail, main_frame, wait_for

seconds, role_name, words = float(sys.argv[1]), sys.argv[2], sys.argv[3]
where = sys.argv[4] if len(sys.argv) > 4 else None
row = int(sys.argv[5]) if where == "row" else 1
role = getattr(pyatspi, "ROLE_" + role_name)


def place():
    window = main_frame()
    found = controls(window, role, words) if window is not None else []
    if len(found) != 1:
        return None
    origin = window.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    box = found[0].queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    if where is None:
        x, y, width, height = box.x, box.y, box.width, box.height
    else:
        # The Nth row the control shows: rows as high as its first character's
        # box, from that character while it is in view, else (scrolled) from
        # just inside the control's frame.
        x, y, width, height = found[0].queryText().getCharacterExtents(0, pyatspi.DESKTOP_COORDS)
        if not box.y <= y < box.y + box.height:
            y = box.y + 1
        y += (row - 1) * height
        width *= 3
    if width <= 0 or height <= 0:
        return None
    return (x - origin.x, y - origin.y, width, height)


found = wait_for(place, seconds)
if found is None:
    fail("no single %s control named with %r%s within %g s" %
         (role_name, words, "" if where is None else " (%s)" % " ".join(sys.argv[4:]), seconds))
print("%d %d %d %d" % found)
