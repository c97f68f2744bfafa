#include "platform/audio/DirectSound.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

namespace {

// Tests run against OpenAL's null device, which plays in real time into nothing.
const bool g_nullDriver = setenv("ALSOFT_DRIVERS", "null", 0) == 0;

void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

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

DSBUFFERDESC Desc(WAVEFORMATEX* format, DWORD bytes) {
    DSBUFFERDESC d{};
    d.dwSize = sizeof(d);
    d.dwFlags = DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME;
    d.dwBufferBytes = bytes;
    d.lpwfxFormat = format;
    return d;
}

HWND FakeWindow() { return reinterpret_cast<HWND>(static_cast<uintptr_t>(0x1234)); }

DWORD Status(IDirectSoundBuffer* b) {
    DWORD s = 0xDEAD;
    EXPECT_EQ(b->GetStatus(&s), DS_OK);
    return s;
}

DWORD Position(IDirectSoundBuffer* b) {
    DWORD play = 0xFFFFFFFF;
    EXPECT_EQ(b->GetCurrentPosition(&play, nullptr), DS_OK);
    return play;
}

// Polls until the buffer has stopped by itself, up to a generous limit.
bool EndsWithin(IDirectSoundBuffer* b, int ms) {
    for (int waited = 0; waited < ms; waited += 10) {
        if (!(Status(b) & DSBSTATUS_PLAYING)) return true;
        SleepMs(10);
    }
    return false;
}

class DirectSoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(g_nullDriver);
        ASSERT_EQ(DirectSoundCreate(nullptr, &m_device, nullptr), DS_OK);
        ASSERT_NE(m_device, nullptr);
        ASSERT_EQ(m_device->SetCooperativeLevel(FakeWindow(), DSSCL_NORMAL), DS_OK);
    }
    void TearDown() override {
        for (IDirectSoundBuffer* b : m_buffers) b->Release();
        if (m_device) m_device->Release();
    }

    // A buffer of ms milliseconds of 16-bit mono at 8 kHz, filled with a ramp.
    IDirectSoundBuffer* MakeBuffer(int ms) {
        WAVEFORMATEX f = Pcm(1, 8000, 16);
        DSBUFFERDESC d = Desc(&f, static_cast<DWORD>(8000 * 2 * ms / 1000));
        IDirectSoundBuffer* b = nullptr;
        EXPECT_EQ(m_device->CreateSoundBuffer(&d, &b, nullptr), DS_OK);
        if (!b) return nullptr;
        m_buffers.push_back(b);
        LPVOID p = nullptr;
        DWORD n = 0;
        EXPECT_EQ(b->Lock(0, d.dwBufferBytes, &p, &n, nullptr, nullptr, 0), DS_OK);
        EXPECT_EQ(n, d.dwBufferBytes);
        for (DWORD i = 0; i < n / 2; ++i) static_cast<short*>(p)[i] = static_cast<short>(i * 7);
        EXPECT_EQ(b->Unlock(p, n, nullptr, 0), DS_OK);
        return b;
    }

    IDirectSound* m_device = nullptr;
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
    SleepMs(200);
    EXPECT_EQ(Status(b), static_cast<DWORD>(DSBSTATUS_PLAYING | DSBSTATUS_LOOPING));
    // Play on a playing buffer changes only its looping: it now ends by itself.
    ASSERT_EQ(b->Play(0, 0, 0), DS_OK);
    EXPECT_TRUE(EndsWithin(b, 3000));
}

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
    EXPECT_LT(Position(b), stoppedAt);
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
    badAlign.nBlockAlign = 2;
    const Case cases[] = {
        {"8-bit stereo", Pcm(2, 22050, 8), 1000, DS_OK},
        {"16-bit stereo", Pcm(2, 44100, 16), 1000, DS_OK},
        {"compressed", mulaw, 1000, DSERR_BADFORMAT},
        {"24-bit", Pcm(1, 8000, 24), 999, DSERR_BADFORMAT},
        {"three channels", Pcm(3, 8000, 16), 1200, DSERR_BADFORMAT},
        {"block align that does not fit", badAlign, 1000, DSERR_BADFORMAT},
        {"smaller than the least buffer", Pcm(1, 8000, 8), 3, DSERR_INVALIDPARAM},
    };
    for (Case c : cases) {
        DSBUFFERDESC d = Desc(&c.format, c.bytes);
        IDirectSoundBuffer* b = nullptr;
        EXPECT_EQ(m_device->CreateSoundBuffer(&d, &b, nullptr), c.expected) << c.name;
        EXPECT_EQ(b != nullptr, c.expected == DS_OK) << c.name;
        if (b) b->Release();
    }
    DSBUFFERDESC primary = Desc(nullptr, 0);
    IDirectSoundBuffer* b = nullptr;
    EXPECT_EQ(m_device->CreateSoundBuffer(&primary, &b, nullptr), DSERR_INVALIDPARAM);
    EXPECT_EQ(m_device->SetCooperativeLevel(nullptr, DSSCL_NORMAL), DSERR_INVALIDPARAM);
}

TEST_F(DirectSoundTest, LockHandsOutTheBufferAndWrapsAtItsEnd) {
    IDirectSoundBuffer* b = MakeBuffer(10);  // 160 bytes
    LPVOID p1 = nullptr, p2 = nullptr;
    DWORD n1 = 0, n2 = 0;
    ASSERT_EQ(b->Lock(100, 100, &p1, &n1, &p2, &n2, 0), DS_OK);
    EXPECT_EQ(n1, 60u);
    EXPECT_EQ(n2, 40u);
    EXPECT_EQ(static_cast<BYTE*>(p1) - static_cast<BYTE*>(p2), 100);
    EXPECT_EQ(b->Unlock(p1, n1, p2, n2), DS_OK);
    EXPECT_EQ(b->Unlock(p1, n1, p2, n2), DSERR_INVALIDCALL) << "nothing is locked";
    EXPECT_EQ(b->Lock(160, 1, &p1, &n1, nullptr, nullptr, 0), DSERR_INVALIDPARAM);
    EXPECT_EQ(b->Lock(0, 161, &p1, &n1, nullptr, nullptr, 0), DSERR_INVALIDPARAM);
}

TEST_F(DirectSoundTest, ReleasingTheDeviceSilencesItsBuffersWhichThenFailButStillRelease) {
    IDirectSoundBuffer* looping = MakeBuffer(100);
    IDirectSoundBuffer* idle = MakeBuffer(100);
    ASSERT_EQ(looping->Play(0, 0, DSBPLAY_LOOPING), DS_OK);

    // Another thread keeps using the buffer while the device goes away.
    std::atomic<bool> run{true};
    std::thread user([&] {
        while (run.load()) {
            DWORD s;
            looping->GetStatus(&s);
            looping->Play(0, 0, DSBPLAY_LOOPING);
            looping->SetCurrentPosition(0);
        }
    });
    SleepMs(30);
    EXPECT_EQ(m_device->Release(), 0u);
    m_device = nullptr;
    SleepMs(30);
    run = false;
    user.join();

    for (IDirectSoundBuffer* b : {looping, idle}) {
        DWORD s = 0xDEAD;
        EXPECT_EQ(b->GetStatus(&s), DSERR_NODRIVER);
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
