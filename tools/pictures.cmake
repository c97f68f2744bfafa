# kasumino-pictures: draws the game's pictures, bitmaps, icons and cursors.
find_package(Qt6 REQUIRED COMPONENTS Gui)

kasumino_library(kasumino_pictures_draw
  SOURCES
    pictures/Encoders.cpp pictures/Canvas.cpp pictures/Catalog.cpp pictures/Poems.cpp
    pictures/Cards.cpp pictures/Screens.cpp pictures/Widgets.cpp pictures/GuideBook.cpp pictures/Icons.cpp
  PUBLIC_DEPS Qt6::Gui kasumino_text)
# The cards carry the poem table's verses; a change of it redraws the pictures.
if(TARGET kasumino_poems)
  target_link_libraries(kasumino_pictures_draw PUBLIC kasumino_poems)
  target_compile_definitions(kasumino_pictures_draw PRIVATE KASUMINO_HAVE_POEMS)
endif()

add_executable(kasumino-pictures pictures/main.cpp)
target_compile_options(kasumino-pictures PRIVATE ${KASUMINO_WARNINGS} ${KASUMINO_CHARSET})
target_link_libraries(kasumino-pictures PRIVATE kasumino_pictures_draw)
set_target_properties(kasumino-pictures PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)

find_package(GIF)
if(GIF_FOUND AND TARGET kasumino_poems AND TARGET kasumino_resources AND TARGET kasumino_image)
  kasumino_test(pictures_tests
    SOURCES pictures/Encoders_test.cpp pictures/Pictures_test.cpp
    DEPS kasumino_pictures_draw kasumino_res_assets kasumino_res_poems kasumino_resources kasumino_image GIF::GIF)
  if(TARGET pictures_tests)
    target_compile_definitions(pictures_tests PRIVATE
      KASUMINO_PICTURE_MANIFEST="${KASUMINO_PICTURE_DIR}/manifest.txt")
  endif()
endif()

# On request only: a sheet of the pictures side by side, for looking them over.
add_custom_target(pictures-contact-sheet
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
          $<TARGET_FILE:kasumino-pictures> --contact-sheet ${CMAKE_BINARY_DIR}/pictures-contact-sheet.png
  DEPENDS kasumino-pictures
  COMMENT "Writing pictures-contact-sheet.png"
  VERBATIM)
