#!/usr/bin/env bash
# Installs what the game needs when it is missing (not the test tools), builds the
# game and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKASUMINO_TESTS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)"
# The image cache is built once ahead, so that the first start is as quick as later ones.
[ -f "$build/kasumino/Data/000000CC.dat" ] || "$build/kasumino/kasumino" /REGIST || true
# The game is a window: without a display Qt would only abort with a page of advice.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "霞野 needs a display (X11 or Wayland) and none is set; built in $build/kasumino, not started" >&2
  exit 1
fi
exec "$build/kasumino/kasumino" "$@"
