// Without a sound device the engine reports failure and stays silent, and the
// game goes on.
#include <gtest/gtest.h>

#include <chrono>

#include "platform/wave/testing/WaveFixtures.h"
#include "sound/Sound.h"
#include "sound/testing/Mp3Fixtures.h"

namespace {

// No OpenAL back end by that name: there is no device at all.
const bool g_noDriver = setenv("ALSOFT_DRIVERS", "no-such-driver", 1) == 0;

}  // namespace

// A device failure shows in the buffer pointer, not in what Load and Play return: both still say
// TRUE, so callers need no special path for a machine without sound.
TEST(SoundWithoutDevice, EveryCallFailsQuietlyAndNothingPlays) {
    ASSERT_TRUE(g_noDriver);
    HWND window = reinterpret_cast<HWND>(static_cast<uintptr_t>(0x77));
    EXPECT_FALSE(InitDirectSound(window));
    EXPECT_EQ(g_pDirectSound.load(), nullptr);

    soundtest::ProgramSubfolder dir;
    // 22050 samples at 22050 Hz are one second, so a wait that lasted as long as the sound would
    // break the 500 ms limit below.
    dir.Write("a.mp3", soundtest::EncodeMp3(22050, 1, 64, soundtest::Sine(22050, 22050, 300), {}));
    CSound sound;
    EXPECT_TRUE(sound.Load(nullptr, CString(dir.Relative("a.mp3").c_str()), 0));
    EXPECT_EQ(sound.m_buffer.m_pBuffer, nullptr);
    EXPECT_TRUE(sound.Play(-1, nullptr));
    EXPECT_FALSE(sound.IsPlaying());
    EXPECT_FALSE(sound.Pause());
    EXPECT_FALSE(sound.Resume());
    EXPECT_FALSE(sound.Stop());
    // The flag stays 1 throughout, so the wait can end only because there is nothing to wait for.
    int keep = 1;
    auto t0 = std::chrono::steady_clock::now();
    EXPECT_FALSE(sound.WaitWhilePlaying(&keep));
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(500)) << "returns at once";
    sound.Close();
    ReleaseDirectSound();
    EXPECT_FALSE(InitDirectSound(window)) << "still no device";
}

TEST(SoundWithoutDevice, AnOpenOnItsOwnThreadLeavesLoadsAndPlaysSilent) {
    ASSERT_TRUE(g_noDriver);
    HWND window = reinterpret_cast<HWND>(static_cast<uintptr_t>(0x77));
    OpenDirectSoundInBackground(window);
    soundtest::ProgramSubfolder dir;
    dir.Write("b.mp3", soundtest::EncodeMp3(22050, 1, 64, soundtest::Sine(2205, 22050, 300), {}));
    CSound now, later;
    later.LoadInBackground(nullptr, CString(dir.Relative("b.mp3").c_str()), 0);
    // Asked for while the open and the load may both still be under way.
    EXPECT_TRUE(later.Play(1, nullptr));
    EXPECT_TRUE(now.Load(nullptr, CString(dir.Relative("b.mp3").c_str()), 0));
    // Read only after Load has returned: before that, the open on the other thread might not have
    // finished, and a null pointer would prove nothing.
    EXPECT_EQ(g_pDirectSound.load(), nullptr);
    EXPECT_EQ(now.m_buffer.m_pBuffer, nullptr);
    EXPECT_FALSE(later.IsPlaying());
    EXPECT_EQ(later.m_buffer.m_pBuffer, nullptr);
    now.Close();
    later.Close();
    ReleaseDirectSound();
}
