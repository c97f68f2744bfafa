# The game host: start-up loads, the full-screen background, the idle input wait.
# It runs beside the program, whose Data folder holds the sounds it loads.
if(TARGET kasumino_game)
  add_executable(game_bench ${CMAKE_CURRENT_SOURCE_DIR}/GameBench.cpp)
  target_compile_options(game_bench PRIVATE ${KASUMINO_WARNINGS} ${KASUMINO_CHARSET})
  target_link_libraries(game_bench PRIVATE kasumino_game kasumino_res_assets kasumino_files benchmark::benchmark)
  set_target_properties(game_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${KASUMINO_OUTPUT_DIR})
endif()
