# Paths and files, path placeholders and the file dialog, the version block,
# the Windows version and file security.
kasumino_library(kasumino_util_files
  SOURCES FileUtil.cpp ProgramFolders.cpp PathPlaceholder.cpp FileBrowse.cpp VersionInfo.cpp WindowsVersion.cpp
  PUBLIC_DEPS kasumino_text kasumino_crt kasumino_files)
target_link_libraries(kasumino_util INTERFACE kasumino_util_files)
# An installed copy finds its read-only files from its executable's folder.
file(RELATIVE_PATH KASUMINO_SHARE_FROM_BIN ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_DATADIR}/kasumino)
set_source_files_properties(ProgramFolders.cpp PROPERTIES
  COMPILE_DEFINITIONS "KASUMINO_SHARE_FROM_BIN=\"${KASUMINO_SHARE_FROM_BIN}\"")
kasumino_test(util_files_tests
  SOURCES FileUtil_test.cpp ProgramFolders_test.cpp PathPlaceholder_test.cpp FileBrowse_test.cpp VersionInfo_test.cpp WindowsVersion_test.cpp
  DEPS kasumino_util_files)
if(TARGET util_files_tests)
  target_compile_definitions(util_files_tests PRIVATE
    KASUMINO_VERSION_MAJOR=${PROJECT_VERSION_MAJOR} KASUMINO_VERSION_MINOR=${PROJECT_VERSION_MINOR}
    KASUMINO_VERSION_PATCH=${PROJECT_VERSION_PATCH} KASUMINO_VERSION_TWEAK=${PROJECT_VERSION_TWEAK})
endif()
