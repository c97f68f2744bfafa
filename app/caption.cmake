# Caption band and buttons, caption tooltips, answer box, message box.
kasumino_library(kasumino_caption
  SOURCES VoicedKana.cpp
  PUBLIC_DEPS kasumino_text)
kasumino_test(caption_tests
  SOURCES VoicedKana_test.cpp
  DEPS kasumino_caption)
