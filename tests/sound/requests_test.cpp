// The effect queue, the music request and UpdateSound's hand-over to the bank.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sound/AdpcmMixer.h"
#include "sound/BGMInterface.h"
#include "sound/SoundEffectInterface.h"
#include "sound/UpdateSound.h"

namespace {

using SoundRender::Adpcm;

// A bank with every music track of both sets, a few effects and one extra track.
class RequestsTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* const* set : kBgmSetNames)
            for (int i = 0; i < kBgmSetTracks; ++i) Add(set[i]);
        for (int i = 1; i <= 11; ++i) Add(("SND_SE_" + std::to_string(i)).c_str());
        Add("SND_EXTRA");
        mixer.SetOutputRate(22050);
    }
    void Add(const char* name) {
        if (mixer.GetVolume(name) != 0) return;  // MENU and ROLL are in both sets
        mixer.Register(name, codes.data(), static_cast<int>(codes.size()), 0, 1);
    }
    const SoundRender::SoundVoice& Voice(const char* name) const {
        for (int i = 0; i < mixer.VoiceCount(); ++i)
            if (std::string(mixer.VoiceAt(i).name) == name) return mixer.VoiceAt(i);
        ADD_FAILURE() << name;
        return mixer.VoiceAt(0);
    }
    void Advance() {
        std::vector<int16_t> out(512, 0);
        mixer.Render(out.data(), 1024);
    }
    void Frame(int bgmSet = 0) { UpdateSound(effects, bgm, mixer, bgmSet); }

    std::vector<uint8_t> codes = std::vector<uint8_t>(4000, 0x17);
    Adpcm mixer;
    CSoundEffectInterface effects;
    CBGMInterface bgm;
};

TEST_F(RequestsTest, TheQueueHoldsTenAndGivesTheNewestFirst) {
    for (int i = 1; i <= 11; ++i) effects.Request(("SND_SE_" + std::to_string(i)).c_str());
    EXPECT_EQ(effects.Count(), 10);
    std::vector<std::string> taken;
    while (const char* n = effects.Take()) taken.push_back(n);
    ASSERT_EQ(taken.size(), 10u);
    EXPECT_EQ(taken.front(), "SND_SE_10");
    EXPECT_EQ(taken.back(), "SND_SE_1");
    EXPECT_EQ(effects.Take(), nullptr);

    effects.Request("SND_SE_1");
    effects.Clear();
    EXPECT_EQ(effects.Take(), nullptr);
}

TEST_F(RequestsTest, UpdateSoundStartsTheTenQueuedEffectsAndDropsTheEleventh) {
    for (int i = 1; i <= 11; ++i) effects.Request(("SND_SE_" + std::to_string(i)).c_str());
    effects.Request("SND_UNKNOWN");  // dropped as well; unknown names would do nothing anyway
    Frame();
    for (int i = 1; i <= 10; ++i) EXPECT_EQ(Voice(("SND_SE_" + std::to_string(i)).c_str()).playing, 1) << i;
    EXPECT_EQ(Voice("SND_SE_11").playing, 0);
    EXPECT_EQ(effects.Count(), 0);
}

TEST_F(RequestsTest, ANewNameStopsTheSixTracksOfTheSetAndStartsAt192) {
    mixer.Play("SND_M500");
    mixer.Play("SND_EXTRA");
    mixer.Play("SND_SP000");  // a track of the other set
    bgm.SetBgm("SND_M000");
    Frame(0);
    Advance();
    bgm.SetBgm("SND_MENU");
    Frame(0);
    for (const char* name : {"SND_M000", "SND_M500", "SND_M700", "SND_M900", "SND_ROLL"})
        EXPECT_EQ(Voice(name).playing, 0) << name;
    EXPECT_EQ(Voice("SND_MENU").playing, 1);
    EXPECT_EQ(Voice("SND_MENU").position, 0);
    EXPECT_EQ(mixer.GetVolume("SND_MENU"), 192);
    // Only the six names of the current set are stopped.
    EXPECT_EQ(Voice("SND_EXTRA").playing, 1);
    EXPECT_EQ(Voice("SND_SP000").playing, 1);

    // With the second set, its own tracks are the ones stopped.
    bgm.SetBgm("SND_SP500");
    Frame(1);
    EXPECT_EQ(Voice("SND_SP000").playing, 0);
    EXPECT_EQ(Voice("SND_MENU").playing, 0);
    EXPECT_EQ(Voice("SND_SP500").playing, 1);
}

