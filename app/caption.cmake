# Caption band and buttons, caption tooltips, answer box, message box.
find_package(Qt6 REQUIRED COMPONENTS Widgets Test)
kasumino_library(kasumino_caption
  SOURCES VoicedKana.cpp Caption.cpp CaptionTips.cpp MessageBoxDlg.cpp AnswerDlg.cpp ToolTipDlg.cpp MainDlgCaption.cpp
  DEPS kasumino_util_registry kasumino_game
  PUBLIC_DEPS kasumino_text kasumino_gdi kasumino_resources kasumino_ui kasumino_wnd kasumino_res_dialogs kasumino_colorctl)
kasumino_test(caption_tests
  SOURCES VoicedKana_test.cpp Caption_test.cpp CaptionTips_test.cpp MessageBoxDlg_test.cpp AnswerDlg_test.cpp ToolTipDlg_test.cpp
          ${PROJECT_SOURCE_DIR}/platform/ui/UiTestMain.cpp
  DEPS kasumino_caption kasumino_res_assets kasumino_crt kasumino_util_registry kasumino_registry Qt6::Test)
# The main window's caption members, once the main window's library exists
# (it is defined after this fragment).
cmake_language(DEFER CALL kasumino_caption_main_tests)
function(kasumino_caption_main_tests)
  if(TARGET kasumino_mainwnd)
    kasumino_test(caption_main_tests
      SOURCES MainDlgCaption_test.cpp ${PROJECT_SOURCE_DIR}/platform/ui/UiTestMain.cpp
      DEPS kasumino_mainwnd kasumino_caption kasumino_registry)
  endif()
endfunction()
