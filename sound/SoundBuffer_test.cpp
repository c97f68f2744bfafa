/*
 * Exercises the sound device and the buffer record with files written at run time, on OpenAL
 * Soft's null output, so no sound card is needed. Each test gets a fresh device from the fixture,
 * and most load through Create and then look at the format, the byte count, the recorded upload or
 * the playing state. Bad MP3 and WAVE bytes must fail without leaving anything in the record, and
 * a fake device reaches failures that a real one does not give on demand. The device pointer and
 * the stop request are process-wide, so the fixture resets both around each test.
 */
#include "sound/SoundBuffer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <thread>

#include "platform/base/testing/AllocationProbe.h"
#include "platform/crt/Crt.h"
#include "platform/wave/testing/WaveFixtures.h"
#include "sound/WaveLoad.h"
#include "sound/testing/BufferContent.h"
#include "sound/testing/Mp3Fixtures.h"

using soundtest::ProgramSubfolder;
using soundtest::WindowsForm;
using wavetest::Chunk;
using wavetest::Riff;

namespace {

// Runs at static initialisation, before a test opens the device. The last argument 0 keeps a
// driver choice already in the environment, and setenv still returns 0 then.
const bool g_nullDriver = setenv("ALSOFT_DRIVERS", "null", 0) == 0;

// An arbitrary non-null handle; no window stands behind it.
HWND FakeWindow() { return reinterpret_cast<HWND>(static_cast<uintptr_t>(0x4321)); }

// The result is relative to full scale: a sine of amplitude 0.5 gives about 0.354. No samples give
// 0 instead of a division by zero.
double Rms(const short* s, size_t n) {
    double sum = 0;
    for (size_t i = 0; i < n; ++i) sum += static_cast<double>(s[i]) * s[i];
    return n ? std::sqrt(sum / n) / 32768.0 : 0;
}


// Looks at each of the record's seven fields, so a field added to CSoundBuffer has to be added
// here too.
bool IsEmpty(const CSoundBuffer& b) {
    return !b.m_pBuffer && !b.m_pFormat && !b.m_pData && !b.m_dwDataBytes && !b.m_bLoop && !b.m_pFormatBlock &&
           !b.m_pDataBlock;
}

class SoundBufferTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(g_nullDriver);
        // A stop request left set would end a WaitUntilDone at its first check.
        crt::ClearStopRequest();
        ASSERT_TRUE(CreateSoundDevice(FakeWindow()));
        ASSERT_NE(g_pDirectSound.load(), nullptr);
    }
    void TearDown() override {
        // The buffers go before the device, since CSoundBuffer::Release returns early when the
        // device pointer is null. Releasing an empty record does nothing.
        for (CSoundBuffer* b : {&m_a, &m_b}) b->Release();
        ReleaseSoundDevice();
        crt::ClearStopRequest();
    }

    BOOL Load(CSoundBuffer& b, const std::string& posixPath) { return b.Create(WindowsForm(posixPath).c_str()); }

    std::string WriteMp3(const std::string& name, int rate, int channels, int kbps, int frames, double leftHz,
                         double rightHz) {
        auto bytes = soundtest::EncodeMp3(rate, channels, kbps, soundtest::Sine(frames, rate, leftHz),
                                          soundtest::Sine(frames, rate, rightHz));
        // An ASSERT cannot be used in a function that returns a value, so a failed encoding is
        // reported and the test goes on.
        EXPECT_FALSE(bytes.empty());
        return m_dir.Write(name, bytes);
    }

    std::string WriteWave(const std::string& name, int subtype, int channels, int rate, int frames) {
        std::string p = m_dir.Adopt(name);
        EXPECT_TRUE(wavetest::WriteWave(p, subtype, channels, rate, wavetest::Tone(frames, channels, rate)));
        return p;
    }

    // Lets BufferContent read back what was uploaded; the record itself keeps no samples after
    // Create.
    audiotest::UploadRecorder m_uploads;
    ProgramSubfolder m_dir;
    // CSoundBuffer has no destructor, so TearDown has to release these.
    CSoundBuffer m_a, m_b;
};

}  // namespace

