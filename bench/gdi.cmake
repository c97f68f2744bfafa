# Raster layer: whole-view blits.
add_executable(gdi_bench ${CMAKE_CURRENT_SOURCE_DIR}/GdiBench.cpp)
target_compile_options(gdi_bench PRIVATE ${KASUMINO_WARNINGS} ${KASUMINO_CHARSET})
target_include_directories(gdi_bench PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(gdi_bench PRIVATE kasumino_gdi benchmark::benchmark)
set_target_properties(gdi_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
