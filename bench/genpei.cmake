# 源平合戦: the computer opponent's poll, one reading's drawing.
if(TARGET kasumino_field_rules)
  add_executable(genpei_bench ${CMAKE_CURRENT_SOURCE_DIR}/GenpeiBench.cpp)
  target_compile_options(genpei_bench PRIVATE ${KASUMINO_WARNINGS} ${KASUMINO_CHARSET})
  target_link_libraries(genpei_bench PRIVATE kasumino_field_rules benchmark::benchmark)
  set_target_properties(genpei_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endif()
