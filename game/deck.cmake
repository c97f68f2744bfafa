# The card deck and its reader, the ranking board with its rankings file, and the
# play records.
kasumino_library(kasumino_deck SOURCES PlayRecord.cpp ScoreFile.cpp
  PUBLIC_DEPS kasumino_util kasumino_text kasumino_crt kasumino_base)
kasumino_test(deck_data_tests SOURCES PlayRecord_test.cpp ScoreFile_test.cpp
  DEPS kasumino_deck kasumino_util kasumino_registry kasumino_files kasumino_text kasumino_crt)
