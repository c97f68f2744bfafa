# 和歌の暗記: a click in the 決字変化 view.
if(TARGET kasumino_modes AND TARGET kasumino_game_testing)
  add_executable(learning_bench ${CMAKE_CURRENT_SOURCE_DIR}/LearningBench.cpp ${CMAKE_CURRENT_SOURCE_DIR}/QtBenchMain.cpp)
  target_compile_options(learning_bench PRIVATE ${KASUMINO_WARNINGS} ${KASUMINO_CHARSET})
  target_link_libraries(learning_bench PRIVATE kasumino_modes kasumino_game_testing benchmark::benchmark)
  set_target_properties(learning_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endif()
# 和歌の暗記's tests: answer matching and the choice of questions.
if(TARGET kasumino_modes)
  add_executable(anki_test_bench ${CMAKE_CURRENT_SOURCE_DIR}/AnkiTestBench.cpp)
  target_compile_options(anki_test_bench PRIVATE ${KASUMINO_WARNINGS} ${KASUMINO_CHARSET})
  target_link_libraries(anki_test_bench PRIVATE kasumino_modes benchmark::benchmark)
  set_target_properties(anki_test_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endif()
