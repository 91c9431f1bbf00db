// The mixer that runs in the audio callback: the game thread hands it
// sounds through a lock-free single-producer, single-consumer ring; it
// plays them on a fixed set of voices, stealing the faintest when all are
// busy, and a limiter keeps the sum from clipping. It never locks,
// allocates, prints or looks at the game: only at its own record and the
// bank's clips, which stay unchanged while it runs.
#ifndef CUBEGAME_MIXER_H
#define CUBEGAME_MIXER_H

#include <atomic>
#include <cstdint>

#include "synth.h"

const int MIXER_VOICES = 32;
const int MIXER_RING_SIZE = 64;  // a power of two
const int MIXER_CHUNK = 256;     // frames mixed at a time
// Gains in 1.15 fixed point; a pitch of 1.0 in 16.16.
const int32_t UNITY_GAIN = 32768;
const uint32_t UNITY_PITCH = 65536;
const int FULL_VOLUME = 256;

// One sound to start: which take, how fast it plays, how loud on each side.
struct SoundEvent {
    uint8_t kind;
    uint8_t variant;
    uint32_t pitch;
    int32_t left, right;
};

struct Voice {
    const int16_t* samples;  // null when free
    int length;
    uint64_t position;  // 48.16
    uint32_t pitch;
    int32_t left, right;
};

struct Mixer {
    const SoundBank* bank;
    // Written only by the game thread (head) and the callback (tail).
    SoundEvent ring[MIXER_RING_SIZE];
    std::atomic<uint32_t> head;
    std::atomic<uint32_t> tail;
    Voice voices[MIXER_VOICES];
    int32_t limiterGain;  // 8.24
    int32_t sum[2 * MIXER_CHUNK];
    // Set by the game thread, read by the callback.
    std::atomic<int> muted;
    std::atomic<int> volume;  // 0 to FULL_VOLUME
};

// Silent, unmuted, full volume, nothing queued.
void initMixer(Mixer* mixer, const SoundBank* bank);
// Game thread: 0 when the ring is full and the sound is dropped.
int queueSound(Mixer* mixer, SoundEvent event);
// Audio thread: `frames` stereo frames of 16-bit samples.
void mixSound(Mixer* mixer, int16_t* out, int frames);

#endif
