// The files the build wrote beside the game, and the pieces that make them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "tools/audio/Kana.h"
#include "tools/audio/Mp3.h"
#include "tools/audio/Music.h"
#include "tools/audio/Pcm.h"
#include "tools/audio/Speech.h"
#include "tools/audio/Synth.h"
#include "tools/audio/Voices.h"

namespace soundgen {
namespace {

const std::string kOut = KASUMINO_OUTPUT_DIR;

// Picks the decoder by the file's ending. kbps is written on the MP3 path alone, so a caller that
// starts it at 0 can tell a WAVE file by the 0 that remains. The size check is non-fatal: 10
// samples per byte is the same limit as 0.8 bit per sample.
bool Load(const std::string& relative, Pcm& pcm, int* kbps = nullptr) {
    std::vector<uint8_t> bytes;
    if (!ReadFileBytes(kOut + "/" + relative, bytes)) return false;
    if (relative.size() > 4 && relative.compare(relative.size() - 4, 4, ".wav") == 0) return ReadWav(bytes, pcm);
    if (!DecodeMp3(bytes, pcm, kbps)) return false;
    EXPECT_LE(pcm.samples.size(), bytes.size() * 10) << relative;  // what the game's arrays hold
    return true;
}

// Largest magnitude in the half-open range [from, to), cut off at the end of the buffer. An empty
// range gives 0. Widening to int lets -32768 become 32768.
int Peak(const std::vector<int16_t>& s, size_t from, size_t to) {
    int top = 0;
    for (size_t i = from; i < to && i < s.size(); ++i) top = std::max(top, std::abs(static_cast<int>(s[i])));
    return top;
}

TEST(SoundFiles, EverySlotDecodesWithAFittingLength) {
    struct Slot {
        const char* file;
        double least, most;  // seconds, as the game plays them
    };
    // Sounds the game waits on or cuts short must stay short; the loops long enough
    // not to tire.
    const Slot slots[] = {
        {"Data/Sound01.mp3", 20, 90}, {"Data/Sound02.mp3", 15, 90}, {"Data/Sound03.mp3", 1, 3},
        {"Data/Sound04.mp3", 1, 3},   {"Data/Sound05.mp3", 0.2, 0.5}, {"Data/Sound06.mp3", 0.5, 2},
        {"Data/Sound07.mp3", 0.5, 2.5}, {"Data/Sound08.mp3", 0.02, 0.2}, {"Data/Sound09.mp3", 0.05, 0.5},
        {"Data/Sound10.mp3", 0.05, 0.5}, {"Data/Sound11.mp3", 0.3, 1.5}, {"Data/Sound12.mp3", 0.2, 1.5},
        {"Data/Sound13.mp3", 0.2, 1.2}, {"Data/Sound14.mp3", 0.3, 2}, {"Data/Sound15.mp3", 0.1, 0.6},
        {"Data/Sound17.wav", 0.5, 1.2}, {"Data/Sound18.wav", 0.1, 0.4},
    };
    // Only the count is compared with SoundSpecs(); the names come from the table above. A new
    // sound therefore needs a row here as well.
    ASSERT_EQ(SoundSpecs().size(), std::size(slots));
    for (const Slot& slot : slots) {
        SCOPED_TRACE(slot.file);
        Pcm pcm;
        int kbps = 0;
        ASSERT_TRUE(Load(slot.file, pcm, &kbps));
        EXPECT_GE(Seconds(pcm), slot.least);
        EXPECT_LE(Seconds(pcm), slot.most);
        EXPECT_GT(Peak(pcm.samples, 0, pcm.samples.size()), 8000);  // audible
        // Zero means a WAVE slot, which has no bit rate. For MP3 at 44100 Hz the bound is 35280
        // bit/s, so 36 kbps passes and 32 does not.
        if (kbps) {
            EXPECT_GE(kbps * 1000, 0.8 * pcm.rate);  // the game's decode sizing
        }
    }
    // There is no Sound16 of any kind.
    Pcm none;
    EXPECT_FALSE(Load("Data/Sound16.mp3", none));
    EXPECT_FALSE(Load("Data/Sound16.wav", none));
}

TEST(SoundFiles, LoopsMeetThemselvesWithoutAClick) {
    for (const char* file : {"Data/Sound01.mp3", "Data/Sound02.mp3"}) {
        SCOPED_TRACE(file);
        Pcm pcm;
        ASSERT_TRUE(Load(file, pcm));
        const std::vector<int16_t>& s = pcm.samples;
        // The size must be known before back(), front() and the subtractions below, which would
        // wrap around on a buffer shorter than 10 ms.
        ASSERT_GT(s.size(), 1000u);
        // The whole buffer repeats: its last sample runs into its first.
        EXPECT_LT(std::abs(s.back() - s.front()), 64);
        // Samples in 10 ms, 441 at 44100 Hz. Both ends must be nearly silent over that stretch, so
        // that the seam is quiet as well as continuous.
        const size_t ms10 = pcm.rate / 100;
        EXPECT_LT(Peak(s, s.size() - ms10, s.size()), 200);
        EXPECT_LT(Peak(s, 0, ms10), 200);
        // ...and the music itself does not fall silent inside.
        for (size_t at = ms10; at + pcm.rate < s.size() - pcm.rate; at += pcm.rate)
            EXPECT_GT(Peak(s, at, at + pcm.rate), 500) << "silent second at " << at / pcm.rate;
    }
}

// Renders and encodes each sound again in this process and compares it with the stored file.
// Anything that varies between runs, such as an unseeded random source or a time stamp in the
// output, would fail here.
TEST(SoundFiles, TheBuildsBytesAreWhatAnotherRunGives) {
    for (const SoundSpec& spec : SoundSpecs()) {
        std::vector<uint8_t> onDisk;
        ASSERT_TRUE(ReadFileBytes(kOut + "/" + spec.file, onDisk)) << spec.file;
        EXPECT_TRUE(BuildSound(spec) == onDisk) << spec.file;
    }
}

// The names in the order VoiceSpecs() must give them: three for number 000, then two for each
// verse. The last digit is the part, so n = 7 gives 0071 and 0072, and n = 100 gives 1001 and
// 1002. That makes 3 + 200 = 203 files.
std::vector<std::string> ExpectedVoiceFiles() {
    std::vector<std::string> names = {"Uta/0001.mp3", "Uta/0002.mp3", "Uta/0003.mp3"};
    for (int n = 1; n <= 100; ++n) {
        char a[32], b[32];
        std::snprintf(a, sizeof a, "Uta/%03d1.mp3", n);
        std::snprintf(b, sizeof b, "Uta/%03d2.mp3", n);
        names.push_back(a);
        names.push_back(b);
    }
    return names;
}

class VoiceFiles : public ::testing::Test {
protected:
    // A skip raised in SetUp also keeps the test body from running, so the tests of this fixture
    // need no check of their own.
    void SetUp() override {
        if (!KASUMINO_HAVE_VOICES) GTEST_SKIP() << "no Open JTalk: the build made no voices";
    }
};

TEST_F(VoiceFiles, AllVersesAreThereAsMonoMp3OfReadingLengthAndLevel) {
    const std::vector<std::string> names = ExpectedVoiceFiles();
    ASSERT_EQ(names.size(), 203u);
    EXPECT_EQ(names.back(), "Uta/1002.mp3");
    // Comparing whole vectors checks the order too, not just which names are present.
    std::vector<std::string> made;
    for (const VoiceSpec& v : VoiceSpecs()) made.push_back(v.file);
    EXPECT_EQ(made, names);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        Pcm pcm;
        int kbps = 0;
        ASSERT_TRUE(Load(name, pcm, &kbps));
        // Index 7 is the last digit of the number: in "Uta/0011.mp3" it is the second 1. Of the
        // three 000 files, 0001 therefore counts as upper, while 0002 and 0003 are held to the
        // longer limits.
        const bool upper = name[7] == '1';
        // The reveal takes about 4 s (upper) and 5 s (lower): the voice keeps near it.
        EXPECT_GE(Seconds(pcm), upper ? 3.4 : 4.2);
        EXPECT_LE(Seconds(pcm), upper ? 4.8 : 5.8);
        EXPECT_GE(kbps * 1000, 0.8 * pcm.rate);
        // A steady level: the loudest sample near -2 dBFS (the encoder moves it a little).
        const int peak = Peak(pcm.samples, 0, pcm.samples.size());
        // Full scale is 32768, so -2 dBFS is about 26000. The bounds allow roughly -3.9 to -0.5
        // dBFS.
        EXPECT_GT(peak, 21000);
        EXPECT_LT(peak, 31000);
        // The voice starts about 0.15 s in (a soft first consonant a little later).
        size_t first = 0;
        while (first < pcm.samples.size() && std::abs(pcm.samples[first]) < 150) ++first;
        // The decoded samples still begin with the encoder's lead-in, which is not part of the
        // recording and has to be taken off before the start is measured. If no sample reaches
        // 150, first ends at the buffer's size and the upper bound below fails.
        const double start = static_cast<double>(first - Mp3LeadingSamples()) / pcm.rate;
        EXPECT_GT(start, 0.1);
        EXPECT_LT(start, 0.3);
    }
}

TEST_F(VoiceFiles, EveryVerseWasSpokenAsItsPronunciation) {
    // The labels the synthesiser wrote for each file, against the phonemes of the
    // pronunciation worked out from the poem table.
    for (const VoiceSpec& spec : VoiceSpecs()) {
        SCOPED_TRACE(spec.file);
        std::vector<uint8_t> labels;
        ASSERT_TRUE(ReadFileBytes(std::string(KASUMINO_VOICE_LABELS) + "/" + LabelFileName(spec.file), labels));
        const std::vector<std::string> spoken = LabelPhonemes(std::string(labels.begin(), labels.end()));
        EXPECT_EQ(spoken, spec.phonemes) << ToUtf8(spec.pronunciation);
        // Two empty lists would compare equal above; this makes sure that real phonemes were
        // compared.
        EXPECT_GT(spoken.size(), 20u);
    }
}

TEST_F(VoiceFiles, ASecondRunSpeaksTheSameBytes) {
    const Synthesiser synth{KASUMINO_OPEN_JTALK, KASUMINO_JTALK_DICTIONARY, KASUMINO_JTALK_VOICE};
    const std::vector<VoiceSpec> specs = VoiceSpecs();
    // A sample of the list instead of all 203, as each one runs the synthesiser again. By the
    // order of the names these are 0001, 0003, 0012 and 1002.
    for (size_t i : {size_t{0}, size_t{2}, size_t{4}, specs.size() - 1}) {
        std::vector<uint8_t> onDisk;
        ASSERT_TRUE(ReadFileBytes(kOut + "/" + specs[i].file, onDisk));
        EXPECT_TRUE(BuildVoice(synth, specs[i]) == onDisk) << specs[i].file;
    }
}

TEST(VoiceLabels, ThePhonemesAreTheCentresOfTheLabelsBetweenTheSilences) {
    const std::string trace =
        "[Text analysis result]\n"
        "x\n"
        "\n"
        "[Output label]\n"
        "0 100 xx^xx-sil+k=i/A:xx\n"
        "100 200 xx^sil-ky+o=o/A:1\n"
        "200 300 sil^ky-o+o=N/A:1\n"
        "300 400 ky^o-o+N=pau/A:1\n"
        "400 500 o^o-N+pau=d/A:1\n"
        "500 600 o^N-pau+d=e/A:1\n"
        "600 700 N^pau-d+e=s/A:1\n"
        "700 800 pau^d-e+s=U/A:1\n"
        "800 900 d^e-s+U=sil/A:1\n"
        "900 950 e^s-U+sil=xx/A:1\n"
        "950 999 s^U-sil+xx=xx/A:1\n"
        "\n"
        "[Output parameter]\n"
        "0 0 0\n";
    // Only the lines between "[Output label]" and the blank line after it count, 11 here. The
    // phoneme of a line stands between its "-" and "+": "xx^sil-ky+o=o" gives "ky". The outer
    // "sil" entries are dropped, while the "pau" inside the sentence stays. The devoiced "U"
    // becomes "u", but "N" is a phoneme of its own and must keep its capital.
    const std::string labels = TraceLabels(trace);
    EXPECT_EQ(std::count(labels.begin(), labels.end(), '\n'), 11);
    // Devoiced vowels are written as capitals by the voice: they are the same phonemes.
    EXPECT_EQ(LabelPhonemes(labels),
              (std::vector<std::string>{"ky", "o", "o", "N", "pau", "d", "e", "s", "u"}));
    // A trace with no label section gives an empty string.
    EXPECT_TRUE(TraceLabels("no labels here").empty());
}

TEST(Mp3, EncodesAtTheStreamsOwnRateWithEnoughBits) {
    struct Case {
        int rate, askKbps, leastKbps;
    };
    // Asked-for rates below 0.8 bit per sample are raised to a legal rate above it.
    const Case cases[] = {{44100, 8, 36}, {44100, 128, 128}, {22050, 8, 18}, {22050, 48, 48}};
    // leastKbps is 0.8 times the rate, rounded up to whole kbps: 44100 gives 35.28, so 36, and
    // 22050 gives 17.64, so 18. Where the request is already above that, it is the lower bound
    // itself.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        // Half a second of 440 Hz at half of full scale. Its peak is about 16400, so the 12000
        // asked for below leaves room for coding loss.
        std::vector<float> tone(c.rate / 2);
        for (size_t i = 0; i < tone.size(); ++i) tone[i] = 0.5f * std::sin(2 * 3.14159265 * 440 * i / c.rate);
        const std::vector<uint8_t> mp3 = EncodeMp3(ToPcm(tone, c.rate), c.askKbps);
        Pcm back;
        int kbps = 0;
        ASSERT_TRUE(DecodeMp3(mp3, back, &kbps));
        EXPECT_EQ(back.rate, c.rate);
        EXPECT_GE(kbps, c.leastKbps);
        // The signal follows the encoder's lead-in whole; only frame padding is added.
        ASSERT_GE(back.samples.size(), tone.size() + Mp3LeadingSamples());
        EXPECT_LE(back.samples.size(), mp3.size() * 10);  // the game's array size
        // At most 2880 samples may follow the tone and the lead-in.
        EXPECT_LT(back.samples.size(), tone.size() + Mp3LeadingSamples() + 2 * 1152 + 576);
        EXPECT_LT(Peak(back.samples, 0, 256), 100);  // the lead-in is silence
        EXPECT_GT(Peak(back.samples, Mp3LeadingSamples() + 200, back.samples.size()), 12000);
    }
    // Input without a single frame must be refused: nothing at all, and a run of 0x55, which never
    // contains the set bits in a row that start an MP3 frame.
    Pcm none;
    EXPECT_FALSE(DecodeMp3({}, none));
    EXPECT_FALSE(DecodeMp3(std::vector<uint8_t>(4000, 0x55), none));
}

