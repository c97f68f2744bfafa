# Sounds, music and poem voices of the game: two generators (music and effects; voices),
# so that a change to one kind never rebuilds the other.
find_package(Threads REQUIRED)
find_library(KASUMINO_MP3LAME_LIBRARY mp3lame REQUIRED)
# The HTS engine speaks Open JTalk's labels again at the pace the reading needs.
find_library(KASUMINO_HTSENGINE_LIBRARY HTSEngine REQUIRED)
# The poem voices: Open JTalk, its dictionary and the HTS voice (Debian's open-jtalk,
# open-jtalk-mecab-naist-jdic and hts-voice-nitech-jp-atr503-m001).
find_program(KASUMINO_OPEN_JTALK open_jtalk)
find_path(KASUMINO_JTALK_DICTIONARY sys.dic PATHS /var/lib/mecab/dic/open-jtalk/naist-jdic NO_DEFAULT_PATH)
find_file(KASUMINO_JTALK_VOICE nitech_jp_atr503_m001.htsvoice
  PATHS /usr/share/hts-voice/nitech-jp-atr503-m001 NO_DEFAULT_PATH)
if(KASUMINO_OPEN_JTALK AND KASUMINO_JTALK_DICTIONARY AND KASUMINO_JTALK_VOICE)
  set(KASUMINO_VOICES ON)
else()
  set(KASUMINO_VOICES OFF)
endif()
set(KASUMINO_VOICE_LABELS ${CMAKE_BINARY_DIR}/tools/voice-labels)

set(_audio ${CMAKE_CURRENT_SOURCE_DIR}/audio)

# Sample buffers, WAVE files, the MP3 encoder and decoder, the step runner.
kasumino_library(kasumino_soundgen
  SOURCES ${_audio}/Pcm.cpp ${_audio}/Mp3.cpp ${_audio}/Jobs.cpp
  PUBLIC_DEPS ${KASUMINO_MP3LAME_LIBRARY} Threads::Threads)
# The synthesised music and effects.
kasumino_library(kasumino_soundgen_music
  SOURCES ${_audio}/Synth.cpp ${_audio}/Music.cpp
  PUBLIC_DEPS kasumino_soundgen)
# The synthesis runs at every build, sanitizer builds included: keep it quick.
target_compile_options(kasumino_soundgen_music PRIVATE $<$<CONFIG:Debug>:-O2>)
# The spoken verses.
kasumino_library(kasumino_soundgen_voices
  SOURCES ${_audio}/Kana.cpp ${_audio}/Speech.cpp ${_audio}/Voices.cpp
  PUBLIC_DEPS kasumino_soundgen kasumino_text ${KASUMINO_HTSENGINE_LIBRARY} m)
if(TARGET kasumino_poems)
  target_link_libraries(kasumino_soundgen_voices PUBLIC kasumino_poems)
  target_compile_definitions(kasumino_soundgen_voices PRIVATE KASUMINO_HAVE_POEMS)
endif()

function(_kasumino_generator name main lib)
  add_executable(${name} ${main})
  target_compile_options(${name} PRIVATE ${KASUMINO_WARNINGS} ${KASUMINO_CHARSET})
  target_link_libraries(${name} PRIVATE ${lib})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
endfunction()
_kasumino_generator(kasumino-sounds ${_audio}/sounds_main.cpp kasumino_soundgen_music)
_kasumino_generator(kasumino-voices ${_audio}/voices_main.cpp kasumino_soundgen_voices)

set(_sound_files)
foreach(_n 01 02 03 04 05 06 07 08 09 10 11 12 13 14 15)
  list(APPEND _sound_files ${KASUMINO_OUTPUT_DIR}/Data/Sound${_n}.mp3)
endforeach()
list(APPEND _sound_files ${KASUMINO_OUTPUT_DIR}/Data/Sound17.wav ${KASUMINO_OUTPUT_DIR}/Data/Sound18.wav)
add_custom_command(OUTPUT ${_sound_files}
  COMMAND kasumino-sounds ${KASUMINO_OUTPUT_DIR}
  DEPENDS kasumino-sounds
  COMMENT "Synthesising music and sound effects"
  VERBATIM)

