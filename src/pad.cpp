// The first gamepad: opened at start-up when one is connected (SDL 1.2 sees
// no pad plugged in later), read once a frame into a copy of the key state
// that the game plays by, and closed at shut-down.
#include "pad.h"

#include <cstdlib>
#include <cstring>

void openPad(Pad* pad) {
    memset(pad, 0, sizeof *pad);
#ifndef __EMSCRIPTEN__  // the web page reads the browser's pads itself and presses keys
    // A pad is an extra: without one the game starts as it always has.
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) < 0) return;
    if (SDL_NumJoysticks() < 1) {
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
        return;
    }
    // The pad only listens, like the sound: it adds no line to the game's
    // output, and where it cannot be opened the keyboard plays alone.
    SDL_GetKeyState(&pad->keyCount);
    pad->keys = (Uint8*)calloc(pad->keyCount, 1);
    pad->joystick = pad->keys ? SDL_JoystickOpen(0) : nullptr;
    if (!pad->joystick) closePad(pad);
#endif
}

// What the pad holds in one frame: hat 0, the left stick, Start.
struct PadReading {
    Uint8 hat;
    Sint16 stickX;
    Sint16 stickY;
    int start;
};

static PadReading readPad(SDL_Joystick* joystick) {
    PadReading reading;
    reading.hat = SDL_JoystickGetHat(joystick, 0);
    reading.stickX = SDL_JoystickGetAxis(joystick, 0);
    reading.stickY = SDL_JoystickGetAxis(joystick, 1);
    reading.start = SDL_JoystickGetButton(joystick, PAD_START_BUTTON);
    return reading;
}

// 1 from the moment Start has stayed down PAD_QUIT_HOLD_MS; letting go
// starts the count again.
static int startHeldLongEnough(Pad* pad, int down, Uint32 now) {
    if (!down) {
        pad->startDown = 0;
        return 0;
    }
    if (!pad->startDown) pad->startDownAt = now;
    pad->startDown = 1;
    return now - pad->startDownAt >= PAD_QUIT_HOLD_MS;
}

static void holdKey(Uint8* keys, int key, int held) {
    if (held) keys[key] = 1;
}

// The keyboard's keys, then the reading's arrows, and Escape once Start has
// been held PAD_QUIT_HOLD_MS by `now`.
static void mergePadReading(Pad* pad, const Uint8* keyboard, PadReading reading, Uint32 now) {
    memcpy(pad->keys, keyboard, pad->keyCount);
    holdKey(pad->keys, SDLK_UP, (reading.hat & SDL_HAT_UP) || reading.stickY < -PAD_DEAD_ZONE);
    holdKey(pad->keys, SDLK_DOWN, (reading.hat & SDL_HAT_DOWN) || reading.stickY > PAD_DEAD_ZONE);
    holdKey(pad->keys, SDLK_LEFT, (reading.hat & SDL_HAT_LEFT) || reading.stickX < -PAD_DEAD_ZONE);
    holdKey(pad->keys, SDLK_RIGHT, (reading.hat & SDL_HAT_RIGHT) || reading.stickX > PAD_DEAD_ZONE);
    holdKey(pad->keys, SDLK_ESCAPE, startHeldLongEnough(pad, reading.start, now));
}

// The pad never writes SDL's own array: SDL would keep a key the pad set
// until that key's next release, and a key released on the keyboard would
// drop the pad's hold of it. Each frame the copy is the union of the two.
Uint8* addPadKeys(Pad* pad, Uint8* keyboard) {
    if (!pad->joystick) return keyboard;
    mergePadReading(pad, keyboard, readPad(pad->joystick), SDL_GetTicks());
    return pad->keys;
}

void closePad(Pad* pad) {
    if (pad->joystick) SDL_JoystickClose(pad->joystick);
    free(pad->keys);
    memset(pad, 0, sizeof *pad);
}
