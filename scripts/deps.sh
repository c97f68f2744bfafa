#!/usr/bin/env bash
# Installs the Debian packages that are missing: what the game needs to build and run,
# and with --tests also what its tests need.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev libopenal-dev libopenal1 libsndfile1-dev libmp3lame-dev
  libfreetype-dev libfontconfig-dev fonts-ipafont-mincho fonts-ipafont-gothic
  open-jtalk open-jtalk-mecab-naist-jdic hts-voice-nitech-jp-atr503-m001 libhtsengine-dev
)
if [ "${1:-}" = "--tests" ]; then
  # giflib reads the pictures back and mpg123 is the benchmarks' yardstick;
  # libFuzzer's runtime is only a recommendation of clang's, so it is named;
  # the install test validates the desktop entry and the AppStream metainfo.
  packages+=(clang libclang-rt-dev libgtest-dev libgmock-dev googletest libbenchmark-dev libgif-dev libmpg123-dev xvfb x11-apps
             appstream desktop-file-utils)
fi
# The voice of the poems is the one package taken from Debian's contrib component.
voice=hts-voice-nitech-jp-atr503-m001

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

as_root=()
if [ "$(id -u)" -ne 0 ]; then as_root=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq

available() {
  apt-cache policy "$1" 2>/dev/null | grep 'Candidate: [^(]' >/dev/null
}
if [[ " ${missing[*]} " == *" $voice "* ]] && ! available "$voice"; then
  # Contrib is added beside the machine's own Debian sources, and pinned so that
  # nothing but the voice is ever taken from it.
  echo "Adding Debian's contrib component for $voice (the voice that reads the poems)"
  "${as_root[@]}" tee /etc/apt/sources.list.d/kasumino-contrib.sources >/dev/null <<'EOF'
Types: deb
URIs: http://deb.debian.org/debian
Suites: bookworm
Components: contrib
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
  "${as_root[@]}" tee /etc/apt/preferences.d/kasumino-contrib >/dev/null <<EOF
Package: $voice
Pin: release c=contrib
Pin-Priority: 500

Package: *
Pin: release c=contrib
Pin-Priority: -1
EOF
  "${as_root[@]}" apt-get update -qq
  if ! available "$voice"; then
    echo "$voice cannot be had: the poems will be built without voices"
    keep=()
    for p in "${missing[@]}"; do [ "$p" = "$voice" ] || keep+=("$p"); done
    missing=("${keep[@]}")
    [ ${#missing[@]} -eq 0 ] && exit 0
  fi
fi

echo "Installing: ${missing[*]}"
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
