#!/usr/bin/env bash
# The game is heard: on SDL's disk driver what it plays lands in a file,
# which holds sound once the cube has landed and rolled; with M pressed at
# the start it holds only silence through the same play. Either way the
# game prints the lines it always printed and Escape ends it at once.
. "$CUBEGAME_E2E_LIB"
make_images
xvfb_start 320 240 || exit 1

# play NAME [KEY]: a game on the disk driver, KEY pressed once its frames run.
play() {
    local file="$RUN_DIR/$1.raw"
    GAME_ENV+=(SDL_AUDIODRIVER=disk "SDL_DISKAUDIOFILE=$file" SDL_DISKAUDIODELAY=20)
    start_game cubegame_320
    wait_for_frames || return 1
    [ -n "${2:-}" ] && xdotool key "$2"
    wait_for_landing
    hold Up 3
    quit_game
    # Both libraries' disk drivers announce themselves and their file in two
    # lines of SDL's own, not the game's.
    sed -E '/^(WARNING|CRITICAL): You are using the SDL disk .* audio driver!$/,+1d' "$RUN_DIR/stderr" >"$RUN_DIR/$1.stderr"
    check "$1: start-up and shut-down lines as ever" lines_unchanged "$RUN_DIR/$1.stderr"
    check "$1: nothing on standard output" [ ! -s "$RUN_DIR/stdout" ]
    check "$1: the device played ($(stat -c %s "$file" 2>/dev/null || echo no) bytes)" [ -s "$file" ]
}

play heard
level=$(loudest "$RUN_DIR/heard.raw")
check "heard: sound after the landing (loudest sample $level)" [ "$level" -gt 2000 ]
play muted m
level=$(loudest "$RUN_DIR/muted.raw")
check "muted: only silence (loudest sample $level)" [ "$level" -eq 0 ]
finish
