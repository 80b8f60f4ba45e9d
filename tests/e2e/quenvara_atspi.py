"""What the end-to-end tests share for reading the running Quenvara through
the AT-SPI accessibility bus: waiting with a deadline, the application, its
main frame, the controls inside it, their text and their actions."""
import sys
import time

import pyatspi


def fail(reason):
    print("FAIL: " + reason, file=sys.stderr)
    sys.exit(1)


def wait_for(find, seconds):
    """Calls find until it returns something other than None, for up to
    seconds; returns what it found, or None when the deadline passed."""
    deadline = time.monotonic() + seconds
    while True:
        try:
            found = find()
        except Exception:  # a control gone while it is read: look again
            found = None
        if found is not None or time.monotonic() >= deadline:
            return found
        time.sleep(0.1)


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


def main_frames(app):
    return [w for w in app if w is not None and w.getRole() == pyatspi.ROLE_FRAME and w.name == "Quenvara"]


def main_frame():
    app = application()
    frames = main_frames(app) if app is not None else []
    return frames[0] if len(frames) == 1 else None


def controls(window, role, words):
    """The controls of the window with the role whose name holds the words."""
    return [n for n in descendants(window) if n.name and n.getRole() == role and words in n.name]


def text_of(node):
    """The text a control shows, or its name where it has no text."""
    try:
        shown = node.queryText()
        return shown.getText(0, shown.characterCount)
    except NotImplementedError:
        return node.name or ""


def actions(node):
    try:
        action = node.queryAction()
    except NotImplementedError:
        return []
    return [action.getName(i) for i in range(action.nActions)]


def press(node):
    """Presses a control through its Press action, as a screen reader does."""
    node.queryAction().doAction(actions(node).index("Press"))
