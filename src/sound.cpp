// The game's side of its sound: gathers what the frame heard, places each
// sound in stereo by its direction from the camera and fades it with
// distance, merges the frame's crushes into one crunch, and hands the
// result to the mixer running in SDL's audio callback.
#include "sound.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "mixer.h"

// How loud each kind plays next to the listener, before distance: the
// cube's own doings above the battle's, which is heard all the time.
static const float KIND_GAIN[SOUND_KINDS] = {0.4f, 0.9f, 0.45f, 0.85f, 0.45f, 0.8f, 0.6f};
// How far each kind's pitch wanders from take to take, either way.
static const float KIND_PITCH_SPREAD[SOUND_KINDS] = {0.12f, 0.06f, 0.08f, 0.05f, 0.08f, 0.06f, 0.0f};

// Full loudness within HEAR_NEAR of the camera (which trails the cube by
// 300, and by up to 2400 behind a racing cube), then falling as
// 1/distance and on to nothing at HEAR_FAR; fainter than AUDIBLE is culled,
// so tanks firing across the map are never queued.
const float HEAR_NEAR = 1200.0f;
const float HEAR_FAR = 8000.0f;
const float AUDIBLE = 0.02f;

// Crushes closer together than this are heard as one crunch, fuller the
// more it holds, up to FULLEST times as loud and a little lower.
const float CRUNCH_GAP = 0.05f;
const float FULLEST = 2.2f;
const float CRUNCH_LOWER_PER_CRUSH = 0.03f;
const int CRUNCH_LOWEST_AFTER = 6;

// A blow of the cube on the ground: closing slower than STRIKE_SOFTEST is
// rest or rolling and makes no sound, STRIKE_HARDEST and faster is the
// loudest; corners landing together, or bouncing, are one blow.
const float STRIKE_SOFTEST = 90.0f;
const float STRIKE_HARDEST = 900.0f;
const float STRIKE_GAP = 0.15f;

// About 23 ms a buffer: short enough that a crash is heard with its frame.
const Uint16 AUDIO_BUFFER_FRAMES = 1024;
const uint32_t SOUND_SEED = 0x2545F491u;

// Where the sound is heard from.
struct Listener {
    Vector position;
    Vector right;  // unit, horizontal
};

// ---------------------------------------------------------------- device

static void fillAudio(void* userdata, Uint8* stream, int length) {
    mixSound((Mixer*)userdata, (int16_t*)stream, length / 4);
}

// The device opens paused, so the bank is made only for a game that can
// play it, and is complete before the callback first reads it.
static Mixer* openDevice(Sound* sound) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) < 0) return nullptr;
    Mixer* mixer = (Mixer*)calloc(1, sizeof(Mixer));
    SDL_AudioSpec wanted = {};
    wanted.freq = SOUND_RATE;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 2;
    wanted.samples = AUDIO_BUFFER_FRAMES;
    wanted.callback = fillAudio;
    wanted.userdata = mixer;
    // Nothing asked back: SDL converts to whatever the device takes.
    // The subsystem stays up on a failure: SDL_Quit ends it with the rest.
    if (!mixer || SDL_OpenAudio(&wanted, nullptr) < 0) {
        free(mixer);
        return nullptr;
    }
    if (!makeSoundBank(&sound->bank)) {
        SDL_CloseAudio();
        destroySoundBank(&sound->bank);
        free(mixer);
        return nullptr;
    }
    initMixer(mixer, &sound->bank);
    return mixer;
}

void startSound(Sound* sound) {
    memset(sound, 0, sizeof *sound);
    sound->seed = SOUND_SEED;
    sound->mixer = openDevice(sound);
    if (sound->mixer) SDL_PauseAudio(0);
}

void stopSound(Sound* sound) {
    if (!sound->mixer) return;
    SDL_CloseAudio();
    free(sound->mixer);
    sound->mixer = nullptr;
    destroySoundBank(&sound->bank);
}

// ---------------------------------------------------------------- hearing

static void hear(Sound* sound, SoundKind kind, Vector where) {
    if (!sound->mixer || sound->heardCount >= HEARD_PER_FRAME) return;
    sound->heard[sound->heardCount++] = HeardSound{kind, where};
}

void hearPersonCrushed(Sound* sound, Vector where) {
    if (!sound->mixer) return;
    sound->crushes++;
    sound->crushSum = vectorAdd(sound->crushSum, where);
}

void hearTankCrushed(Sound* sound, Vector where) {
    hear(sound, SOUND_TANK_CRUSHED, where);
}

void hearTankFired(Sound* sound, Vector where) {
    hear(sound, SOUND_TANK_FIRED, where);
}

void hearShellHit(Sound* sound, Vector where) {
    hear(sound, SOUND_SHELL_HIT, where);
}

void hearShellBurst(Sound* sound, Vector where) {
    hear(sound, SOUND_SHELL_BURST, where);
}

void hearCubeStruck(Sound* sound, Vector where, float speed) {
    if (!sound->mixer || !(speed > sound->strikeSpeed)) return;
    sound->strikeSpeed = speed;
    sound->strikeAt = where;
}

// ---------------------------------------------------------------- playing

// xorshift32, the sound's own: takes and pitches never touch rand().
static float soundChance(Sound* sound) {
    uint32_t x = sound->seed;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    sound->seed = x;
    return (float)(x >> 8) * (1.0f / 16777216.0f);
}

