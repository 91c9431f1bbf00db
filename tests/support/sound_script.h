// A scripted stretch of the game's sound, mixed offline as the audio
// callback would mix it, and the hashes that pin every sound down: the
// native suites, the Windows build under Wine and the WebAssembly build
// must all make these same bytes.
#ifndef CUBEGAME_TEST_SOUND_SCRIPT_H
#define CUBEGAME_TEST_SOUND_SCRIPT_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "synth.h"

// Each kind's takes, hashed one after the other; and the script's mix.
extern const uint64_t STORED_SOUND_HASHES[SOUND_KINDS];
extern const uint64_t STORED_SCRIPT_HASH;

const uint64_t FNV_START = 14695981039346656037ull;
uint64_t fnv1a(const void* data, size_t bytes, uint64_t hash);
uint64_t sampleHash(const int16_t* samples, size_t count, uint64_t hash = FNV_START);
uint64_t soundKindHash(const SoundBank* bank, SoundKind kind);

// Every take at its own moment, some stretched or squeezed in pitch and
// placed left or right, then a pile of loud sounds at once, more than the
// voices, for the stealing and the limiter: stereo frames.
std::vector<int16_t> mixSoundScript(const SoundBank* bank);

// The names the checks print.
const char* soundKindName(SoundKind kind);

#endif
