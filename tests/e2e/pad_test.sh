#!/usr/bin/env bash
# A gamepad plays the smallest build through the real SDL library: a
# stand-in pad (stand_in_pad.cpp, preloaded) moves as the test writes. In the
# cube's fall at the start nothing else turns it, so its angular momentum
# shows what the pad pressed: the d-pad's Up and the stick forward spin it
# up, the stick inside its dead zone does not, Up with Left adds the left
# roll. A short press of Start does nothing, a held one ends the game as
# Escape does. Without a pad the start-up lines are what they always were.
. "$CUBEGAME_E2E_LIB"
make_images
xvfb_start 320 240 || exit 1
PAD=$RUN_DIR/pad
PAD_ENV=(SDL_JOYSTICK_DEVICE="$PAD" SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS=1 LD_PRELOAD="$CUBEGAME_BIN/stand_in_pad.so"
    ASAN_OPTIONS="${ASAN_OPTIONS:-}:verify_asan_link_order=0")

# pad TYPE NUMBER VALUE...: js_event records, one write; type 1 is a button
# (7 Start), 2 an axis (0 and 1 the left stick, 6 and 7 the d-pad).
pad() {
    perl -e 'while (@ARGV) { my ($t, $n, $v) = splice(@ARGV, 0, 3); print pack("LsCC", 0, $v, $t, $n) }' "$@" >>"$PAD"
}

start_pad_game() {
    : >"$PAD"
    start_in "$RUN_DIR" env "${GAME_ENV[@]}" "${PAD_ENV[@]}" "$CUBEGAME_BIN/cubegame_320"
}

# startup_lines: standard error up to the first read-out.
startup_lines() {
    sed '/^-----/,$d' "$RUN_DIR/stderr"
}

# spin RECORDS...: a new game; the pad moved by RECORDS for half a second of
# the fall; SPIN gets the angular momentum as "x y z", or nothing if the
# cube had landed by then.
spin() {
    start_pad_game
    wait_for_frames || return 1
    xdotool keydown i
    pad "$@"
    sleep 0.5
    xdotool keyup i
    local y
    read -r _ y _ <<<"$(cube_position)"
    SPIN=$(grep -P "^\tAngular Momentum: \(" "$RUN_DIR/stderr" | tail -n 1 | sed 's/.*(\(.*\))/\1/; s/,/ /g')
    [ "${y:-0}" -gt 1000 ] || SPIN=""
    quit_game
}

# X Y Z: launched along +z, the cube rolls forward about x alone, left toward -z.
forward() { [ $# -eq 3 ] && [ "$1" -gt 0 ] && [ "${3#-}" -lt $(($1 / 100)) ]; }
forward_and_left() { [ $# -eq 3 ] && [ "$1" -gt 0 ] && [ "$3" -lt 0 ]; }

start_game cubegame_320
wait_for_frames
quit_game
plain_startup=$(startup_lines)
check "no pad: nothing on standard output" [ ! -s "$RUN_DIR/stdout" ]
check "no pad: the start-up lines begin as they always have" [ "$(head -n 1 <<<"$plain_startup")" = "Loading skybox texture..." ]

spin 2 1 -6000
check "the stick inside its dead zone: no spin in the fall (${SPIN:-landed})" [ "$SPIN" = "0 0 0" ]
pad_startup=$(startup_lines)
check "the pad's two lines, then the start-up lines as without a pad" \
    [ "$(head -n 1 <<<"$pad_startup")" = "Opening gamepad..." -a "$(tail -n +3 <<<"$pad_startup")" = "$plain_startup" ]
spin 2 7 -32767
check "the d-pad's Up spins the cube up (${SPIN:-landed})" forward $SPIN
spin 2 1 -30000
check "the stick forward spins the cube up (${SPIN:-landed})" forward $SPIN
spin 2 7 -32767 2 6 -32767
check "the d-pad's Up with Left rolls it forward and left (${SPIN:-landed})" forward_and_left $SPIN

start_pad_game
wait_for_frames
pad 1 7 1
sleep 0.3
pad 1 7 0
sleep 1.5
check "a short press of Start does not end the game" kill -0 "$GAME_PID"
pad 1 7 1
waited=0
while kill -0 "$GAME_PID" 2>/dev/null && [ "$waited" -lt 100 ]; do
    sleep 0.1
    waited=$((waited + 1))
done
kill -9 "$GAME_PID" 2>/dev/null
status=0
wait "$GAME_PID" || status=$?
GAME_PID=""
check "Start held ends the game with status 0 (got $status)" [ "$status" -eq 0 ]
check "Start held: shut-down lines in order" shutdown_lines_in_order "$RUN_DIR/stderr"
check "no sanitizer report, leaks included" no_sanitizer_report "$RUN_DIR/stderr"
finish
