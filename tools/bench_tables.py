#!/usr/bin/env python3
"""The tables of tools/bench.sh, made from the benchmarks' CSV files.

Prints the tables in Markdown and, with --into, writes them into a document
between its "<!-- bench:begin -->" and "<!-- bench:end -->" markers:

    bench_tables.py --engines E.csv --start S.csv --paste P.csv --x-paste X.csv \
                    [--selection COMPILER=CSV ...] [--primes-partitions COMPILER=CSV ...]
                    [--cores N] [--into docs/performance.md]

The first three files are Google Benchmark's CSV output (aggregates of nine
repetitions: a name ending in _median is the median, _min the fastest); the
last is bench/paste_x_bench.sh's, one row per run. A ratio compares a
benchmark with its reference of the same run.
"""

import argparse
import csv
import datetime
import os
import re
import sys

BEGIN = "<!-- bench:begin -->"
END = "<!-- bench:end -->"


# Milliseconds per unit of Google Benchmark's time_unit column.
TO_MS = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}


def benchmark_rows(path):
    """The rows of a Google Benchmark CSV file, from its header line on."""
    with open(path, newline="") as text:
        lines = text.read().splitlines()
    start = next((i for i, line in enumerate(lines) if line.startswith("name,")), len(lines))
    return list(csv.DictReader(lines[start:]))


class Figures:
    """Each benchmark's median and fastest real time (ms) and its items per
    second, in the order the files list them."""

    def __init__(self, paths):
        self.ms, self.fast, self.ips, self.order = {}, {}, {}, []
        for path in paths:
            for row in benchmark_rows(path):
                name = row["name"]
                if not row.get("real_time"):
                    continue  # a skipped benchmark (its error message says why)
                ms = float(row["real_time"]) * TO_MS.get(row.get("time_unit") or "ms", 1.0)
                if name.endswith("_min"):
                    self.fast[name[: -len("_min")]] = ms
                    continue
                if re.search(r"_(mean|stddev|cv)$", name):
                    continue
                name = name[: -len("_median")] if name.endswith("_median") else name
                self.ms[name] = ms
                self.ips[name] = float(row.get("items_per_second") or 0)
                self.order.append(name)

    def row(self, label, name, reference=None):
        if name not in self.ms:
            return []
        if reference is None or reference not in self.ms:
            return [f"| {label} | {self.ms[name]:.2f} ms | | | |"]
        fastest = ""
        if name in self.fast and self.fast.get(reference, 0) > 0:
            fastest = f"{self.fast[name] / self.fast[reference]:.2f}"
        ratio = self.ms[name] / self.ms[reference]
        return [
            f"| {label} | {self.ms[name]:.2f} ms | {self.ms[reference]:.2f} ms | {ratio:.2f} | {fastest} |"
        ]

    def named(self, pattern):
        return [name for name in self.order if re.match(pattern, name)]


def engine_tables(figures, cores):
    lines = [
        f"Measured on a machine of {cores} cores ({datetime.date.today():%Y-%m-%d}), medians of "
        "nine interleaved repetitions; ratio = Quenvara / reference, of the medians and of the "
        "fastest repetitions.",
        "",
        "| measurement | Quenvara | reference | ratio | ratio, fastest |",
        "| --- | --- | --- | --- | --- |",
    ]
    lines += figures.row(
        "Question 2 road (reference: plain search, 64-bit division, std::to_string keys)",
        "Question2Road", "Question2Road/Reference")
    lines += figures.row("Advance through the 9! orderings (reference: std::next_permutation)",
                         "Orderings", "Orderings/Reference")
    lines += figures.row("Prime table construction (reference: plain sieve to 1,000,003)",
                         "PrimeTable", "PrimeTable/Reference")
    for name in figures.named(r"Partitions/n:"):
        size = name[len("Partitions/n:"):]
        lines += figures.row(f"Partitioner.Generate({size}, 0) (reference: recursive generator)",
                             name, "Partitions/Reference/n:" + size)
    listings = figures.named(r"Listing/")
    if listings:
        worst = max(listings, key=lambda name: figures.ms[name])
        partition = "[" + worst[len("Listing/"):].replace("+", ",") + "]"
        lines += figures.row(f"Slowest detail listing, {partition} (all orderings)", worst)
    lines += figures.row("Start: first launch to first paint (engines, QApplication, window)",
                         "Start/FirstLaunchToFirstPaint/iterations:1/manual_time")
    lines += figures.row("Start: engines alone", "Start/Engines")
    lines += figures.row("Start: window to first paint, Qt warm",
                         "Start/WindowToFirstPaint/manual_time")
    lines += ["", "| Advance, other kinds | ns per selection |", "| --- | --- |"]
    for name in figures.named(r"SelectionKind/"):
        if figures.ips[name] > 0:
            kind = name[len("SelectionKind/"):].replace("/", ", ")
            lines.append(f"| {kind} | {1e9 / figures.ips[name]:.1f} |")
    return lines


