// 和歌の暗記's tests: judging a typed answer for every poem and kind, with the
// answer as long as the keyboard allows, as long as is matched and a pasted
// megabyte; and choosing a test's twenty questions.
#include <benchmark/benchmark.h>

#include <string>

#include "learning/AnkiStats.h"
#include "learning/AnswerMatch.h"

namespace {

void BM_MatchEveryPoemAndKind(benchmark::State& state) {
    std::string text;
    while (text.size() < static_cast<size_t>(state.range(0))) text += "わ";
    const CString answer(text.c_str());
    for (auto _ : state)
        for (int poem = 1; poem <= 100; ++poem)
            for (int kind : {0, 2, 3, 4, 5}) benchmark::DoNotOptimize(MatchTestAnswer(kind, poem, answer));
}
BENCHMARK(BM_MatchEveryPoemAndKind)->Arg(22)->Arg(64)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

void BM_BuildQuestionOrder(benchmark::State& state) {
    StatTable table;
    ResetStats(table);
    int questions[100];
    for (auto _ : state) {
        BuildQuestionOrder(3, 20, 1, table, questions);
        benchmark::DoNotOptimize(questions[0]);
    }
}
BENCHMARK(BM_BuildQuestionOrder)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
