// The game's sound effects, each made from a recipe of a few numbers: a
// gliding tone for the body, band-passed noise and crackle for the grit,
// a struck bar's partials for the ring, then a low-pass and a soft
// saturation that round them off. Sines and decays are computed here, not
// taken from the C library, whose results differ between builds; only
// sqrt, exact everywhere, is.
#include "synth.h"

#include <cmath>
#include <cstdlib>

// Every layer is optional: a level of 0 leaves it out. Times in seconds,
// pitches in Hz.
struct SoundRecipe {
    float seconds;
    int variants;
    // The body: a tone gliding from toneStart to toneEnd (toneGlide is the
    // glide's time constant) with `harmonics` partials at 1/k, decaying.
    float toneLevel, toneStart, toneEnd, toneGlide, toneDecay;
    int harmonics;
    // The grit: noise through a band-pass, rising over noiseAttack, decaying.
    float noiseLevel, noiseCentre, noiseQ, noiseAttack, noiseDecay;
    // Clicks in the grit, `crackles` a second at first, none after crackleSpan.
    float crackleLevel, crackles, crackleSpan;
    // Metal: a struck bar's partials above ringBase, decaying.
    float ringLevel, ringBase, ringDecay;
    // The whole: a low-pass at `brightness` keeps it from being shrill, and
    // `drive` into the soft saturation gives it weight.
    float brightness, drive;
};

// Punchy and low rather than bright: these play hundreds of times a game.
static const SoundRecipe RECIPES[SOUND_KINDS] = {
    // A person crushed: a short, soft crunch with a little body.
    {0.16f, 6, 0.35f, 220.0f, 90.0f, 0.02f, 0.03f, 2, 1.0f, 1000.0f, 0.8f, 0.001f, 0.03f, 1.5f, 400.0f, 0.1f,
     0.0f, 0.0f, 0.0f, 2500.0f, 1.4f},
    // A tank crushed: a low boom under crumpling, ringing metal.
    {1.2f, 3, 0.8f, 110.0f, 40.0f, 0.2f, 0.28f, 2, 0.8f, 800.0f, 1.0f, 0.003f, 0.12f, 1.4f, 160.0f, 0.5f,
     0.45f, 180.0f, 0.25f, 3000.0f, 1.8f},
    // A tank firing: a cannon's thump and the blast's short roar.
    {0.7f, 3, 1.0f, 160.0f, 50.0f, 0.05f, 0.12f, 2, 1.0f, 600.0f, 0.7f, 0.001f, 0.06f, 0.4f, 40.0f, 0.3f,
     0.0f, 0.0f, 0.0f, 2200.0f, 2.2f},
    // A shell hitting the cube: a knock and a hard, ringing clang.
    {0.6f, 3, 0.3f, 240.0f, 180.0f, 0.02f, 0.05f, 1, 0.7f, 2500.0f, 1.0f, 0.0005f, 0.01f, 0.0f, 0.0f, 0.0f,
     1.0f, 420.0f, 0.16f, 4000.0f, 1.1f},
    // A shell landing: a muffled burst with earth falling back.
    {0.8f, 3, 0.7f, 100.0f, 40.0f, 0.08f, 0.12f, 2, 1.0f, 400.0f, 0.6f, 0.005f, 0.12f, 0.6f, 70.0f, 0.35f,
     0.0f, 0.0f, 0.0f, 1000.0f, 1.6f},
    // The cube striking the ground: a deep thud with a little grit.
    {0.5f, 3, 1.0f, 95.0f, 45.0f, 0.04f, 0.09f, 3, 0.6f, 350.0f, 0.7f, 0.001f, 0.04f, 0.5f, 100.0f, 0.12f,
     0.0f, 0.0f, 0.0f, 1400.0f, 1.5f},
    // The game ending: a tone falling away as the cube dwindles.
    {2.6f, 1, 1.0f, 330.0f, 45.0f, 0.8f, 0.9f, 5, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
     0.0f, 0.0f, 0.0f, 1800.0f, 1.2f},
};

// The takes' pitches, as factors of the recipe's.
static const float VARIANT_PITCH[MAX_SOUND_VARIANTS] = {1.0f, 0.92f, 1.08f, 0.86f, 1.15f, 0.96f};

// A free bar's partials: inharmonic, each quieter and shorter-lived.
const int RING_PARTIALS = 4;
static const float RING_RATIOS[RING_PARTIALS] = {1.0f, 2.756f, 5.404f, 8.933f};
static const float RING_LEVELS[RING_PARTIALS] = {1.0f, 0.55f, 0.3f, 0.15f};

// Peak of every clip, a little under full scale, and the fade that keeps
// its end from clicking.
const float CLIP_PEAK = 0.89f;
const float END_FADE_SECONDS = 0.005f;
// A click's decay, and the shortest rise the grit gets (an instant one clicks).
const float CLICK_SECONDS = 0.0015f;
const float MIN_ATTACK_SECONDS = 0.0005f;
const float SILENT = 1e-6f;

// ---------------------------------------------------------------- building blocks

