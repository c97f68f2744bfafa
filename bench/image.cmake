# Image engine: IMG decoding against giflib, cache loads, masked draws, smooth text.
if(TARGET kasumino_image_testdata)
  add_executable(image_bench ${CMAKE_CURRENT_SOURCE_DIR}/ImageBench.cpp)
  target_compile_options(image_bench PRIVATE ${KASUMINO_WARNINGS} ${KASUMINO_CHARSET})
  target_link_libraries(image_bench PRIVATE kasumino_image kasumino_image_testdata kasumino_files benchmark::benchmark)
  set_target_properties(image_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endif()
