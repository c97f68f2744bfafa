/*
 * Runs the sound engine against a real OpenAL layer, by default with the null back end, and checks
 * what it plays by state, position and uploaded bytes. The first fixture opens the device, writes
 * MP3 files beside the program and keeps a recorder of the uploads. The second adds eight distinct
 * files, loads them in the background and compares them with the same files loaded one by one. The
 * device must be open or opening before a load is asked for, and sounds are closed before it is
 * released. Several checks rely on real time passing, so the sleeps and sound lengths belong
 * together.
 */
#include "sound/Sound.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/crt/Crt.h"
#include "platform/wave/testing/WaveFixtures.h"
#include "sound/testing/BufferContent.h"
#include "sound/testing/Mp3Fixtures.h"

using soundtest::ProgramSubfolder;

namespace {

// The last argument 0 keeps a value already in the environment, so a run can choose another back
// end. As a global it is set before the first test opens the device.
const bool g_nullDriver = setenv("ALSOFT_DRIVERS", "null", 0) == 0;

void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Needs a sound that has its buffer, as the pointer is not checked here. The start value lies far
// beyond these sounds, so a result that was not written cannot pass for a position near the start.
DWORD PlayPosition(CSound& s) {
    DWORD at = 0xFFFFFFFF;
    EXPECT_EQ(s.m_buffer.m_pBuffer->GetCurrentPosition(&at, nullptr), DS_OK);
    return at;
}

class SoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(g_nullDriver);
        ASSERT_TRUE(InitDirectSound(reinterpret_cast<HWND>(static_cast<uintptr_t>(0x99))));
        // Files sit under the program folder, as "Data\..." does for the game.
        auto shortMp3 = soundtest::EncodeMp3(22050, 1, 64, soundtest::Sine(2205, 22050, 300), {});  // 0.1 s
        auto longMp3 = soundtest::EncodeMp3(22050, 1, 64, soundtest::Sine(22050 * 3, 22050, 300), {});  // 3 s
        m_dir.Write("short.mp3", shortMp3);
        m_dir.Write("long.mp3", longMp3);
    }
    void TearDown() override {
        // The member sound is destroyed only after TearDown, so it is closed by hand here, while
        // the device still exists.
        m_sound.Close();
        ReleaseDirectSound();
    }

    // A failed assertion leaves only this helper, not the test that called it. Load also reports
    // success for a file that is not there, so a test that needs the sound must look at m_pBuffer.
    void Load(const char* name) { ASSERT_TRUE(m_sound.Load(nullptr, CString(m_dir.Relative(name).c_str()), 0)); }

    // Constructed before SetUp loads anything, so no upload is missed.
    audiotest::UploadRecorder m_uploads;
    ProgramSubfolder m_dir;
    CSound m_sound;
};

}  // namespace

