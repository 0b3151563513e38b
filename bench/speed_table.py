#!/usr/bin/env python3
"""Table of the toolkit pairs from a Google Benchmark JSON run.

    build/bench/varn_bench --benchmark_filter='/(ours|opencv)' \
        --benchmark_format=json --benchmark_repetitions=3 > run.json
    bench/speed_table.py [--median] [--cpu-at-one-thread] run.json

Each row: operation, size, thread count, our time, the peer and its time, and
the ratio ours / peer (at or below 1.0 is the goal where the peer computes the
same; a floor peer computes something else and only bounds the work).
With repetitions, the minimum of each benchmark is used (--median: the median
of the repetitions); a run written with --benchmark_report_aggregates_only
holds no single runs, and then the median of each benchmark is used.
--cpu-at-one-thread reads the one-thread rows from CPU time in place of wall
time: both sides then run on the benchmark's own thread, and on a loaded
machine its CPU time is the steadier figure. Rows on more threads always read
wall time (CPU time counts the benchmark's thread alone).
"""
import json
import statistics
import sys
from collections import defaultdict

UNITS = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}


def split_name(run_name):
    """(operation, side, size, threads) of "<op>/<side>/<W>x<H>/threads:<n>".

    The side is everything between the operation and the size, so a peer's
    recipe may itself contain "/"."""
    parts = [p for p in run_name.split("/") if p != "real_time"]
    if len(parts) < 4 or not parts[-1].startswith("threads:"):
        return None
    size = parts[-2]
    if "x" not in size or not all(s.isdigit() for s in size.split("x", 1)):
        return None
    return parts[0], "/".join(parts[1:-2]), size, int(parts[-1][len("threads:"):])


def times_of(benchmarks, median=False, cpu_at_one_thread=False):
    """Milliseconds per (operation, size, threads, side)."""
    singles = [b for b in benchmarks if b.get("run_type", "iteration") == "iteration"]
    medians = [b for b in benchmarks if b.get("run_type") == "aggregate" and b.get("aggregate_name") == "median"]
    reduce = statistics.median if median else min
    samples = defaultdict(list)
    for b in singles or medians:
        key = split_name(b.get("run_name", b["name"]))
        if key is None:
            continue
        op, side, size, threads = key
        clock = "cpu_time" if cpu_at_one_thread and threads == 1 else "real_time"
        samples[(op, size, threads, side)].append(b[clock] * UNITS[b["time_unit"]])
    return {slot: reduce(ms) if singles else ms[-1] for slot, ms in samples.items()}


def table(times):
    rows = defaultdict(dict)
    for (op, size, threads, side), ms in times.items():
        rows[(op, size, threads)][side] = ms
    lines = ["| operation | size | threads | ours (ms) | peer | peer (ms) | ratio |", "|---|---|---|---|---|---|---|"]
    for (op, size, threads) in sorted(rows, key=lambda k: (k[0], -int(k[1].split("x")[0]), -k[2])):
        sides = rows[(op, size, threads)]
        ours = sides.get("ours")
        peers = sorted(s for s in sides if s != "ours") or [None]
        for peer in peers:
            peer_ms = sides.get(peer) if peer else None
            ratio = "%.2f" % (ours / peer_ms) if ours and peer_ms else "-"
            lines.append("| %s | %s | %d | %s | %s | %s | %s |" % (
                op, size, threads, "%.1f" % ours if ours else "-", peer or "-",
                "%.1f" % peer_ms if peer_ms else "-", ratio))
    return lines


def main(args):
    options = {"--median": False, "--cpu-at-one-thread": False}
    paths = []
    for arg in args:
        if arg in options:
            options[arg] = True
        else:
            paths.append(arg)
    with open(paths[0] if paths else "/dev/stdin") as f:
        run = json.load(f)
    times = times_of(run["benchmarks"], median=options["--median"], cpu_at_one_thread=options["--cpu-at-one-thread"])
    print("\n".join(table(times)))


if __name__ == "__main__":
    main(sys.argv[1:])
