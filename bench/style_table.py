#!/usr/bin/env python3
"""Table of the per-style benchmarks, each style beside its nearest peer.

    build/bench/varn_bench --benchmark_filter='^Style/' --benchmark_format=json > styles.json
    bench/style_table.py styles.json                 # our figures only
    bench/style_table.py styles.json --peers build   # and the peers, timed here

Each row: product, style, the preview (1425 x 1068) and full-size
(4000 x 3000) render in ms on every core and on one thread, the nearest peer,
its full-size time as a whole process (read, filter, write) on every core, and
the ratio peer / ours at full size on every core (3 or more is the goal).
Behind each of our times, in brackets: the cores the render really used.
The peers are G'MIC, ImageMagick and OpenCV's photo filters (the program
build/bench/varn_bench_opencv_peer), from Debian's packages gmic, imagemagick
and libopencv-contrib-dev (bench/setup-peers installs them). They run on the
same photograph at the same size; the median of three runs is used. Our
figures are the minimum over repetitions, or the median aggregate where the
JSON holds aggregates only.
"""
import json
import os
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


def our_times(path):
    """{(style, size name, threads): ms}, and the cores each used (CPU time / wall time)"""
    with open(path) as f:
        run = json.load(f)
    plain = defaultdict(lambda: float("inf"))
    median = {}
    cores = {}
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
    return {**median, **dict(plain)}, cores


def peer_times(build, needed, threads):
    """{(peer, size name): median ms of three whole-process runs}"""
    peer_program = os.path.join(build, "bench", "varn_bench_opencv_peer")
    photo = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "data", "photos", "astronaut.png")
    times = {}
    with tempfile.TemporaryDirectory() as folder:
        for size, (w, h) in SIZES.items():
            frame = os.path.join(folder, "frame-%s.png" % size)
            subprocess.run(["convert", photo, "-filter", "Catrom", "-resize", "%dx%d!" % (w, h), frame], check=True)
            for peer in sorted(needed):
                command = PEERS[peer]
                if shutil.which(command[0]) is None and command[0] != "{peer}":
                    continue
                if command[0] == "{peer}" and not os.path.exists(peer_program):
                    continue
                out = os.path.join(folder, "out.png")
                argv = [a.format(i=frame, o=out, t=threads, peer=peer_program) for a in command]
                runs = []
                for _ in range(3):
                    start = time.perf_counter()
                    subprocess.run(argv, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                    runs.append(1000.0 * (time.perf_counter() - start))
                times[(peer, size)] = statistics.median(runs)
    return times


def cell(ms, used=None):
    if ms is None:
        return "-"
    text = "%.0f" % ms if ms >= 100 else "%.1f" % ms
    return text + (" (%.1f)" % used if used else "")


def main(argv):
    if not argv:
        print(__doc__)
        return 2
    ours, cores = our_times(argv[0])
    all_threads = max((t for (_, _, t) in ours), default=1)
    peers = {}
    if "--peers" in argv:
        build = argv[argv.index("--peers") + 1]
        measured = {style for (style, _, _) in ours}
        peers = peer_times(build, {NEAREST[s] for s in measured if s in NEAREST}, all_threads)
    print("Ours: the row engine and OpenCV on 1 and on %d threads; two-half styles add their half workers and the "
          "software OpenGL renderer its own threads, so each cell also gives the cores really used (CPU / wall). "
          "Peers: whole process (read, filter, write) on %d threads (G'MIC and ImageMagick on their default, every "
          "core; OpenCV's by cv::setNumThreads)." % (all_threads, all_threads))
    print()
    print("| product | style | preview ms (%d) | preview ms (1) | full ms (%d) | full ms (1) | nearest peer "
          "| peer full ms | peer / ours |" % (all_threads, all_threads))
    print("|---|---|---|---|---|---|---|---|---|")
    previews = []
    for product, styles in PRODUCTS:
        for style in styles:
            get = lambda size, t: ours.get((style, size, t))
            used = lambda size, t: cores.get((style, size, t))
            full = get("full", all_threads)
            peer = NEAREST.get(style)
            peer_ms = peers.get((peer, "full")) if peer else None
            ratio = "%.1fx" % (peer_ms / full) if peer_ms and full else "-"
            if get("preview", all_threads) is not None:
                previews.append(get("preview", all_threads))
            print("| %s | %s | %s | %s | %s | %s | %s | %s | %s |" % (
                product, style, cell(get("preview", all_threads), used("preview", all_threads)),
                cell(get("preview", 1), used("preview", 1)), cell(full, used("full", all_threads)),
                cell(get("full", 1), used("full", 1)), peer or "-", cell(peer_ms), ratio))
    if previews:
        print()
        print("Median preview on %d threads: %s ms over %d styles; slowest %s ms."
              % (all_threads, cell(statistics.median(previews)), len(previews), cell(max(previews))))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