TEST_F(SoundBufferTest, Mp3DecodesToMonoPcmOfTheLeftChannelAtTheStreamRate) {
    struct Case {
        int rate, channels, kbps;
        double leftHz, rightHz;
        bool loudLeft;
    };
    const Case cases[] = {
        {44100, 2, 128, 440, 0, true},   // stereo: the left channel is kept...
        {44100, 2, 128, 0, 440, false},  // ...and the right one is not
        {22050, 2, 64, 300, 0, true},
        {44100, 1, 96, 440, 0, true},
        {22050, 1, 32, 300, 0, true},
        {44100, 2, 32, 440, 0, true},  // low bit rate: more than 10 samples per input byte
    };
    const int seconds = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.rate << " Hz, " << c.channels << " ch, " << c.kbps << " kbit/s, left "
                                          << c.leftHz << " Hz");
        const int frames = c.rate * seconds;
        std::string path = WriteMp3("t.mp3", c.rate, c.channels, c.kbps, frames, c.leftHz, c.rightHz);
        WAVEFORMATEX format{};
        int bytes = -1;
        short* pcm = DecodeMp3File(WindowsForm(path).c_str(), &format, &bytes);
        ASSERT_NE(pcm, nullptr);
        EXPECT_EQ(format.wFormatTag, WAVE_FORMAT_PCM);
        EXPECT_EQ(format.nChannels, 1);
        EXPECT_EQ(format.nSamplesPerSec, static_cast<DWORD>(c.rate));
        EXPECT_EQ(format.nAvgBytesPerSec, static_cast<DWORD>(c.rate * 2));
        EXPECT_EQ(format.nBlockAlign, 2);
        EXPECT_EQ(format.wBitsPerSample, 16);
        EXPECT_EQ(format.cbSize, 0);
        // The encoder adds its delay and pads the last frame; never more than three frames.
        const int samples = bytes / 2;
        EXPECT_GE(samples, frames);
        // An MP3 frame holds at most 1152 samples, so two seconds at 44100 Hz must give between
        // 88200 and 91656 samples.
        EXPECT_LE(samples, frames + 3 * 1152);
        if (c.kbps == 32 && c.rate == 44100) {
            std::ifstream f(path, std::ios::binary | std::ios::ate);
            // Two seconds at 32 kbit/s are about 8000 bytes for 88200 samples, roughly 11 samples
            // per byte.
            EXPECT_GT(samples, 10 * static_cast<int>(f.tellg())) << "this stream must outgrow the fixed sizing";
        }
        // Skips 2000 samples at the start and stops 2000 before the nominal end, away from the
        // encoder's delay and the tone's edges.
        double rms = Rms(pcm + 2000, static_cast<size_t>(frames - 4000));
        if (c.loudLeft) {
            EXPECT_NEAR(rms, 0.5 / std::sqrt(2.0), 0.05);
        } else {
            EXPECT_LT(rms, 0.01);
        }
        delete[] pcm;
    }
}

