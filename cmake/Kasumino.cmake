# Common flags: narrow literals are code page 932 bytes, as the game's text is.
set(KASUMINO_WARNINGS -Wall -Wextra)
set(KASUMINO_CHARSET -finput-charset=UTF-8 -fexec-charset=CP932)

if(KASUMINO_SANITIZE AND KASUMINO_TSAN)
  message(FATAL_ERROR "KASUMINO_SANITIZE and KASUMINO_TSAN cannot be combined")
endif()
if(KASUMINO_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
if(KASUMINO_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

# kasumino_library(name SOURCES ... [DEPS ...] [PUBLIC_DEPS ...])
function(kasumino_library name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS;PUBLIC_DEPS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_compile_options(${name} PRIVATE ${KASUMINO_WARNINGS} ${KASUMINO_CHARSET})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  if(A_DEPS)
    target_link_libraries(${name} PRIVATE ${A_DEPS})
  endif()
  if(A_PUBLIC_DEPS)
    target_link_libraries(${name} PUBLIC ${A_PUBLIC_DEPS})
  endif()
endfunction()

# kasumino_test(name SOURCES ... DEPS ...): a GoogleTest binary registered with CTest.
function(kasumino_test name)
  if(NOT KASUMINO_TESTS)
    return()
  endif()
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_compile_options(${name} PRIVATE ${KASUMINO_WARNINGS} ${KASUMINO_CHARSET})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${A_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  # Two properties of one value each: a list value would be split on its way through.
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 300 ENVIRONMENT "ALSOFT_DRIVERS=null"
               ENVIRONMENT_MODIFICATION "QT_QPA_PLATFORM=set:offscreen")
endfunction()

# kasumino_scene_test(name SOURCES ... DEPS ...): a test binary whose own thread is
# the UI thread (platform/ui/UiTestMain.cpp), with the scene harness.
function(kasumino_scene_test name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  kasumino_test(${name} SOURCES ${A_SOURCES} ${PROJECT_SOURCE_DIR}/platform/ui/UiTestMain.cpp
    DEPS ${A_DEPS} kasumino_game_testing)
endfunction()
