// The bank under two threads, as in the game: one renders the way SDL's callback does
// (holding the audio lock), the other plays, stops and changes volumes through the bank's
// voice lock. Under ThreadSanitizer any unlocked voice change shows up as a race.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "sound/AdpcmMixer.h"

namespace {

void LockMutex(void* m) { static_cast<std::mutex*>(m)->lock(); }
void UnlockMutex(void* m) { static_cast<std::mutex*>(m)->unlock(); }

TEST(MixerThreads, RenderingWhileTheMainThreadChangesVoicesIsRaceFree) {
    std::vector<uint8_t> codes(3000);
    for (size_t i = 0; i < codes.size(); ++i) codes[i] = static_cast<uint8_t>(i * 37 + 11);
    std::mutex audioLock;
    SoundRender::Adpcm mixer;
    mixer.SetVoiceLock({LockMutex, UnlockMutex, &audioLock});
    const int voices = 8;
    for (int i = 0; i < voices; ++i)
        mixer.Register(("SND_" + std::to_string(i)).c_str(), codes.data(), static_cast<int>(codes.size()), 100, i % 3);
    mixer.SetOutputRate(44100);

    std::atomic<bool> done{false};
    std::atomic<int> loudBuffers{0};
    std::thread audio([&] {
        std::vector<int16_t> buffer(1024);
        while (!done.load()) {
            std::fill(buffer.begin(), buffer.end(), 0);
            {
                std::lock_guard<std::mutex> held(audioLock);
                mixer.Render(buffer.data(), 2048);
            }
            for (int16_t s : buffer)
                if (s != 0) {
                    loudBuffers.fetch_add(1);
                    break;
                }
            std::this_thread::yield();
        }
    });

    int timeSum = 0;
    for (int round = 0; round < 3000; ++round) {
        const std::string name = "SND_" + std::to_string(round % voices);
        mixer.Play(name.c_str());
        mixer.SetVolume(name.c_str(), (round * 97) % 1100);
        timeSum += mixer.PlayTime(name.c_str()) + mixer.GetVolume(name.c_str());
        if (round % 7 == 0) mixer.Stop(("SND_" + std::to_string((round + 3) % voices)).c_str());
        if (round % 50 == 0) mixer.SetVolumeDivisor(1 + round % 8);
        if (round % 500 == 499) mixer.StopAll();
        if (round % 64 == 0) std::this_thread::yield();
    }
    // Keep going until the audio thread has mixed sound at least a few times. On a
    // busy machine that thread may wait long for its turn, so this waits in sleeps of
    // a millisecond, for up to ten seconds, rather than a fixed number of yields.
    for (int i = 0; i < 10000 && loudBuffers.load() < 3; ++i) {
        mixer.Play("SND_1");
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    mixer.StopAll();
    done.store(true);
    audio.join();

    EXPECT_GE(loudBuffers.load(), 3);
    EXPECT_GE(timeSum, 0);
    // Once everything is stopped the mix is silent again.
    std::vector<int16_t> buffer(1024, 0);
    mixer.Render(buffer.data(), 2048);
    mixer.Render(buffer.data(), 2048);
    std::fill(buffer.begin(), buffer.end(), 0);
    mixer.Render(buffer.data(), 2048);
    EXPECT_EQ(buffer, std::vector<int16_t>(1024, 0));
}

}  // namespace
