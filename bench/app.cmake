# The program's start to the first title frame, and its idle CPU on the title screen.
# It runs beside the program, whose Data folder it reads and whose image cache it
# empties and rebuilds.
if(TARGET kasumino_mainwnd)
  add_executable(app_bench ${CMAKE_CURRENT_SOURCE_DIR}/AppBench.cpp)
  target_compile_options(app_bench PRIVATE ${KASUMINO_WARNINGS} ${KASUMINO_CHARSET})
  target_link_libraries(app_bench PRIVATE kasumino_mainwnd kasumino_caption benchmark::benchmark)
  set_target_properties(app_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${KASUMINO_OUTPUT_DIR})
endif()