def primes_partitions_table(figures, compiler):
    """bench/primes_partitions_bench.cpp by one compiler: the interfaces beside
    their references, and the ways before them beside the references too."""
    lines = [
        f"| {compiler}: prime and partition interfaces | Quenvara | reference | ratio | ratio, fastest |",
        "| --- | --- | --- | --- | --- |",
    ]
    rows = [
        ("PartitionsAtMost(90, 5) (reference: recursive generator)",
         "PartitionRange/n:90/k:5", "PartitionRange/Reference/n:90/k:5"),
        ("Partitions(60) (reference: recursive generator)",
         "PartitionRange/n:60/k:0", "PartitionRange/Reference/n:60/k:0"),
        ("before: a loop over Partitions(90, k), k = 1..5 (reference: recursive generator)",
         "Before/PartitionsAtMost/n:90/k:5/iterations:1", "PartitionRange/Reference/n:90/k:5"),
        ("CountPrimes(0, 10^9) (reference: primesieve, one thread)",
         "CountPrimes/low_1e6:0/length_1e6:1000", "CountPrimes/Reference/low_1e6:0/length_1e6:1000"),
        ("CountPrimes(10^12, 10^12 + 10^9) (reference: primesieve, one thread)",
         "CountPrimes/low_1e6:1000000/length_1e6:1000",
         "CountPrimes/Reference/low_1e6:1000000/length_1e6:1000"),
        ("before: the primes below 10^8 by NextPrime (reference: the Primes range)",
         "Before/Primes/below:1e8/iterations:1", "Primes/below:1e8"),
        ("IsPrime, 10^5 random odd 64-bit numbers (reference: 12-base Miller-Rabin)",
         "IsPrime/primes_below_2to64:0", "IsPrime/Reference/primes_below_2to64:0"),
        ("IsPrime, the 1,000 largest 64-bit primes (reference: 12-base Miller-Rabin)",
         "IsPrime/primes_below_2to64:1", "IsPrime/Reference/primes_below_2to64:1"),
        ("before: TPrimes::IsPrime(9223372036854775783) (reference: quenvara::IsPrime)",
         "Before/IsPrime/n:9223372036854775783/iterations:1", "IsPrime/n:9223372036854775783"),
    ]
    for label, name, reference in rows:
        if name in figures.ms and reference not in figures.ms:
            lines.append(f"| {label} | {figures.ms[name]:.3f} ms | (skipped) | | |")
        else:
            lines += figures.row(label, name, reference)
    random = "IsPrime/primes_below_2to64:0"
    if random in figures.ms:
        lines += ["", f"IsPrime ({compiler}): {figures.ms[random] * 1e3 / 1e5:.2f} microseconds a number "
                  "over 10^5 random odd 64-bit numbers."]
    return lines


def selection_tables(runs):
    """The selection ranges beside what a programmer writes by hand, one table
    per compiler; runs are "compiler=file.csv"."""
    lines = []
    for run in runs:
        compiler, path = run.split("=", 1)
        figures = Figures([path])
        lines += ["", f"| the selection ranges, {compiler} | Quenvara | reference | ratio | ratio, fastest |",
                  "| --- | --- | --- | --- | --- |"]
        lines += figures.row("Selections: every 6-subset of 12, 20,000 times (reference: a hand-written loop)",
                             "Subsets/12/6/20000", "Subsets/Reference/12/6/20000")
        lines += figures.row("Selections: every ordering of 10 (reference: std::next_permutation)",
                             "Orderings/10/10/1", "Orderings/Reference/10/10/1")
        lines += figures.row("Selections: every arrangement of 5 out of 10, 10 times (reference: "
                             "each subset by the hand loop, its orderings by std::next_permutation)",
                             "Arrangements/10/5/10", "Arrangements/Reference/10/5/10")
        lines += figures.row("MultisetPermutations of 1 1 2 2 3 3 4 4 5 5, 10 times (reference: "
                             "std::next_permutation over the same sorted vector)",
                             "Multiset/5/2/10", "Multiset/Reference/5/2/10")
        kinds = sorted((name for name in figures.named(r"Kind/") if figures.ips[name] > 0),
                       key=lambda name: int(re.match(r"Kind/kind:(\d+)", name).group(1)))
        if kinds:
            lines += ["", f"| Selections, each kind read at run time, {compiler} | ns per selection |",
                      "| --- | --- |"]
            for name in kinds:
                kind = name[len("Kind/"):].replace("/", ", ")
                lines.append(f"| {kind} | {1e9 / figures.ips[name]:.1f} |")
    return lines