static Listener listenerFor(const Camera* camera, const Cube* cube) {
    const float fx = cube->position.x - camera->position.x;
    const float fz = cube->position.z - camera->position.z;
    const float length = sqrtf(fx * fx + fz * fz);
    Listener ear;
    ear.position = camera->position;
    // Looking straight down, any side will do.
    ear.right = length > 0.0f ? vectorInit(-fz / length, 0.0f, fx / length) : vectorInit(1.0f, 0.0f, 0.0f);
    return ear;
}

static int32_t fixedGain(float gain) {
    const float g = gain * (float)UNITY_GAIN;
    return g >= (float)UNITY_GAIN ? UNITY_GAIN : (int32_t)g;
}

static float distanceGain(float distance) {
    if (distance <= HEAR_NEAR) return 1.0f;
    if (distance >= HEAR_FAR) return 0.0f;
    return HEAR_NEAR / distance * (HEAR_FAR - distance) / (HEAR_FAR - HEAR_NEAR);
}

// `loudness` scales the kind's own gain; `lower` takes the pitch down.
static void send(Sound* sound, const Listener* ear, SoundKind kind, Vector where, float loudness, float lower) {
    const Vector d = vectorSubtract(where, ear->position);
    const float gain = KIND_GAIN[kind] * loudness * distanceGain(sqrtf(vectorDotProduct(d, d)));
    // Also false for a NaN position: nothing is queued.
    if (!(gain >= AUDIBLE)) return;
    const float across = sqrtf(d.x * d.x + d.z * d.z);
    const float side = across > 0.0f ? (d.x * ear->right.x + d.z * ear->right.z) / across : 0.0f;
    // Equal power: as loud in the middle as on either side.
    const float left = gain * sqrtf(0.5f * (1.0f - side));
    const float right = gain * sqrtf(0.5f * (1.0f + side));
    const float spread = KIND_PITCH_SPREAD[kind] * (2.0f * soundChance(sound) - 1.0f);
    SoundEvent event;
    event.kind = (uint8_t)kind;
    event.variant = (uint8_t)(soundChance(sound) * (float)sound->bank.variants[kind]);
    event.pitch = (uint32_t)((float)UNITY_PITCH * (1.0f + spread - lower));
    event.left = fixedGain(left);
    event.right = fixedGain(right);
    queueSound(sound->mixer, event);
}

static void playCrunch(Sound* sound, const Listener* ear) {
    const int n = sound->crushes;
    const float fuller = 1.0f + 0.5f * sqrtf((float)(n - 1));
    const float lower = CRUNCH_LOWER_PER_CRUSH * (float)(n - 1 < CRUNCH_LOWEST_AFTER ? n - 1 : CRUNCH_LOWEST_AFTER);
    send(sound, ear, SOUND_PERSON_CRUSHED, vectorMultiply(sound->crushSum, 1.0f / (float)n),
         fuller < FULLEST ? fuller : FULLEST, lower);
    sound->crushes = 0;
    sound->crushSum = vectorInit(0.0f, 0.0f, 0.0f);
    sound->sinceCrunch = 0.0f;
}

static void playStrike(Sound* sound, const Listener* ear) {
    const float blow = (sound->strikeSpeed - STRIKE_SOFTEST) / (STRIKE_HARDEST - STRIKE_SOFTEST);
    send(sound, ear, SOUND_CUBE_STRUCK, sound->strikeAt, blow < 1.0f ? 0.25f + 0.75f * blow : 1.0f, 0.0f);
    sound->sinceStrike = 0.0f;
}

// The ending is the game's, not a place's: heard in the middle.
static void playGameOver(Sound* sound) {
    const Listener ear = {vectorInit(0.0f, 0.0f, 0.0f), vectorInit(1.0f, 0.0f, 0.0f)};
    send(sound, &ear, SOUND_GAME_OVER, ear.position, 1.0f, 0.0f);
    sound->gameOverHeard = 1;
}

static void forgetFrame(Sound* sound) {
    sound->heardCount = 0;
    sound->strikeSpeed = 0.0f;
}

void playHeardSounds(Sound* sound, const Camera* camera, const Cube* cube, int over, float step) {
    if (!sound->mixer) return;
    const Listener ear = listenerFor(camera, cube);
    sound->sinceCrunch += step;
    sound->sinceStrike += step;
    for (int i = 0; i < sound->heardCount; ++i) send(sound, &ear, sound->heard[i].kind, sound->heard[i].where, 1.0f, 0.0f);
    if (sound->crushes > 0 && sound->sinceCrunch >= CRUNCH_GAP) playCrunch(sound, &ear);
    if (sound->strikeSpeed > STRIKE_SOFTEST && sound->sinceStrike >= STRIKE_GAP) playStrike(sound, &ear);
    if (over && !sound->gameOverHeard) playGameOver(sound);
    forgetFrame(sound);
}

// ---------------------------------------------------------------- mute

void handleMuteKey(Sound* sound, const SDL_Event* event) {
    if (event->type != SDL_KEYDOWN && event->type != SDL_KEYUP) return;
    if (event->key.keysym.sym != SDLK_m) return;
    const int down = event->type == SDL_KEYDOWN;
    if (down && !sound->muteKeyDown && sound->mixer)
        sound->mixer->muted.store(!sound->mixer->muted.load(std::memory_order_relaxed), std::memory_order_relaxed);
    sound->muteKeyDown = down;
}

int soundMuted(const Sound* sound) {
    return sound->mixer ? sound->mixer->muted.load(std::memory_order_relaxed) : -1;
}
