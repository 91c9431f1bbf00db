// The scripted mix and the stored hashes shared by the sound suite and the
// WebAssembly check.
#include "sound_script.h"

#include <cstdlib>

#include "mixer.h"

// Changed only with the sounds themselves: a new hash is a deliberate change.
const uint64_t STORED_SOUND_HASHES[SOUND_KINDS] = {
    17315343838633922805ull, 5277093773871991010ull, 4270970285188410995ull, 5970660802033033553ull,
    4410257784833495219ull,  2578106102990068136ull, 7167292513764530442ull};
const uint64_t STORED_SCRIPT_HASH = 13454577936026843739ull;

namespace {

const int CALLBACK_FRAMES = 1024;
const int SCRIPT_BUFFERS = 160;  // 3.7 s
const int PILE_AT = SOUND_RATE * 2;
const int PILE = MIXER_VOICES + 8;

struct Cue {
    int at;  // frame
    SoundEvent event;
};

std::vector<Cue> script(const SoundBank* bank) {
    std::vector<Cue> cues;
    int at = 0;
    for (int k = 0; k < SOUND_KINDS; ++k)
        for (int v = 0; v < bank->variants[k]; ++v) {
            const int32_t side = (k + v) % 3 * UNITY_GAIN / 4;
            const uint32_t pitch = UNITY_PITCH - UNITY_PITCH / 10 + (uint32_t)v * UNITY_PITCH / 20;
            cues.push_back({at, {(uint8_t)k, (uint8_t)v, pitch, UNITY_GAIN / 2 - side / 2, UNITY_GAIN / 4 + side / 2}});
            at += SOUND_RATE / 12;
        }
    for (int i = 0; i < PILE; ++i) {
        const uint8_t kind = (uint8_t)(i % SOUND_KINDS);
        cues.push_back({PILE_AT, {kind, 0, UNITY_PITCH, UNITY_GAIN, UNITY_GAIN - i * 256}});
    }
    return cues;
}

}  // namespace

uint64_t fnv1a(const void* data, size_t bytes, uint64_t hash) {
    const unsigned char* p = (const unsigned char*)data;
    for (size_t i = 0; i < bytes; ++i) hash = (hash ^ p[i]) * 1099511628211ull;
    return hash;
}

// Low byte first, so the hash is the same on any machine.
uint64_t sampleHash(const int16_t* samples, size_t count, uint64_t hash) {
    for (size_t i = 0; i < count; ++i) {
        const unsigned char bytes[2] = {(unsigned char)((uint16_t)samples[i] & 0xFF),
                                        (unsigned char)((uint16_t)samples[i] >> 8)};
        hash = fnv1a(bytes, 2, hash);
    }
    return hash;
}

uint64_t soundKindHash(const SoundBank* bank, SoundKind kind) {
    uint64_t hash = FNV_START;
    for (int v = 0; v < bank->variants[kind]; ++v)
        hash = sampleHash(bank->clips[kind][v].samples, (size_t)bank->clips[kind][v].length, hash);
    return hash;
}

std::vector<int16_t> mixSoundScript(const SoundBank* bank) {
    Mixer* mixer = (Mixer*)calloc(1, sizeof(Mixer));
    initMixer(mixer, bank);
    const std::vector<Cue> cues = script(bank);
    std::vector<int16_t> out((size_t)CALLBACK_FRAMES * SCRIPT_BUFFERS * 2);
    size_t next = 0;
    for (int frame = 0; frame < CALLBACK_FRAMES * SCRIPT_BUFFERS; frame += CALLBACK_FRAMES) {
        // What is due by the end of this buffer goes in before it is mixed;
        // the ring holds a pile's worth at most, so it is fed as it drains.
        while (next < cues.size() && cues[next].at < frame + CALLBACK_FRAMES && queueSound(mixer, cues[next].event))
            ++next;
        mixSound(mixer, &out[(size_t)frame * 2], CALLBACK_FRAMES);
    }
    free(mixer);
    return out;
}

const char* soundKindName(SoundKind kind) {
    static const char* const NAMES[SOUND_KINDS] = {"PersonCrushed", "TankCrushed", "TankFired", "ShellHit",
                                                   "ShellBurst",    "CubeStruck",  "GameOver"};
    return NAMES[kind];
}
