#!/usr/bin/env bash
# End-to-end test of the credit strip under Xvfb, with a stand-in for the
# desktop's opener (xdg-open, first on PATH) that runs until the test lets it
# end and then fails as xdg-open does without a browser: sixteen lines on
# standard error and status 3. A storm of 1,000 clicks in about 3 s, and then
# a hundred accessibility presses in a row, each start one opener while it
# runs; its failure gives one box whose text holds the address, selectable so
# that it can be copied, and at most one line on the program's standard error.
#   strip_e2e.sh <path to quenvara>
set -euo pipefail
program=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
accessible=1
source "$here/session.sh"

address=https://en.wikipedia.org/wiki/Prime_number
mkdir "$work/bin"
cat >"$work/bin/xdg-open" <<'STUB'
#!/bin/sh
echo "$1" >>"$QUENVARA_OPENED"
# Runs on, as xdg-open does while the browser it started runs, until let go.
while [ ! -e "$QUENVARA_RELEASE" ]; do sleep 0.05; done
i=1
while [ $i -le 16 ]; do
    echo "xdg-open: no method available for opening '$1' ($i)" >&2
    i=$((i + 1))
done
exit 3
STUB
chmod +x "$work/bin/xdg-open"
export PATH="$work/bin:$PATH" QUENVARA_OPENED="$work/opened" QUENVARA_RELEASE="$work/release"
: >"$QUENVARA_OPENED"
openers() { wc -l <"$QUENVARA_OPENED"; }

use_own_runtime_folder
start_program_under_xvfb "$program"

# The failure, once the opener is let go: one box with the address, its text
# selectable, the program's output at most one line naming the address.
expect_one_box_with_the_address() {
    touch "$QUENVARA_RELEASE"
    /usr/bin/python3 "$e2e_folder/atspi_wait.py" 60 box "$address" || fail "no box with the address after $1"
    # The address is the text's second row: dragged over from its left end to
    # its right with the mouse, it is selected, and X's primary selection
    # holds it, for a middle click in a browser.
    local place x y width height
    place=$(/usr/bin/python3 "$e2e_folder/atspi_wait.py" 10 label "$address") || fail "the box's text after $1 cannot be found"
    read -r x y width height <<<"$place"
    xdotool mousemove --sync "$((x + 1))" "$((y + height * 3 / 4))" mousedown 1 \
        mousemove --sync "$((x + width / 2))" "$((y + height * 3 / 4))" \
        mousemove --sync "$((x + width - 1))" "$((y + height * 3 / 4))" mouseup 1
    address_selected() { [ "$(xclip -selection primary -o 2>/dev/null)" = "$address" ]; }
    wait_for 10 "the address selected in the box after $1" address_selected
    close_box 30 "the opener failed after $1" strip
    local lines
    lines=$(wc -l <"$work/out.log")
    [ "$lines" -le "$2" ] || { cat "$work/out.log" >&2; fail "after $1 the program wrote $lines lines, not at most $2"; }
    grep -q "$address" "$work/out.log" || { cat "$work/out.log" >&2; fail "the line on standard error does not name the address"; }
    box_closed || fail "a second box came after $1"
    rm -f "$QUENVARA_RELEASE"
}

# A storm of 1,000 clicks on the strip, 3 ms apart.
where=$(locate LINK "prime numbers") || exit 1
read -r x y width height <<<"$where"
xdotool mousemove --window "$main" --sync $((x + width / 2)) $((y + height / 2)) click --repeat 1000 --delay 3 1
wait_for_idle 60 "$app_pid" "the click storm"
[ "$(openers)" -eq 1 ] || fail "1,000 clicks started $(openers) openers, not one"
echo "1,000 clicks: one opener"
expect_one_box_with_the_address "the click storm" 1

# A hundred presses of the link through the accessibility bus.
/usr/bin/python3 "$e2e_folder/atspi_press.py" LINK "prime numbers" 100
wait_for_idle 60 "$app_pid" "the presses"
[ "$(openers)" -eq 2 ] || fail "100 accessibility presses started $(($(openers) - 1)) openers, not one"
echo "100 accessibility presses: one opener"
expect_one_box_with_the_address "the accessibility presses" 2

close_and_expect_clean_exit "$app" "$work/out.log"
echo "credit strip end-to-end: passed"
