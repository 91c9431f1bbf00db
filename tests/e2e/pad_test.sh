#!/usr/bin/env bash
# A gamepad plays through the real SDL library: a stand-in pad
# (stand_in_pad.cpp, preloaded) moves as the test writes. Nothing turns the
# cube in its fall at the start, so its angular momentum shows what the pad
# held: Up spins it about x, Left about -z. A held Start ends the game, a
# short press does not; with a pad or without, no line of the game's changes.
. "$CUBEGAME_E2E_LIB"
make_images
xvfb_start 320 240 || exit 1

start_pad_game() {
    : >"$PAD"
    start_in "$RUN_DIR" env "${GAME_ENV[@]}" SDL_JOYSTICK_DEVICE="$PAD" SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS=1 \
        LD_PRELOAD="$CUBEGAME_BIN/stand_in_pad.so" ASAN_OPTIONS="${ASAN_OPTIONS:-}:verify_asan_link_order=0" \
        "$CUBEGAME_BIN/cubegame_320"
    wait_for_frames
}

spin() {  # WHAT X-Y-Z-PATTERN RECORDS...: the pad so for half a second of a new game's fall
    local what=$1 pattern=$2 y spin
    shift 2
    start_pad_game
    xdotool keydown i
    pad "$@"
    sleep 0.5
    xdotool keyup i
    read -r _ y _ <<<"$(cube_position)"
    spin=$(grep -P "^\tAngular Momentum: " "$RUN_DIR/stderr" | tail -n 1)
    check "$what: $spin at height $y" grep -qP "\($pattern\)" <<<"$spin"
    quit_game
}

start_game cubegame_320
wait_for_frames
quit_game
check "no pad: start-up and shut-down lines as ever" lines_unchanged "$RUN_DIR/stderr"
check "no pad: nothing on standard output" [ ! -s "$RUN_DIR/stdout" ]
spin "the stick in its dead zone" "0,0,0" 2 1 -6000
check "a pad adds no line either" lines_unchanged "$RUN_DIR/stderr"
spin "the d-pad's Up" "[1-9]\d*,0,0" 2 7 -32767
spin "the stick forward" "[1-9]\d*,0,0" 2 1 -30000
spin "the d-pad's Up and Left" "[1-9]\d*,0,-[1-9]\d*" 2 7 -32767 2 6 -32767

start_pad_game
pad 1 7 1
sleep 0.3
pad 1 7 0
sleep 1.5
check "a short press of Start does not end the game" kill -0 "$GAME_PID"
pad 1 7 1
game_ends "Start held"
check "Start held: shut-down lines in order" shutdown_lines_in_order "$RUN_DIR/stderr"
finish
