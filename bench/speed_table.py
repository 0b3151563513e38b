#!/usr/bin/env python3
"""Table of the toolkit pairs from a Google Benchmark JSON run.

    build/bench/varn_bench --benchmark_filter='/(ours|opencv)' \
        --benchmark_format=json --benchmark_repetitions=3 > run.json
    bench/speed_table.py run.json

Each row: operation, size, thread count, our time, the peer and its time, and
the ratio ours / peer (at or below 1.0 is the goal where the peer computes the
same; a floor peer computes something else and only bounds the work).
With repetitions, the minimum of each benchmark is used; a run written with
--benchmark_report_aggregates_only holds no single runs, and then the median
of each benchmark is used.
"""
import json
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


def times_of(benchmarks):
    """Milliseconds per (operation, size, threads, side)."""
    singles = [b for b in benchmarks if b.get("run_type", "iteration") == "iteration"]
    medians = [b for b in benchmarks if b.get("run_type") == "aggregate" and b.get("aggregate_name") == "median"]
    chosen, pick = (singles, min) if singles else (medians, lambda a, b: b)
    times = {}
    for b in chosen:
        key = split_name(b.get("run_name", b["name"]))
        if key is None:
            continue
        op, side, size, threads = key
        ms = b["real_time"] * UNITS[b["time_unit"]]
        slot = (op, size, threads, side)
        times[slot] = pick(times[slot], ms) if slot in times else ms
    return times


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


def main(path):
    with open(path) as f:
        run = json.load(f)
    print("\n".join(table(times_of(run["benchmarks"]))))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "/dev/stdin")