TEST_F(SoundBufferTest, LoaderFollowsTheExtensionInAnyCase) {
    std::string upper = WriteMp3("voice.MP3", 22050, 1, 64, 5000, 300, 0);
    ASSERT_TRUE(Load(m_a, upper));
    // The stream's own rate in the format shows that the MP3 decoder was used.
    EXPECT_EQ(m_a.m_pFormat->nSamplesPerSec, 22050u);

    // The same MP3 bytes without an extension are read as RIFF WAVE, and fail.
    std::ifstream in(upper, std::ios::binary);
    std::vector<unsigned char> mp3((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_FALSE(Load(m_b, m_dir.Write("voice", mp3)));
    EXPECT_TRUE(IsEmpty(m_b));

    // A WAVE file without an extension loads.
    std::string wave = WriteWave("x", SF_FORMAT_PCM_16, 1, 8000, 800);
    EXPECT_TRUE(Load(m_b, wave));
}

TEST_F(SoundBufferTest, Mp3FilesThatDoNotDecodeFailAndLeaveTheRecordEmpty) {
    std::vector<unsigned char> junk(5000);
    // A fixed pattern that cannot contain an MP3 frame sync: each byte is 37 more than the last
    // modulo 256, so 255 is followed by 36, whose top three bits are not all set.
    for (size_t i = 0; i < junk.size(); ++i) junk[i] = static_cast<unsigned char>(i * 37 + 11);
    const std::string paths[] = {m_dir.Write("junk.mp3", junk), m_dir.Write("empty.mp3", nullptr, 0),
                                 m_dir.path() + "/missing.mp3"};
    for (const std::string& p : paths) {
        EXPECT_FALSE(Load(m_a, p)) << p;
        EXPECT_TRUE(IsEmpty(m_a)) << p;
    }
    WAVEFORMATEX f{};
    int bytes = 0;
    // Asked directly as well: a size of 0 returns NULL without calling the decoder.
    EXPECT_EQ(DecodeMp3File(WindowsForm(paths[1]).c_str(), &f, &bytes), nullptr) << "an empty file";
    EXPECT_EQ(DecodeMp3File(WindowsForm(paths[2]).c_str(), &f, &bytes), nullptr) << "no file";
}

// Bytes without a sound give NULL, say nothing on stderr, and fail the load.
TEST_F(SoundBufferTest, HostileMp3BytesDecodeToNullQuietly) {
    for (const soundtest::HostileMp3& c : soundtest::HostileMp3s()) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.bytes.empty());
        testprobe::AllocationProbe probe;
        WAVEFORMATEX f{};
        int bytes = -1;
        // Capturing covers the decode alone, so messages from the later load are not counted.
        testing::internal::CaptureStderr();
        short* pcm = DecodeMp3Data(c.bytes.data(), static_cast<DWORD>(c.bytes.size()), &f, &bytes);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(pcm, nullptr);
        // Deleting NULL does nothing; this frees the array if the expectation above failed and the
        // loop goes on.
        delete[] pcm;
        EXPECT_EQ(said, "");
        // The largest allocation the probe reports may not pass 1 MiB, whatever sizes the bytes
        // claim.
        EXPECT_LE(probe.Largest(), size_t(1) << 20);

        EXPECT_FALSE(Load(m_a, m_dir.Write("hostile.mp3", c.bytes)));
        EXPECT_TRUE(IsEmpty(m_a));
        // Does nothing after the expected failure, but a case that loaded by mistake would make
        // the next Create refuse.
        m_a.Release();
    }
}

TEST_F(SoundBufferTest, PcmWaveKeepsItsFormatAndCompressedWaveBecomes16BitPcm) {
    struct Case {
        const char* name;
        int subtype, channels, rate;
        WORD bits;
    };
    const Case cases[] = {
        {"8-bit stereo PCM", SF_FORMAT_PCM_U8, 2, 22050, 8}, {"16-bit mono PCM", SF_FORMAT_PCM_16, 1, 44100, 16},
        {"IMA ADPCM stereo", SF_FORMAT_IMA_ADPCM, 2, 22050, 16}, {"MS ADPCM mono", SF_FORMAT_MS_ADPCM, 1, 11025, 16},
        {"mu-law mono", SF_FORMAT_ULAW, 1, 8000, 16},
    };
    const int frames = 4000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // TearDown does not know this record, so the loop releases it itself.
        CSoundBuffer b;
        ASSERT_TRUE(Load(b, WriteWave(std::string(c.name) + ".wav", c.subtype, c.channels, c.rate, frames)));
        const WAVEFORMATEX& f = *b.m_pFormat;
        EXPECT_EQ(f.wFormatTag, WAVE_FORMAT_PCM);
        EXPECT_EQ(f.nChannels, c.channels);
        EXPECT_EQ(f.nSamplesPerSec, static_cast<DWORD>(c.rate));
        EXPECT_EQ(f.wBitsPerSample, c.bits);
        EXPECT_EQ(f.nBlockAlign, c.channels * c.bits / 8);
        EXPECT_EQ(f.nAvgBytesPerSec, f.nBlockAlign * f.nSamplesPerSec);
        // Plain PCM gives exactly the frames written, 4000 * 2 = 8000 bytes in both cases. Block
        // codecs may pad their last block, so the others are checked for at least that much.
        if (c.subtype == SF_FORMAT_PCM_U8 || c.subtype == SF_FORMAT_PCM_16)
            EXPECT_EQ(b.m_dwDataBytes, static_cast<DWORD>(frames * f.nBlockAlign));
        else
            EXPECT_GE(b.m_dwDataBytes, static_cast<DWORD>(frames * f.nBlockAlign));
        EXPECT_EQ(b.m_dwDataBytes % f.nBlockAlign, 0u);
        // Not silence: the tone survived.
        EXPECT_EQ(b.m_pData, nullptr);
        EXPECT_EQ(b.m_pDataBlock, nullptr);
        const std::vector<BYTE> played = soundtest::BufferContent(m_uploads, b);
        ASSERT_EQ(played.size(), b.m_dwDataBytes);
        // Rms reads signed 16-bit samples, so the 8-bit case is left out.
        if (c.bits == 16) {
            EXPECT_GT(Rms(reinterpret_cast<const short*>(played.data()), played.size() / 2), 0.2);
        }
        b.Release();
        EXPECT_TRUE(IsEmpty(b));
    }
}

