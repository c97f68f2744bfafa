/*
 * Checks decoding to 16-bit PCM by a round trip through real WAVE files. A generated signal goes
 * through libsndfile into a temporary file, the chunk reader splits that file into format record
 * and data, and the stream calls turn those back into samples to compare with the signal. One
 * helper encodes and another decodes, running the calls in a fixed order: open, size, prepare,
 * convert, unprepare, close. Two tests leave that order on purpose, one with conversions that must
 * not open and one with a header that was not prepared.
 */
#include "platform/wave/Acm.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/wave/Mmio.h"
#include "platform/wave/testing/WaveFixtures.h"

namespace {

// A WAVEFORMATEX pointer into format holds only while that vector is neither resized nor
// destroyed.
struct WaveParts {
    std::vector<uint8_t> format;  // at least 18 bytes
    std::vector<uint8_t> data;
};

class AcmTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X's, so this has to be a writable array, and
        // m_dir is copied from it only afterwards.
        char pattern[] = "/tmp/acm_test_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
    }
    void TearDown() override {
        // rmdir removes only an empty directory, so the file goes first.
        std::remove((m_dir + "/t.wav").c_str());
        rmdir(m_dir.c_str());
    }

    // Writes the samples with libsndfile, then takes the file apart again.
    WaveParts Encode(int subtype, int channels, int rate, const std::vector<double>& samples) {
        std::string path = m_dir + "/t.wav";
        EXPECT_TRUE(wavetest::WriteWave(path, subtype, channels, rate, samples));
        std::ifstream in(path, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The handle reads straight from bytes, so that vector has to stay alive and unresized
        // until mmioClose.
        MMIOINFO info{};
        info.fccIOProc = FOURCC_MEM;
        info.pchBuffer = reinterpret_cast<char*>(bytes.data());
        info.cchBuffer = static_cast<LONG>(bytes.size());
        HMMIO f = mmioOpenA(nullptr, &info, MMIO_READ);
        WaveParts parts;
        MMCKINFO riff{}, ck{};
        riff.fccType = mmioFOURCC('W', 'A', 'V', 'E');
        EXPECT_EQ(mmioDescend(f, &riff, nullptr, MMIO_FINDRIFF), MMSYSERR_NOERROR);
        ck.ckid = mmioFOURCC('f', 'm', 't', ' ');
        EXPECT_EQ(mmioDescend(f, &ck, &riff, MMIO_FINDCHUNK), MMSYSERR_NOERROR);
        // A 16-byte format chunk ends before cbSize; the zero-filled minimum of 18 bytes makes
        // that field read as 0. A longer chunk keeps its full size, because acmStreamOpen also
        // reads the cbSize bytes behind the record.
        parts.format.assign(ck.cksize < 18 ? 18 : ck.cksize, 0);
        mmioRead(f, reinterpret_cast<char*>(parts.format.data()), static_cast<LONG>(ck.cksize));
        // The search for the data chunk starts at the current position, which must be a chunk
        // header. Ascending puts it there, past a pad byte too.
        mmioAscend(f, &ck, 0);
        ck.ckid = mmioFOURCC('d', 'a', 't', 'a');
        EXPECT_EQ(mmioDescend(f, &ck, &riff, MMIO_FINDCHUNK), MMSYSERR_NOERROR);
        parts.data.resize(ck.cksize);
        mmioRead(f, reinterpret_cast<char*>(parts.data.data()), static_cast<LONG>(ck.cksize));
        mmioClose(f, 0);
        return parts;
    }

    std::string m_dir;
};

// Builds the one kind of target that a source can be decoded to, with its own channels and rate.
// Stereo at 22050 Hz gives a block align of 4 and 88200 bytes per second.
WAVEFORMATEX Pcm16Like(const WAVEFORMATEX& source) {
    WAVEFORMATEX d{};
    d.wFormatTag = WAVE_FORMAT_PCM;
    d.nChannels = source.nChannels;
    d.nSamplesPerSec = source.nSamplesPerSec;
    d.nBlockAlign = static_cast<WORD>(source.nChannels * 2);
    d.nAvgBytesPerSec = d.nBlockAlign * source.nSamplesPerSec;
    d.wBitsPerSample = 16;
    return d;
}

