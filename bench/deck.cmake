# Card deck and poem reader: request to first voice sample, verse load, reveal.
if(TARGET kasumino_deck)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(DECK_BENCH_LAME REQUIRED IMPORTED_TARGET lame)
  add_executable(deck_bench ${CMAKE_CURRENT_SOURCE_DIR}/DeckBench.cpp)
  target_compile_options(deck_bench PRIVATE ${KASUMINO_WARNINGS} ${KASUMINO_CHARSET})
  target_link_libraries(deck_bench PRIVATE kasumino_deck PkgConfig::DECK_BENCH_LAME benchmark::benchmark)
  set_target_properties(deck_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endif()
