// The sound generator's steps: synthesis, encoding and one spoken verse.
#include <benchmark/benchmark.h>

#include "tools/audio/Mp3.h"
#include "tools/audio/Music.h"
#include "tools/audio/Synth.h"
#include "tools/audio/Voices.h"

namespace {

// The argument is an index into SoundSpecs(), so reordering that table changes which sound each
// registered row times. The label puts the spec's file name beside the result.
void BM_RenderSound(benchmark::State& state) {
    const soundgen::SoundSpec& spec = soundgen::SoundSpecs()[state.range(0)];
    for (auto _ : state) benchmark::DoNotOptimize(spec.render());
    state.SetLabel(spec.file);
}
BENCHMARK(BM_RenderSound)->Arg(0)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);

void BM_EncodeMusic(benchmark::State& state) {
    // Rendering and the conversion to PCM happen once, ahead of the loop, so the timing covers
    // EncodeMp3 alone.
    const soundgen::Pcm pcm = soundgen::ToPcm(soundgen::SoundSpecs()[0].render(), soundgen::kRate);
    for (auto _ : state) benchmark::DoNotOptimize(soundgen::EncodeMp3(pcm, 128));
    // Counts PCM samples over all iterations, which makes the reported rate samples encoded per
    // second.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(pcm.samples.size()));
}
BENCHMARK(BM_EncodeMusic)->Unit(benchmark::kMillisecond);

void BM_OneVoice(benchmark::State& state) {
    // Debian's Open JTalk and its voice where their packages put them.
    const soundgen::Synthesiser synth{"open_jtalk", "/var/lib/mecab/dic/open-jtalk/naist-jdic",
                                      "/usr/share/hts-voice/nitech-jp-atr503-m001/nitech_jp_atr503_m001.htsvoice"};
    // The list is built outside the timing; the index below needs it to hold at least four
    // entries.
    const std::vector<soundgen::VoiceSpec> specs = soundgen::VoiceSpecs();
    for (auto _ : state) benchmark::DoNotOptimize(soundgen::BuildVoice(synth, specs[3]));
}
BENCHMARK(BM_OneVoice)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
