// The game's sound: every take made to the same bytes on every build
// (stored hashes), mixed without clipping however much plays at once, the
// faintest voice given up for a louder sound, silence while muted; and the
// game's side: a frame's crushes heard as one crunch, placed by the camera,
// with what is too far to hear never queued.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "mixer.h"
#include "sound.h"
#include "sound_script.h"

namespace {

class Sounds : public ::testing::Test {
protected:
    static SoundBank bank;
    static void SetUpTestSuite() { ASSERT_EQ(1, makeSoundBank(&bank)); }
    static void TearDownTestSuite() { destroySoundBank(&bank); }

    Mixer* mixer = nullptr;
    void SetUp() override {
        mixer = (Mixer*)calloc(1, sizeof(Mixer));
        initMixer(mixer, &bank);
    }
    void TearDown() override { free(mixer); }

    static SoundEvent event(SoundKind kind, int32_t gain) {
        return SoundEvent{(uint8_t)kind, 0, UNITY_PITCH, gain, gain};
    }
    int32_t peakOfMix(int frames) {
        std::vector<int16_t> out((size_t)frames * 2);
        mixSound(mixer, out.data(), frames);
        int32_t peak = 0;
        for (int16_t s : out) peak = std::max(peak, std::abs((int32_t)s));
        return peak;
    }
    int voicesPlaying(SoundKind kind) {
        int n = 0;
        for (const Voice& v : mixer->voices) n += v.samples == bank.clips[kind][0].samples;
        return n;
    }
};

SoundBank Sounds::bank;

TEST_F(Sounds, EveryKindMakesItsStoredBytes) {
    for (int k = 0; k < SOUND_KINDS; ++k) {
        EXPECT_GT(bank.variants[k], 0);
        EXPECT_EQ(STORED_SOUND_HASHES[k], soundKindHash(&bank, (SoundKind)k))
            << soundKindName((SoundKind)k) << " sounds different: if that was meant, store its new hash";
    }
}

TEST_F(Sounds, ScriptMixesToItsStoredBytesUnderTheLimitersCeiling) {
    const std::vector<int16_t> out = mixSoundScript(&bank);
    EXPECT_EQ(STORED_SCRIPT_HASH, sampleHash(out.data(), out.size()));
    int32_t peak = 0;
    for (int16_t s : out) peak = std::max(peak, std::abs((int32_t)s));
    // The pile of loud sounds drives the sum far over full scale; held
    // under the ceiling, it neither clips nor wraps round.
    EXPECT_LE(peak, 29000);
    EXPECT_GE(peak, 28000);
}

TEST_F(Sounds, AFullMixerGivesUpItsFaintestVoiceForALouderSoundOnly) {
    // Every gain from 1000 to 1310 once, the faintest somewhere in the middle.
    for (int i = 0; i < MIXER_VOICES; ++i)
        ASSERT_EQ(1, queueSound(mixer, event(SOUND_GAME_OVER, 1000 + (i * 7 + 5) % MIXER_VOICES * 10)));
    peakOfMix(256);
    ASSERT_EQ(MIXER_VOICES, voicesPlaying(SOUND_GAME_OVER));
    queueSound(mixer, event(SOUND_SHELL_HIT, 500));  // fainter than all: dropped
    peakOfMix(256);
    EXPECT_EQ(0, voicesPlaying(SOUND_SHELL_HIT));
    queueSound(mixer, event(SOUND_SHELL_HIT, UNITY_GAIN));
    peakOfMix(256);
    EXPECT_EQ(1, voicesPlaying(SOUND_SHELL_HIT));
    int32_t faintest = UNITY_GAIN;
    for (const Voice& v : mixer->voices)
        if (v.samples == bank.clips[SOUND_GAME_OVER][0].samples) faintest = std::min(faintest, v.left);
    EXPECT_EQ(1010, faintest) << "the faintest voice, and only it, was given up";
}

TEST_F(Sounds, MutedIsSilentAndUnmutedStartsAfresh) {
    queueSound(mixer, event(SOUND_TANK_CRUSHED, UNITY_GAIN));
    EXPECT_GT(peakOfMix(1024), 1000);
    mixer->muted.store(1);
    queueSound(mixer, event(SOUND_SHELL_HIT, UNITY_GAIN));
    EXPECT_EQ(0, peakOfMix(1024));
    mixer->muted.store(0);
    EXPECT_EQ(0, peakOfMix(1024)) << "what played or arrived while muted must not come back";
}

TEST_F(Sounds, RingRefusesWhatItCannotHoldUntilTheMixerTakesIt) {
    for (int i = 0; i < MIXER_RING_SIZE; ++i) ASSERT_EQ(1, queueSound(mixer, event(SOUND_PERSON_CRUSHED, 100)));
    EXPECT_EQ(0, queueSound(mixer, event(SOUND_PERSON_CRUSHED, 100)));
    peakOfMix(16);
    EXPECT_EQ(1, queueSound(mixer, event(SOUND_PERSON_CRUSHED, 100)));
}

// The game's side, on a mixer of its own instead of a device.
class Heard : public Sounds {
protected:
    Sound sound = {};
    Camera camera = {};
    Cube cube = {};
    void SetUp() override {
        Sounds::SetUp();
        sound.bank = bank;
        sound.mixer = mixer;
        sound.seed = 1;
        camera.position = vectorInit(0.0f, 0.0f, 0.0f);
        cube.position = vectorInit(0.0f, 0.0f, 600.0f);  // looking along +z: +x is on the left
    }
    std::vector<SoundEvent> queued() {
        std::vector<SoundEvent> events;
        for (uint32_t i = mixer->tail.load(); i != mixer->head.load(); ++i)
            events.push_back(mixer->ring[i & (MIXER_RING_SIZE - 1)]);
        mixer->tail.store(mixer->head.load());
        return events;
    }
};

TEST_F(Heard, AFramesCrushesAreOneFullerCrunchOnTheirSide) {
    hearPersonCrushed(&sound, vectorInit(-400.0f, 0.0f, 600.0f));
    playHeardSounds(&sound, &camera, &cube, 0, 0.1f);
    const std::vector<SoundEvent> one = queued();
    for (int i = 0; i < 6; ++i) hearPersonCrushed(&sound, vectorInit(-400.0f, 0.0f, 600.0f));
    playHeardSounds(&sound, &camera, &cube, 0, 0.1f);
    const std::vector<SoundEvent> six = queued();
    ASSERT_EQ(1u, one.size());
    ASSERT_EQ(1u, six.size());
    EXPECT_EQ(SOUND_PERSON_CRUSHED, six[0].kind);
    EXPECT_GT(six[0].right, 1.5 * one[0].right);
    EXPECT_GT(six[0].right, 1.5 * six[0].left) << "the crunch was on the camera's right";
}

TEST_F(Heard, WhatIsTooFarToHearIsNeverQueued) {
    hearTankFired(&sound, vectorInit(2000.0f, 0.0f, 600.0f));
    hearTankFired(&sound, vectorInit(9000.0f, 0.0f, 600.0f));
    hearShellBurst(&sound, vectorInit(0.0f, NAN, 0.0f));
    playHeardSounds(&sound, &camera, &cube, 0, 0.1f);
    const std::vector<SoundEvent> events = queued();
    ASSERT_EQ(1u, events.size());
    EXPECT_GT(events[0].left, events[0].right);
}

TEST_F(Heard, TheEndIsHeardOnceAndTheHarderBlowLouder) {
    hearCubeStruck(&sound, cube.position, 200.0f);
    playHeardSounds(&sound, &camera, &cube, 1, 0.2f);
    hearCubeStruck(&sound, cube.position, 800.0f);
    playHeardSounds(&sound, &camera, &cube, 1, 0.2f);
    hearCubeStruck(&sound, cube.position, 50.0f);  // resting, not a blow
    playHeardSounds(&sound, &camera, &cube, 1, 0.2f);
    const std::vector<SoundEvent> events = queued();
    ASSERT_EQ(3u, events.size());
    EXPECT_EQ(SOUND_CUBE_STRUCK, events[0].kind);
    EXPECT_EQ(SOUND_GAME_OVER, events[1].kind);
    EXPECT_EQ(SOUND_CUBE_STRUCK, events[2].kind);
    EXPECT_GT(events[2].left, events[0].left);
}

}  // namespace
