// The start-up registration walk over a real archive built in memory.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "resources/ArchiveWriter.h"
#include "resources/ResourceArchive.h"
#include "sound/ArchiveSounds.h"

namespace {

// Opens an in-memory archive with mixed entries, registers it into a fresh mixer, then checks the
// voices by index, so both the names and their order matter.
TEST(ArchiveSounds, RegistersEverySndEntryInDirectoryOrder) {
    const std::vector<uint8_t> menu(400, 0x17), round(64, 0x71), image(50, 0x42), dup(900, 0x33);
    CArchiveWriter writer;
    ASSERT_TRUE(writer.AddEntry("BMP_FONT1", image.data(), image.size(), 0, 0));
    ASSERT_TRUE(writer.AddEntry("SND_MENU", menu.data(), menu.size(), 200, 1));
    ASSERT_TRUE(writer.AddEntry("ETC_ENDROLL", image.data(), image.size(), 0, 0));
    ASSERT_TRUE(writer.AddEntry("SND_SE_ROUND", round.data(), round.size(), 0, 0));
    ASSERT_TRUE(writer.AddEntry("SND_SE_GM", round.data(), round.size(), 0, 2));
    // Found by name only as the first SND_MENU; its larger size must not be paired with
    // the first entry's data.
    ASSERT_TRUE(writer.AddEntry("SND_MENU", dup.data(), dup.size(), 1700, 1));
    const std::vector<uint8_t> file = writer.BuildFile("sound.dat");
    ASSERT_NE(ResourceArchive::OpenFromMemory(file.data(), file.size(), "sound.dat"), nullptr);

    SoundRender::Adpcm mixer;
    // One voice for SND_MENU, four for SND_SE_ROUND and one for SND_SE_GM; the BMP_ and ETC_
    // entries and the repeated SND_MENU add none.
    EXPECT_EQ(SoundRender::RegisterArchiveSounds(mixer), 6);
    const std::vector<std::string> want = {"SND_MENU", "SND_SE_ROUND1", "SND_SE_ROUND2", "SND_SE_ROUND3",
                                           "SND_SE_ROUND4", "SND_SE_GM"};
    // Fatal on a mismatch, because the loop indexes want by the mixer's count and the checks below
    // read voices up to 5.
    ASSERT_EQ(mixer.VoiceCount(), static_cast<int>(want.size()));
    for (int i = 0; i < mixer.VoiceCount(); ++i) EXPECT_EQ(mixer.VoiceAt(i).name, want[i]);

    const SoundRender::SoundVoice& menuVoice = mixer.VoiceAt(0);
    EXPECT_EQ(menuVoice.data, ResourceArchive::DataOf("SND_MENU"));
    // Length counts samples, two 4-bit codes to a byte: 400 bytes give 800, where the duplicate's
    // 900 would give 1800.
    EXPECT_EQ(menuVoice.length, 800);
    EXPECT_EQ(menuVoice.loopStart, 200);
    EXPECT_EQ(menuVoice.loopMode, 1);
    for (int i = 1; i <= 4; ++i) {
        // The four numbered voices share the one entry's data, 64 bytes or 128 samples.
        EXPECT_EQ(mixer.VoiceAt(i).data, ResourceArchive::DataOf("SND_SE_ROUND"));
        EXPECT_EQ(mixer.VoiceAt(i).length, 128);
    }
    EXPECT_EQ(mixer.VoiceAt(5).loopMode, 2);
}

}  // namespace