// sin(2 pi turns), |error| < 2e-4: folded into a quarter turn, then the
// series to the seventh power.
static float sineTurns(float turns) {
    float x = turns - (float)(int)turns;
    if (x < 0.0f) x += 1.0f;
    if (x > 0.5f) x -= 1.0f;  // now -0.5..0.5
    if (x > 0.25f) x = 0.5f - x;
    if (x < -0.25f) x = -0.5f - x;
    const float a = 6.2831853f * x;
    const float a2 = a * a;
    return a * (1.0f - a2 / 6.0f * (1.0f - a2 / 20.0f * (1.0f - a2 / 42.0f)));
}

// The per-sample factor of a decay that falls to 1/e in `seconds`.
static float decayFactor(float seconds) {
    return 1.0f - 1.0f / (seconds * (float)SOUND_RATE);
}

// xorshift32: the synthesizer's own noise, never the game's rand().
static float noise(uint32_t* state) {
    uint32_t x = *state;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    *state = x;
    return (float)(int32_t)x * (1.0f / 2147483648.0f);
}

static float unitNoise(uint32_t* state) {
    return 0.5f * (noise(state) + 1.0f);
}

// A state-variable band-pass (trapezoidal, stable at any centre below
// Nyquist), its output scaled to unit gain at the centre.
struct BandPass {
    float k, a1, a2, a3, ic1, ic2;
};

static BandPass makeBandPass(float centre, float q) {
    const float half = centre / (2.0f * (float)SOUND_RATE);
    const float g = sineTurns(half) / sineTurns(half + 0.25f);
    BandPass f;
    f.k = 1.0f / q;
    f.a1 = 1.0f / (1.0f + g * (g + f.k));
    f.a2 = g * f.a1;
    f.a3 = g * f.a2;
    f.ic1 = 0.0f;
    f.ic2 = 0.0f;
    return f;
}

static float bandPass(BandPass* f, float x) {
    const float v3 = x - f->ic2;
    const float v1 = f->a1 * f->ic1 + f->a2 * v3;
    const float v2 = f->ic2 + f->a2 * f->ic1 + f->a3 * v3;
    f->ic1 = 2.0f * v1 - f->ic1;
    f->ic2 = 2.0f * v2 - f->ic2;
    return f->k * v1;
}

// One pole; w/(1+w) stands in for 1-exp(-w), close enough for a tone control.
static float lowPassFactor(float cutoff) {
    const float w = 6.2831853f * cutoff / (float)SOUND_RATE;
    return w / (1.0f + w);
}

// tanh's shape without tanh: odd, smooth, flat at +-1 from |x| = 3.
static float softClip(float x) {
    if (x >= 3.0f) return 1.0f;
    if (x <= -3.0f) return -1.0f;
    const float x2 = x * x;
    return x * (27.0f + x2) / (27.0f + 9.0f * x2);
}

// ---------------------------------------------------------------- layers

// Each layer adds itself into `out`, the recipe's pitches times `pitch`.

static void addTone(const SoundRecipe& r, float pitch, float* out, int length) {
    if (r.toneLevel == 0.0f) return;
    const float end = r.toneEnd * pitch;
    float glide = 1.0f;
    const float glideK = decayFactor(r.toneGlide);
    float envelope = r.toneLevel;
    const float envelopeK = decayFactor(r.toneDecay);
    float phase = 0.0f;
    for (int n = 0; n < length; ++n) {
        // The harmonics by the angle-sum recurrence: two sines a sample, not one each.
        const float s1 = sineTurns(phase);
        const float twoCos = 2.0f * sineTurns(phase + 0.25f);
        float below = 0.0f, current = s1, body = s1;
        for (int h = 2; h <= r.harmonics; ++h) {
            const float next = twoCos * current - below;
            below = current;
            current = next;
            body += current / (float)h;
        }
        out[n] += body * envelope;
        phase += (end + (r.toneStart * pitch - end) * glide) / (float)SOUND_RATE;
        phase -= (float)(int)phase;
        glide *= glideK;
        envelope *= envelopeK;
    }
}

// Clicks fire at random, thinning out and softening to none at
// crackleSpan; each one lifts the noise's envelope and dies away within a
// couple of ms.
static void addGrit(const SoundRecipe& r, float pitch, uint32_t* seed, float* out, int length) {
    if (r.noiseLevel == 0.0f && r.crackleLevel == 0.0f) return;
    BandPass filter = makeBandPass(r.noiseCentre * pitch, r.noiseQ);
    // White noise keeps only its band's share of power: scaled back up so
    // that a level of 1 is about as loud as a tone of 1, whatever the band.
    const float boost = sqrtf(0.5f * (float)SOUND_RATE * r.noiseQ / (r.noiseCentre * pitch)) * 1.2f;
    const float attack = r.noiseAttack > MIN_ATTACK_SECONDS ? r.noiseAttack : MIN_ATTACK_SECONDS;
    const int attackSamples = (int)(attack * (float)SOUND_RATE);
    const int crackleSamples = (int)(r.crackleSpan * (float)SOUND_RATE);
    const float decayK = decayFactor(r.noiseDecay);
    const float clickK = decayFactor(CLICK_SECONDS);
    float envelope = r.noiseLevel;
    float click = 0.0f;
    for (int n = 0; n < length; ++n) {
        const float rise = n < attackSamples ? (float)n / (float)attackSamples : 1.0f;
        if (n < crackleSamples) {
            const float remaining = 1.0f - (float)n / (float)crackleSamples;
            if (unitNoise(seed) < r.crackles / (float)SOUND_RATE * remaining)
                click = r.crackleLevel * remaining * (0.4f + 0.6f * unitNoise(seed));
        }
        out[n] += boost * bandPass(&filter, noise(seed) * (envelope * rise + click));
        if (n >= attackSamples) envelope *= decayK;
        // Zeroed once inaudible: a value decayed into the denormals costs
        // a hundred times more to work with.
        click = click > SILENT ? click * clickK : 0.0f;
    }
}

