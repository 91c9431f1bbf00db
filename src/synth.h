// The game's sound effects, made at start-up from a few numbers each, as
// the pictures are made by makeimages: no sound file is shipped. Every
// sample comes from plain float arithmetic and square roots, never from the
// C library's sin or exp, so each build makes the same bytes.
#ifndef CUBEGAME_SYNTH_H
#define CUBEGAME_SYNTH_H

#include <cstdint>

const int SOUND_RATE = 44100;

enum SoundKind {
    SOUND_PERSON_CRUSHED,
    SOUND_TANK_CRUSHED,
    SOUND_TANK_FIRED,
    SOUND_SHELL_HIT,
    SOUND_SHELL_BURST,
    SOUND_CUBE_STRUCK,
    SOUND_GAME_OVER,
    SOUND_KINDS
};

// Takes of one sound, each a little different in pitch and grain, so the
// hundredth crunch does not sound like the first.
const int MAX_SOUND_VARIANTS = 6;

// A mono clip, peaking just under full scale.
struct Clip {
    int16_t* samples;
    int length;
};

struct SoundBank {
    Clip clips[SOUND_KINDS][MAX_SOUND_VARIANTS];
    int variants[SOUND_KINDS];
};

// Makes every take of every sound; 1 when all were made. A bank that fails
// halfway holds what was made, for destroySoundBank.
int makeSoundBank(SoundBank* bank);
void destroySoundBank(SoundBank* bank);

// One take, into a caller's buffer of soundClipLength(kind) samples; 0 when
// its working memory could not be had.
int soundClipLength(SoundKind kind);
int makeSoundClip(SoundKind kind, int variant, int16_t* samples);

#endif
