#!/usr/bin/env bash
# bench/web_frame_bench.sh [BUILD_DIR]: frame time of the web build in
# headless Chromium against the native build, in the same run, on the same
# seeded world and camera path at draw distance 5000 (the frame probe,
# web/probe.cpp), each frame drawn to the end before the next, median and
# 95th percentile, each web line's runs taken in turn with native ones; the
# web's drawn the layer's way and the way it drew before, on three
# renderers, each beside frames that only clear the screen (what a frame
# costs the browser itself); then the page's start-up time and the
# release's download sizes. BUILD_DIR (default build-bench) is
# configured Release with -DCUBEGAME_BENCH=ON here.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$root/build-bench}")

"$root/web/build.sh" >/dev/null 2>&1 || { echo "web build failed (run web/build.sh to see why)" >&2; exit 1; }
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DCUBEGAME_BENCH=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target web_probe makeimages >/dev/null
images=$(mktemp -d /tmp/cubegame-webbench-XXXXXX)
trap 'rm -rf "$images"' EXIT
"$build/makeimages" "$images" >/dev/null

# The middle of three runs of a command that prints a "frame ms" line, by
# median: a single run here moves by a tenth either way.
middle_of_three() {
    for run in 1 2 3; do "$@" | grep "frame ms"; done |
        sort -t' ' -k7 -n | sed -n 2p | sed 's/^frame ms at D [0-9]*: //'
}

. "$root/scripts/xvfb.sh"
xvfb_start 1280 1024
trap 'xvfb_stop; rm -rf "$images"' EXIT

native_probe() {
    (cd "$images" && SDL_VIDEODRIVER=x11 "$build/web_probe" bench "$@" 2>/dev/null)
}
# The browser draws headless without a display: given the X server's, its
# GPU process goes through X and every web frame takes half as long again.
web_probe() {
    env -u DISPLAY python3 "$root/bench/web_frame_bench.py" frames "$root/build-web/wasm" "$@"
}

# A web line's three runs alternate with three native ones, and each side's
# middle run is set against the other's: this machine's speed drifts by a
# third from one minute to the next, more than the two differ by.
against_native() {
    local label=$1 pairs
    shift
    pairs=$(for run in 1 2 3; do
        echo "native $(native_probe | grep "frame ms")"
        echo "web $(web_probe "$@" | grep "frame ms")"
    done)
    python3 - "$label" "$pairs" <<'PY'
import re, sys
runs = {"native": [], "web": []}
for line in sys.argv[2].splitlines():
    side = line.split()[0]
    runs[side].append([float(v) for v in re.search(r"median ([\d.]+), 95th percentile ([\d.]+)", line).groups()])
n, w = (sorted(runs[side])[1] for side in ("native", "web"))
print("    %s: median %.1f, 95th percentile %.1f; native in between %.1f, %.1f (%.1fx, %.1fx native)"
      % (sys.argv[1], w[0], w[1], n[0], n[1], w[0] / n[0], w[1] / n[1]))
PY
}

echo "cubegame_640's world (10000 people, 1000 tanks), 180 frames around the cube at D 5000," \
    "the middle of three runs:"
echo "  native ($(native_probe | sed -n 's/^renderer: //p')): a frame that only clears:" \
    "$(middle_of_three native_probe clear)"
# The figures move with the browser's version (its allocator above all).
echo "  browser: $(chromium --version 2>/dev/null)"
# Each renderer draws the frames twice: the layer's way (the release), then
# as it drew before: a buffer per batch, every triangle's corners written
# out, the frame flushed only at its end.
for renderer in llvmpipe llvmpipe-kept swiftshader; do
    flags=()
    case $renderer in
        llvmpipe) flags=(--llvmpipe) where="WebGL through ANGLE on Mesa llvmpipe" ;;
        llvmpipe-kept) flags=(--llvmpipe --keep-pages) where="the same, freed pages kept" ;;
        swiftshader) where="WebGL on its own SwiftShader" ;;
    esac
    echo "  headless Chromium, $where:"
    against_native "the layer's way" "${flags[@]}"
    against_native "as before" "${flags[@]}" --before
    echo "    a frame that only clears: $(middle_of_three web_probe "${flags[@]}" --clear)"
done
xvfb_stop
unset DISPLAY
trap 'rm -rf "$images"' EXIT

echo "cubegame_640's page (first frame after the images are drawn in the page):"
echo "  $(python3 "$root/bench/web_frame_bench.py" startup "$root/build-web/site")"
site="$root/build-web/site"
echo "Download size: the shared script $(($(wc -c <"$site/cubegame.js") / 1024)) KB (the WebAssembly inside)," \
    "a build's page $(($(wc -c <"$site/cubegame_640.html") / 1024)) KB, the whole site $(($(cat "$site"/* | wc -c) / 1024)) KB"
