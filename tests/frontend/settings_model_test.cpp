// The settings model: key binding with its refusals, pad buttons, names, the value
// rows' ranges, and the configuration lines of exactly the changed settings.
#include "frontend/SettingsModel.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Game::CSettingsModel;
using Game::SettingKind;
using Game::SettingsChanges;
using Game::SettingsNotice;
using Game::SettingsValues;

// SDL 1.2 key symbols the cases use (printable keys are their ASCII codes).
constexpr int kLeft = 276, kUp = 273, kKeypad1 = 257, kF5 = 286, kBackspace = 8, kReturn = 13, kInsert = 277;
constexpr int kUnnamed = 300;  // Num Lock: no name in dravik.ini

// The default layouts: player 1 S X Z C M , .  and player 2 the arrows and keypad 1 2 3.
SettingsValues DefaultValues() {
    SettingsValues v;
    const int p1[7] = {'s', 'x', 'z', 'c', 'm', ',', '.'};
    const int p2[7] = {273, 274, 276, 275, 257, 258, 259};
    for (int k = 0; k < 7; ++k) {
        v.keyCodes[0][k] = p1[k];
        v.keyCodes[1][k] = p2[k];
    }
    return v;
}

// Moves the cursor to the first row of kind for player (-1: any).
void GoTo(CSettingsModel& m, SettingKind kind, int player = -1, int button = -1) {
    for (int i = 0; i < Game::kSettingRowCount; ++i) {
        const Game::SettingRow& row = m.Row();
        if (row.kind == kind && (player < 0 || row.player == player) && (button < 0 || row.button == button)) return;
        m.MoveCursor(+1);
    }
    FAIL() << "no such row";
}

TEST(SettingsModel, AKeyIsBoundUnlessTheOtherPlayerOrTheGameUsesIt) {
    const struct {
        int player, button, symbol;
        bool systemKey;
        SettingsNotice notice;
        int boundAfter;  // the row's key afterwards
    } cases[] = {
        {0, 2, kLeft, false, SettingsNotice::kUsedByOtherPlayer, 'z'},  // player 2's left arrow
        {1, 4, 'm', false, SettingsNotice::kUsedByOtherPlayer, kKeypad1},
        {0, 2, kF5, true, SettingsNotice::kSystemKey, 'z'},
        {0, 2, kUnnamed, false, SettingsNotice::kUnnamedKey, 'z'},
        {0, 2, 'q', false, SettingsNotice::kNone, 'q'},
        {1, 0, kInsert, false, SettingsNotice::kNone, kInsert},
    };
    for (const auto& c : cases) {
        CSettingsModel m;
        m.Open(DefaultValues(), DefaultValues(), 1280, 1024);
        GoTo(m, SettingKind::kKey, c.player, c.button);
        m.Choose();
        ASSERT_TRUE(m.IsWaitingForKey());
        EXPECT_EQ(m.OfferKey(c.symbol, c.systemKey), c.notice) << c.symbol;
        EXPECT_EQ(m.Values().keyCodes[c.player][c.button], c.boundAfter) << c.symbol;
        EXPECT_EQ(m.IsWaitingForKey(), c.notice != SettingsNotice::kNone) << "a refused key leaves the row waiting";
    }
}

TEST(SettingsModel, APlayersOwnKeyChangesPlacesAndOnlyChangedButtonsAreWritten) {
    CSettingsModel m;
    m.Open(DefaultValues(), DefaultValues(), 0, 0);
    GoTo(m, SettingKind::kKey, 0, 2);  // left, on Z
    m.Choose();
    m.OfferKey('c', false);            // right's key
    EXPECT_EQ(m.Values().keyCodes[0][2], 'c');
    EXPECT_EQ(m.Values().keyCodes[0][3], 'z');
    EXPECT_EQ(m.Changes(), (SettingsChanges{{"player1_left", "C"}, {"player1_right", "Z"}}));

    CSettingsModel back;
    back.Open(DefaultValues(), DefaultValues(), 0, 0);
    GoTo(back, SettingKind::kKey, 0, 2);
    back.Choose();
    back.OfferKey('q', false);
    back.Choose();
    back.OfferKey('z', false);  // back to what it was: nothing to write
    EXPECT_TRUE(back.Changes().empty());
}

TEST(SettingsModel, PadButtonsBindAToCAndTheStickSteers) {
    CSettingsModel m;
    m.Open(DefaultValues(), DefaultValues(), 0, 0);
    GoTo(m, SettingKind::kKey, 0, 5);  // B
    m.Choose();
    EXPECT_EQ(m.OfferPadButton(1, 9), SettingsNotice::kNone);  // the other player's pad does nothing
    EXPECT_TRUE(m.IsWaitingForKey());
    m.OfferPadButton(0, 0);  // A's button: A takes B's old one
    EXPECT_FALSE(m.IsWaitingForKey());
    EXPECT_EQ(m.Values().padButtons[0][1], 0);
    EXPECT_EQ(m.Values().padButtons[0][0], 1);
    EXPECT_EQ(m.Changes(), (SettingsChanges{{"player1_keyA", "1"}, {"player1_keyB", "0"}}));

    GoTo(m, SettingKind::kKey, 0, 0);  // up
    m.Choose();
    EXPECT_EQ(m.OfferPadButton(0, 4), SettingsNotice::kPadSteers);
}

