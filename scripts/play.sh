#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKASUMINO_TESTS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)"
# The image cache is built once ahead, so that the first start is as quick as later ones.
[ -f "$build/kasumino/Data/000000CC.dat" ] || "$build/kasumino/kasumino" /REGIST || true
exec "$build/kasumino/kasumino" "$@"
