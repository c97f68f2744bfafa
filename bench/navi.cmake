# The navigator's recompute and redraw after a poem is read.
if(TARGET kasumino_companion)
  add_executable(navi_bench ${CMAKE_CURRENT_SOURCE_DIR}/NaviBench.cpp)
  target_compile_options(navi_bench PRIVATE ${KASUMINO_WARNINGS} ${KASUMINO_CHARSET})
  target_link_libraries(navi_bench PRIVATE kasumino_companion kasumino_res_assets benchmark::benchmark)
  set_target_properties(navi_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${KASUMINO_OUTPUT_DIR})
endif()