TEST_F(SoundTest, ModesZeroAndOnePlayOnceAndEveryOtherModeLoops) {
    Load("short.mp3");
    ASSERT_NE(m_sound.m_buffer.m_pBuffer, nullptr) << "loaded relative to the program folder";
    const struct {
        int mode;
        bool loops;
    } cases[] = {{0, false}, {1, false}, {-1, true}, {2, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        EXPECT_TRUE(m_sound.Play(c.mode, nullptr));
        EXPECT_EQ(m_sound.m_nPlayMode, c.mode);
        EXPECT_TRUE(m_sound.IsPlaying()) << "playing as soon as Play returns";
        // Four times the length of the 0.1 s sound: one played once has run out by now, one that
        // loops has not.
        SleepMs(400);
        EXPECT_EQ(m_sound.IsPlaying() != FALSE, c.loops);
        // Stop succeeds on a loaded sound even when it has already ended by itself, as in modes 0
        // and 1.
        EXPECT_TRUE(m_sound.Stop());
        EXPECT_FALSE(m_sound.IsPlaying());
    }
}

TEST_F(SoundTest, PauseKeepsThePlaceAndTheLoopChoiceStopStartsOver) {
    Load("long.mp3");
    ASSERT_TRUE(m_sound.Play(-1, nullptr));
    SleepMs(300);
    ASSERT_TRUE(m_sound.Pause());
    EXPECT_FALSE(m_sound.IsPlaying());
    // Taken while paused, so the position stands still and can serve as the mark for the checks
    // after Resume and Stop.
    const DWORD pausedAt = PlayPosition(m_sound);
    EXPECT_GT(pausedAt, 0u);
    ASSERT_TRUE(m_sound.Resume());
    EXPECT_TRUE(m_sound.IsPlaying());
    EXPECT_GE(PlayPosition(m_sound), pausedAt);
    DWORD status = 0;
    ASSERT_EQ(m_sound.m_buffer.m_pBuffer->GetStatus(&status), DS_OK);
    EXPECT_TRUE(status & DSBSTATUS_LOOPING) << "the resume loops as the Play did";

    ASSERT_TRUE(m_sound.Stop());
    EXPECT_EQ(PlayPosition(m_sound), 0u);
    ASSERT_TRUE(m_sound.Play(1, nullptr));
    EXPECT_LT(PlayPosition(m_sound), pausedAt) << "from the beginning";

    // Played again while it plays, it starts over.
    SleepMs(300);
    // Some 300 ms in, about 13230 bytes for 16-bit mono at 22050 Hz. Half of that leaves about 150
    // ms for the time between the second Play and the query.
    const DWORD playingAt = PlayPosition(m_sound);
    ASSERT_TRUE(m_sound.Play(1, nullptr));
    EXPECT_LT(PlayPosition(m_sound), playingAt / 2);
    EXPECT_TRUE(m_sound.IsPlaying());
}

TEST_F(SoundTest, WaitWhilePlayingReturnsWhenTheSoundEndsOrTheFlagIsCleared) {
    Load("short.mp3");
    ASSERT_TRUE(m_sound.Play(1, nullptr));
    int keep = 1;
    auto t0 = std::chrono::steady_clock::now();
    EXPECT_TRUE(m_sound.WaitWhilePlaying(&keep));
    // Generous against the 0.1 s sound, so that a slow machine does not fail the test.
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(3));
    EXPECT_FALSE(m_sound.IsPlaying());

    // A loop has no end of its own, so only the cleared flag can finish this wait.
    ASSERT_TRUE(m_sound.Play(-1, nullptr));
    std::thread clearer([&] {
        SleepMs(150);
        // The waiting thread reads the flag while this one writes it, hence the atomic store.
        __atomic_store_n(&keep, 0, __ATOMIC_RELEASE);
    });
    EXPECT_TRUE(m_sound.WaitWhilePlaying(&keep));
    clearer.join();
    // The loop is silent once the wait returns, so clearing the flag ends the sound as well as the
    // wait.
    EXPECT_FALSE(m_sound.IsPlaying());
}

// Here the device is open and only the file is missing. The outcome matches a missing device: Load
// and Play succeed, the other calls return FALSE.
TEST_F(SoundTest, AMissingFileIsSilentButLoadAndPlayStillSucceed) {
    EXPECT_TRUE(m_sound.Load(nullptr, CString(m_dir.Relative("nothing.mp3").c_str()), 1));
    EXPECT_TRUE(m_sound.Play(1, nullptr));
    EXPECT_FALSE(m_sound.IsPlaying());
    int keep = 1;
    EXPECT_FALSE(m_sound.WaitWhilePlaying(&keep));
    EXPECT_FALSE(m_sound.Stop());
    EXPECT_FALSE(m_sound.Pause());
    EXPECT_FALSE(m_sound.Resume());
}

TEST_F(SoundTest, ASecondLoadKeepsTheFirstSoundUntilClose) {
    Load("short.mp3");
    const DWORD shortBytes = m_sound.m_buffer.m_dwDataBytes;
    // This Load also returns TRUE, although it changes nothing. Only the unchanged byte count
    // shows that the first sound stayed.
    Load("long.mp3");
    EXPECT_EQ(m_sound.m_buffer.m_dwDataBytes, shortBytes);
    m_sound.Close();
    EXPECT_EQ(m_sound.m_buffer.m_pBuffer, nullptr);
    m_sound.Close();  // on an empty object: nothing
    Load("long.mp3");
    // The long sound has thirty times the samples. The factor 10 leaves room for the padding that
    // MP3 encoding adds, which weighs more on the short one.
    EXPECT_GT(m_sound.m_buffer.m_dwDataBytes, shortBytes * 10);
    EXPECT_TRUE(m_sound.Play(1, nullptr));
    EXPECT_TRUE(m_sound.IsPlaying());
}