std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// Builds small files by hand from chunks. The explicit lengths are needed because the literals
// contain zero bytes, at which the plain string constructor would stop. Each "fmt " chunk is 24
// bytes, 8 of header and 16 of body, and is well formed, so a refusal comes from the format it
// declares or from its place in the file.
TEST(Wav, ReadsPipedStreamsAndRefusesOtherFormats) {
    const std::string fmtMono = std::string("fmt \x10\0\0\0\x01\0\x01\0\x22\x56\0\0\x44\xac\0\0\x02\0\x10\0", 24);
    const std::string fmtStereo = std::string("fmt \x10\0\0\0\x01\0\x02\0\x22\x56\0\0\x88\x58\1\0\x04\0\x10\0", 24);
    const std::string fmt8bit = std::string("fmt \x10\0\0\0\x01\0\x01\0\x22\x56\0\0\x22\x56\0\0\x01\0\x08\0", 24);
    const std::string fmtFloat = std::string("fmt \x10\0\0\0\x03\0\x01\0\x22\x56\0\0\x44\xac\0\0\x02\0\x10\0", 24);
    const std::string riff = std::string("RIFF\0\0\0\0WAVE", 12);
    const std::string odd = std::string("LIST\x03\0\0\0abc\0", 12);  // odd size: padded
    struct Case {
        const char* what;
        std::string bytes;
        bool ok;
        std::vector<int16_t> samples;
    };
    // The first data chunk claims 0x7FFFF000 bytes but has 4, which give two samples. In the
    // second, the value 9 lies beyond the declared 4 bytes and must not be read. The stereo frame
    // holds 16 and 32, whose mean is 24, or 0x18. Data before "fmt " fails because the sample
    // format is not yet known at that point.
    const Case cases[] = {
        {"data size larger than the file", riff + fmtMono + std::string("data\x00\xf0\xff\x7f\x01\0\xff\xff", 12), true, {1, -1}},
        {"chunk of odd size before data", riff + odd + fmtMono + std::string("data\x04\0\0\0\x02\0\x03\0\x09\0", 14), true, {2, 3}},
        {"stereo mixed to mono", riff + fmtStereo + std::string("data\x04\0\0\0\x10\0\x20\0", 12), true, {0x18}},
        {"8-bit", riff + fmt8bit + std::string("data\x01\0\0\0\x80", 9), false, {}},
        {"not PCM", riff + fmtFloat + std::string("data\x02\0\0\0\0\0", 10), false, {}},
        {"data before fmt", riff + std::string("data\x02\0\0\0\0\0", 10) + fmtMono, false, {}},
        {"not RIFF", "RIFX", false, {}},
    };
    for (const Case& c : cases) {
        Pcm pcm;
        EXPECT_EQ(ReadWav(Bytes(c.bytes), pcm), c.ok) << c.what;
        if (c.ok) {
            EXPECT_EQ(pcm.rate, 22050) << c.what;
            EXPECT_EQ(pcm.samples, c.samples) << c.what;
        }
    }
    // What we write reads back.
    Pcm pcm;
    pcm.rate = 44100;
    // Both ends of the 16-bit range, to catch a lost sign or swapped bytes.
    pcm.samples = {0, 32767, -32768, 5};
    Pcm back;
    ASSERT_TRUE(ReadWav(WriteWav(pcm), back));
    EXPECT_EQ(back.rate, 44100);
    EXPECT_EQ(back.samples, pcm.samples);
}

