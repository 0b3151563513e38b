#!/usr/bin/env python3
"""Table of the per-style benchmarks, each style beside its nearest peer.

    bench/style_table.py --run build                      # every style, here and now
    bench/style_table.py --run build --styles Comic,Snow --json styles.json --peers build
    bench/style_table.py styles.json [more.json ...] [--peers build]

--run times the styles with build/bench/varn_bench in two processes: one on
every core (VARN_THREADS, LP_NUM_THREADS and OMP_NUM_THREADS unset) and one on
one thread (VARN_THREADS=1, LP_NUM_THREADS=1 for the software OpenGL
renderer, OMP_NUM_THREADS=1; the benchmark sets cv::setNumThreads and the row
engine to the row's count). --json keeps what it measured; JSON files written
by hand with --benchmark_format=json serve as well, several merged into one
table.

Each row: product, style, the thread counts of our rows, the preview
(1425 x 1068) and full-size (4000 x 3000) render in ms on every core and on one
thread, the nearest peer, the peer's thread counts and full-size time as a
whole process (read, filter, write) on every core and on one, and the ratios
peer / ours at full size (3 or more is the goal). Behind each time, in
brackets: the cores the run really used (CPU time / wall time); styles that
split their work into halves on threads of their own, and the software
renderer, can use more than the row's count.
The peers are G'MIC, ImageMagick and OpenCV's photo filters (the program
build/bench/varn_bench_opencv_peer), from Debian's packages gmic, imagemagick
and libopencv-contrib-dev (bench/setup-peers installs them). G'MIC and
ImageMagick run on OMP_NUM_THREADS and MAGICK_THREAD_LIMIT threads, OpenCV's
peer on cv::setNumThreads; all on the same photograph at the same size, the
median of three runs. Our figures are the minimum over repetitions, or the
median aggregate where the JSON holds aggregates only. Columns with no figure
at all, and styles with none, are left out and named below the table.
"""
import argparse
import json
import os
import re
import resource
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
from collections import defaultdict

PRODUCTS = [
    ("Rinsewell", ["Watercolor", "TwoTone"]),
    ("Zingline", ["Vectorize", "Cartoon", "VevUror", "GreyStepped"]),
    ("Slatewise", ["ChalkboardEffect"]),
    ("Stormtone", ["BlackWhite", "StormtoneBlackWhite", "StormtoneInfrared"]),
    ("Grimewell", ["PopArtGrunge", "Bleach", "Grunge", "GrungeDistressed", "GrungeGritty", "GrungeWorn",
                   "GrungeWornPop"]),
    ("Blokkia", ["PhotoGrid", "OkkiaShapes", "Blokkert", "Blokkia_Plane", "Okkerlapping"]),
    ("Carvo Prent", ["GraphicNovel", "PaletteColors"]),
    ("Glowchrome", ["NIR", "Infrared"]),
    ("Sumiko", ["AbstractWaterColor", "StylizedWatercolor"]),
    ("Oil", ["PhotoPictoraOil", "TexturedOil"]),
    ("Sketch", ["PictraSketch"]),
    ("Benzik", ["Comic", "Halftone", "NoirComics", "PopComics", "PulpComics"]),
    ("Likenista", ["OilRealism", "ColorfulPortrait"]),
    ("Drizzlon", ["RainScreen", "DreamRain", "VintageRain"]),
    ("Softheart", ["CM_BLUR_OVERLAY", "CM_UM_BLUR_OVERLAY", "Color_Filter", "Color_Glow", "Hard_Glow", "Hard_Light",
                   "HDR_Tint", "Shadow_Medium_Hardlight", "Shadow_Medium_SoftLight", "Soft_Glow", "Soft_Vibrancy"]),
    ("Toneforge", ["SingleHDR", "ContrastedLight", "HDRBlackWhite", "ShadowsAndHighlights", "ContrastedHDR"]),
    ("Flurrion", ["Snow"]),
    ("Yesterview", ["Vintage", "Antique", "Faded"]),
]