// Converts as the sound loader does: size from the source length, one prepared header.
std::vector<short> Convert(WaveParts& parts, MMRESULT* openResult = nullptr) {
    WAVEFORMATEX* source = reinterpret_cast<WAVEFORMATEX*>(parts.format.data());
    WAVEFORMATEX target = Pcm16Like(*source);
    HACMSTREAM s = nullptr;
    MMRESULT r = acmStreamOpen(&s, nullptr, source, &target, nullptr, 0, 0, ACM_STREAMOPENF_NONREALTIME);
    if (openResult) *openResult = r;
    // After a refused open there is no stream to close, and the empty result stands for the
    // failure.
    if (r != MMSYSERR_NOERROR) return {};
    DWORD bytes = 0;
    EXPECT_EQ(acmStreamSize(s, static_cast<DWORD>(parts.data.size()), &bytes, ACM_STREAMSIZEF_SOURCE), MMSYSERR_NOERROR);
    std::vector<short> out(bytes / 2);
    ACMSTREAMHEADER h{};
    h.cbStruct = sizeof(h);
    h.pbSrc = parts.data.data();
    h.cbSrcLength = static_cast<DWORD>(parts.data.size());
    h.pbDst = reinterpret_cast<LPBYTE>(out.data());
    h.cbDstLength = bytes;
    EXPECT_EQ(acmStreamPrepareHeader(s, &h, 0), MMSYSERR_NOERROR);
    EXPECT_EQ(acmStreamConvert(s, &h, 0), MMSYSERR_NOERROR);
    EXPECT_EQ(acmStreamUnprepareHeader(s, &h, 0), MMSYSERR_NOERROR);
    // The source must be used up whole, while the output may be shorter than the size promised.
    // Trimming to the used length keeps unfilled zeros out of the result.
    EXPECT_EQ(h.cbSrcLengthUsed, h.cbSrcLength);
    EXPECT_LE(h.cbDstLengthUsed, bytes);
    out.resize(h.cbDstLengthUsed / 2);
    acmStreamClose(s, 0);
    return out;
}

}  // namespace

// Each channel of the tone has its own frequency, 440 and 770 Hz, so swapped channels show up as a
// large error.
TEST_F(AcmTest, CompressedFormatsDecodeToTheirSignalWithChannelsInOrder) {
    struct Case {
        const char* name;
        int subtype;
        WORD tag;
        double tolerance;  // largest RMS error, as a fraction of full scale
    };
    const Case cases[] = {
        {"IMA ADPCM", SF_FORMAT_IMA_ADPCM, WAVE_FORMAT_IMA_ADPCM, 0.02},
        {"MS ADPCM", SF_FORMAT_MS_ADPCM, WAVE_FORMAT_ADPCM, 0.02},
        {"mu-law", SF_FORMAT_ULAW, WAVE_FORMAT_MULAW, 0.01},
        {"A-law", SF_FORMAT_ALAW, WAVE_FORMAT_ALAW, 0.01},
        {"32-bit float", SF_FORMAT_FLOAT, WAVE_FORMAT_IEEE_FLOAT, 0.0001},
    };
    const int rate = 22050, frames = 5000;
    for (const Case& c : cases) {
        for (int channels = 1; channels <= 2; ++channels) {
            SCOPED_TRACE(std::string(c.name) + (channels == 1 ? " mono" : " stereo"));
            std::vector<double> tone = wavetest::Tone(frames, channels, rate);
            WaveParts parts = Encode(c.subtype, channels, rate, tone);
            // Makes sure the file really holds the intended codec before its decoding is judged.
            ASSERT_EQ(reinterpret_cast<WAVEFORMATEX*>(parts.format.data())->wFormatTag, c.tag);
            std::vector<short> pcm = Convert(parts);
            const size_t decodedFrames = pcm.size() / channels;
            // Block codecs fill up their last block, so more frames may come back than went in;
            // 5000 to 7099 are accepted.
            ASSERT_GE(decodedFrames, static_cast<size_t>(frames));
            EXPECT_LT(decodedFrames, static_cast<size_t>(frames) + 2100) << "at most one block of padding";
            for (int ch = 0; ch < channels; ++ch) {
                double err = 0;
                for (int i = 0; i < frames; ++i) {
                    // Dividing by 32768 brings a sample to the tone's scale, so 16384 becomes 0.5,
                    // the tone's peak. Only the first 5000 frames are compared, which leaves the
                    // padding out.
                    double d = pcm[static_cast<size_t>(i) * channels + ch] / 32768.0 - tone[static_cast<size_t>(i) * channels + ch];
                    err += d * d;
                }
                EXPECT_LT(std::sqrt(err / frames), c.tolerance) << "channel " << ch;
            }
        }
    }
}

