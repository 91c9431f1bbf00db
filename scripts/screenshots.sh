#!/usr/bin/env bash
# scripts/screenshots.sh: remakes the README's pictures in docs/ with the
# headless demo: cubegame_640 under a private Xvfb, driven by xdotool. Each
# game places its crowd and tanks anew, so every run gives other pictures.
#   docs/crowd.png      the cube landed among the people and tanks
#   docs/tanks.png      tanks shelling the rolling cube (the frame with most shell trails)
#   docs/game-over.png  the cube shot below size 50, the banner shown (the
#                       circling camera's view where the text shows best)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
game=cubegame_640
run="$root/run"
docs="$root/docs"

"$root/scripts/deps.sh" headless
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build" -j"$(nproc)" --target "$game" makeimages
mkdir -p "$run" "$docs"
"$root/build/makeimages" "$run"
cd "$run"

. "$root/scripts/xvfb.sh"
xvfb_start 640 480
pid=""
stop() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null
    xvfb_stop
}
trap stop EXIT
log="$run/screenshots-stderr.log"
SDL_VIDEODRIVER=x11 "$root/build/$game" 2>"$log" &
pid=$!

# Keys are read from the held-key state once a frame, and frames are slow
# under Xvfb, so every press lasts a while.
hold() {  # KEY SECONDS
    xdotool keydown "$1"; sleep "$2"; xdotool keyup "$1"
}
# The cube's FIELD ("Velocity", "Momentum") in the last debug read-out, as "x y z".
readout() {
    hold i 0.5
    grep -P "^\t$1: \(" "$log" | tail -n 1 | sed 's/.*(\(.*\))/\1/; s/,/ /g'
}
# A small PNG (256 colours) of the screen.
shoot() {  # FILE
    import -window root miff:- | convert - -colors 256 "PNG8:$1"
    echo "saved $1" >&2
}
# Pixels of the pale yellow shell trails.
shell_pixels() {  # FILE
    convert "$1" -fuzz 5% -fill white -opaque "rgb(255,252,134)" -fill black +opaque white \
        -format "%[fx:int(mean*w*h+0.5)]" info:
}
alive() {
    kill -0 "$pid" 2>/dev/null || { echo "the game ended early; see $log" >&2; exit 1; }
}

echo "Waiting for the cube to fall from the sky and land..." >&2
fell=""
for second in $(seq 1 240); do
    alive
    read -r _ vy _ <<<"$(readout Velocity)"
    [ -n "${vy:-}" ] || continue
    # It starts at rest high up: landed once it has fallen fast and stopped.
    awk -v v="$vy" 'BEGIN { exit !(v < -300) }' && fell=yes
    [ -n "$fell" ] && awk -v v="$vy" 'BEGIN { exit !(v > -60 && v < 60) }' && break
done
hold Left 1
shoot "$docs/crowd.png"

echo "Rolling into the tanks' fire..." >&2
best=-1
for try in $(seq 1 8); do
    alive
    # The cube holds no momentum at all once the game is over.
    [ "$(readout Momentum)" = "0 0 0" ] && break
    hold Up 2
    import -window root "$run/tanks-try.png"
    count=$(shell_pixels "$run/tanks-try.png")
    if [ "$count" -gt "$best" ]; then
        best=$count
        convert "$run/tanks-try.png" -colors 256 "PNG8:$docs/tanks.png"
    fi
done
echo "saved $docs/tanks.png ($best shell pixels)" >&2

echo "Waiting for the tanks to win..." >&2
over=""
for second in $(seq 1 300); do
    alive
    momentum=$(readout Momentum)
    [ "$momentum" = "0 0 0" ] && { over=yes; break; }
    # The read-out shows a lost (not-a-number) value as the lowest integer.
    case "$momentum" in *-2147483648*) echo "the cube's motion broke down; see $log and run again" >&2; exit 1 ;; esac
    hold Up 1
done
[ -n "$over" ] || { echo "the cube survived; run again for the game-over picture" >&2; exit 1; }
# The camera circles the cube and rises: keep the view of the first seconds
# where the black banner and score stand out most (they are lost once the
# dark underside of the sky fills the view).
best=-1
for try in $(seq 1 10); do
    import -window root "$run/over-try.png"
    count=$(convert "$run/over-try.png" -fuzz 3% -fill white -opaque black -fill black +opaque white \
        -format "%[fx:int(mean*w*h+0.5)]" info:)
    if [ "$count" -gt "$best" ]; then
        best=$count
        convert "$run/over-try.png" -colors 256 "PNG8:$docs/game-over.png"
    fi
    sleep 1
done
echo "saved $docs/game-over.png" >&2

for try in 1 2 3 4 5; do
    kill -0 "$pid" 2>/dev/null || break
    hold Escape 1; sleep 1
done
wait "$pid" || true
pid=""
echo "Pictures in $docs (game log: $log)" >&2
