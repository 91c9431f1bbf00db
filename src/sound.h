// The game's side of its sound: what was heard during a frame, gathered
// where it happened, placed around the camera at the frame's end and handed
// to the mixer; the audio device; the mute key. It only listens: it changes
// nothing in the game, and its chances come from a generator of its own,
// never from rand().
#ifndef CUBEGAME_SOUND_H
#define CUBEGAME_SOUND_H

#include <SDL/SDL.h>

#include <cstdint>

#include "camera.h"
#include "cube.h"
#include "synth.h"
#include "util.h"

struct Mixer;

// More in one frame are not heard.
const int HEARD_PER_FRAME = 64;

struct HeardSound {
    SoundKind kind;
    Vector where;
};

struct Sound {
    Mixer* mixer;  // null while the game is silent: no device, or none wanted
    SoundBank bank;
    uint32_t seed;
    // This frame's sounds, sent at its end.
    HeardSound heard[HEARD_PER_FRAME];
    int heardCount;
    // Crushes gather into one crunch: how many, and where on average.
    int crushes;
    Vector crushSum;
    // The frame's hardest blow of the cube on the ground.
    float strikeSpeed;
    Vector strikeAt;
    // Game seconds since the last crunch and the last blow were played.
    float sinceCrunch;
    float sinceStrike;
    int gameOverHeard;
    int muteKeyDown;
};

// Opens the audio device and makes the sounds; where either fails the game
// plays silently, and says nothing.
void startSound(Sound* sound);
// Closes the device, then frees the sounds the callback was reading.
void stopSound(Sound* sound);

void hearPersonCrushed(Sound* sound, Vector where);
void hearTankCrushed(Sound* sound, Vector where);
void hearTankFired(Sound* sound, Vector where);
void hearShellHit(Sound* sound, Vector where);
void hearShellBurst(Sound* sound, Vector where);
// `speed`: how fast the struck point was closing on the ground.
void hearCubeStruck(Sound* sound, Vector where, float speed);

// Once a frame, after it is drawn: the listener sits at the camera, facing
// the cube; `step` is the world's step this frame.
void playHeardSounds(Sound* sound, const Camera* camera, const Cube* cube, int over, float step);

// M toggles the sound, once per press however long the key repeats.
void handleMuteKey(Sound* sound, const SDL_Event* event);
// 1 muted, 0 playing, -1 silent for want of a device.
int soundMuted(const Sound* sound);

#endif
