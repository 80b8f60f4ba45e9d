#!/usr/bin/env bash
# Builds the benchmarks in Release (build/bench), runs them, prints the table of
# figures and writes it into README.md between the "bench" markers. Each time is
# the median of nine repetitions; a ratio compares two benchmarks of the same
# run, by their medians and by their fastest repetitions. Needs the packages of
# ./test (run ./test once first on a fresh machine).
set -euo pipefail
source "$(dirname "$0")/common.sh"
cd "$quenvara_root"

cmake --preset bench >/dev/null
cmake --build --preset bench

out=build/bench/results
mkdir -p "$out"
# Repetitions are interleaved at random, so that a benchmark and its reference
# see the same moments of a shared, noisy machine.
common=(--benchmark_repetitions=9 --benchmark_enable_random_interleaving=true
        --benchmark_report_aggregates_only=true
        --benchmark_out_format=csv)
build/bench/bench/engines_bench "${common[@]}" --benchmark_out="$out/engines.csv" "$@"
# The prime and partition interfaces beside their references, by g++ (the
# bench preset) and by clang++ (the engines alone, build/bench-clang).
build/bench/bench/primes_partitions_bench "${common[@]}" --benchmark_out="$out/primes_partitions-g++.csv" "$@"
cmake -S . -B build/bench-clang -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=clang++ \
      -DQUENVARA_BUILD_APP=OFF -DQUENVARA_BUILD_TESTS=OFF -DQUENVARA_BUILD_BENCH=ON >/dev/null
cmake --build build/bench-clang --target primes_partitions_bench
build/bench-clang/bench/primes_partitions_bench "${common[@]}" --benchmark_out="$out/primes_partitions-clang++.csv" "$@"
# The first launch runs once; the others repeat.
build/bench/bench/start_bench --benchmark_out_format=csv --benchmark_out="$out/start.csv"
# Long pastes, each case three times in a row, with its own memory figures.
build/bench/bench/paste_bench --benchmark_out_format=csv --benchmark_out="$out/paste.csv"
# The same 5 MB paste into the real program under Xvfb, three runs.
cmake --preset release >/dev/null
cmake --build --preset release
rm -f "$out/paste_x.csv"
for _ in 1 2 3; do
    bench/paste_x_bench.sh build/release/app/quenvara 5242880 5 "$out/paste_x.csv" >/dev/null
done

