// The sound's costs: making every sound at start-up, and the mixer with
// every voice busy, as a share of one core: the CPU time its thread spends
// on a callback's 1024 frames against the 23.2 ms they last.
#include <benchmark/benchmark.h>

#include <time.h>

#include <cstdlib>

#include "mixer.h"
#include "synth.h"

namespace {

const int BUFFER_FRAMES = 1024;

void MakeEverySound(benchmark::State& state) {
    for (auto _ : state) {
        SoundBank bank;
        benchmark::DoNotOptimize(makeSoundBank(&bank));
        destroySoundBank(&bank);
    }
}
BENCHMARK(MakeEverySound)->Unit(benchmark::kMillisecond);

double threadSeconds() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

int busyVoices(const Mixer* mixer) {
    int busy = 0;
    for (const Voice& voice : mixer->voices) busy += voice.samples != nullptr;
    return busy;
}

// Refilled before every buffer, at pitches off 1, so that every sample of
// every voice is interpolated, as most are in play.
void MixEveryVoice(benchmark::State& state) {
    SoundBank bank;
    if (!makeSoundBank(&bank)) state.SkipWithError("no sounds");
    Mixer* mixer = (Mixer*)calloc(1, sizeof(Mixer));
    initMixer(mixer, &bank);
    int16_t out[2 * BUFFER_FRAMES];
    uint32_t n = 0;
    double mixing = 0.0;
    for (auto _ : state) {
        for (int busy = busyVoices(mixer); busy < MIXER_VOICES; ++busy, ++n) {
            const SoundKind kind = (SoundKind)(n % SOUND_KINDS);
            const SoundEvent event = {(uint8_t)kind, 0, UNITY_PITCH - 3000 + n % 6000, UNITY_GAIN / 3,
                                      UNITY_GAIN / 4};
            queueSound(mixer, event);
        }
        const double start = threadSeconds();
        mixSound(mixer, out, BUFFER_FRAMES);
        mixing += threadSeconds() - start;
        benchmark::DoNotOptimize(out);
    }
    // The callback's own time, as a share of the time its buffer lasts.
    const double bufferSeconds = (double)BUFFER_FRAMES / SOUND_RATE;
    state.counters["core_percent"] = 100.0 * mixing / (double)state.iterations() / bufferSeconds;
    free(mixer);
    destroySoundBank(&bank);
}
BENCHMARK(MixEveryVoice)->Unit(benchmark::kMicrosecond);

}  // namespace