TEST(SettingsModel, ANameTakesWhatTheNameFieldTakes) {
    const struct {
        std::vector<int> typed;
        std::string name;
    } cases[] = {
        {{'b', 'o', 'b', kReturn}, "BOB"},
        {{' ', 'a', ' ', '1', '.', '-', '!', '?', kReturn}, "A 1.-!?"},  // no leading blank
        {{'a', 'b', kBackspace, 'c', kReturn}, "AC"},
        {{'a', ' ', ' ', kReturn}, "A"},                                     // trailing blanks dropped
        {{'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k', 'l', kReturn}, "ABCDEFGHIJ"},  // ten at most
        {{',', '/', kUp, kReturn}, "NANASI"},                                // nothing typed: the old name
    };
    for (const auto& c : cases) {
        CSettingsModel m;
        m.Open(DefaultValues(), DefaultValues(), 0, 0);
        GoTo(m, SettingKind::kName, 1);
        m.Choose();
        for (int symbol : c.typed) m.TypeKey(symbol);
        EXPECT_FALSE(m.IsEditingName());
        EXPECT_EQ(m.Values().names[1], c.name);
    }
}

TEST(SettingsModel, ValueRowsStayInTheirRangesAndSayWhenTheyWaitForTheNextStart) {
    CSettingsModel m;
    SettingsValues v = DefaultValues();
    v.width = 960;
    v.height = 720;
    m.Open(v, v, 1366, 768);  // 768 rows hold three times 240
    EXPECT_EQ(m.LargestScale(), 3);
    GoTo(m, SettingKind::kWindowScale);
    m.Adjust(+1);
    EXPECT_EQ(m.Values().width, 960) << "3x is the largest that fits";
    EXPECT_EQ(m.Notice(), SettingsNotice::kAtNextStart);
    m.Adjust(-1);
    m.Adjust(-1);
    m.Adjust(-1);
    EXPECT_EQ(m.Values().width, 320);
    EXPECT_EQ(m.Values().height, 240);

    GoTo(m, SettingKind::kVolume);
    for (int i = 0; i < 10; ++i) m.Adjust(-1);
    EXPECT_EQ(m.Values().volumeLevel, 8);
    m.Adjust(+1);
    EXPECT_EQ(m.Values().volumeLevel, 7);
    EXPECT_EQ(m.Notice(), SettingsNotice::kNone) << "the volume applies at once";

    GoTo(m, SettingKind::kMasterGain);
    m.Adjust(+1);
    EXPECT_EQ(m.Values().masterGainPercent, 125);
    for (int i = 0; i < 20; ++i) m.Adjust(+1);
    EXPECT_EQ(m.Values().masterGainPercent, 800);

    GoTo(m, SettingKind::kBgBrightness);
    for (int i = 0; i < 3; ++i) m.Adjust(+1);
    EXPECT_EQ(m.Values().bgBrightness, 7);

    GoTo(m, SettingKind::kHints);
    m.Choose();
    EXPECT_EQ(m.Values().hints, 1);

    // Race your best: off, against the best replay, against the gold splits, and round.
    GoTo(m, SettingKind::kRaceBest);
    for (const int expected : {1, 2, 0}) {
        m.Adjust(+1);
        EXPECT_EQ(m.Values().raceBest, expected);
    }
    m.Adjust(-1);
    EXPECT_EQ(m.Values().raceBest, 2);

    EXPECT_EQ(m.Changes(), (SettingsChanges{{"width", "320"}, {"height", "240"}, {"volume", "7"},
                                            {"master_gain", "800"}, {"bg_brightness", "7"}, {"race_best", "2"},
                                            {"hints", "1"}}));
}

TEST(SettingsModel, ChangesAreTheDifferencesFromTheFileNotFromTheScreensOpening) {
    // A change the file could not take stays a change at the next opening.
    SettingsValues onFile = DefaultValues();
    SettingsValues now = onFile;
    now.names[0] = "BOB";
    CSettingsModel m;
    m.Open(now, onFile, 0, 0);
    EXPECT_EQ(m.Changes(), (SettingsChanges{{"player1_name", "BOB"}}));
}

TEST(SettingsModel, ASizeThatIsNoMultipleStepsToTheSmallestOrLargest) {
    SettingsValues v = DefaultValues();
    v.width = 1024;
    v.height = 768;
    for (int step : {+1, -1}) {
        CSettingsModel m;
        m.Open(v, v, 0, 0);  // desktop unknown: up to the configuration's 2560 x 1920
        EXPECT_EQ(m.Scale(), 0);
        GoTo(m, SettingKind::kWindowScale);
        m.Adjust(step);
        EXPECT_EQ(m.Scale(), step > 0 ? 1 : 8);
    }
}

}  // namespace