TEST_F(SoundBufferTest, RiffWalkTakesPaddingAndShortFormatChunksAsItShould) {
    std::vector<uint8_t> pcm(400, 0x40);
    // An odd chunk before "fmt ", and a 16-byte format chunk followed by bytes that
    // would read as a non-zero extra size if the format were not zero-filled.
    std::vector<uint8_t> file = Riff("WAVE", {Chunk("LIST", {'a', 'b', 'c'}), Chunk("fmt ", wavetest::PcmFormat(1, 8000, 8)),
                                              Chunk("data", pcm)});
    ASSERT_TRUE(Load(m_a, m_dir.Write("a.wav", file)));
    EXPECT_EQ(m_a.m_pFormat->cbSize, 0);
    EXPECT_EQ(m_a.m_dwDataBytes, 400u);
    EXPECT_EQ(soundtest::BufferContent(m_uploads, m_a).at(399), 0x40);
    m_a.Release();

    // A file cut inside its data plays the bytes that are there.
    file.resize(file.size() - 150);
    ASSERT_TRUE(Load(m_a, m_dir.Write("cut.wav", file)));
    // The chunk header still claims 400 bytes, but 400 - 150 = 250 remain.
    EXPECT_EQ(m_a.m_dwDataBytes, 250u);
}

// Each crafted file loads or fails as it should, quickly and in little memory,
// straight from its bytes and through the sound record alike.
TEST_F(SoundBufferTest, HostileWaveFilesLoadOrFailWithinBounds) {
    for (const wavetest::HostileWave& c : wavetest::HostileWaves()) {
        SCOPED_TRACE(c.name);
        testprobe::AllocationProbe probe;
        BYTE* format = nullptr;
        BYTE* data = nullptr;
        DWORD bytes = 0;
        const BOOL loaded = LoadWaveData(c.bytes.data(), static_cast<DWORD>(c.bytes.size()), &format, &data, &bytes);
        EXPECT_LE(probe.Largest(), size_t(1) << 20);
        EXPECT_EQ(loaded != FALSE, c.loads);
        if (loaded) {
            EXPECT_TRUE(IsPlayablePcm(*reinterpret_cast<WAVEFORMATEX*>(format)));
            EXPECT_GT(bytes, 0u);
            // A dataBytes of 0 means the case states no exact size.
            if (c.dataBytes) {
                EXPECT_EQ(bytes, c.dataBytes);
            }
        } else {
            // On failure the outputs must stay null, since LoadWave frees neither block when
            // loading fails.
            EXPECT_EQ(format, nullptr);
            EXPECT_EQ(data, nullptr);
        }
        delete[] format;
        delete[] data;

        EXPECT_EQ(Load(m_a, m_dir.Write("hostile.wav", c.bytes)) != FALSE, c.loads);
        EXPECT_EQ(IsEmpty(m_a), !c.loads);
        // Empties the record after a case that loads; Create would refuse the next one otherwise.
        m_a.Release();
    }
}

