# Picture generator: a whole run, colour reduction and GIF encoding.
if(TARGET kasumino_pictures_draw)
  add_executable(pictures_bench ${CMAKE_CURRENT_SOURCE_DIR}/PicturesBench.cpp)
  target_compile_options(pictures_bench PRIVATE ${KASUMINO_WARNINGS} ${KASUMINO_CHARSET})
  target_link_libraries(pictures_bench PRIVATE kasumino_pictures_draw benchmark::benchmark)
  set_target_properties(pictures_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endif()
