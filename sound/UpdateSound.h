// UpdateSound: once per frame, after the logic, turns the queued sound requests into
// Play, Stop and SetVolume calls on the bank. Game::CMain calls it with its own objects.
#pragma once

#include "sound/AdpcmMixer.h"
#include "sound/BGMInterface.h"
#include "sound/SoundEffectInterface.h"

constexpr int kBgmSetTracks = 6;
constexpr int kBgmVolume = 192;
constexpr int kFadeSlowStep = 4;
constexpr int kFadeFastStep = 6;

// The background music of each set, in the order UpdateSound stops them. Set 1 is used
// when the archive holds "SND_SP000".
constexpr const char* kBgmSetNames[2][kBgmSetTracks] = {
    {"SND_M000", "SND_M500", "SND_M700", "SND_M900", "SND_MENU", "SND_ROLL"},
    {"SND_SP000", "SND_SP500", "SND_SP700", "SND_SP900", "SND_MENU", "SND_ROLL"},
};
static_assert(sizeof(kBgmSetNames) / sizeof(kBgmSetNames[0]) == 2, "two music sets");

// Reads and empties the effect queue and the music requests; bgmSet is 0 or 1 (the
// second-BGM-set flag).
void UpdateSound(CSoundEffectInterface& effects, CBGMInterface& bgm, SoundRender::Adpcm& mixer, int bgmSet);
