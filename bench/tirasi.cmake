# ちらし取り: one look of the computer's hand over a nearly empty table.
if(TARGET kasumino_tirasi_rules)
  add_executable(tirasi_bench ${CMAKE_CURRENT_SOURCE_DIR}/TirasiBench.cpp)
  target_compile_options(tirasi_bench PRIVATE ${KASUMINO_WARNINGS} ${KASUMINO_CHARSET})
  target_link_libraries(tirasi_bench PRIVATE kasumino_tirasi_rules kasumino_res_poems benchmark::benchmark)
  set_target_properties(tirasi_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endif()