TEST(Files, WritesCreateFoldersAndReplaceWholeFiles) {
    // A writable array, since mkdtemp replaces the X's in place.
    char folder[] = "/tmp/soundgen_test_XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string root = folder;
    const std::string path = root + "/Data/Sub/a.bin";
    // Neither Data nor Sub exists yet, so this first write has to make both. The second write is
    // shorter than the first: any of the old four bytes left over would show up in the comparison.
    ASSERT_TRUE(WriteFileReplacing(path, {1, 2, 3, 4}));
    ASSERT_TRUE(WriteFileReplacing(path, {9}));
    std::vector<uint8_t> back;
    ASSERT_TRUE(ReadFileBytes(path, back));
    EXPECT_EQ(back, std::vector<uint8_t>{9});
    // A folder that cannot be made: nothing is written, no temporary is left behind.
    EXPECT_FALSE(WriteFileReplacing(path + "/under-a-file.bin", {1}));
    EXPECT_FALSE(ReadFileBytes(root + "/missing.bin", back));
    // In the refused write above, a.bin stands where a folder is needed. MakeFolders accepts it,
    // because mkdir reports EEXIST, and the failure comes from opening a file beneath it. The
    // listing must still show a.bin alone.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(root + "/Data/Sub"))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"a.bin"});
    std::filesystem::remove_all(root);
}

