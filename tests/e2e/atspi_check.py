"""Reads the running Quenvara through the AT-SPI accessibility bus, as a screen
reader does: the window's controls with their roles, names, descriptions and
actions, then presses "Answer Question 1" through its action and reads the
message box that comes up. Exits non-zero with the reason on a failure."""
import pyatspi

from quenvara_atspi import actions, application, controls, descendants, fail, main_frame, main_frames, press, text_of, wait_for


app = wait_for(application, 60) or fail("quenvara is not on the accessibility bus")
# The window joins the bus a little after the application on a busy machine.
window = wait_for(main_frame, 60)
if window is None:
    fail("no single frame named Quenvara: %r" % [(w.getRoleName(), w.name) for w in main_frames(app)])

# Role of each control and the words its name must hold; a description must
# say more than the name. Roles are compared as AT-SPI's role numbers: the
# names that AT-SPI gives them differ between its versions ("push button"
# became "button").
expected = [
    (pyatspi.ROLE_PANEL, "Puzzles"),
    (pyatspi.ROLE_TEXT, "statement"),
    (pyatspi.ROLE_PUSH_BUTTON, "Question 1"),
    (pyatspi.ROLE_PUSH_BUTTON, "Question 2"),
    (pyatspi.ROLE_TEXT, "Summary"),
    (pyatspi.ROLE_TEXT, "Prime sets"),
    (pyatspi.ROLE_LINK, "prime numbers"),
]
named = [n for n in descendants(window) if n.name]
for role, words in expected:
    matches = controls(window, role, words)
    if len(matches) != 1:
        fail("%d %s controls named with %r" % (len(matches), role, words))
    control = matches[0]
    if len(control.description) <= len(control.name) + 10:
        fail("%s %r has no real description: %r" % (control.getRoleName(), control.name, control.description))
    if role in (pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_LINK) and "Press" not in actions(control):
        fail("%s %r has no Press action" % (control.getRoleName(), control.name))
    print("%s: %s - %s" % (control.getRoleName(), control.name, control.description))

# The statement's text is readable.
statement = next(n for n in named if n.getRole() == pyatspi.ROLE_TEXT and "statement" in n.name)
if "9 digit prime numbers?" not in text_of(statement):
    fail("the statement's text cannot be read")

# Pressing the first button through the bus answers with a message box.
button = next(n for n in named if n.getRole() == pyatspi.ROLE_PUSH_BUTTON and "Question 1" in n.name)
press(button)


def message():
    for top in application() or []:
        if top is None or top == window:
            continue
        for node in descendants(top):
            if node.getRole() in (pyatspi.ROLE_LABEL, pyatspi.ROLE_TEXT) and "There are 0 primes" in node.name:
                return node
            if node.getRole() == pyatspi.ROLE_LABEL and "There are 0 primes" in text_of(node):
                return node
    return None


found = wait_for(message, 60) or fail("no message box with the answer to question 1 after Press")
print("message box: " + found.name.replace("\r", " ").replace("\n", " ")[:60] + "...")
print("accessibility bus: passed")
