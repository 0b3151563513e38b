#!/usr/bin/env python3
"""Table of the toolkit pairs from a Google Benchmark JSON run.

    build/bench/varn_bench --benchmark_filter='/(ours|opencv)' \
        --benchmark_format=json --benchmark_repetitions=3 > run.json
    bench/speed_table.py run.json

Each row: operation, size, thread count, our time, the peer and its time, and
the ratio ours / peer (at or below 1.0 is the goal where the peer computes the
same; a floor peer computes something else and only bounds the work).
With repetitions, the minimum of each benchmark is used.
"""
import json
import sys
from collections import defaultdict


def main(path):
    with open(path) as f:
        run = json.load(f)
    times = defaultdict(lambda: float("inf"))
    for b in run["benchmarks"]:
        if b.get("run_type") == "aggregate":
            continue
        parts = [p for p in b["run_name"].split("/") if p != "real_time"]
        if len(parts) != 4 or not parts[3].startswith("threads:"):
            continue
        op, side, size, threads = parts[0], parts[1], parts[2], parts[3][len("threads:"):]
        ms = b["real_time"] * {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b["time_unit"]]
        key = (op, size, int(threads), side)
        times[key] = min(times[key], ms)
    rows = defaultdict(dict)
    for (op, size, threads, side), ms in times.items():
        rows[(op, size, threads)][side] = ms
    print("| operation | size | threads | ours (ms) | peer | peer (ms) | ratio |")
    print("|---|---|---|---|---|---|---|")
    for (op, size, threads) in sorted(rows, key=lambda k: (k[0], -int(k[1].split("x")[0]), -k[2])):
        sides = rows[(op, size, threads)]
        ours = sides.get("ours")
        peers = sorted(s for s in sides if s != "ours") or [None]
        for peer in peers:
            peer_ms = sides.get(peer) if peer else None
            ratio = "%.2f" % (ours / peer_ms) if ours and peer_ms else "-"
            print("| %s | %s | %d | %s | %s | %s | %s |" % (
                op, size, threads, "%.1f" % ours if ours else "-", peer or "-",
                "%.1f" % peer_ms if peer_ms else "-", ratio))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "/dev/stdin")
