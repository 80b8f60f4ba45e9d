#!/usr/bin/env bash
# Builds the benchmarks in Release (build/bench), runs them, prints the tables
# of figures (tools/bench_tables.py) and writes them into docs/performance.md
# between the "bench" markers. Each time is the median of nine repetitions; a
# ratio compares two benchmarks of the same run, by their medians and by their
# fastest repetitions. Needs the packages of ./test (run ./test once first on a
# fresh machine).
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
# The selection ranges beside hand-written loops, and the prime and partition
# interfaces beside their references, built by each compiler.
cmake --build build/bench --target selection_bench primes_partitions_bench
build/bench/bench/selection_bench "${common[@]}" --benchmark_out="$out/selection-g++.csv"
build/bench/bench/primes_partitions_bench "${common[@]}" --benchmark_out="$out/primes_partitions-g++.csv"
cmake --preset bench -B build/bench-clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build build/bench-clang --target selection_bench primes_partitions_bench
build/bench-clang/bench/selection_bench "${common[@]}" --benchmark_out="$out/selection-clang++.csv"
build/bench-clang/bench/primes_partitions_bench "${common[@]}" --benchmark_out="$out/primes_partitions-clang++.csv"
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

# The tables, printed and written into docs/performance.md between its
# "bench" markers.
python3 tools/bench_tables.py --engines "$out/engines.csv" --start "$out/start.csv" \
    --paste "$out/paste.csv" --x-paste "$out/paste_x.csv" --cores "$(nproc --all)" \
    --selection g++="$out/selection-g++.csv" --selection clang++="$out/selection-clang++.csv" \
    --primes-partitions "g++=$out/primes_partitions-g++.csv" \
    --primes-partitions "clang++=$out/primes_partitions-clang++.csv" \
    --into docs/performance.md