TEST_F(SoundBufferTest, MalformedRiffFilesFailAndLeaveTheRecordEmpty) {
    const std::vector<uint8_t> fmt = wavetest::PcmFormat(1, 8000, 16);
    const std::vector<uint8_t> pcm(800, 1);
    std::vector<uint8_t> mulawFmt = wavetest::PcmFormat(1, 8000, 8);
    // The tag is little-endian and fits its low byte; the high byte is already 0 from the PCM tag.
    mulawFmt[0] = WAVE_FORMAT_MULAW;
    std::vector<uint8_t> mulawBadExtra = mulawFmt;
    wavetest::PutLe16(mulawBadExtra, 40);  // extra bytes that are not there
    std::vector<uint8_t> unknownFmt = wavetest::PcmFormat(1, 8000, 8);
    unknownFmt[0] = 0x77, unknownFmt[1] = 0x77;
    std::vector<uint8_t> truncatedFmt = Riff("WAVE", {Chunk("fmt ", fmt)});
    // Cutting 6 bytes leaves 10 of the format chunk's 16.
    truncatedFmt.resize(truncatedFmt.size() - 6);

    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"no fmt", Riff("WAVE", {Chunk("data", pcm)})},
        {"no data", Riff("WAVE", {Chunk("fmt ", fmt)})},
        {"data before fmt", Riff("WAVE", {Chunk("data", pcm), Chunk("fmt ", fmt)})},
        {"empty data", Riff("WAVE", {Chunk("fmt ", fmt), Chunk("data", {})})},
        {"truncated fmt", truncatedFmt},
        {"not WAVE", Riff("AVI ", {Chunk("fmt ", fmt), Chunk("data", pcm)})},
        {"empty file", {}},
        {"unknown codec", Riff("WAVE", {Chunk("fmt ", unknownFmt), Chunk("data", pcm)})},
        {"codec data that decodes to nothing", Riff("WAVE", {Chunk("fmt ", mulawFmt), Chunk("data", {})})},
        {"extra format bytes past the chunk", Riff("WAVE", {Chunk("fmt ", mulawBadExtra), Chunk("data", pcm)})},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(Load(m_a, m_dir.Write("bad.wav", c.bytes.data(), c.bytes.size()))) << c.name;
        // The same record serves each case, so this also makes sure the next refusal comes from
        // the file and not from leftovers.
        EXPECT_TRUE(IsEmpty(m_a)) << c.name;
    }
    EXPECT_FALSE(Load(m_a, m_dir.path() + "/missing.wav"));
    EXPECT_TRUE(IsEmpty(m_a));
}

TEST_F(SoundBufferTest, ALoadedRecordRefusesAnotherFileUntilReleased) {
    std::string shortOne = WriteWave("short.wav", SF_FORMAT_PCM_16, 1, 8000, 800);
    std::string longOne = WriteWave("long.wav", SF_FORMAT_PCM_16, 1, 8000, 8000);
    ASSERT_TRUE(Load(m_a, shortOne));
    IDirectSoundBuffer* first = m_a.m_pBuffer;
    EXPECT_FALSE(Load(m_a, longOne));
    EXPECT_EQ(m_a.m_pBuffer, first);
    // Still the short sound: 800 frames of 2 bytes. The long one would be 16000.
    EXPECT_EQ(m_a.m_dwDataBytes, 1600u);
    m_a.Release();
    EXPECT_TRUE(IsEmpty(m_a));
    ASSERT_TRUE(Load(m_a, longOne));
    EXPECT_EQ(m_a.m_dwDataBytes, 16000u);
}

TEST_F(SoundBufferTest, PlayStoresTheLoopChoiceThatResumeUses) {
    ASSERT_TRUE(Load(m_a, WriteWave("loop.wav", SF_FORMAT_PCM_16, 1, 8000, 400)));  // 50 ms
    // A loop value other than 0 or 1 checks that Play stores TRUE and not the raw number.
    ASSERT_TRUE(m_a.Play(2));
    EXPECT_EQ(m_a.m_bLoop, TRUE);
    // Four times the sound's length, so a one-shot would have ended by now.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_TRUE(m_a.IsPlaying()) << "looping";
    ASSERT_TRUE(m_a.Stop());
    EXPECT_FALSE(m_a.IsPlaying());
    ASSERT_TRUE(m_a.Resume());
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_TRUE(m_a.IsPlaying()) << "still looping after the resume";

    ASSERT_TRUE(m_a.Play(FALSE));
    EXPECT_EQ(m_a.m_bLoop, FALSE);
    ASSERT_TRUE(m_a.WaitUntilDone(nullptr));
    EXPECT_FALSE(m_a.IsPlaying());
    // WaitUntilDone has rewound the sound, so the resume plays it from the start, once.
    ASSERT_TRUE(m_a.Resume());
    EXPECT_TRUE(m_a.IsPlaying());
    ASSERT_TRUE(m_a.StopAndRewind());
    EXPECT_FALSE(m_a.IsPlaying());
}

