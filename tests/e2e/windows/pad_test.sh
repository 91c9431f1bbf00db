#!/usr/bin/env bash
# Smoke test: the Windows game sees a pad under Wine and rolls with it. Wine's
# bus driver reads pads through the host's SDL 2, so the stand-in pad
# (stand_in_pad.cpp) is attached in Wine's device process, kept up by another
# Wine program until the game has its pad; there it runs by the clock.
. "$CUBEGAME_E2E_LIB_WINDOWS"
xvfb_start 320 240 || exit 1
PAD_ENV=(LD_PRELOAD="$CUBEGAME_BIN/stand_in_pad.so" SDL_JOYSTICK_DEVICE="$PAD" CUBEGAME_PAD_BY_CLOCK=1)
: >"$PAD"
wineserver -k
(sleep 60 | env "${PAD_ENV[@]}" wine cmd) >/dev/null 2>&1 &
waited=0
until [ -n "$(find /proc/[0-9]*/fd -lname "$PAD" 2>/dev/null)" ] || [ "$waited" -ge 300 ]; do
    sleep 0.2
    waited=$((waited + 1))
done
start_game cubegame_320 "${PAD_ENV[@]}"
wait_for_frames
xdotool keydown i
pad 2 7 -32767 2 6 -32767
sleep 1
xdotool keyup i
spin=$(grep -aP "^\tAngular Momentum: " "$RUN_DIR/stderr" | tail -n 1)
check "the d-pad's Up and Left roll the cube in its fall: $spin" grep -qP "\([1-9]\d*,0,-[1-9]\d*\)" <<<"$spin"
quit_game
finish
