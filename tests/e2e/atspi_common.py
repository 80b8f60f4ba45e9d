"""What the AT-SPI scripts of the end-to-end tests share: failing with a
reason, waiting for a condition with a deadline, finding the running
Quenvara on the accessibility bus and walking its tree."""
import sys
import time

import pyatspi


def fail(reason):
    print("FAIL: " + reason, file=sys.stderr)
    sys.exit(1)


def wait_for(find, seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        found = find()
        if found is not None:
            return found
        time.sleep(0.2)
    return None


def application():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == "quenvara":
            return app
    return None


def descendants(node):
    for child in node:
        if child is not None:
            yield child
            yield from descendants(child)
