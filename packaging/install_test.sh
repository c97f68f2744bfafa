#!/usr/bin/env bash
# Installs the build into a temporary prefix (DESTDIR), makes the prefix read-only
# and starts the installed program twice from outside the build tree, with its XDG
# folders pointed at temporary ones; then validates the desktop entry and the
# AppStream metainfo as installed.
#   install_test.sh BUILD_DIR BINDIR DATADIR APP_ID
set -euo pipefail
build=$1 bindir=$2 datadir=$3 app=$4
for tool in desktop-file-validate appstreamcli; do
  command -v "$tool" >/dev/null || { echo "install_test: $tool is missing (bash scripts/deps.sh --tests)" >&2; exit 1; }
done

work=$(mktemp -d /tmp/kasumino-install-XXXXXX)
cleanup() { chmod -R u+w "$work" 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT
fail() { echo "install_test: $*" >&2; exit 1; }

# A prefix of its own: the one chosen at install time, not the configured one, counts.
DESTDIR="$work/root" cmake --install "$build" --prefix /opt/kasumino-test >"$work/install.log" || { cat "$work/install.log" >&2; fail "the install failed"; }
prefix=$(find "$work/root" -path "*/$bindir/kasumino" -type f | head -n1)
[ -n "$prefix" ] || fail "no $bindir/kasumino under the prefix"
prefix=${prefix%/"$bindir"/kasumino}
share="$prefix/$datadir"
[ -f "$share/kasumino/Data/Sound01.mp3" ] || fail "the sounds are not installed"
if [ -d "$build/kasumino/Uta" ]; then
  [ "$(find "$share/kasumino/Uta" -name '*.mp3' | wc -l)" = "$(find "$build/kasumino/Uta" -name '*.mp3' | wc -l)" ] ||
    fail "the voices are not all installed"
fi
if compgen -G "$share/kasumino/Data/*.dat" >/dev/null; then fail "image cache files were installed"; fi
for size in 16 32 48 128 256; do
  icon="$share/icons/hicolor/${size}x${size}/apps/kasumino.png"
  [ -f "$icon" ] || fail "no $size px icon"
  # The PNG header's width and height.
  [ "$(od -An -tu1 -j16 -N8 "$icon" | tr -s ' ' | sed 's/^ //;s/ $//')" = "0 0 $((size >> 8)) $((size & 255)) 0 0 $((size >> 8)) $((size & 255))" ] ||
    fail "the $size px icon is not $size x $size"
done
desktop-file-validate "$share/applications/$app.desktop" || fail "desktop-file-validate"
exec_line=$(sed -n 's/^Exec=//p' "$share/applications/$app.desktop")
[ "$work/root$exec_line" = "$prefix/$bindir/kasumino" ] || fail "the desktop entry starts $exec_line"
appstreamcli validate --no-net "$share/metainfo/$app.metainfo.xml" || fail "appstreamcli validate"

chmod -R a-w "$work/root"
# The whole prefix as it was: root may write past the permissions, so the check
# is that nothing changed, not that nothing could.
listing() { (cd "$work/root" && find . -printf '%p %y %s %T@ %m\n' | sort); }
listing >"$work/before"

mkdir -p "$work/elsewhere" "$work/data" "$work/cache" "$work/config"
run() {
  (cd "$work/elsewhere" && env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen ALSOFT_DRIVERS=null \
    XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache" XDG_CONFIG_HOME="$work/config" \
    "$prefix/$bindir/kasumino" --file-check)
}
first=$(run) || fail "the first start failed: $first"
echo "$first"
grep -qx "program $share/kasumino" <<<"$first" || fail "the program folder is not the installed share folder"
grep -qx "writable $work/data/kasumino" <<<"$first" || fail "the files are not kept under XDG_DATA_HOME"
grep -qx "cache $work/cache/kasumino" <<<"$first" || fail "the cache is not kept under XDG_CACHE_HOME"
grep -qx "rankings 0 music on welcome on harai 0" <<<"$first" || fail "a fresh start read something back"
[ -f "$work/cache/kasumino/Data/000000CC.dat" ] || fail "no image cache under XDG_CACHE_HOME"
[ "$(find "$work/cache/kasumino/Data" -name '*.dat' | wc -l)" -ge 15 ] || fail "the image cache is not complete"
[ "$(stat -c %s "$work/data/kasumino/Score.dat")" = 48000 ] || fail "no Score.dat under XDG_DATA_HOME"
[ -f "$work/data/kasumino/startup.ini" ] || fail "no startup.ini under XDG_DATA_HOME"
[ "$(stat -c %s "$work/data/kasumino/Harai.dat")" = 8 ] || fail "no Harai.dat under XDG_DATA_HOME"
[ -f "$work/config/kasumino/registry" ] || fail "no setting written"

second=$(run) || fail "the second start failed: $second"
echo "$second"
grep -qx "rankings 1 music off welcome off harai 200" <<<"$second" || fail "the second start did not read back the ranking and settings"

listing >"$work/after"
diff "$work/before" "$work/after" || fail "something was written under the prefix"
[ -z "$(ls -A "$work/elsewhere")" ] || fail "something was written into the current folder"
echo "install_test: ok"
