# The generated pictures, embedded through the resource table. The generator
# (tools/pictures.cmake) reruns when it or the poem table it links changes.
set(KASUMINO_PICTURE_DIR ${CMAKE_CURRENT_BINARY_DIR}/pictures CACHE INTERNAL "")
add_custom_command(
  OUTPUT ${KASUMINO_PICTURE_DIR}/pictures.bin ${KASUMINO_PICTURE_DIR}/PictureTable.cpp
         ${KASUMINO_PICTURE_DIR}/manifest.txt
  COMMAND ${CMAKE_COMMAND} -E make_directory ${KASUMINO_PICTURE_DIR}
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
          ${KASUMINO_PICTURES}
          --blob ${KASUMINO_PICTURE_DIR}/pictures.bin
          --source ${KASUMINO_PICTURE_DIR}/PictureTable.cpp
          --manifest ${KASUMINO_PICTURE_DIR}/manifest.txt
  DEPENDS ${KASUMINO_PICTURES_DEPENDS}
  COMMENT "Drawing the game's pictures"
  VERBATIM)
# The table's object includes the blob with .incbin, which the compiler's
# dependency scan does not see.
set_source_files_properties(${KASUMINO_PICTURE_DIR}/PictureTable.cpp
  PROPERTIES OBJECT_DEPENDS ${KASUMINO_PICTURE_DIR}/pictures.bin)
kasumino_library(kasumino_res_assets
  SOURCES ${KASUMINO_PICTURE_DIR}/PictureTable.cpp RegisterAssets.cpp)
if(TARGET kasumino_resources)
  target_link_libraries(kasumino_res_assets PUBLIC kasumino_resources)
endif()
