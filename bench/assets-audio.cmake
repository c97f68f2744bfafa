# Sound generator: music and effect synthesis, MP3 encoding, one spoken verse.
if(TARGET kasumino_soundgen_music AND TARGET kasumino_soundgen_voices)
  add_executable(assets_audio_bench ${CMAKE_CURRENT_SOURCE_DIR}/AssetsAudioBench.cpp)
  target_compile_options(assets_audio_bench PRIVATE ${KASUMINO_WARNINGS} ${KASUMINO_CHARSET})
  target_link_libraries(assets_audio_bench PRIVATE kasumino_soundgen_music kasumino_soundgen_voices
    benchmark::benchmark)
  set_target_properties(assets_audio_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endif()