namespace {

// Sounds loaded on the workers, against the same files loaded one after another.
class BackgroundLoadTest : public SoundTest {
protected:
    static const int kCount = 8;
    void SetUp() override {
        SoundTest::SetUp();
        // File 0 has 22050 samples at 200 Hz, file 7 has 43050 at 830 Hz.
        for (int i = 0; i < kCount; ++i) {
            // Each file its own length and pitch, so that a mix-up shows.
            auto mp3 = soundtest::EncodeMp3(22050, 1, 64, soundtest::Sine(22050 + 3000 * i, 22050, 200 + 90 * i), {});
            m_dir.Write(Name(i), mp3);
        }
    }
    static std::string Name(int i) { return "voice" + std::to_string(i) + ".mp3"; }
    CString Relative(int i) { return CString(m_dir.Relative(Name(i).c_str()).c_str()); }
    // Both sounds must have finished loading. Two empty buffers would compare equal, so the size
    // must be above zero, and the recorded bytes must reach the full stated size. The data
    // pointers must be null because a loaded record keeps no copy of its samples.
    bool Same(const CSoundBuffer& a, const CSoundBuffer& b) const {
        const std::vector<BYTE> played = soundtest::BufferContent(m_uploads, a);
        return a.m_dwDataBytes == b.m_dwDataBytes && a.m_dwDataBytes > 0 && !a.m_pData && !b.m_pData &&
               played.size() == a.m_dwDataBytes && played == soundtest::BufferContent(m_uploads, b) &&
               std::memcmp(a.m_pFormat, b.m_pFormat, sizeof(WAVEFORMATEX)) == 0;
    }
};

}  // namespace

TEST_F(BackgroundLoadTest, EverySoundAsALoadOneAfterAnotherGivesIt) {
    CSound serial[kCount], background[kCount];
    // All background loads are queued before the first serial one, so the two kinds of load can
    // overlap.
    for (int i = 0; i < kCount; ++i) background[i].LoadInBackground(nullptr, Relative(i), 0);
    for (int i = 0; i < kCount; ++i) serial[i].Load(nullptr, Relative(i), 0);
    // Settled from the last queued to the first, so each Settle has to wait for its own sound and
    // cannot lean on the queue's order. The buffer is read only afterwards.
    for (int i = kCount - 1; i >= 0; --i) {
        background[i].Settle();
        EXPECT_TRUE(Same(serial[i].m_buffer, background[i].m_buffer)) << i;
    }
}

TEST_F(BackgroundLoadTest, APlayBeforeTheLoadEndsWaitsForItAndPlaysTheWholeSound) {
    CSound reference;
    reference.Load(nullptr, Relative(kCount - 1), 0);
    CSound sounds[kCount];
    for (int i = 0; i < kCount; ++i) sounds[i].LoadInBackground(nullptr, Relative(i), 0);
    // The last one queued: most likely not begun, else under way.
    EXPECT_TRUE(sounds[kCount - 1].Play(1, nullptr));
    EXPECT_TRUE(sounds[kCount - 1].IsPlaying());
    EXPECT_TRUE(Same(reference.m_buffer, sounds[kCount - 1].m_buffer));
    DWORD at = 0xFFFFFFFF;
    ASSERT_EQ(sounds[kCount - 1].m_buffer.m_pBuffer->GetCurrentPosition(&at, nullptr), DS_OK);
    // The longest file has at least 86100 bytes of 16-bit mono, so half is almost a second of
    // playing.
    EXPECT_LT(at, reference.m_buffer.m_dwDataBytes / 2) << "from the start";
}