TEST(Speech, ChildProcessesGetTheirArgumentsVerbatim) {
    std::vector<uint8_t> out;
    // No shell: metacharacters and blanks arrive as they are.
    ASSERT_TRUE(RunCapture({"printf", "%s|", "a b", "$(echo x);`y`", "*"}, out));
    // printf repeats its format for each further argument, so every argument comes out followed by
    // one bar. A split at the blank, an expanded "*" or an executed "$(...)" would change the
    // text.
    EXPECT_EQ(std::string(out.begin(), out.end()), "a b|$(echo x);`y`|*|");
    // Three ways to fail: a non-zero exit status, a program that cannot be started and an empty
    // command.
    EXPECT_FALSE(RunCapture({"false"}, out));
    EXPECT_FALSE(RunCapture({"/nonexistent/program"}, out));
    EXPECT_FALSE(RunCapture({}, out));
}

TEST(Speech, TrimKeepsTheSpeechBetweenFixedMargins) {
    Pcm pcm;
    // At 1000 Hz one sample is one millisecond, so the margins of 0.05 s and 0.02 s are 50 and 20
    // samples. The input is 500 zeros, 100 loud samples and a faint tail of 300 at level 10.
    pcm.rate = 1000;
    pcm.samples.assign(500, 0);
    pcm.samples.insert(pcm.samples.end(), 100, 3000);
    pcm.samples.insert(pcm.samples.end(), 300, 10);
    TrimSilence(pcm, 0.05, 0.02);
    ASSERT_EQ(pcm.samples.size(), 50u + 100u + 20u);
    EXPECT_EQ(pcm.samples[49], 0);
    EXPECT_EQ(pcm.samples[50], 3000);
    // The tail held 10, yet the last sample must be 0: the closing margin may not simply end on
    // the faint noise that was there.
    EXPECT_EQ(pcm.samples.back(), 0);
    // Silence alone is left as it is.
    Pcm quiet;
    quiet.rate = 1000;
    quiet.samples.assign(10, 0);
    TrimSilence(quiet, 0.05, 0.02);
    EXPECT_EQ(quiet.samples.size(), 10u);
}