set(_voice_files)
if(KASUMINO_VOICES)
  # The phoneme labels beside the voices are outputs too: the test that checks them
  # needs them as much as the voices.
  list(APPEND _voice_files ${KASUMINO_OUTPUT_DIR}/Uta/0001.mp3 ${KASUMINO_OUTPUT_DIR}/Uta/0002.mp3
       ${KASUMINO_OUTPUT_DIR}/Uta/0003.mp3
       ${KASUMINO_VOICE_LABELS}/0001.lab ${KASUMINO_VOICE_LABELS}/0002.lab ${KASUMINO_VOICE_LABELS}/0003.lab)
  foreach(_n RANGE 1 100)
    string(LENGTH "${_n}" _len)
    set(_num "${_n}")
    if(_len EQUAL 1)
      set(_num "00${_n}")
    elseif(_len EQUAL 2)
      set(_num "0${_n}")
    endif()
    list(APPEND _voice_files ${KASUMINO_OUTPUT_DIR}/Uta/${_num}1.mp3 ${KASUMINO_OUTPUT_DIR}/Uta/${_num}2.mp3
         ${KASUMINO_VOICE_LABELS}/${_num}1.lab ${KASUMINO_VOICE_LABELS}/${_num}2.lab)
  endforeach()
  add_custom_command(OUTPUT ${_voice_files}
    COMMAND kasumino-voices ${KASUMINO_OPEN_JTALK} ${KASUMINO_JTALK_DICTIONARY} ${KASUMINO_JTALK_VOICE}
            ${KASUMINO_OUTPUT_DIR} ${KASUMINO_VOICE_LABELS}
    DEPENDS kasumino-voices
    COMMENT "Speaking the poem voices"
    VERBATIM)
else()
  message(WARNING "Open JTalk, its dictionary or its voice not found: the poem voices (Uta/) are not made "
    "and the game reads the poems silently (bash scripts/deps.sh installs them)")
endif()

add_custom_target(kasumino_sounds ALL DEPENDS ${_sound_files} ${_voice_files})

kasumino_test(soundgen_tests
  SOURCES ${_audio}/Kana_test.cpp ${_audio}/Sounds_test.cpp
  DEPS kasumino_soundgen_music kasumino_soundgen_voices)
if(TARGET soundgen_tests)
  add_dependencies(soundgen_tests kasumino_sounds)
  target_compile_definitions(soundgen_tests PRIVATE
    KASUMINO_OUTPUT_DIR="${KASUMINO_OUTPUT_DIR}" KASUMINO_VOICE_LABELS="${KASUMINO_VOICE_LABELS}"
    KASUMINO_HAVE_VOICES=$<BOOL:${KASUMINO_VOICES}> KASUMINO_OPEN_JTALK="${KASUMINO_OPEN_JTALK}"
    KASUMINO_JTALK_DICTIONARY="${KASUMINO_JTALK_DICTIONARY}" KASUMINO_JTALK_VOICE="${KASUMINO_JTALK_VOICE}")
endif()

# The same files through the game's own decoder, once the sound engine is there.
if(TARGET kasumino_sound)
  kasumino_test(soundgen_engine_tests
    SOURCES ${_audio}/Engine_test.cpp
    DEPS kasumino_soundgen_music kasumino_soundgen_voices kasumino_sound)
  if(TARGET soundgen_engine_tests)
    add_dependencies(soundgen_engine_tests kasumino_sounds)
    target_compile_definitions(soundgen_engine_tests PRIVATE
      KASUMINO_OUTPUT_DIR="${KASUMINO_OUTPUT_DIR}" KASUMINO_HAVE_VOICES=$<BOOL:${KASUMINO_VOICES}>)
  endif()
endif()
