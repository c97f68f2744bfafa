# The windows around the game: splash, version and welcome windows, the
# guidebook and the kimari-ji navigator.
find_package(Qt6 REQUIRED COMPONENTS Widgets Test)
# The navigator takes its kimari-ji rule and kana order from the 決字変化 view's
# rules (kasumino_modes).
kasumino_library(kasumino_companion
  SOURCES SplashDlg.cpp AboutDlg.cpp WelcomeDlg.cpp ToolCaption.cpp GuideBookDlg.cpp GuideBookPages.cpp
          KimarijiNaviDlg.cpp NaviKimari.cpp
  DEPS kasumino_util_files kasumino_caption kasumino_modes
  PUBLIC_DEPS kasumino_colorctl kasumino_image kasumino_wnd kasumino_res_dialogs kasumino_resources kasumino_poems)
kasumino_scene_test(companion_tests
  SOURCES Companion_test.cpp GuideBook_test.cpp KimarijiNavi_test.cpp
  DEPS kasumino_companion kasumino_res_assets kasumino_res_poems kasumino_util_files kasumino_crt Qt6::Test)