// 1.5 would scale to 49152, which 16 bits cannot hold, so it must stop at the limit and not wrap
// to a negative value. 0.25 gives 8192 and shows that samples in range keep their level.
TEST_F(AcmTest, FloatBeyondFullScaleSaturates) {
    std::vector<double> loud = {1.5, -1.5, 0.25};
    WaveParts parts = Encode(SF_FORMAT_FLOAT, 1, 8000, loud);
    std::vector<short> pcm = Convert(parts);
    ASSERT_EQ(pcm.size(), 3u);
    EXPECT_EQ(pcm[0], 32767);
    EXPECT_EQ(pcm[1], -32768);
    EXPECT_NEAR(pcm[2], 8192, 1);
}

TEST_F(AcmTest, OpensOnlyConversionsItCanDo) {
    WaveParts parts = Encode(SF_FORMAT_IMA_ADPCM, 2, 11025, wavetest::Tone(1000, 2, 11025));
    WAVEFORMATEX* source = reinterpret_cast<WAVEFORMATEX*>(parts.format.data());
    struct Case {
        const char* name;
        void (*change)(WAVEFORMATEX& target);
    };
    // Where channels or bits change, the block align is set to match (1 channel of 2 bytes, or 2
    // channels of 1 byte), so a refusal is not due to a contradictory record.
    const Case cases[] = {
        {"other channel count", [](WAVEFORMATEX& t) { t.nChannels = 1, t.nBlockAlign = 2; }},
        {"other rate", [](WAVEFORMATEX& t) { t.nSamplesPerSec = 44100; }},
        {"8-bit target", [](WAVEFORMATEX& t) { t.wBitsPerSample = 8, t.nBlockAlign = 2; }},
        {"compressed target", [](WAVEFORMATEX& t) { t.wFormatTag = WAVE_FORMAT_MULAW; }},
    };
    for (const Case& c : cases) {
        WAVEFORMATEX target = Pcm16Like(*source);
        c.change(target);
        HACMSTREAM s = nullptr;
        EXPECT_EQ(acmStreamOpen(&s, nullptr, source, &target, nullptr, 0, 0, 0), static_cast<MMRESULT>(ACMERR_NOTPOSSIBLE))
            << c.name;
        EXPECT_EQ(s, nullptr) << c.name;
    }

    // A tag no codec knows.
    source->wFormatTag = 0x7777;
    // source points into parts.format, so Convert sees the changed tag. opened starts as the
    // success code, so the check fails unless Convert stores the refusal.
    MMRESULT opened = 0;
    EXPECT_TRUE(Convert(parts, &opened).empty());
    EXPECT_EQ(opened, static_cast<MMRESULT>(ACMERR_NOTPOSSIBLE));
}

TEST_F(AcmTest, ConvertNeedsAPreparedHeader) {
    WaveParts parts = Encode(SF_FORMAT_ULAW, 1, 8000, wavetest::Tone(100, 1, 8000));
    WAVEFORMATEX* source = reinterpret_cast<WAVEFORMATEX*>(parts.format.data());
    WAVEFORMATEX target = Pcm16Like(*source);
    HACMSTREAM s = nullptr;
    ASSERT_EQ(acmStreamOpen(&s, nullptr, source, &target, nullptr, 0, 0, 0), MMSYSERR_NOERROR);
    std::vector<short> out(100);
    ACMSTREAMHEADER h{};
    h.cbStruct = sizeof(h);
    h.pbSrc = parts.data.data();
    h.cbSrcLength = static_cast<DWORD>(parts.data.size());
    h.pbDst = reinterpret_cast<LPBYTE>(out.data());
    // 100 mu-law bytes decode to 100 samples of 2 bytes, so the buffer is large enough and only
    // the missing preparation can be the reason for the error.
    h.cbDstLength = 200;
    EXPECT_EQ(acmStreamConvert(s, &h, 0), static_cast<MMRESULT>(ACMERR_UNPREPARED));
    EXPECT_EQ(acmStreamUnprepareHeader(s, &h, 0), static_cast<MMRESULT>(ACMERR_UNPREPARED));
    EXPECT_EQ(acmStreamClose(s, 0), MMSYSERR_NOERROR);
}
