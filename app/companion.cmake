# The windows around the game: splash, version and welcome windows, the
# guidebook and the kimari-ji navigator.
find_package(Qt6 REQUIRED COMPONENTS Widgets Test)
# The navigator takes its kimari-ji rule from the memorisation scene's rules.
if(EXISTS ${PROJECT_SOURCE_DIR}/learning/KimariChange.h)
  set(KASUMINO_NAVI_RULE NaviKimari.cpp)
  set(KASUMINO_NAVI_RULE_LIB kasumino_learning_rules)
else()
  set(KASUMINO_NAVI_RULE NaviKimariPending.cpp)
  set(KASUMINO_NAVI_RULE_LIB "")
endif()
kasumino_library(kasumino_companion
  SOURCES SplashDlg.cpp AboutDlg.cpp WelcomeDlg.cpp ToolCaption.cpp GuideBookDlg.cpp GuideBookPages.cpp
          KimarijiNaviDlg.cpp ${KASUMINO_NAVI_RULE}
  DEPS kasumino_util_files kasumino_caption ${KASUMINO_NAVI_RULE_LIB}
  PUBLIC_DEPS kasumino_colorctl kasumino_image kasumino_wnd kasumino_res_dialogs kasumino_resources kasumino_poems)
kasumino_test(companion_tests
  SOURCES Companion_test.cpp GuideBook_test.cpp KimarijiNavi_test.cpp ${PROJECT_SOURCE_DIR}/platform/ui/UiTestMain.cpp
  DEPS kasumino_companion kasumino_res_assets kasumino_res_poems kasumino_util_files kasumino_crt kasumino_game_testing Qt6::Test)
if(KASUMINO_TESTS AND KASUMINO_NAVI_RULE_LIB)
  target_compile_definitions(companion_tests PRIVATE KASUMINO_HAS_KIMARI_RULE=1)
endif()
