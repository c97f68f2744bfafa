/*
 * Drives the sound layer through its public calls and checks the returned codes, the play state,
 * and the bytes it hands to OpenAL. The base fixture opens a device for each test and fills its
 * buffers with a known ramp, while an upload recorder rebuilds each buffer's contents from the
 * layer's notes. The lock tests reuse that fixture and run twice, once writing parts in place and
 * once through a whole copy, because the two ways differ in uploads and in memory held. Timing
 * checks run on the real clock, so they compare against wide limits instead of exact positions.
 */
#include "platform/audio/DirectSound.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "platform/audio/testing/UploadRecorder.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

namespace {

// Tests run against OpenAL's null device, which plays in real time into nothing.
const bool g_nullDriver = setenv("ALSOFT_DRIVERS", "null", 0) == 0;

void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Block align and byte rate follow from the arguments: 2 channels of 16 bits at 44100 Hz give 2 *
// 16 / 8 = 4 bytes a frame and 176400 bytes a second. Tests that need a malformed header change a
// field afterwards.
WAVEFORMATEX Pcm(WORD channels, DWORD rate, WORD bits) {
    WAVEFORMATEX f{};
    f.wFormatTag = WAVE_FORMAT_PCM;
    f.nChannels = channels;
    f.nSamplesPerSec = rate;
    f.wBitsPerSample = bits;
    f.nBlockAlign = static_cast<WORD>(channels * bits / 8);
    f.nAvgBytesPerSec = rate * f.nBlockAlign;
    return f;
}

// Keeps the pointer, not a copy, so the format must outlive the description's use in
// CreateSoundBuffer.
DSBUFFERDESC Desc(WAVEFORMATEX* format, DWORD bytes) {
    DSBUFFERDESC d{};
    d.dwSize = sizeof(d);
    d.dwFlags = DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME;
    d.dwBufferBytes = bytes;
    d.lpwfxFormat = format;
    return d;
}

HWND FakeWindow() { return reinterpret_cast<HWND>(static_cast<uintptr_t>(0x1234)); }

// The odd starting value keeps an output that was not written from passing for status 0, which
// means stopped.
DWORD Status(IDirectSoundBuffer* b) {
    DWORD s = 0xDEAD;
    EXPECT_EQ(b->GetStatus(&s), DS_OK);
    return s;
}

// Starts above the last offset of the buffers used here, so an unwritten output fails the
// upper-bound checks. The write cursor is not asked for, hence the null.
DWORD Position(IDirectSoundBuffer* b) {
    DWORD play = 0xFFFFFFFF;
    EXPECT_EQ(b->GetCurrentPosition(&play, nullptr), DS_OK);
    return play;
}

// Polls until the buffer has stopped by itself, up to a generous limit.
bool EndsWithin(IDirectSoundBuffer* b, int ms) {
    // Only the nominal sleeps are counted, so 3000 means up to 300 polls and the real time can run
    // somewhat longer.
    for (int waited = 0; waited < ms; waited += 10) {
        if (!(Status(b) & DSBSTATUS_PLAYING)) return true;
        SleepMs(10);
    }
    return false;
}

class DirectSoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The flag is set during static initialisation, before a device is opened. A driver list
        // already in the environment is kept, and setenv reports success then too.
        ASSERT_TRUE(g_nullDriver);
        ASSERT_EQ(DirectSoundCreate(nullptr, &m_device, nullptr), DS_OK);
        ASSERT_NE(m_device, nullptr);
        ASSERT_EQ(m_device->SetCooperativeLevel(FakeWindow(), DSSCL_NORMAL), DS_OK);
    }
    // Runs even when SetUp stopped early or a test released the device itself, hence the null
    // check. Buffers go first so that they normally end while their device still lives.
    void TearDown() override {
        for (IDirectSoundBuffer* b : m_buffers) b->Release();
        if (m_device) m_device->Release();
    }

    // A buffer of ms milliseconds of 16-bit mono at 8 kHz, filled with a ramp.
    IDirectSoundBuffer* MakeBuffer(int ms) {
        WAVEFORMATEX f = Pcm(1, 8000, 16);
        // This comes to 16 bytes per millisecond: 10 ms make 160 bytes and 20000 ms make 320000.
        // The product is computed as int, so ms must stay below 134218.
        DSBUFFERDESC d = Desc(&f, static_cast<DWORD>(8000 * 2 * ms / 1000));
        IDirectSoundBuffer* b = nullptr;
        EXPECT_EQ(m_device->CreateSoundBuffer(&d, &b, nullptr), DS_OK);
        if (!b) return nullptr;
        // Recorded before the lock, so TearDown releases the buffer even if a later step fails.
        m_buffers.push_back(b);
        LPVOID p = nullptr;
        DWORD n = 0;
        // A lock from offset 0 over the full length cannot wrap, so no second part is requested.
        EXPECT_EQ(b->Lock(0, d.dwBufferBytes, &p, &n, nullptr, nullptr, 0), DS_OK);
        EXPECT_EQ(n, d.dwBufferBytes);
        const std::vector<BYTE> ramp = Ramp(n);
        std::memcpy(p, ramp.data(), n);
        // From here the recorder has two uploads for the buffer, the silence from creation and
        // this whole write. Later tests count on that.
        EXPECT_EQ(b->Unlock(p, n, nullptr, 0), DS_OK);
        return b;
    }

    // Sample k is 7 * k cut to 16 bits: sample 4681 is 32767 and the next wraps to -32762.
    // Neighbouring samples differ, so misplaced bytes show up. With an odd length the last byte
    // stays 0.
    static std::vector<BYTE> Ramp(DWORD bytes) {
        std::vector<BYTE> out(bytes);
        for (DWORD i = 0; i + 1 < bytes; i += 2) {
            const short s = static_cast<short>(i / 2 * 7);
            std::memcpy(&out[i], &s, 2);
        }
        return out;
    }

    // Built with the fixture, so it is already listening when SetUp opens the device and sees each
    // buffer's first silence. It detaches only after TearDown.
    audiotest::UploadRecorder m_uploads;
    IDirectSound* m_device = nullptr;
    // Holds the one reference the creator got for each buffer. A test must not release these
    // itself, or TearDown would release them twice.
    std::vector<IDirectSoundBuffer*> m_buffers;
};

}  // namespace

