#!/usr/bin/env bash
# bench/frame_bench.sh [--sound] BUILD_DIR [BUILD...]: runs the frame
# benchmark of each build (default: all four) under a private Xvfb and
# prints one table; --sound times frames heard against frames silent
# instead of the drawing shortcuts. BUILD_DIR is a Release build configured
# with -DCUBEGAME_BENCH=ON.
set -euo pipefail
mode=""
if [ "${1:-}" = --sound ]; then
    mode=--sound
    # SDL's dummy driver runs the mixer on its audio thread as a sound card
    # would; name another driver to time that one.
    export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
    shift
fi
build=$(cd "$1" && pwd)
shift
builds=("$@")
[ ${#builds[@]} -gt 0 ] || mapfile -t builds < <(cmake -P "$(dirname "$0")/../config/names.cmake")

. "$(dirname "$0")/../scripts/xvfb.sh"
xvfb_start 1280 1024
trap xvfb_stop EXIT

header=--header
for b in "${builds[@]}"; do
    "$build/bench/frame_bench_$b" "$b" $header $mode
    header=
done