TEST_F(SoundBufferTest, WaitEndsWithTheSoundTheFlagOrTheProgramsStopRequest) {
    ASSERT_TRUE(Load(m_a, WriteWave("long.wav", SF_FORMAT_PCM_16, 1, 8000, 80000)));  // 10 s

    // A sound that does not play: one query, one 10-ms sleep, then rewound.
    int keep = 1;
    auto t0 = std::chrono::steady_clock::now();
    EXPECT_TRUE(m_a.WaitUntilDone(&keep));
    // Nothing plays, so a limit well below the sound's 10 seconds shows the wait did not depend on
    // its length.
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(2));

    enum Ender { kFlag, kStop };
    for (Ender ender : {kFlag, kStop}) {
        SCOPED_TRACE(ender == kFlag ? "flag cleared" : "program stops");
        // Looping, so the sound cannot end the wait by itself.
        ASSERT_TRUE(m_a.Play(TRUE));
        keep = 1;
        std::thread other([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            if (ender == kFlag)
                __atomic_store_n(&keep, 0, __ATOMIC_RELEASE);
            else
                crt::RequestStop();
        });
        t0 = std::chrono::steady_clock::now();
        EXPECT_TRUE(m_a.WaitUntilDone(&keep));
        auto waited = std::chrono::steady_clock::now() - t0;
        other.join();
        // Less than the helper's 100 ms, because the clock is read after the helper has been
        // started.
        EXPECT_GE(waited, std::chrono::milliseconds(90));
        EXPECT_LT(waited, std::chrono::seconds(3));
        EXPECT_FALSE(m_a.IsPlaying()) << "stopped";
        // Starts at 1, so the 0 expected below must have been written by the call.
        DWORD at = 1;
        ASSERT_EQ(m_a.m_pBuffer->GetCurrentPosition(&at, nullptr), DS_OK);
        EXPECT_EQ(at, 0u) << "rewound";
        // Left set, the request would end the next wait in this test at once.
        crt::ClearStopRequest();
    }

    // A one-shot ends the wait by itself.
    CSoundBuffer& quick = m_b;
    ASSERT_TRUE(Load(quick, WriteWave("quick.wav", SF_FORMAT_PCM_16, 1, 8000, 800)));
    ASSERT_TRUE(quick.Play(FALSE));
    keep = 1;
    EXPECT_TRUE(quick.WaitUntilDone(&keep));
    EXPECT_FALSE(quick.IsPlaying());
}

TEST_F(SoundBufferTest, AfterTheDeviceIsGoneEveryOperationFails) {
    CSoundBuffer never;
    never.Clear();
    ReleaseSoundDevice();
    // Create checks for the device before it reads the file.
    EXPECT_FALSE(Load(never, WriteWave("x.wav", SF_FORMAT_PCM_16, 1, 8000, 800)));
    EXPECT_FALSE(never.Play(TRUE));
    EXPECT_FALSE(never.Stop());
    EXPECT_FALSE(never.StopAndRewind());
    EXPECT_FALSE(never.Resume());
    EXPECT_FALSE(never.IsPlaying());
    int keep = 1;
    // Returns at once although the flag is set, as there is no buffer to poll.
    EXPECT_FALSE(never.WaitUntilDone(&keep));
    never.Release();
    EXPECT_TRUE(IsEmpty(never));
    // Only one device at a time.
    EXPECT_TRUE(CreateSoundDevice(FakeWindow()));
    // The second open finds the pointer set and returns FALSE; TearDown releases the first device.
    EXPECT_FALSE(CreateSoundDevice(FakeWindow()));
}

