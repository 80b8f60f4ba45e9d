"""Presses a control of the running Quenvara's main window through its
AT-SPI Press action, as a screen reader does, a number of times in a row
without waiting in between.
    atspi_press.py <role, such as LINK> <words of its name> <times>"""
import sys

import pyatspi

from quenvara_atspi import controls, fail, main_frame, press, wait_for

role, words, times = getattr(pyatspi, "ROLE_" + sys.argv[1]), sys.argv[2], int(sys.argv[3])
window = wait_for(main_frame, 60) or fail("no Quenvara window on the accessibility bus")
found = controls(window, role, words)
len(found) == 1 or fail("%d %s controls named with %r" % (len(found), sys.argv[1], words))
for _ in range(times):
    press(found[0])
print("pressed %r %d times" % (words, times))