// Higher partials die sooner, as in a struck plate. Each partial turns a
// phasor by a fixed angle a sample; over a clip's length its size drifts
// far less than the decay.
static void addRing(const SoundRecipe& r, float pitch, float* out, int length) {
    if (r.ringLevel == 0.0f) return;
    for (int p = 0; p < RING_PARTIALS; ++p) {
        const float step = r.ringBase * pitch * RING_RATIOS[p] / (float)SOUND_RATE;
        const float turnSin = sineTurns(step);
        const float turnCos = sineTurns(step + 0.25f);
        const float shorter = 1.5f / RING_RATIOS[p];
        const float decayK = decayFactor(shorter < 1.0f ? r.ringDecay * shorter : r.ringDecay);
        float envelope = r.ringLevel * RING_LEVELS[p];
        float x = 1.0f, y = 0.0f;  // starts at a sine's zero, so no click
        for (int n = 0; n < length; ++n) {
            out[n] += y * envelope;
            const float turnedX = x * turnCos - y * turnSin;
            y = y * turnCos + x * turnSin;
            x = turnedX;
            envelope *= decayK;
        }
    }
}

// The low-pass and the saturation, then the peak set and the end faded.
// `mix` is shaped in place.
static void finish(const SoundRecipe& r, float* mix, int16_t* samples, int length) {
    const float a = lowPassFactor(r.brightness);
    float low = 0.0f;
    float peak = 0.0f;
    for (int n = 0; n < length; ++n) {
        low += a * (mix[n] - low);
        mix[n] = softClip(r.drive * low);
        const float size = mix[n] < 0.0f ? -mix[n] : mix[n];
        if (size > peak) peak = size;
    }
    const float scale = peak > 0.0f ? CLIP_PEAK * 32767.0f / peak : 0.0f;
    const int fade = (int)(END_FADE_SECONDS * (float)SOUND_RATE);
    for (int n = 0; n < length; ++n) {
        float v = mix[n] * scale;
        if (n >= length - fade) v = v * (float)(length - n) / (float)fade;
        samples[n] = (int16_t)(v < 0.0f ? v - 0.5f : v + 0.5f);
    }
}

// ---------------------------------------------------------------- the bank

int soundClipLength(SoundKind kind) {
    return (int)(RECIPES[kind].seconds * (float)SOUND_RATE);
}

int makeSoundClip(SoundKind kind, int variant, int16_t* samples) {
    const SoundRecipe& r = RECIPES[kind];
    const int length = soundClipLength(kind);
    float* mix = (float*)calloc((size_t)length, sizeof(float));
    if (!mix) return 0;
    const float pitch = VARIANT_PITCH[variant];
    uint32_t seed = 0x9E3779B9u ^ (uint32_t)(kind * 7919 + variant * 104729 + 1);
    addTone(r, pitch, mix, length);
    addGrit(r, pitch, &seed, mix, length);
    addRing(r, pitch, mix, length);
    finish(r, mix, samples, length);
    free(mix);
    return 1;
}

int makeSoundBank(SoundBank* bank) {
    for (int k = 0; k < SOUND_KINDS; ++k) {
        bank->variants[k] = 0;
        for (int v = 0; v < MAX_SOUND_VARIANTS; ++v) bank->clips[k][v] = Clip{nullptr, 0};
    }
    for (int k = 0; k < SOUND_KINDS; ++k) {
        const SoundKind kind = (SoundKind)k;
        for (int v = 0; v < RECIPES[k].variants; ++v) {
            const int length = soundClipLength(kind);
            int16_t* samples = (int16_t*)malloc((size_t)length * sizeof(int16_t));
            if (!samples || !makeSoundClip(kind, v, samples)) {
                free(samples);
                return 0;
            }
            bank->clips[k][v] = Clip{samples, length};
            bank->variants[k] = v + 1;
        }
    }
    return 1;
}

void destroySoundBank(SoundBank* bank) {
    for (int k = 0; k < SOUND_KINDS; ++k) {
        for (int v = 0; v < MAX_SOUND_VARIANTS; ++v) {
            free(bank->clips[k][v].samples);
            bank->clips[k][v] = Clip{nullptr, 0};
        }
        bank->variants[k] = 0;
    }
}