# Peer commands: {i} the input, {o} the output, {t} the thread count. A G'MIC
# command that takes arguments gets "," (its defaults), or it would read "-o" as one.
PEERS = {
    "G'MIC cartoon": ["gmic", "{i}", "cartoon", ",", "-o", "{o}"],
    "G'MIC pencilbw": ["gmic", "{i}", "pencilbw", ",", "-o", "{o}"],
    "G'MIC cubism": ["gmic", "{i}", "cubism", ",", "-o", "{o}"],
    "G'MIC halftone": ["gmic", "{i}", "halftone", ",", "-o", "{o}"],
    "G'MIC old_photo": ["gmic", "{i}", "old_photo", "-o", "{o}"],
    "G'MIC glow": ["gmic", "{i}", "glow", ",", "-o", "{o}"],
    "G'MIC map_tones": ["gmic", "{i}", "map_tones", ",", "-o", "{o}"],
    "OpenCV stylization": ["{peer}", "stylization", "{i}", "{o}", "{t}"],
    "OpenCV pencilSketch": ["{peer}", "pencilSketch", "{i}", "{o}", "{t}"],
    "OpenCV detailEnhance": ["{peer}", "detailEnhance", "{i}", "{o}", "{t}"],
    "OpenCV oilPainting": ["{peer}", "oilPainting", "{i}", "{o}", "{t}"],
    "ImageMagick -paint": ["convert", "{i}", "-paint", "4", "{o}"],
    "ImageMagick -sketch": ["convert", "{i}", "-sketch", "0x20+120", "{o}"],
    "ImageMagick -sepia-tone": ["convert", "{i}", "-sepia-tone", "80%", "{o}"],
}

NEAREST = {
    "Watercolor": "OpenCV stylization", "TwoTone": "OpenCV stylization",
    "Vectorize": "G'MIC cartoon", "Cartoon": "G'MIC cartoon", "VevUror": "G'MIC cartoon",
    "GreyStepped": "G'MIC cartoon",
    "ChalkboardEffect": "OpenCV pencilSketch",
    "PhotoGrid": "G'MIC cubism", "OkkiaShapes": "G'MIC cubism", "Blokkert": "G'MIC cubism",
    "Blokkia_Plane": "G'MIC cubism", "Okkerlapping": "G'MIC cubism",
    "AbstractWaterColor": "OpenCV stylization", "StylizedWatercolor": "OpenCV stylization",
    "PhotoPictoraOil": "OpenCV oilPainting", "TexturedOil": "OpenCV oilPainting",
    "PictraSketch": "OpenCV pencilSketch",
    "Comic": "G'MIC cartoon", "Halftone": "G'MIC halftone", "NoirComics": "G'MIC cartoon",
    "PopComics": "G'MIC halftone", "PulpComics": "G'MIC cartoon",
    "OilRealism": "ImageMagick -paint", "ColorfulPortrait": "ImageMagick -paint",
    "VintageRain": "ImageMagick -sepia-tone",
    "SingleHDR": "OpenCV detailEnhance", "ContrastedLight": "G'MIC map_tones", "HDRBlackWhite": "G'MIC map_tones",
    "ShadowsAndHighlights": "G'MIC map_tones", "ContrastedHDR": "OpenCV detailEnhance",
    "Vintage": "G'MIC old_photo", "Antique": "ImageMagick -sepia-tone", "Faded": "G'MIC old_photo",
}
NEAREST.update({s: "G'MIC glow" for s in dict(PRODUCTS)["Softheart"]})

SIZES = {"preview": (1425, 1068), "full": (4000, 3000)}
UNIT_MS = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}
# ImageMagick's own program: another "convert" may stand first on PATH.
IMAGEMAGICK = "/usr/bin/convert"
# The environment of the one-thread process, and what the every-core one leaves unset.
ONE_THREAD_ENV = {"VARN_THREADS": "1", "LP_NUM_THREADS": "1", "OMP_NUM_THREADS": "1"}
LABEL = re.compile(r"OpenCV (\d+), row engine (\d+)")
RENDERER = re.compile(r"software renderer ([^;,)]+)")


def run_benchmarks(build, styles, repetitions):
    """Google Benchmark's JSON of the styles' runs, every core and one thread
    each in a process of its own; each benchmark records the environment it ran in."""
    program = os.path.join(build, "bench", "varn_bench")
    if not os.path.exists(program):
        sys.exit("no %s: build the benchmarks first" % program)
    names = "(%s)" % "|".join(re.escape(s) for s in styles) if styles else "[^/]+"
    merged = {"benchmarks": []}
    for threads, pattern in (("all", "threads:([2-9]|[1-9][0-9]+)/"), ("1", "threads:1/")):
        env = {k: v for k, v in os.environ.items() if k not in ONE_THREAD_ENV}
        if threads == "1":
            env.update(ONE_THREAD_ENV)
        argv = [program, "--benchmark_filter=^Style/%s/w:[0-9]+/h:[0-9]+/%s" % (names, pattern),
                "--benchmark_format=json", "--benchmark_repetitions=%d" % repetitions]
        print("running %s (%s)" % (" ".join(argv[1:]), ", ".join("%s=%s" % (k, env.get(k, "unset"))
                                                                   for k in ONE_THREAD_ENV)), file=sys.stderr)
        out = subprocess.run(argv, env=env, check=True, stdout=subprocess.PIPE).stdout
        run = json.loads(out)
        stated = {k: env.get(k) for k in ONE_THREAD_ENV}
        for b in run["benchmarks"]:
            b["environment"] = stated
        merged["benchmarks"] += run["benchmarks"]
        merged.setdefault("context", run.get("context", {}))
    return merged