// Negative degrees need a division that rounds down. Degree -1 is the top step of the octave
// below, 64 - 12 + 8 = 60, whereas C++ division would put it in octave 0.
TEST(Music, InScaleSteps) {
    // Semitones 0, 1, 5, 7, 8 above the tonic, repeating by octaves both ways.
    const int expected[] = {52, 53, 57, 59, 60, 64, 65, 69, 71, 72, 76};
    for (int d = -5; d <= 5; ++d) EXPECT_EQ(InScaleNote(64, d), expected[d + 5]) << d;
}

TEST(Music, PluckSoundsAtItsPitch) {
    // The lag of the strongest self-similarity near one period, refined between
    // samples, is the period.
    for (double f : {110.0, 329.63, 880.0, 1318.5}) {
        Pluck p;
        p.frequency = f;
        p.seconds = 0.6;
        const std::vector<float> s = RenderPluck(p);
        const double period = kRate / f;
        // Sums the products of the signal with itself lag samples later, over 0.1 s to 0.4 s,
        // which leaves out the attack. The longest lag, 1.4 periods of 110 Hz, is about 13 ms, so
        // the reads stay well inside the 0.6 s asked for.
        auto similarity = [&](int lag) {
            double sum = 0;
            for (size_t i = Samples(0.1); i < Samples(0.4); ++i) sum += s[i] * s[i + lag];
            return sum;
        };
        // The search runs from 0.7 to 1.4 periods. A lag near zero or of two whole periods would
        // also match strongly, and both lie outside.
        int best = static_cast<int>(period * 0.7);
        for (int lag = best; lag <= static_cast<int>(period * 1.4); ++lag)
            if (similarity(lag) > similarity(best)) best = lag;
        const double a = similarity(best - 1), b = similarity(best), c = similarity(best + 1);
        // The peak of the parabola through the three points around the best lag. With a = 8, b =
        // 10, c = 9 the shift is 0.5 * -1 / -3, a sixth of a sample towards c. Whole lags are too
        // coarse for the tolerance: at 44100 Hz, 1318.5 Hz has a period of about 33.4 samples,
        // where one sample is already 3 percent.
        const double lag = best + 0.5 * (a - c) / (a - 2 * b + c);
        EXPECT_NEAR(lag / period, 1.0, 0.003) << f;  // within 5 cents
    }
}

}  // namespace
}  // namespace soundgen
