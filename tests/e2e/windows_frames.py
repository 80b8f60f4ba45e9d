#!/usr/bin/env python3
"""Checks a screenshot of the program's window as Windows (under Wine) shows it.

  windows_frames.py frames <window.ppm> <what it shows>
      Every text area shows all four sides of its frame: the statement area
      (its pale yellow, red 255 green 255 blue 220) and the summary and
      listing areas (white, the two largest white regions). The outermost
      line of each side, the last before the window's face colour, runs
      along the whole side in one colour, neither the face's nor the
      area's own; the right side lies beyond the scroll bar, at the end of
      the top side's line.
  windows_frames.py bottom <screen.ppm> <top> <height> <what it shows>
      The window's last rows on the screen (from <top>, <height> rows) hold
      no black row: the window paints all of itself.
The images are binary PPM files (ImageMagick's `convert x.png ppm:-`).
"""

import sys
from collections import Counter

STATEMENT = (255, 255, 220)
WHITE = (255, 255, 255)


def read_ppm(path):
    data = open(path, "rb").read()
    fields, position = [], 0
    while len(fields) < 4:
        while data[position : position + 1].isspace():
            position += 1
        if data[position : position + 1] == b"#":
            position = data.index(b"\n", position)
            continue
        end = position
        while not data[end : end + 1].isspace():
            end += 1
        fields.append(data[position:end])
        position = end
    if fields[0] != b"P6" or fields[3] != b"255":
        sys.exit(f"{path}: not an 8-bit binary PPM")
    width, height = int(fields[1]), int(fields[2])
    pixels = data[position + 1 :]
    rows = [
        [tuple(pixels[(y * width + x) * 3 : (y * width + x) * 3 + 3]) for x in range(width)] for y in range(height)
    ]
    return rows


def regions(rows, colour, least):
    """The bounding boxes (left, top, right, bottom) of the connected regions
    of one colour with at least `least` pixels, the most pixels first, found
    by joining the runs of that colour row by row."""
    parent = {}

    def find(run):
        while parent[run] != run:
            parent[run] = parent[parent[run]]
            run = parent[run]
        return run

    previous, boxes = [], {}
    for y, row in enumerate(rows):
        runs, x = [], 0
        while x < len(row):
            if row[x] != colour:
                x += 1
                continue
            start = x
            while x < len(row) and row[x] == colour:
                x += 1
            run = (y, start, x - 1)
            parent[run] = run
            boxes[run] = [start, y, x - 1, y, x - start]
            for other in previous:
                if other[1] <= x - 1 and start <= other[2]:
                    a, b = find(run), find(other)
                    if a != b:
                        parent[b] = a
                        box, merged = boxes[a], boxes.pop(b)
                        boxes[a] = [min(box[0], merged[0]), min(box[1], merged[1]),
                                    max(box[2], merged[2]), max(box[3], merged[3]), box[4] + merged[4]]  # fmt: skip
            runs.append(run)
        previous = runs
    found = [box for run, box in boxes.items() if find(run) == run and box[4] >= least]
    return [tuple(box[:4]) for box in sorted(found, key=lambda box: -box[4])]


def uniform(pixels):
    """The colour nearly every pixel has (all but one in a hundred), or None."""
    colour, count = Counter(pixels).most_common(1)[0]
    return colour if count >= len(pixels) * 0.99 else None


def check_area(rows, name, box, inside, face):
    """The outermost line of each side, found from the middle of the inside
    outwards as the last pixel before the window's face colour, runs along the
    whole side in one colour, which is neither the face's nor the inside's."""
    left, top, right, bottom = box
    width, height = len(rows[0]), len(rows)
    middle_x, middle_y = (left + right) // 2, (top + bottom) // 2
    faults = []

    def outermost(x, y, step_x, step_y):
        while 0 <= x + step_x < width and 0 <= y + step_y < height and rows[y + step_y][x + step_x] != face:
            x, y = x + step_x, y + step_y
        return x, y

    def side(what, beyond, pixels):
        colour = uniform(pixels)
        if not beyond or colour is None or colour in (face, inside):
            faults.append(f"{name}: no {what} side (its outermost line: {Counter(pixels).most_common(3)})")

    edge_left = outermost(left, middle_y, -1, 0)[0]
    side("left", edge_left < left, [rows[y][edge_left] for y in range(top, bottom + 1)])
    edge_top = outermost(middle_x, top, 0, -1)[1]
    side("top", edge_top < top, [rows[edge_top][x] for x in range(left, right + 1)])
    edge_bottom = outermost(middle_x, bottom, 0, 1)[1]
    side("bottom", edge_bottom > bottom, [rows[edge_bottom][x] for x in range(left, right + 1)])
    # The right side lies beyond the scroll bar: where the top side's line
    # ends.
    edge_right = outermost(right, edge_top, 1, 0)[0]
    side("right", edge_right > right, [rows[y][edge_right] for y in range(top, bottom + 1)])
    return faults


def frames(path, what):
    rows = read_ppm(path)
    # The window's face colour: the commonest but for the areas' own.
    counts = Counter(pixel for row in rows[::7] for pixel in row[::7] if pixel not in (STATEMENT, WHITE))
    face = counts.most_common(1)[0][0]
    least = 2000
    areas = [("the statement area", box, STATEMENT) for box in regions(rows, STATEMENT, least)[:1]]
    areas += [(name, box, WHITE) for name, box in zip(("a white area", "a white area"), regions(rows, WHITE, least)[:2])]
    if len(areas) != 3:
        sys.exit(f"{what}: found {len(areas)} text areas, not 3")
    # The summary area lies left of the listing area.
    whites = sorted(areas[1:], key=lambda area: area[1][0])
    areas = [areas[0], ("the summary area",) + whites[0][1:], ("the listing area",) + whites[1][1:]]
    faults = []
    for name, box, inside in areas:
        faults += check_area(rows, name, box, inside, face)
    if faults:
        sys.exit(f"{what}:\n  " + "\n  ".join(faults))
    print(f"{what}: the three text areas show all four sides of their frames")


def bottom(path, top, height, what):
    rows = read_ppm(path)
    black = [y for y in range(top, min(top + height, len(rows))) if rows[y].count((0, 0, 0)) > len(rows[y]) * 0.5]
    if black:
        sys.exit(f"{what}: black rows at {black}")
    print(f"{what}: no black row among the window's last {height}")


if __name__ == "__main__":
    if len(sys.argv) == 4 and sys.argv[1] == "frames":
        frames(sys.argv[2], sys.argv[3])
    elif len(sys.argv) == 6 and sys.argv[1] == "bottom":
        bottom(sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), sys.argv[5])
    else:
        sys.exit(__doc__)
