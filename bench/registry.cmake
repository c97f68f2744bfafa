# Registry accessor: the game's small reads and writes on the settings file.
add_executable(registry_bench ${CMAKE_CURRENT_SOURCE_DIR}/RegistryBench.cpp)
target_compile_options(registry_bench PRIVATE ${KASUMINO_WARNINGS} ${KASUMINO_CHARSET})
target_include_directories(registry_bench PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(registry_bench PRIVATE kasumino_util_registry benchmark::benchmark)
set_target_properties(registry_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
