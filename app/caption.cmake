# Caption band and buttons, caption tooltips, answer box, message box.
kasumino_library(kasumino_caption
  SOURCES VoicedKana.cpp Caption.cpp CaptionTips.cpp MessageBoxDlg.cpp
  DEPS kasumino_util_registry
  PUBLIC_DEPS kasumino_text kasumino_gdi kasumino_resources kasumino_ui)
kasumino_test(caption_tests
  SOURCES VoicedKana_test.cpp Caption_test.cpp CaptionTips_test.cpp MessageBoxDlg_test.cpp
  DEPS kasumino_caption kasumino_res_assets kasumino_crt kasumino_util_registry kasumino_registry)
