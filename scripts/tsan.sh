#!/usr/bin/env bash
# Builds the threaded parts with ThreadSanitizer and runs their tests: the game,
# the application, the window layer, the images' locks, the audio layer and the sounds' loaders. The pictures are
# drawn by the ordinary build's generator (scripts/test.sh builds it first).
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/tsan
jobs=${KASUMINO_JOBS:-$(nproc)}
pictures=${KASUMINO_PICTURE_GENERATOR:-$PWD/build/check/tools/kasumino-pictures}
if [ ! -x "$pictures" ]; then
  echo "tsan.sh: no picture generator at $pictures; run scripts/test.sh first" >&2
  exit 1
fi
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKASUMINO_TSAN=ON -DKASUMINO_TESTS=ON \
  -DKASUMINO_PICTURE_GENERATOR="$pictures" >/dev/null
targets=(
  tirasi_tests crt_tests
  game_core_tests card_deck_tests deck_scene_tests poem_reader_tests deck_data_tests
  mainwnd_tests caption_tests caption_main_tests colorctl_tests app_layout_tests program_tests
  wnd_tests wnd_extras_tests ui_tests filedialog_tests image_tests audio_tests sound_tests sound_nodevice_tests gdi_fontload_tests learning_voice_tests learning_scene_tests
  companion_tests play_frame_tests bouzu_tests yomi_tests
  field_setup_tests genpei_tests kyougi_tests harai_tests learning_dialog_tests spinbutton_tests
)
cmake --build "$build" -j"$jobs" --target "${targets[@]}"
export TSAN_OPTIONS="suppressions=$PWD/scripts/tsan.supp halt_on_error=1 second_deadlock_stack=1"
export ALSOFT_DRIVERS=null QT_QPA_PLATFORM=offscreen
# Only the binaries built here: the others stand in the list as placeholders.
# Half the cores for the tests: under ThreadSanitizer the readers' and loaders'
# real work is many times slower, and a machine loaded past its cores lets the
# test clock run ahead of it.
test_jobs=${KASUMINO_TEST_JOBS:-$(( jobs > 3 ? jobs / 2 : jobs ))}
ctest --test-dir "$build" --output-on-failure -j"$test_jobs" -E '_NOT_BUILT$'
