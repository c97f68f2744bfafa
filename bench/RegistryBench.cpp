// The settings reads the game makes at every scene (a short-lived CRegistry and a
// relative read) and the writes of its option buttons, on a settings file of a
// realistic size in a temporary config folder.
#include <benchmark/benchmark.h>

#include "platform/registry/TestConfigHome.h"
#include "util/Registry.h"

namespace {

const char kGame[] = "HKEY_CURRENT_USER\\Software\\NOVA-FERN\\Kasumino";

void Fill() {
    CRegistry reg(kGame);
    for (const char* name : {"bSpeek", "bGraphic", "bMusic", "bHarai", "DefTestScoreUseFile"})
        reg.WriteBool("", name, TRUE);
    reg.WriteInt("Yomi", "YomiMode", 1);
    reg.WriteInt("Yomi", "WaitMode", 2);
    reg.WriteDword("", "TestFrom", 1);
    reg.WriteDword("", "TestTo", 100);
    reg.WriteString("", "DefTestScoreDataPath", "\\home\\me\\score.dat");
    CRegistry net("HKEY_CURRENT_USER\\Software\\NOVA-FERN\\Network");
    BYTE record[400] = {};
    for (const char* mode : {"GenpeiGassen2", "KyogiKaruta2", "ChirashiDori2", "BozuMekuri2"})
        net.WriteBinary("", mode, record, sizeof record);
}

void BM_ReadBool(benchmark::State& state) {
    TestConfigHome home;
    Fill();
    for (auto _ : state) {
        CRegistry reg(kGame);
        BOOL value = FALSE;
        benchmark::DoNotOptimize(reg.ReadBool("", "bMusic", &value));
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(BM_ReadBool);

void BM_ReadPlayRecord(benchmark::State& state) {
    TestConfigHome home;
    Fill();
    for (auto _ : state) {
        CRegistry reg("HKEY_CURRENT_USER\\Software\\NOVA-FERN\\Network");
        CBinary record;
        benchmark::DoNotOptimize(reg.ReadBinary("", "KyogiKaruta2", record));
    }
}
BENCHMARK(BM_ReadPlayRecord);

// Every write re-reads the file under its lock and renames a new copy into place.
void BM_WriteBool(benchmark::State& state) {
    TestConfigHome home;
    Fill();
    BOOL value = FALSE;
    for (auto _ : state) {
        CRegistry reg(kGame);
        value = !value;
        benchmark::DoNotOptimize(reg.WriteBool("", "bMusic", value));
    }
}
BENCHMARK(BM_WriteBool);

}  // namespace

BENCHMARK_MAIN();
