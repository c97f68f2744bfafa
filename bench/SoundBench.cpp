// MP3 decoding of a 10-second 44.1 kHz stereo 128 kbit/s stream: the sound
// engine's whole-file decode against libmp3lame's frame loop alone and mpg123,
// all on the same bytes. "xRealTime" is seconds of sound decoded per second.
#include <benchmark/benchmark.h>
#include <lame/lame.h>
#include <mpg123.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "sound/SoundBuffer.h"
#include "sound/testing/Mp3Fixtures.h"

namespace {

constexpr int kRate = 44100;
constexpr int kSeconds = 10;

// A busy signal: a few tones per channel with some noise, left and right unlike.
const std::vector<unsigned char>& Stream() {
    // Encoded once, on the first call, and shared, so the encoder's time stays out of the loops.
    static const std::vector<unsigned char> bytes = [] {
        const int frames = kRate * kSeconds;
        std::vector<short> left(frames), right(frames);
        // A fixed seed, so every run encodes the same signal.
        unsigned noise = 12345;
        for (int i = 0; i < frames; ++i) {
            noise = noise * 1103515245u + 12345u;
            // Bits 16 to 30 give 0 to 32767, which becomes -0.5 up to just under 0.5. The low bits
            // of such a generator repeat too soon to serve as noise.
            double n = static_cast<int>((noise >> 16) & 0x7FFF) / 32768.0 - 0.5;
            double t = static_cast<double>(i) / kRate;
            // The peak is at most 9000 + 5000 + 1500 = 15,500, and 13,500 on the right, so neither
            // channel overflows a short.
            left[i] = static_cast<short>(9000 * std::sin(2 * M_PI * 220 * t) + 5000 * std::sin(2 * M_PI * 1375 * t) + 3000 * n);
            right[i] = static_cast<short>(8000 * std::sin(2 * M_PI * 330 * t) + 4000 * std::sin(2 * M_PI * 2750 * t) + 3000 * n);
        }
        return soundtest::EncodeMp3(kRate, 2, 128, left, right);
    }();
    return bytes;
}

void Report(benchmark::State& state) {
    // kIsRate divides the total by the measured time: 50 passes in one second would show 500.
    state.counters["xRealTime"] =
        benchmark::Counter(static_cast<double>(kSeconds) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    // These are bytes of MP3 input, not of decoded sound.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(Stream().size()));
}

void BM_SoundEngineDecode(benchmark::State& state) {
    const auto& mp3 = Stream();
    for (auto _ : state) {
        WAVEFORMATEX format;
        int bytes = 0;
        short* pcm = DecodeMp3Data(mp3.data(), static_cast<DWORD>(mp3.size()), &format, &bytes);
        // The least that passes is 882,000 bytes. SkipWithError does not leave the pass, so the
        // delete below still runs, and on a null pointer it does nothing.
        if (!pcm || bytes < kRate * kSeconds * 2) state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(pcm);
        delete[] pcm;
    }
    Report(state);
}

// libmp3lame's decoder alone: frame by frame into arrays sized beforehand.
void BM_LameDecoderLoop(benchmark::State& state) {
    const auto& mp3 = Stream();
    // Room for 11 seconds, one more than the signal, because encoder delay and padding lengthen
    // the decoded sound.
    std::vector<short> left(kRate * (kSeconds + 1)), right(left.size());
    for (auto _ : state) {
        hip_t hip = hip_decode_init();
        unsigned char* in = const_cast<unsigned char*>(mp3.data());
        size_t len = mp3.size();
        size_t total = 0;
        int idle = 0;
        // A call yields at most one frame, up to 1152 samples per channel, so the loop stops while
        // a whole frame still fits. Four empty results in a row mean the decoder has run dry.
        while (idle < 4 && total + 1152 <= left.size()) {
            mp3data_struct header;
            int got = hip_decode1_headers(hip, in, len, left.data() + total, right.data() + total, &header);
            // The first call hands over the whole stream; later ones pass no input and draw on
            // what the decoder has buffered.
            len = 0;
            if (got < 0) break;
            idle = got == 0 ? idle + 1 : 0;
            total += static_cast<size_t>(got);
        }
        hip_decode_exit(hip);
        // Counted in samples per channel, so 441,000 is the full ten seconds.
        if (total < static_cast<size_t>(kRate * kSeconds)) state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(left.data());
    }
    Report(state);
}

// mpg123 on the same bytes, to 16-bit stereo.
void BM_Mpg123(benchmark::State& state) {
    const auto& mp3 = Stream();
    // Each call overwrites this buffer; only the byte counts are added up.
    std::vector<unsigned char> out(64 * 1024);
    for (auto _ : state) {
        int err = 0;
        mpg123_handle* h = mpg123_new(nullptr, &err);
        if (!h || mpg123_open_feed(h) != MPG123_OK) {
            state.SkipWithError("mpg123 would not open");
            break;
        }
        mpg123_param(h, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
        size_t total = 0, done = 0;
        int r = mpg123_decode(h, mp3.data(), mp3.size(), out.data(), out.size(), &done);
        total += done;
        // MPG123_NEW_FORMAT announces the stream's format and is no error, so decoding goes on.
        // Once the fed data is used up, mpg123 asks for more and the loop ends.
        while (r == MPG123_OK || r == MPG123_NEW_FORMAT) {
            r = mpg123_decode(h, nullptr, 0, out.data(), out.size(), &done);
            total += done;
        }
        mpg123_delete(h);
        // Four bytes per stereo frame of 16-bit samples: 1,764,000 for the ten seconds.
        if (total < static_cast<size_t>(kRate * kSeconds * 4)) state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(out.data());
    }
    Report(state);
}

}  // namespace

BENCHMARK(BM_SoundEngineDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LameDecoderLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Mpg123)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