def our_times(runs):
    """{(style, size name, threads): ms}, the cores each used (CPU time / wall
    time), and {(style, threads): (OpenCV threads, row engine threads, software
    renderer threads)} as the runs stated them"""
    plain = defaultdict(lambda: float("inf"))
    median = {}
    cores = {}
    stated = {}
    for run in runs:
        for b in run["benchmarks"]:
            fields = b.get("run_name", b["name"]).split("/")
            if len(fields) < 5 or fields[0] != "Style":
                continue
            args = dict(f.split(":", 1) for f in fields[2:] if ":" in f)
            size = next((n for n, wh in SIZES.items() if wh == (int(args["w"]), int(args["h"]))), None)
            if size is None:
                continue
            key = (fields[1], size, int(args["threads"]))
            ms = b["real_time"] * UNIT_MS[b["time_unit"]]
            if b.get("run_type") == "aggregate":
                if b.get("aggregate_name") == "median":
                    median[key] = ms
                    cores[key] = b.get("cores", 0.0)
            elif ms < plain[key]:
                plain[key] = ms
                cores[key] = b.get("cores", 0.0)
            label = LABEL.search(b.get("label", ""))
            named = RENDERER.search(b.get("label", ""))
            env = b.get("environment")
            if named:
                renderer = "all" if named.group(1) == "every core" else named.group(1)
            else:
                renderer = "?" if env is None else (env.get("LP_NUM_THREADS") or "all")
            stated[(fields[1], key[2])] = (label.group(1), label.group(2), renderer) if label else ("?", "?", renderer)
    return {**median, **dict(plain)}, cores, stated