TEST_F(DirectSoundTest, PlayingStartsAtOnceAndAOneShotEndsByItself) {
    IDirectSoundBuffer* b = MakeBuffer(60);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(Status(b), 0u);
    ASSERT_EQ(b->Play(0, 0, 0), DS_OK);
    EXPECT_EQ(Status(b), static_cast<DWORD>(DSBSTATUS_PLAYING)) << "playing as soon as Play returns";
    EXPECT_TRUE(EndsWithin(b, 3000));
    // Played out, it plays again from the start.
    ASSERT_EQ(b->Play(0, 0, 0), DS_OK);
    EXPECT_TRUE(Status(b) & DSBSTATUS_PLAYING);
}

TEST_F(DirectSoundTest, ALoopKeepsPlayingUntilStopped) {
    IDirectSoundBuffer* b = MakeBuffer(30);
    ASSERT_EQ(b->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    // More than six rounds of a 30 ms buffer, so a sound that did not loop would be long over.
    SleepMs(200);
    EXPECT_EQ(Status(b), static_cast<DWORD>(DSBSTATUS_PLAYING | DSBSTATUS_LOOPING));
    // Play on a playing buffer changes only its looping: it now ends by itself.
    ASSERT_EQ(b->Play(0, 0, 0), DS_OK);
    EXPECT_TRUE(EndsWithin(b, 3000));
}

// The buffer is 32000 bytes and 200 ms is about 3200 of them, so it is stopped well before its end
// and the later checks cannot be upset by it running out.
TEST_F(DirectSoundTest, StopKeepsThePositionAndPlayGoesOnFromIt) {
    IDirectSoundBuffer* b = MakeBuffer(2000);
    ASSERT_EQ(b->Play(0, 0, 0), DS_OK);
    SleepMs(200);
    ASSERT_EQ(b->Stop(), DS_OK);
    EXPECT_EQ(Status(b), 0u);
    DWORD stoppedAt = Position(b);
    EXPECT_GT(stoppedAt, 0u);
    SleepMs(100);
    EXPECT_EQ(Position(b), stoppedAt) << "a stopped buffer stands still";
    ASSERT_EQ(b->Play(0, 0, 0), DS_OK);
    SleepMs(50);
    EXPECT_GE(Position(b), stoppedAt);
    // Rewound while stopped, it starts again from the beginning.
    ASSERT_EQ(b->Stop(), DS_OK);
    ASSERT_EQ(b->SetCurrentPosition(0), DS_OK);
    EXPECT_EQ(Position(b), 0u);
    ASSERT_EQ(b->Play(0, 0, 0), DS_OK);
    // Read right after the restart, so the position should still be near 0, well below the 200 ms
    // reached before.
    EXPECT_LT(Position(b), stoppedAt);
    // 2000 * 16 = 32000 is the buffer's exact size, the first offset that is no longer inside it.
    EXPECT_EQ(b->SetCurrentPosition(2000 * 16), DSERR_INVALIDPARAM) << "past the end";
}

TEST_F(DirectSoundTest, OnlyPlainPcmOfOneOrTwoChannelsMakesABuffer) {
    struct Case {
        const char* name;
        WAVEFORMATEX format;
        DWORD bytes;
        HRESULT expected;
    };
    WAVEFORMATEX mulaw = Pcm(1, 8000, 8);
    mulaw.wFormatTag = WAVE_FORMAT_MULAW;
    WAVEFORMATEX badAlign = Pcm(2, 8000, 16);
    // Two channels of 16 bits need 4 bytes a frame, so 2 contradicts the other fields.
    badAlign.nBlockAlign = 2;
    // Apart from the last row, each size is a whole number of its format's frames, such as 999 for
    // 3-byte frames and 1200 for 6-byte ones, so a refusal comes from the format and not from the
    // length.
    const Case cases[] = {
        {"8-bit stereo", Pcm(2, 22050, 8), 1000, DS_OK},
        {"16-bit stereo", Pcm(2, 44100, 16), 1000, DS_OK},
        {"compressed", mulaw, 1000, DSERR_BADFORMAT},
        {"24-bit", Pcm(1, 8000, 24), 999, DSERR_BADFORMAT},
        {"three channels", Pcm(3, 8000, 16), 1200, DSERR_BADFORMAT},
        {"block align that does not fit", badAlign, 1000, DSERR_BADFORMAT},
        {"smaller than the least buffer", Pcm(1, 8000, 8), 3, DSERR_INVALIDPARAM},
    };
    // Taken by value because the description needs a pointer to a format that is not const.
    for (Case c : cases) {
        DSBUFFERDESC d = Desc(&c.format, c.bytes);
        IDirectSoundBuffer* b = nullptr;
        EXPECT_EQ(m_device->CreateSoundBuffer(&d, &b, nullptr), c.expected) << c.name;
        EXPECT_EQ(b != nullptr, c.expected == DS_OK) << c.name;
        if (b) b->Release();
    }
    // With neither format nor size the call is refused as a bad parameter, not as a bad format.
    DSBUFFERDESC primary = Desc(nullptr, 0);
    IDirectSoundBuffer* b = nullptr;
    EXPECT_EQ(m_device->CreateSoundBuffer(&primary, &b, nullptr), DSERR_INVALIDPARAM);
    EXPECT_EQ(m_device->SetCooperativeLevel(nullptr, DSSCL_NORMAL), DSERR_INVALIDPARAM);
}

TEST_F(DirectSoundTest, ReleasingTheDeviceSilencesItsBuffersWhichThenFailButStillRelease) {
    IDirectSoundBuffer* looping = MakeBuffer(100);
    IDirectSoundBuffer* idle = MakeBuffer(100);
    ASSERT_EQ(looping->Play(0, 0, DSBPLAY_LOOPING), DS_OK);

    // Another thread keeps using the buffer while the device goes away.
    std::atomic<bool> run{true};
    // Results are ignored here, since each call may succeed or fail depending on when the device
    // goes. The point is that calls racing with the release neither crash nor hang. The buffer
    // itself stays valid because the fixture holds its reference.
    std::thread user([&] {
        while (run.load()) {
            DWORD s;
            looping->GetStatus(&s);
            looping->Play(0, 0, DSBPLAY_LOOPING);
            looping->SetCurrentPosition(0);
        }
    });
    SleepMs(30);
    // A count of 0 shows that this was the last reference and that buffers add none of their own
    // to the device.
    EXPECT_EQ(m_device->Release(), 0u);
    // Cleared so that TearDown does not release it again if a later assertion ends the test.
    m_device = nullptr;
    SleepMs(30);
    run = false;
    user.join();

    for (IDirectSoundBuffer* b : {looping, idle}) {
        DWORD s = 0xDEAD;
        EXPECT_EQ(b->GetStatus(&s), DSERR_NODRIVER);
        // The status is zeroed even when the call fails, so a caller that ignores the result sees
        // a stopped buffer.
        EXPECT_EQ(s, 0u);
        EXPECT_EQ(b->Play(0, 0, 0), DSERR_NODRIVER);
        EXPECT_EQ(b->Stop(), DSERR_NODRIVER);
    }
    // A new device works while the old buffers are still held.
    ASSERT_EQ(DirectSoundCreate(nullptr, &m_device, nullptr), DS_OK);
    IDirectSoundBuffer* fresh = MakeBuffer(100);
    ASSERT_EQ(fresh->Play(0, 0, 0), DS_OK);
    EXPECT_TRUE(Status(fresh) & DSBSTATUS_PLAYING);
}

namespace {

// Locks on both ways of keeping the bytes: written in place (true) and through
// the buffer's whole copy (false).
class LockTest : public DirectSoundTest, public ::testing::WithParamInterface<bool> {
protected:
    // The switch affects only devices created afterwards, so it must be set before the base SetUp
    // opens one. The byte count is read first to give Held its baseline.
    void SetUp() override {
        m_heldBefore = audio::HeldBytes();
        audio::SetBufferSubDataForTest(GetParam());
        DirectSoundTest::SetUp();
        // OpenAL Soft 1.19 (Debian's) writes parts in place.
        ASSERT_EQ(audio::UpdatesInPlace(m_device), GetParam());
    }
    // The base releases buffers and device first, since only then can the held bytes be back at
    // the baseline. The switch goes back on for the tests that follow.
    void TearDown() override {
        DirectSoundTest::TearDown();
        audio::SetBufferSubDataForTest(true);
        EXPECT_EQ(audio::HeldBytes(), m_heldBefore) << "every copy and block goes with its buffer";
    }
    bool InPlace() const { return GetParam(); }
    // The layer's own bytes beside OpenAL's while the given buffers live.
    size_t Held() const { return audio::HeldBytes() - m_heldBefore; }

    size_t m_heldBefore = 0;
};

}  // namespace

TEST_P(LockTest, AWholeLockUploadsTheWholeBufferAndOnlyTheCopyingWayKeepsItsBytes) {
    IDirectSoundBuffer* b = MakeBuffer(10);  // 160 bytes of a ramp
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(m_uploads.Content(b), Ramp(160));
    // Fatal, because the next lines index both entries.
    ASSERT_EQ(m_uploads.Uploads(b).size(), 2u);
    EXPECT_EQ(m_uploads.Uploads(b)[0].kind, audio::UploadNote::CREATED);
    EXPECT_EQ(m_uploads.Uploads(b)[1].kind, audio::UploadNote::WHOLE);
    EXPECT_EQ(m_uploads.Uploads(b)[1].size, 160u);
    EXPECT_EQ(Held(), InPlace() ? 0u : 160u);

    // Locked again whole: in place the block starts as silence (OpenAL gives no
    // bytes back), the copy hands out what the buffer holds.
    LPVOID p = nullptr;
    DWORD n = 0;
    // With the entire-buffer flag the length of 0 is ignored; without the flag a length of 0 is
    // refused.
    ASSERT_EQ(b->Lock(0, 0, &p, &n, nullptr, nullptr, DSBLOCK_ENTIREBUFFER), DS_OK);
    ASSERT_EQ(n, 160u);
    EXPECT_EQ(Held(), 160u) << "the lock's block, or the copy itself";
    const BYTE* at = static_cast<BYTE*>(p);
    EXPECT_EQ(std::vector<BYTE>(at, at + n), InPlace() ? std::vector<BYTE>(160, 0) : Ramp(160));
    std::memset(p, 0x11, n);
    ASSERT_EQ(b->Unlock(p, n, nullptr, 0), DS_OK);
    EXPECT_EQ(m_uploads.Content(b), std::vector<BYTE>(160, 0x11));
    EXPECT_EQ(m_uploads.Uploads(b).back().kind, audio::UploadNote::WHOLE);
    EXPECT_EQ(Held(), InPlace() ? 0u : 160u);

    // 8-bit silence is 0x80; a length of a cut frame goes up to its last whole one.
    WAVEFORMATEX f = Pcm(2, 8000, 8);
    // Frames are 2 bytes here, so 101 bytes hold 50 whole frames and OpenAL gets 100 bytes. The
    // lock still spans all 101.
    DSBUFFERDESC d = Desc(&f, 101);
    IDirectSoundBuffer* eight = nullptr;
    ASSERT_EQ(m_device->CreateSoundBuffer(&d, &eight, nullptr), DS_OK);
    m_buffers.push_back(eight);
    EXPECT_EQ(m_uploads.Content(eight), std::vector<BYTE>(100, 0x80));
    ASSERT_EQ(eight->Lock(0, 101, &p, &n, nullptr, nullptr, 0), DS_OK);
    EXPECT_EQ(std::vector<BYTE>(static_cast<BYTE*>(p), static_cast<BYTE*>(p) + n), std::vector<BYTE>(101, 0x80));
    std::memset(p, 0x22, n);
    ASSERT_EQ(eight->Unlock(p, n, nullptr, 0), DS_OK);
    EXPECT_EQ(m_uploads.Content(eight), std::vector<BYTE>(100, 0x22));
    // The copy keeps the odd last byte that is not uploaded, so the second buffer counts 101 and
    // not 100.
    EXPECT_EQ(Held(), InPlace() ? 0u : 160u + 101u);
}

TEST_P(LockTest, AWrappingLocksTwoPartsCoverTheLockedRegionInOrder) {
    IDirectSoundBuffer* b = MakeBuffer(10);  // 160 bytes
    LPVOID p1 = nullptr, p2 = nullptr;
    DWORD n1 = 0, n2 = 0;
    // Byte 100 plus 100 runs past the end at 160, so the first part is the 60 bytes up to the end
    // and the second the 40 from the start.
    ASSERT_EQ(b->Lock(100, 100, &p1, &n1, &p2, &n2, 0), DS_OK);
    EXPECT_EQ(n1, 60u);
    EXPECT_EQ(n2, 40u);
    if (InPlace()) {
        EXPECT_EQ(static_cast<BYTE*>(p2) - static_cast<BYTE*>(p1), 60) << "one block of the locked length";
    }
    // The two parts get different patterns, so swapped or shifted parts would show in the
    // contents.
    for (DWORD i = 0; i < n1; ++i) static_cast<BYTE*>(p1)[i] = static_cast<BYTE>(0xA0 + i % 16);
    for (DWORD i = 0; i < n2; ++i) static_cast<BYTE*>(p2)[i] = static_cast<BYTE>(0x30 + i % 16);
    ASSERT_EQ(b->Unlock(p1, n1, p2, n2), DS_OK);

    std::vector<BYTE> expected = Ramp(160);
    for (DWORD i = 0; i < 60; ++i) expected[100 + i] = static_cast<BYTE>(0xA0 + i % 16);
    for (DWORD i = 0; i < 40; ++i) expected[i] = static_cast<BYTE>(0x30 + i % 16);
    EXPECT_EQ(m_uploads.Content(b), expected);
    EXPECT_EQ(b->Unlock(p1, n1, p2, n2), DSERR_INVALIDCALL) << "nothing is locked";
}

TEST_P(LockTest, APartialLockChangesOnlyItsRegion) {
    struct Case {
        const char* name;
        DWORD offset, bytes;
    };
    const Case cases[] = {
        {"inside", 20, 40},       {"from the start", 0, 80}, {"to the end", 120, 40},
        {"wrapping", 150, 30},    {"odd edges", 31, 20},     {"all of it from the middle", 80, 160},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh buffer for each case, so one region's marks cannot hide an error in the next.
        IDirectSoundBuffer* b = MakeBuffer(10);  // 160 bytes of 16-bit mono
        const size_t before = m_uploads.Uploads(b).size();
        LPVOID p1 = nullptr, p2 = nullptr;
        DWORD n1 = 0, n2 = 0;
        ASSERT_EQ(b->Lock(c.offset, c.bytes, &p1, &n1, &p2, &n2, 0), DS_OK);
        ASSERT_EQ(n1 + n2, c.bytes);
        std::memset(p1, 0xEE, n1);
        if (n2) std::memset(p2, 0xEE, n2);
        ASSERT_EQ(b->Unlock(p1, n1, p2, n2), DS_OK);

        // In place only whole frames go: the other half of a cut frame is not known.
        std::vector<BYTE> expected = Ramp(160);
        // Rounds the start up and the end down to whole 2-byte frames when writing in place. The
        // odd case locks 31 to 51, so only 32 to 50 changes there, while the copying way changes
        // all 20 bytes.
        auto mark = [&](DWORD from, DWORD to) {
            if (InPlace()) {
                from = (from + 1) / 2 * 2;
                to -= to % 2;
            }
            for (DWORD i = from; i < to; ++i) expected[i] = 0xEE;
        };
        mark(c.offset, c.offset + n1);
        mark(0, n2);
        EXPECT_EQ(m_uploads.Content(b), expected);

        const std::vector<audiotest::Upload> uploads = m_uploads.Uploads(b);
        // In place each part is an upload of its own, so a wrapping lock makes two. The copying
        // way sends the whole buffer once either way.
        ASSERT_EQ(uploads.size() - before, InPlace() ? (n2 ? 2u : 1u) : 1u);
        for (size_t i = before; i < uploads.size(); ++i)
            EXPECT_EQ(uploads[i].kind, InPlace() ? audio::UploadNote::PART : audio::UploadNote::WHOLE);
        // Buffers from earlier cases live until TearDown, so the copies add up: 480 bytes in the
        // third case.
        EXPECT_EQ(Held(), InPlace() ? 0u : 160u * m_buffers.size()) << "no block outlives its Unlock";
    }
}

TEST_P(LockTest, APlayingSoundPlaysOnAcrossAnUpload) {
    // 320000 bytes: the lock's block, or the copy, is a mapping of its own.
    IDirectSoundBuffer* b = MakeBuffer(20000);
    ASSERT_EQ(b->Play(0, 0, 0), DS_OK);
    SleepMs(200);
    const DWORD playing = Position(b);
    EXPECT_GT(playing, 0u);
    LPVOID p1 = nullptr;
    DWORD n1 = 0;
    // Byte 28000 lies 1750 ms into the sound, far ahead of the playing position at about 200 ms.
    ASSERT_EQ(b->Lock(28000, 2000, &p1, &n1, nullptr, nullptr, 0), DS_OK);
    std::memset(p1, 0, n1);
    ASSERT_EQ(b->Unlock(p1, n1, nullptr, 0), DS_OK);
    std::vector<BYTE> expected = Ramp(320000);
    std::fill(expected.begin() + 28000, expected.begin() + 30000, 0);
    EXPECT_EQ(m_uploads.Content(b), expected);
    EXPECT_EQ(Status(b), static_cast<DWORD>(DSBSTATUS_PLAYING));
    EXPECT_GE(Position(b), playing) << "not started again";
    // Still before the rewritten region, so the sound has not jumped ahead either.
    EXPECT_LT(Position(b), 28000u);
}

TEST_P(LockTest, LockAndUnlockRefuseWhatTheyRefusedAndEachUnlockTakesItsOwnLock) {
    IDirectSoundBuffer* b = MakeBuffer(10);  // 160 bytes
    LPVOID p = nullptr, q = nullptr;
    DWORD n = 0, m = 0;
    EXPECT_EQ(b->Unlock(nullptr, 0, nullptr, 0), DSERR_INVALIDCALL) << "nothing is locked";
    EXPECT_EQ(b->Lock(160, 1, &p, &n, nullptr, nullptr, 0), DSERR_INVALIDPARAM);
    EXPECT_EQ(b->Lock(0, 161, &p, &n, nullptr, nullptr, 0), DSERR_INVALIDPARAM);
    EXPECT_EQ(b->Lock(0, 0, &p, &n, nullptr, nullptr, 0), DSERR_INVALIDPARAM);
    EXPECT_EQ(b->Lock(0, 10, nullptr, &n, nullptr, nullptr, 0), DSERR_INVALIDPARAM);
    EXPECT_EQ(Held(), InPlace() ? 0u : 160u) << "a refused lock holds nothing";

    // Two locks open at once; each Unlock writes the one its pointer came from.
    ASSERT_EQ(b->Lock(0, 20, &p, &n, nullptr, nullptr, 0), DS_OK);
    // Opened while the first lock is still out, and closed before it below, so locks must be
    // matched by pointer and not by order.
    ASSERT_EQ(b->Lock(100, 20, &q, &m, nullptr, nullptr, 0), DS_OK);
    std::memset(p, 0x01, n);
    std::memset(q, 0x02, m);
    BYTE stranger[4] = {};
    // With locks open an unknown pointer is a bad parameter, whereas with none open the call
    // itself is invalid. The refusal leaves both locks usable.
    EXPECT_EQ(b->Unlock(stranger, 4, nullptr, 0), DSERR_INVALIDPARAM) << "not a pointer Lock gave";
    ASSERT_EQ(b->Unlock(q, m, nullptr, 0), DS_OK);
    ASSERT_EQ(b->Unlock(p, n, nullptr, 0), DS_OK);
    std::vector<BYTE> expected = Ramp(160);
    std::fill(expected.begin(), expected.begin() + 20, 0x01);
    std::fill(expected.begin() + 100, expected.begin() + 120, 0x02);
    EXPECT_EQ(m_uploads.Content(b), expected);

    // A lock open while the device goes away: Unlock says so and the block goes.
    ASSERT_EQ(b->Lock(40, 20, &p, &n, nullptr, nullptr, 0), DS_OK);
    std::memset(p, 0x03, n);
    EXPECT_EQ(m_device->Release(), 0u);
    m_device = nullptr;
    // In place only the open lock's 20-byte block remains; the copying way must keep all 160
    // bytes, because the lock points into the copy.
    EXPECT_EQ(Held(), InPlace() ? 20u : 160u) << "the holder may still be writing";
    // Unlock fails but still ends the lock and frees its memory, so a holder must call it even
    // after the device is gone.
    EXPECT_EQ(b->Unlock(p, n, nullptr, 0), DSERR_NODRIVER);
    EXPECT_EQ(Held(), 0u);
    EXPECT_EQ(b->Lock(0, 10, &p, &n, nullptr, nullptr, 0), DSERR_NODRIVER);
}

INSTANTIATE_TEST_SUITE_P(Ways, LockTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "InPlace" : "Copying"; });
