// The first gamepad, played as the keyboard: its d-pad and left stick hold
// the arrow keys and a second's hold of Start presses Escape, in a copy of
// the key state, so the game's rules never learn of it.
#ifndef CUBEGAME_PAD_H
#define CUBEGAME_PAD_H

#include <SDL/SDL.h>

// Start on Xbox-layout pads, under Linux's drivers and Windows' alike.
const int PAD_START_BUTTON = 7;
// A quarter of the stick's throw: a stick resting a little off centre does
// not roll the cube.
const int PAD_DEAD_ZONE = 32768 / 4;
// Start ends the game only when held this long, so a brush of it does not.
const Uint32 PAD_QUIT_HOLD_MS = 1000;

struct Pad {
    // Null when no pad was connected at start-up: the keyboard plays alone.
    SDL_Joystick* joystick;
    // The keyboard's key state with the pad's keys added, keyCount entries.
    Uint8* keys;
    int keyCount;
    // Start was down in the last frame read, since startDownAt (SDL ticks).
    int startDown;
    Uint32 startDownAt;
};

// Opens the first pad SDL finds; with none, or no joystick support, it
// leaves the pad closed. It prints nothing either way.
void openPad(Pad* pad);
// The key state to play this frame by: the keyboard's own array while no
// pad is open, else the pad's copy of it with the pad's keys added.
Uint8* addPadKeys(Pad* pad, Uint8* keyboard);
void closePad(Pad* pad);

#endif
