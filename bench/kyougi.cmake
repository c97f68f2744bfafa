# 競技かるた: a sweep's geometry over a full field; on the real host, the sweep
# with its drawing and the card wait's poll interval while the reader draws.
if(TARGET kasumino_field_rules)
  add_executable(kyougi_bench ${CMAKE_CURRENT_SOURCE_DIR}/KyougiBench.cpp)
  target_compile_options(kyougi_bench PRIVATE ${KASUMINO_WARNINGS} ${KASUMINO_CHARSET})
  target_link_libraries(kyougi_bench PRIVATE kasumino_field_rules benchmark::benchmark)
  set_target_properties(kyougi_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endif()
if(TARGET kasumino_modes AND TARGET kasumino_game_testing)
  add_executable(kyougi_scene_bench ${CMAKE_CURRENT_SOURCE_DIR}/KyougiSceneBench.cpp ${CMAKE_CURRENT_SOURCE_DIR}/QtBenchMain.cpp)
  target_compile_options(kyougi_scene_bench PRIVATE ${KASUMINO_WARNINGS} ${KASUMINO_CHARSET})
  target_link_libraries(kyougi_scene_bench PRIVATE kasumino_modes kasumino_game_testing benchmark::benchmark)
  set_target_properties(kyougi_scene_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endif()