TEST_F(RequestsTest, TheSameNameDoesNotRestartEvenAfterAFadeAndRestoreBringsBack192) {
    bgm.SetBgm("SND_M700");
    Frame();
    Advance();
    for (int i = 0; i < 3; ++i) {
        bgm.RequestFadeSlow();
        Frame();
    }
    EXPECT_EQ(mixer.GetVolume("SND_M700"), 192 - 12);
    bgm.SetBgm("SND_M700");
    Frame();
    EXPECT_EQ(Voice("SND_M700").position, 512);
    EXPECT_EQ(mixer.GetVolume("SND_M700"), 180);
    bgm.RequestRestore();
    Frame();
    EXPECT_EQ(mixer.GetVolume("SND_M700"), 192);
    Frame();  // requests are one-shot
    EXPECT_EQ(mixer.GetVolume("SND_M700"), 192);
}

TEST_F(RequestsTest, FadesCombineAndNeverGoBelowZero) {
    bgm.SetBgm("SND_M900");
    Frame();
    bgm.RequestFadeSlow();
    bgm.RequestFadeFast();
    Frame();
    EXPECT_EQ(mixer.GetVolume("SND_M900"), 182);
    mixer.SetVolume("SND_M900", 3);
    bgm.RequestFadeSlow();
    Frame();
    EXPECT_EQ(mixer.GetVolume("SND_M900"), 0);
    bgm.RequestFadeFast();
    Frame();
    EXPECT_EQ(mixer.GetVolume("SND_M900"), 0);
}

TEST_F(RequestsTest, AnEmptyOrUnknownNameStopsTheMusicAndStartsNothing) {
    bgm.SetBgm("SND_M000");
    Frame();
    bgm.SetBgm("SND_NOT_THERE");
    Frame();
    EXPECT_EQ(Voice("SND_M000").playing, 0);
    bgm.SetBgm("SND_M000");
    Frame();
    bgm.ClearName();
    EXPECT_STREQ(bgm.Name(), "");
    bgm.SetBgm("");  // the same, empty name: cleared started means it acts once
    Frame();
    EXPECT_EQ(Voice("SND_M000").playing, 0);
}

TEST(BgmInterface, SetBgmResetAndClearNameKeepTheFlagsTheyShould) {
    CBGMInterface bgm;
    bgm.SetBgm("SND_M000");
    EXPECT_TRUE(bgm.TakeStart());
    EXPECT_FALSE(bgm.TakeStart());

    bgm.RequestFadeSlow();
    bgm.RequestFadeFast();
    bgm.RequestRestore();
    bgm.SetBgm("SND_M500");  // a new name cancels the fades, not the restore
    EXPECT_TRUE(bgm.TakeStart());
    EXPECT_FALSE(bgm.TakeFadeSlow());
    EXPECT_FALSE(bgm.TakeFadeFast());
    EXPECT_TRUE(bgm.TakeRestore());
    EXPECT_FALSE(bgm.TakeRestore());

    bgm.RequestFadeSlow();
    bgm.RequestFadeFast();
    bgm.RequestRestore();
    bgm.Reset();  // keeps the fast fade and the restore
    EXPECT_STREQ(bgm.Name(), "");
    EXPECT_TRUE(bgm.TakeStart());
    EXPECT_FALSE(bgm.TakeFadeSlow());
    EXPECT_TRUE(bgm.TakeFadeFast());
    EXPECT_TRUE(bgm.TakeRestore());

    // A name too long to keep whole is compared as stored, so it does not restart each time.
    const std::string longName(40, 'M');
    bgm.SetBgm(longName.c_str());
    EXPECT_EQ(std::string(bgm.Name()), longName.substr(0, 31));
    EXPECT_TRUE(bgm.TakeStart());
    bgm.SetBgm(longName.c_str());
    EXPECT_FALSE(bgm.TakeStart());
}

}  // namespace