namespace {

// A device whose buffers can be made to fail, to reach the loader's clean-up paths.
class FailingBuffer : public IDirectSoundBuffer {
public:
    ULONG AddRef() override { return ++refs; }
    // Counts without deleting, because the buffer is a member of FailingDevice and not a heap
    // object.
    ULONG Release() override { return --refs; }
    HRESULT GetStatus(LPDWORD s) override { return *s = 0, DS_OK; }
    HRESULT GetCurrentPosition(LPDWORD, LPDWORD) override { return DS_OK; }
    HRESULT SetCurrentPosition(DWORD) override { return DS_OK; }
    // Makes Fill fail before it copies anything or calls Unlock.
    HRESULT Lock(DWORD, DWORD, LPVOID*, LPDWORD, LPVOID*, LPDWORD, DWORD) override { return DSERR_BUFFERLOST; }
    HRESULT Unlock(LPVOID, DWORD, LPVOID, DWORD) override { return DSERR_INVALIDCALL; }
    HRESULT Play(DWORD, DWORD, DWORD) override { return DS_OK; }
    HRESULT Stop() override { return DS_OK; }
    // Starts at 1 for the reference that CreateSoundBuffer hands out; one Release brings it to 0.
    ULONG refs = 1;
};

class FailingDevice : public IDirectSound {
public:
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT CreateSoundBuffer(LPCDSBUFFERDESC desc, LPDIRECTSOUNDBUFFER* out, void*) override {
        // Noted before the failure is chosen, so the request can be checked even when no buffer is
        // given.
        lastBytes = desc->dwBufferBytes;
        lastFlags = desc->dwFlags;
        if (!giveBuffer) return DSERR_OUTOFMEMORY;
        *out = &buffer;
        return DS_OK;
    }
    HRESULT SetCooperativeLevel(HWND, DWORD) override { return DS_OK; }
    // False makes the creation itself fail; true hands out a buffer whose Lock fails, which moves
    // the failure on to Fill.
    bool giveBuffer = false;
    DWORD lastBytes = 0, lastFlags = 0;
    FailingBuffer buffer;
};

}  // namespace

TEST_F(SoundBufferTest, AFailedBufferOrFillLeavesTheRecordEmptyAndReusable) {
    std::string wave = WriteWave("x.wav", SF_FORMAT_PCM_16, 1, 8000, 800);
    // Taken out without a release, because the real device goes back below. The checks in between
    // are EXPECTs, so a failed one cannot leave the test early with the pointer aimed at a dead
    // local.
    IDirectSound* real = g_pDirectSound.exchange(nullptr);
    FailingDevice fake;
    g_pDirectSound = &fake;

    EXPECT_FALSE(Load(m_a, wave)) << "no buffer";
    EXPECT_TRUE(IsEmpty(m_a));
    EXPECT_EQ(fake.lastBytes, 1600u);
    EXPECT_EQ(fake.lastFlags, static_cast<DWORD>(0xE0));

    fake.giveBuffer = true;
    EXPECT_FALSE(Load(m_a, wave)) << "the fill fails";
    EXPECT_TRUE(IsEmpty(m_a));
    EXPECT_EQ(fake.buffer.refs, 0u) << "the buffer was given back";

    g_pDirectSound = real;
    EXPECT_TRUE(Load(m_a, wave)) << "the record loads again";
}

// A stream that does not begin at a frame (an ID3v2 tag, stray bytes) reports its
// header in the same call that gives the first samples; those samples must survive
// the storage growing right after.
TEST_F(SoundBufferTest, Mp3WithBytesBeforeTheFirstFrameDecodesTheSameSamples) {
    const int rate = 44100, frames = rate;
    std::vector<short> tone = soundtest::Sine(frames, rate, 440);
    std::vector<unsigned char> plain = soundtest::EncodeMp3(rate, 1, 128, tone, tone);
    ASSERT_FALSE(plain.empty());
    // An ID3v2.3 tag of 20 bytes of padding, then the same frames.
    std::vector<unsigned char> tagged = {'I', 'D', '3', 3, 0, 0, 0, 0, 0, 20};
    // The ten header bytes and this padding put 30 bytes before the first frame.
    tagged.resize(tagged.size() + 20, 0);
    tagged.insert(tagged.end(), plain.begin(), plain.end());

    WAVEFORMATEX f1{}, f2{};
    int b1 = 0, b2 = 0;
    // The decoder's arrays are freed with delete[], which unique_ptr<short[]> does.
    std::unique_ptr<short[]> a(DecodeMp3Data(plain.data(), static_cast<DWORD>(plain.size()), &f1, &b1));
    std::unique_ptr<short[]> b(DecodeMp3Data(tagged.data(), static_cast<DWORD>(tagged.size()), &f2, &b2));
    ASSERT_TRUE(a && b);
    // Equal sizes must hold first, as memcmp below reads b1 bytes from both arrays.
    ASSERT_EQ(b1, b2);
    EXPECT_EQ(f2.nSamplesPerSec, static_cast<DWORD>(rate));
    EXPECT_EQ(std::memcmp(a.get(), b.get(), static_cast<size_t>(b1)), 0);
}