table=$(cat "$out/engines.csv" "$out/start.csv" | awk -F, -v cores="$(nproc --all)" '
    # name -> median real time (ms), fastest repetition (ms), items per second
    /^"/ {
        name = $1; gsub(/"/, "", name)
        if (name ~ /_min$/) { sub(/_min$/, "", name); fast[name] = $3; next }
        if (name ~ /_median$/) { sub(/_median$/, "", name) }
        else if (name ~ /_(mean|stddev|cv)$/) next
        ms[name] = $3; ips[name] = $7; order[++n] = name
    }
    function row(label, a, b) {
        if (!(a in ms)) return
        if (b in ms) {
            best = (a in fast && b in fast && fast[b] > 0) ? sprintf("%.2f", fast[a] / fast[b]) : ""
            printf "| %s | %.2f ms | %.2f ms | %.2f | %s |\n", label, ms[a], ms[b], ms[a] / ms[b], best
        } else printf "| %s | %.2f ms | | | |\n", label, ms[a]
    }
    END {
        printf "Measured on a machine of %d cores (%s), medians of nine interleaved repetitions; ratio = Quenvara / reference, of the medians and of the fastest repetitions.\n\n", cores, strftime("%Y-%m-%d")
        print "| measurement | Quenvara | reference | ratio | ratio, fastest |"
        print "| --- | --- | --- | --- | --- |"
        row("Question 2 road (reference: plain search, 64-bit division, std::to_string keys)", "Question2Road", "Question2Road/Reference")
        row("Advance through the 9! orderings (reference: std::next_permutation)", "Orderings", "Orderings/Reference")
        row("Prime table construction (reference: plain sieve to 1,000,003)", "PrimeTable", "PrimeTable/Reference")
        for (i = 1; i <= n; ++i) if (order[i] ~ /^Partitions\/n:/) {
            m = order[i]; sub(/^Partitions\//, "", m)
            row("Partitioner.Generate(" substr(m, 3) ", 0) (reference: recursive generator)", order[i], "Partitions/Reference/" m)
        }
        worst = ""; for (i = 1; i <= n; ++i) if (order[i] ~ /^Listing\// && (worst == "" || ms[order[i]] > ms[worst])) worst = order[i]
        if (worst != "") { w = worst; sub(/^Listing\//, "", w); gsub(/\+/, ",", w); w = "[" w "]"; row("Slowest detail listing, " w " (all orderings)", worst, "") }
        row("Start: first launch to first paint (engines, QApplication, window)", "Start/FirstLaunchToFirstPaint/iterations:1/manual_time", "")
        row("Start: engines alone", "Start/Engines", "")
        row("Start: window to first paint, Qt warm", "Start/WindowToFirstPaint/manual_time", "")
        print ""
        print "| Advance, other kinds | ns per selection |"
        print "| --- | --- |"
        for (i = 1; i <= n; ++i) if (order[i] ~ /^SelectionKind\//) {
            k = order[i]; sub(/^SelectionKind\//, "", k); gsub(/\//, ", ", k)
            if (ips[order[i]] > 0) printf "| %s | %.1f |\n", k, 1e9 / ips[order[i]]
        }
    }')

# The prime and partition interfaces, one table per compiler; times in ms
# whatever unit a benchmark reports in.
for compiler in g++ clang++; do
    table+=$'\n\n'$(awk -F, -v compiler="$compiler" '
    /^"/ {
        name = $1; gsub(/"/, "", name); sub(/\/iterations:[0-9]+/, "", name)
        scale = ($5 == "ns") ? 1e-6 : ($5 == "us") ? 1e-3 : ($5 == "s") ? 1e3 : 1
        if (name ~ /_min$/) { sub(/_min$/, "", name); fast[name] = $3 * scale; next }
        if (name ~ /_median$/) sub(/_median$/, "", name)
        else if (name ~ /_(mean|stddev|cv)$/) next
        if ($3 != "") ms[name] = $3 * scale
    }
    function row(label, a, b) {
        if (!(a in ms)) return
        if (b in ms) {
            best = (a in fast && b in fast && fast[b] > 0) ? sprintf("%.2f", fast[a] / fast[b]) : ""
            printf "| %s | %.3f ms | %.3f ms | %.2f | %s |\n", label, ms[a], ms[b], ms[a] / ms[b], best
        } else printf "| %s | %.3f ms | (skipped) | | |\n", label, ms[a]
    }
    END {
        printf "| %s: prime and partition interfaces | Quenvara | reference | ratio | ratio, fastest |\n", compiler
        print "| --- | --- | --- | --- | --- |"
        row("PartitionsAtMost(90, 5) (reference: recursive generator)", "PartitionRange/n:90/k:5", "PartitionRange/Reference/n:90/k:5")
        row("Partitions(60) (reference: recursive generator)", "PartitionRange/n:60/k:0", "PartitionRange/Reference/n:60/k:0")
        row("before: a loop over Partitions(90, k), k = 1..5 (reference: recursive generator)", "Before/PartitionsAtMost/n:90/k:5", "PartitionRange/Reference/n:90/k:5")
        row("CountPrimes(0, 10^9) (reference: primesieve, one thread)", "CountPrimes/low_1e6:0/length_1e6:1000", "CountPrimes/Reference/low_1e6:0/length_1e6:1000")
        row("CountPrimes(10^12, 10^12 + 10^9) (reference: primesieve, one thread)", "CountPrimes/low_1e6:1000000/length_1e6:1000", "CountPrimes/Reference/low_1e6:1000000/length_1e6:1000")
        row("before: the primes below 10^8 by NextPrime (reference: the Primes range)", "Before/Primes/below:1e8", "Primes/below:1e8")
        row("IsPrime, 10^5 random odd 64-bit numbers (reference: 12-base Miller-Rabin)", "IsPrime/primes_below_2to64:0", "IsPrime/Reference/primes_below_2to64:0")
        row("IsPrime, the 1,000 largest 64-bit primes (reference: 12-base Miller-Rabin)", "IsPrime/primes_below_2to64:1", "IsPrime/Reference/primes_below_2to64:1")
        row("before: TPrimes::IsPrime(9223372036854775783) (reference: quenvara::IsPrime)", "Before/IsPrime/n:9223372036854775783", "IsPrime/n:9223372036854775783")
        if ("IsPrime/primes_below_2to64:0" in ms) printf "\nIsPrime: %.2f microseconds a number over 10^5 random odd 64-bit numbers.\n", ms["IsPrime/primes_below_2to64:0"] / 100
    }' "$out/primes_partitions-$compiler.csv")
done

# The pastes: mean time of the three, and the process's memory before the
# first, at its peak during them, and after them.
pastes=$(awk -F, '
    function size(bytes) { return bytes >= 1048576 ? (bytes / 1048576) " MB" : (bytes / 1024) " KB" }
    /^"(Paste|Layout|Click)\// {
        name = $1; gsub(/"/, "", name); sub(/\/iterations:.*$/, "", name)
        n = split(name, part, "/"); bytes = part[n]
        if (name ~ /^Paste\/OneLine\/StockWrap\//) what = "one line of " size(bytes) ", plain text area wrapping at word boundaries"
        else if (name ~ /^Paste\/OneLine\/StockAnywhere\//) what = "one line of " size(bytes) ", plain text area wrapping anywhere"
        else if (name ~ /^Paste\/OneLine\//) what = "one line of " size(bytes)
        else if (name ~ /^Paste\/ManyLines\//) what = size(bytes) " of summary lines"
        else if (name ~ /^Layout\//) what = "Qt'"'"'s bare text layout of one line of " size(bytes) " (no window)"
        else what = "a click on a 5 MB line"
        printf "| %s | %.0f ms | %.0f / %.0f / %.0f MB |\n", what, $3, $13, $11, $12
    }' "$out/paste.csv")
table+=$'\n\n| paste into the summary area (Release, offscreen) | time | memory: before / peak / after |\n| --- | --- | --- |\n'"$pastes"
xpastes=$(awk -F, 'NR > 1 { printf "| run %d: %.1f MB, %s | %.2f s | %.2f s / %.2f s | %d MB |\n", NR - 1, $1 / 1048576, ($6 == "yes") ? "cut to the bound" : "whole", $2, $3, $4, $5 }' "$out/paste_x.csv")
table+=$'\n\n| one line pasted into the summary, the real program under Xvfb (Release) | paste, processor time | each key after it: mean / worst | peak memory |\n| --- | --- | --- | --- |\n'"$xpastes"

printf '%s\n' "$table"
grep -q '<!-- bench:begin -->' README.md || exit 0
awk -v table="$table" '
    /<!-- bench:begin -->/ { print; print table; skip = 1; next }
    /<!-- bench:end -->/ { skip = 0 }
    !skip { print }' README.md > README.md.bench && mv README.md.bench README.md