def size(count):
    """1048576 -> "1 MB", 102400 -> "100 KB"."""
    value, unit = (count / 1048576, "MB") if count >= 1048576 else (count / 1024, "KB")
    return f"{value:g} {unit}"


def paste_table(path):
    """The pastes: the mean time of three, and the memory before the first,
    at the peak during them, and after them."""
    lines = [
        "| paste into the summary area (Release, offscreen) | time | memory: before / peak / after |",
        "| --- | --- | --- |",
    ]
    for row in benchmark_rows(path):
        name = re.sub(r"/iterations:.*$", "", row["name"])
        if not re.match(r"(Paste|Layout|Click)/", name):
            continue
        last = name.split("/")[-1]
        count = int(last) if last.isdigit() else 0
        if name.startswith("Paste/OneLine/StockWrap/"):
            what = f"one line of {size(count)}, plain text area wrapping at word boundaries"
        elif name.startswith("Paste/OneLine/StockAnywhere/"):
            what = f"one line of {size(count)}, plain text area wrapping anywhere"
        elif name.startswith("Paste/OneLine/"):
            what = f"one line of {size(count)}"
        elif name.startswith("Paste/ManyLines/"):
            what = f"{size(count)} of summary lines"
        elif name.startswith("Layout/"):
            what = f"Qt's bare text layout of one line of {size(count)} (no window)"
        else:
            what = "a click on a 5 MB line"
        memory = [float(row[key]) for key in ("start_MB", "peak_MB", "rss_MB")]
        lines.append(f"| {what} | {float(row['real_time']):.0f} ms | "
                     + " / ".join(f"{value:.0f}" for value in memory) + " MB |")
    return lines


def x_paste_table(path):
    """The real program under Xvfb: one row per run of paste_x_bench.sh."""
    lines = [
        "| one line pasted into the summary, the real program under Xvfb (Release) | paste, "
        "processor time | each key after it: mean / worst | peak memory |",
        "| --- | --- | --- | --- |",
    ]
    with open(path, newline="") as text:
        rows = list(csv.reader(text))[1:]
    for run, row in enumerate(rows, start=1):
        cut = "cut to the bound" if row[5] == "yes" else "whole"
        lines.append(f"| run {run}: {int(row[0]) / 1048576:.1f} MB, {cut} | {float(row[1]):.2f} s | "
                     f"{float(row[2]):.2f} s / {float(row[3]):.2f} s | {int(float(row[4]))} MB |")
    return lines


def write_between_markers(path, table):
    with open(path) as text:
        document = text.read()
    begin, end = document.find(BEGIN), document.find(END)
    if begin < 0 or end < begin:
        sys.exit(f"{path} has no {BEGIN} ... {END} markers")
    document = document[: begin + len(BEGIN)] + "\n" + table + "\n" + document[end:]
    with open(path, "w") as text:
        text.write(document)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--engines", required=True)
    parser.add_argument("--start", required=True)
    parser.add_argument("--paste", required=True)
    parser.add_argument("--x-paste", required=True)
    parser.add_argument("--selection", action="append", default=[], metavar="COMPILER=CSV",
                        help="the selection benchmark's figures built by one compiler")
    parser.add_argument("--primes-partitions", action="append", default=[],
                        metavar="COMPILER=CSV",
                        help="bench/primes_partitions_bench's figures by one compiler")
    parser.add_argument("--cores", type=int, default=os.cpu_count())
    parser.add_argument("--into", help="the document whose bench markers receive the tables")
    arguments = parser.parse_args()
    figures = Figures([arguments.engines, arguments.start])
    lines = engine_tables(figures, arguments.cores) + selection_tables(arguments.selection)
    for entry in arguments.primes_partitions:
        compiler, path = entry.split("=", 1)
        lines += [""] + primes_partitions_table(Figures([path]), compiler)
    lines += [""] + paste_table(arguments.paste) + [""] + x_paste_table(arguments.x_paste)
    table = "\n".join(lines)
    print(table)
    if arguments.into:
        write_between_markers(arguments.into, table)


if __name__ == "__main__":
    main()