def peer_times(build, needed, thread_counts):
    """{(peer, size name, threads): (median ms of three whole-process runs, cores used)}"""
    peer_program = os.path.join(build, "bench", "varn_bench_opencv_peer")
    photo = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "data", "photos", "astronaut.png")
    times = {}
    missing = set()
    with tempfile.TemporaryDirectory() as folder:
        w, h = SIZES["full"]
        frame = os.path.join(folder, "frame.png")
        subprocess.run([IMAGEMAGICK, photo, "-filter", "Catrom", "-resize", "%dx%d!" % (w, h), frame], check=True)
        for peer in sorted(needed):
            command = [IMAGEMAGICK if a == "convert" else a for a in PEERS[peer]]
            program = peer_program if command[0] == "{peer}" else shutil.which(command[0])
            if program is None or not os.path.exists(program):
                missing.add(peer)
                continue
            for threads in thread_counts:
                out = os.path.join(folder, "out.png")
                argv = [a.format(i=frame, o=out, t=threads, peer=peer_program) for a in command]
                env = dict(os.environ, OMP_NUM_THREADS=str(threads), MAGICK_THREAD_LIMIT=str(threads))
                runs = []
                for _ in range(3):
                    before = resource.getrusage(resource.RUSAGE_CHILDREN)
                    start = time.perf_counter()
                    subprocess.run(argv, env=env, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                    wall = time.perf_counter() - start
                    after = resource.getrusage(resource.RUSAGE_CHILDREN)
                    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
                    runs.append((1000.0 * wall, cpu / wall))
                ms = statistics.median(r[0] for r in runs)
                times[(peer, "full", threads)] = (ms, next(c for m, c in runs if m == ms))
    return times, missing


def cell(ms, used=None):
    if ms is None:
        return "-"
    text = "%.0f" % ms if ms >= 100 else "%.1f" % ms
    return text + (" (%.1f)" % used if used else "")


def peer_threads(peer, counts):
    how = "setNumThreads" if peer.startswith("OpenCV") else "OMP/MAGICK"
    return "%s %s" % (how, " · ".join(str(t) for t in counts))


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("json", nargs="*", help="Google Benchmark JSON of the Style/ benchmarks")
    parser.add_argument("--run", metavar="BUILD", help="time the styles with BUILD/bench/varn_bench")
    parser.add_argument("--styles", help="with --run: the styles, comma-separated (default: every one)")
    parser.add_argument("--repetitions", type=int, default=1, help="with --run: repetitions of each benchmark")
    parser.add_argument("--json-out", "--json", dest="json_out", help="with --run: where to keep the measured JSON")
    parser.add_argument("--peers", metavar="BUILD", help="also time the peers (BUILD holds the OpenCV peer)")
    options = parser.parse_args(argv)
    if not options.json and not options.run:
        parser.print_help()
        return 2

    runs = [json.load(open(path)) for path in options.json]
    if options.run:
        styles = [s for s in (options.styles or "").split(",") if s]
        known = {s for _, group in PRODUCTS for s in group}
        unknown = [s for s in styles if s not in known]
        if unknown:
            sys.exit("unknown styles: %s" % ", ".join(unknown))
        measured = run_benchmarks(options.run, styles, options.repetitions)
        if options.json_out:
            with open(options.json_out, "w") as f:
                json.dump(measured, f, indent=1)
        runs.append(measured)
    ours, cores, stated = our_times(runs)

    # The every-core count is the largest one above 1; runs of one thread alone leave it out.
    many = max((t for (_, _, t) in ours if t > 1), default=None)
    counts = [t for t in (many, 1) if t is not None and any(k[2] == t for k in ours)]
    peers, missing = {}, set()
    if options.peers:
        needed = {NEAREST[s] for (s, _, _) in ours if s in NEAREST}
        peers, missing = peer_times(options.peers, needed, counts)

    columns = [("product", lambda r: r["product"]), ("style", lambda r: r["style"]),
               ("threads: OpenCV / row engine / GL renderer", lambda r: r["threads"])]
    for size in ("preview", "full"):
        for t in counts:
            columns.append(("%s ms (%d)" % (size, t),
                            lambda r, size=size, t=t: cell(ours.get((r["style"], size, t)), cores.get((r["style"], size, t)))))
    columns.append(("nearest peer", lambda r: r["peer"] or "-"))
    if peers:
        columns.append(("peer threads", lambda r: peer_threads(r["peer"], counts) if r["peer"] in {p for p, _, _ in peers} else "-"))
        for t in counts:
            columns.append(("peer full ms (%d)" % t,
                            lambda r, t=t: cell(*peers[(r["peer"], "full", t)]) if (r["peer"], "full", t) in peers else "-"))
        for t in counts:
            def ratio(r, t=t):
                peer_ms = peers.get((r["peer"], "full", t), (None,))[0]
                full = ours.get((r["style"], "full", t))
                return "%.1fx" % (peer_ms / full) if peer_ms and full else "-"
            columns.append(("peer / ours (%d)" % t, ratio))

    rows, left_out = [], []
    for product, styles in PRODUCTS:
        for style in styles:
            if not any((style, size, t) in ours for size in SIZES for t in counts):
                left_out.append(style)
                continue
            threads = " · ".join("/".join(stated[(style, t)]) for t in counts if (style, t) in stated)
            rows.append({"product": product, "style": style, "threads": threads, "peer": NEAREST.get(style)})

    cells = [[text(r) for _, text in columns] for r in rows]
    # Columns without a single figure say nothing: leave them out and say so.
    empty = [i for i, (name, _) in enumerate(columns) if i > 2 and rows and all(c[i] == "-" for c in cells)]
    keep = [i for i in range(len(columns)) if i not in empty]

    print("Threads per row, every core first: OpenCV and the row engine as the benchmark set them, the software "
          "OpenGL renderer's LP_NUM_THREADS (\"all\": every core; \"?\": not recorded). Peers: G'MIC and ImageMagick "
          "on OMP_NUM_THREADS and MAGICK_THREAD_LIMIT, OpenCV on cv::setNumThreads. In brackets: cores really used "
          "(CPU / wall).")
    print()
    print("| " + " | ".join(columns[i][0] for i in keep) + " |")
    print("|" + "---|" * len(keep))
    for c in cells:
        print("| " + " | ".join(c[i] for i in keep) + " |")
    print()
    for t in counts:
        previews = [ours[(r["style"], "preview", t)] for r in rows if (r["style"], "preview", t) in ours]
        if previews:
            print("Median preview on %d thread%s: %s ms over %d style%s; slowest %s ms."
                  % (t, "s" if t > 1 else "", cell(statistics.median(previews)), len(previews),
                     "s" if len(previews) > 1 else "", cell(max(previews))))
    if 1 not in counts:
        print("No one-thread runs in the input (bench/style_table.py --run measures them).")
    if many is None:
        print("No every-core runs in the input.")
    if empty:
        print("Left out, with no figure at all: %s." % ", ".join(columns[i][0] for i in empty))
    if missing:
        print("Peers not installed (bench/setup-peers): %s." % ", ".join(sorted(missing)))
    if left_out and rows:
        print("Styles not measured, left out: %d of %d%s." % (
            len(left_out), len(left_out) + len(rows), " (%s)" % ", ".join(left_out) if len(left_out) <= 10 else ""))
    if not rows:
        print("No Style/ benchmarks in the input.")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
