// The mixer: the event ring between the game thread and the audio
// callback, the voices, and the limiter. Integer arithmetic throughout, so
// every build mixes the same samples.
#include "mixer.h"

#include <cstring>

// The limiter holds the sum under this peak, takes its gain down at once on
// a louder sample and gives it back over about 2^12 samples (93 ms).
const int32_t LIMITER_CEILING = 29000;
const int32_t LIMITER_UNITY = 1 << 24;
const int LIMITER_RELEASE_SHIFT = 12;

void initMixer(Mixer* mixer, const SoundBank* bank) {
    mixer->bank = bank;
    mixer->head.store(0, std::memory_order_relaxed);
    mixer->tail.store(0, std::memory_order_relaxed);
    memset(mixer->voices, 0, sizeof mixer->voices);
    mixer->limiterGain = LIMITER_UNITY;
    mixer->muted.store(0, std::memory_order_relaxed);
    mixer->volume.store(FULL_VOLUME, std::memory_order_relaxed);
}

// ---------------------------------------------------------------- the ring

int queueSound(Mixer* mixer, SoundEvent event) {
    const uint32_t head = mixer->head.load(std::memory_order_relaxed);
    const uint32_t tail = mixer->tail.load(std::memory_order_acquire);
    if (head - tail >= (uint32_t)MIXER_RING_SIZE) return 0;
    mixer->ring[head & (MIXER_RING_SIZE - 1)] = event;
    mixer->head.store(head + 1, std::memory_order_release);
    return 1;
}

static int takeSound(Mixer* mixer, SoundEvent* event) {
    const uint32_t tail = mixer->tail.load(std::memory_order_relaxed);
    const uint32_t head = mixer->head.load(std::memory_order_acquire);
    if (tail == head) return 0;
    *event = mixer->ring[tail & (MIXER_RING_SIZE - 1)];
    mixer->tail.store(tail + 1, std::memory_order_release);
    return 1;
}

// ---------------------------------------------------------------- voices

// How much a voice still counts: its louder side, scaled by what is left
// of it, so a fading tail is stolen before a fresh sound.
static int64_t voiceWeight(const Voice* voice) {
    const int32_t louder = voice->left > voice->right ? voice->left : voice->right;
    const int64_t left = voice->length - (int64_t)(voice->position >> 16);
    return (int64_t)louder * left / voice->length;
}

static Voice* voiceFor(Mixer* mixer, int32_t louder) {
    Voice* weakest = nullptr;
    int64_t least = 0;
    for (Voice& voice : mixer->voices) {
        if (!voice.samples) return &voice;
        const int64_t weight = voiceWeight(&voice);
        if (!weakest || weight < least) {
            weakest = &voice;
            least = weight;
        }
    }
    // A sound fainter than everything playing is the one dropped.
    return louder > least ? weakest : nullptr;
}

static void startVoice(Mixer* mixer, const SoundEvent* event) {
    if (event->kind >= SOUND_KINDS || event->variant >= mixer->bank->variants[event->kind]) return;
    const Clip* clip = &mixer->bank->clips[event->kind][event->variant];
    if (!clip->samples || clip->length <= 0 || event->pitch == 0) return;
    Voice* voice = voiceFor(mixer, event->left > event->right ? event->left : event->right);
    if (!voice) return;
    *voice = Voice{clip->samples, clip->length, 0, event->pitch, event->left, event->right};
}

// Linear interpolation between samples, for pitches other than 1.
static void mixVoice(Voice* voice, int32_t* sum, int frames) {
    for (int i = 0; i < frames; ++i) {
        const uint64_t index = voice->position >> 16;
        if (index >= (uint64_t)voice->length) {
            voice->samples = nullptr;
            return;
        }
        const int32_t a = voice->samples[index];
        const int32_t b = index + 1 < (uint64_t)voice->length ? voice->samples[index + 1] : 0;
        const int32_t fraction = (int32_t)(voice->position & 0xFFFF) >> 1;  // 15 bits: no overflow below
        const int32_t s = a + (((b - a) * fraction) >> 15);
        sum[2 * i] += (s * voice->left) >> 15;
        sum[2 * i + 1] += (s * voice->right) >> 15;
        voice->position += voice->pitch;
    }
}

// ---------------------------------------------------------------- output

static int32_t magnitude(int32_t v) {
    return v < 0 ? -v : v;
}

static void limit(Mixer* mixer, const int32_t* sum, int16_t* out, int frames, int32_t volume) {
    int32_t gain = mixer->limiterGain;
    for (int i = 0; i < frames; ++i) {
        const int32_t left = sum[2 * i] * volume / FULL_VOLUME;
        const int32_t right = sum[2 * i + 1] * volume / FULL_VOLUME;
        const int32_t peak = magnitude(left) > magnitude(right) ? magnitude(left) : magnitude(right);
        if ((int64_t)peak * gain / LIMITER_UNITY > LIMITER_CEILING) gain = (int32_t)(((int64_t)LIMITER_CEILING << 24) / peak);
        // Divided, not shifted: toward zero, so no sample lands past the ceiling.
        out[2 * i] = (int16_t)((int64_t)left * gain / LIMITER_UNITY);
        out[2 * i + 1] = (int16_t)((int64_t)right * gain / LIMITER_UNITY);
        gain += (LIMITER_UNITY - gain) >> LIMITER_RELEASE_SHIFT;
    }
    mixer->limiterGain = gain;
}

// Muted, what arrives is dropped and what plays stops, so unmuting starts
// from silence rather than from a backlog.
static void silence(Mixer* mixer, int16_t* out, int frames) {
    for (Voice& voice : mixer->voices) voice.samples = nullptr;
    mixer->limiterGain = LIMITER_UNITY;
    memset(out, 0, (size_t)frames * 2 * sizeof(int16_t));
}

void mixSound(Mixer* mixer, int16_t* out, int frames) {
    const int muted = mixer->muted.load(std::memory_order_relaxed);
    SoundEvent event;
    while (takeSound(mixer, &event))
        if (!muted) startVoice(mixer, &event);
    if (muted) {
        silence(mixer, out, frames);
        return;
    }
    const int32_t volume = mixer->volume.load(std::memory_order_relaxed);
    for (int done = 0; done < frames; done += MIXER_CHUNK) {
        const int n = frames - done < MIXER_CHUNK ? frames - done : MIXER_CHUNK;
        memset(mixer->sum, 0, (size_t)n * 2 * sizeof(int32_t));
        for (Voice& voice : mixer->voices)
            if (voice.samples) mixVoice(&voice, mixer->sum, n);
        limit(mixer, mixer->sum, out + 2 * done, n, volume);
    }
}
