#!/usr/bin/env bash
# Builds the fuzz targets of the decoders of outside files with clang's libFuzzer
# (AddressSanitizer and UBSan on), runs each over every file of its seed corpus
# once, then fuzzes each for a while. A crash, a leak, an input slower than the
# timeout or an allocation over the limit fails.
#   KASUMINO_FUZZ_SECONDS  seconds of fuzzing per target (30)
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/fuzz
seconds=${KASUMINO_FUZZ_SECONDS:-30}
targets=(imgdecoder dibreader wave mp3 regfile scorefile haraifile)

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DKASUMINO_FUZZ=ON -DKASUMINO_TESTS=OFF -DKASUMINO_SANITIZE=OFF >/dev/null
cmake --build "$build" -j6 --target "${targets[@]/%/_fuzz}"

limits=(-timeout=5 -rss_limit_mb=768 -malloc_limit_mb=256)
# A small quarantine keeps the resident size well below the limit over a run.
export ASAN_OPTIONS=detect_leaks=1:quarantine_size_mb=32
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# New inputs found while fuzzing go to a scratch folder, never into the
# checked-in corpus; whatever fails is kept under artifacts/.
mkdir -p "$build/artifacts" "$build/logs"
run() {
  local t=$1 bin="$build/fuzz/${1}_fuzz" corpus="fuzz/corpus/$1" work="$build/work/$1"
  mkdir -p "$work"
  "$bin" "${limits[@]}" -artifact_prefix="$build/artifacts/$t-" "$corpus"/* &&
    "$bin" "${limits[@]}" -artifact_prefix="$build/artifacts/$t-" -max_total_time="$seconds" "$work" "$corpus"
}

pids=()
for t in "${targets[@]}"; do
  run "$t" >"$build/logs/$t.log" 2>&1 &
  pids+=($!)
done
failed=0
for i in "${!targets[@]}"; do
  if wait "${pids[$i]}"; then
    echo "fuzz ${targets[$i]}: no findings"
  else
    echo "fuzz ${targets[$i]}: FAILED (log $build/logs/${targets[$i]}.log)"
    tail -n 60 "$build/logs/${targets[$i]}.log"
    failed=1
  fi
done
exit "$failed"
