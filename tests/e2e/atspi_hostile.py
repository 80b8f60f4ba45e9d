"""Reads and presses the running Quenvara's controls through the AT-SPI bus
for the hostile end-to-end tests, on any display:
    atspi_hostile.py text <words of a text control's name>
        prints the control's text
    atspi_hostile.py length <words of a text control's name>
        prints the number of characters it holds
    atspi_hostile.py boxes
        prints the number of boxes open
    atspi_hostile.py press <words of a button's name> <presses> <seconds apart>
        waits for a box after the first press, presses on while it is open,
        and fails if a second box opens; prints the most boxes seen open
Exits non-zero with the reason on a failure."""
import sys
import time

import pyatspi

from quenvara_atspi import application, controls, descendants, fail, main_frame, press, text_of, wait_for

BOX_ROLES = (pyatspi.ROLE_ALERT, pyatspi.ROLE_DIALOG)


def window():
    return wait_for(main_frame, 60) or fail("no single frame named Quenvara")


def control(role, words):
    found = wait_for(lambda: (lambda c: c[0] if len(c) == 1 else None)(controls(main_frame(), role, words)), 60)
    return found or fail("no single %s named with %r" % (role, words))


def boxes(main):
    """The boxes open: the program's top-level windows other than the main
    one, and boxes drawn inside the main window."""
    count = 0
    for top in application() or []:
        if top is None:
            continue
        if top == main:
            count += sum(1 for n in descendants(top) if n.getRole() in BOX_ROLES)
        elif top.getRole() in BOX_ROLES or top.getRole() == pyatspi.ROLE_FRAME:
            count += 1
    return count


def press_behind_box(words, presses, apart):
    main = window()
    button = control(pyatspi.ROLE_PUSH_BUTTON, words)
    press(button)
    wait_for(lambda: True if boxes(main) >= 1 else None, 120) or fail("no box after pressing %r" % words)
    most = 1
    for i in range(1, presses):
        time.sleep(apart)
        press(button)
        open_now = boxes(main)
        most = max(most, open_now)
        if open_now > 1:
            fail("%d boxes open after %d presses of %r behind the first box" % (open_now, i + 1, words))
    print(most)


def main():
    command = sys.argv[1]
    if command == "text":
        print(text_of(control(pyatspi.ROLE_TEXT, sys.argv[2])), end="")
    elif command == "length":
        print(control(pyatspi.ROLE_TEXT, sys.argv[2]).queryText().characterCount)
    elif command == "boxes":
        print(boxes(window()))
    elif command == "press":
        press_behind_box(sys.argv[2], int(sys.argv[3]), float(sys.argv[4]))
    else:
        fail("unknown command %r" % command)


main()
