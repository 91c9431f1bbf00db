// The game's sounds as WebAssembly: made and mixed here they must give the
// bytes the native suites store, as the pictures do (the tests run this
// under node). Prints each hash; exits 1 on any difference.
#include <cstdio>

#include "sound_script.h"

static int compare(const char* what, uint64_t made, uint64_t stored) {
    printf("%-14s %016llx %s\n", what, (unsigned long long)made, made == stored ? "as stored" : "DIFFERS from the stored hash");
    return made == stored ? 0 : 1;
}

int main() {
    SoundBank bank;
    if (!makeSoundBank(&bank)) {
        fprintf(stderr, "soundcheck: the sounds could not be made\n");
        return 1;
    }
    int differing = 0;
    for (int k = 0; k < SOUND_KINDS; ++k)
        differing += compare(soundKindName((SoundKind)k), soundKindHash(&bank, (SoundKind)k), STORED_SOUND_HASHES[k]);
    const std::vector<int16_t> mix = mixSoundScript(&bank);
    differing += compare("the mix", sampleHash(mix.data(), mix.size()), STORED_SCRIPT_HASH);
    destroySoundBank(&bank);
    return differing ? 1 : 0;
}