TEST_F(BackgroundLoadTest, AStopRequestEndsTheLoadsWithSilentOrWholeSounds) {
    // The whole sounds to compare with are loaded before the stop is requested.
    CSound serial[kCount];
    for (int i = 0; i < kCount; ++i) serial[i].Load(nullptr, Relative(i), 0);
    {
        CSound sounds[kCount];
        for (int i = 0; i < kCount; ++i) sounds[i].LoadInBackground(nullptr, Relative(i), 0);
        crt::RequestStop();
        for (int i = 0; i < kCount; ++i) {
            sounds[i].Settle();
            const CSoundBuffer& b = sounds[i].m_buffer;
            // Timing decides which loads finish before the stop, so both outcomes are accepted for
            // each sound.
            EXPECT_TRUE(b.m_pBuffer == nullptr || Same(serial[i].m_buffer, b)) << i << ": never a part";
        }
        // Loads asked for after the stop are not made at all.
        CSound late;
        late.LoadInBackground(nullptr, Relative(0), 0);
        late.Settle();
        EXPECT_EQ(late.m_buffer.m_pBuffer, nullptr);
        late.Play(1, nullptr);
        EXPECT_FALSE(late.IsPlaying());
    }
    // The request outlives the sounds above. Left set, it would keep later background loads in
    // this process from being made.
    crt::ClearStopRequest();
}

TEST_F(BackgroundLoadTest, AStopAfterAPlayBeforeTheLoadEndsLeavesTheSoundSilentAtItsStart) {
    CSound sounds[kCount];
    for (int i = 0; i < kCount; ++i) sounds[i].LoadInBackground(nullptr, Relative(i), 0);
    for (CSound& s : sounds) {
        // Mode 2 loops, so a Play that took effect after its Stop would still be running when the
        // second loop looks.
        s.Play(2, nullptr);
        s.Stop();
    }
    for (CSound& s : sounds) {
        EXPECT_FALSE(s.IsPlaying());
        DWORD at = 0xFFFFFFFF;
        // Stop ends the playing, not the load: the buffer is there, rewound to its start.
        ASSERT_NE(s.m_buffer.m_pBuffer, nullptr);
        ASSERT_EQ(s.m_buffer.m_pBuffer->GetCurrentPosition(&at, nullptr), DS_OK);
        EXPECT_EQ(at, 0u);
    }
}

TEST_F(BackgroundLoadTest, LoadsAndPlaysAskedForWhileTheDeviceOpensWaitForIt) {
    // SetUp has already opened the device. It is released so that the open can run again, this
    // time beside the loads.
    ReleaseDirectSound();
    OpenDirectSoundInBackground(reinterpret_cast<HWND>(static_cast<uintptr_t>(0x99)));
    CSound sounds[kCount];
    for (int i = 0; i < kCount; ++i) sounds[i].LoadInBackground(nullptr, Relative(i), 0);
    EXPECT_TRUE(sounds[kCount - 1].Play(1, nullptr));
    CSound reference;
    // A foreground load also waits for the open, so its buffer shows that the device arrived.
    reference.Load(nullptr, Relative(kCount - 1), 0);
    ASSERT_NE(reference.m_buffer.m_pBuffer, nullptr) << "a load right after the open has the device";
    EXPECT_TRUE(sounds[kCount - 1].IsPlaying());
    EXPECT_TRUE(Same(reference.m_buffer, sounds[kCount - 1].m_buffer));
    DWORD at = 0xFFFFFFFF;
    ASSERT_EQ(sounds[kCount - 1].m_buffer.m_pBuffer->GetCurrentPosition(&at, nullptr), DS_OK);
    EXPECT_LT(at, reference.m_buffer.m_dwDataBytes / 2) << "from the start";
    for (int i = 0; i < kCount - 1; ++i) {
        sounds[i].Settle();
        EXPECT_NE(sounds[i].m_buffer.m_pBuffer, nullptr) << i;
    }
    // FALSE here means that a device already exists, not that opening one failed.
    EXPECT_FALSE(InitDirectSound(reinterpret_cast<HWND>(static_cast<uintptr_t>(0x99)))) << "one device only";
}
