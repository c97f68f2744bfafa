// Card deck and poem reader: from a reading request to the first sample of the
// upper verse playing, the load and decode of one verse alone, and one whole
// reveal of a verse on the reading card with the voice off.
#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

#include "game/PoemReader.h"
#include "platform/crt/Crt.h"
#include "sound/Sound.h"
#include "sound/testing/Mp3Fixtures.h"

namespace {

// A typical verse file: about 4 s of speech, 22050 Hz mono at 48 kbit/s.
std::vector<unsigned char> VerseMp3() {
    std::vector<short> pcm = soundtest::Sine(22050 * 4, 22050, 220, 0.3);
    std::vector<short> overtone = soundtest::Sine(22050 * 4, 22050, 660, 0.1);
    for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = static_cast<short>(pcm[i] + overtone[i]);
    return soundtest::EncodeMp3(22050, 1, 48, pcm, {});
}

struct BenchFiles {
    BenchFiles() {
        setenv("ALSOFT_DRIVERS", "null", 0);
        folder.Write("verse.mp3", VerseMp3());
        relative = folder.Relative("verse.mp3");
    }
    soundtest::ProgramSubfolder folder;
    std::string relative;
};

BenchFiles& Files() {
    static BenchFiles files;
    return files;
}

// A reader that draws nothing and serves every voice from the bench file.
class SilentCardReader : public CPoemReader {
public:
    ~SilentCardReader() override { StopReader(); }
    BOOL speaks = TRUE;

protected:
    BOOL ReaderSpeaks() override { return speaks; }
    BOOL ReaderGraphic() override { return FALSE; }
    void ReaderLoadVoice(CSound* voice, const CString&) override {
        voice->Load(nullptr, CString(Files().relative.c_str()), 0);
    }
    void ReaderPrepareCard(int, BOOL) override {}
    void ReaderShowTurnFrame(int) override {}
    void ReaderDrawFace() override {}
    void ReaderRevealBlock(int, int, int) override {}
    void ReaderDrawCard() override {}
    void ReaderReleaseCard() override {}
};

void BM_RequestToFirstUpperSample(benchmark::State& state) {
    Files();
    InitDirectSound(reinterpret_cast<HWND>(static_cast<uintptr_t>(0x99)));
    SilentCardReader reader;
    reader.StartReader();
    reader.SetCardPosition(814, 208, 0, TRUE);
    int phase = 0;
    for (auto _ : state) {
        // Requests at spread moments of the reader's 300 ms poll.
        phase = (phase + 37) % 300;
        std::this_thread::sleep_for(std::chrono::milliseconds(phase));
        auto start = std::chrono::steady_clock::now();
        reader.RequestReading(1, 0);
        while (!reader.m_voice.IsPlaying()) std::this_thread::sleep_for(std::chrono::microseconds(200));
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        reader.AbortReading(TRUE);
    }
    reader.StopReader();
    ReleaseDirectSound();
}
// Includes the reader's poll for requests (every 300 ms).
BENCHMARK(BM_RequestToFirstUpperSample)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_LoadAndDecodeVerse(benchmark::State& state) {
    Files();
    InitDirectSound(reinterpret_cast<HWND>(static_cast<uintptr_t>(0x99)));
    for (auto _ : state) {
        CSound voice;
        voice.Load(nullptr, CString(Files().relative.c_str()), 0);
        voice.Play(1, nullptr);
        benchmark::DoNotOptimize(voice.IsPlaying());
        voice.Close();
    }
    ReleaseDirectSound();
}
BENCHMARK(BM_LoadAndDecodeVerse)->Unit(benchmark::kMillisecond);

// Both verses' reveal with the voice off, from the upper voice's load to done;
// the pacing is fixed (159 x 25 ms, 106 x 45 ms: 8745 ms nominal).
void BM_WholeRevealVoiceOff(benchmark::State& state) {
    Files();
    SilentCardReader reader;
    reader.speaks = FALSE;
    reader.StartReader();
    for (auto _ : state) {
        reader.RequestReading(1, 1);
        while (!reader.IsPlaying()) std::this_thread::sleep_for(std::chrono::microseconds(200));
        auto start = std::chrono::steady_clock::now();
        while (!reader.IsDone()) std::this_thread::sleep_for(std::chrono::microseconds(200));
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    reader.StopReader();
}
BENCHMARK(BM_WholeRevealVoiceOff)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
