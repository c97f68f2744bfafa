# Sound engine: MP3 decoding against libmp3lame's own loop and mpg123.
find_package(PkgConfig REQUIRED)
pkg_check_modules(BENCH_MPG123 REQUIRED IMPORTED_TARGET libmpg123)
pkg_check_modules(BENCH_LAME REQUIRED IMPORTED_TARGET lame)
add_executable(sound_bench ${CMAKE_CURRENT_SOURCE_DIR}/SoundBench.cpp)
target_compile_options(sound_bench PRIVATE ${KASUMINO_WARNINGS} ${KASUMINO_CHARSET})
target_include_directories(sound_bench PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(sound_bench PRIVATE kasumino_sound kasumino_crt PkgConfig::BENCH_LAME PkgConfig::BENCH_MPG123
  benchmark::benchmark)
set_target_properties(sound_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
