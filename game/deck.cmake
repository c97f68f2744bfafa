# The card deck and its reader, the ranking board with its rankings file, and the
# play records.
kasumino_library(kasumino_deck
  SOURCES PlayRecord.cpp ScoreFile.cpp PoemReader.cpp CardDeck.cpp CardDeckDraw.cpp RankingBoard.cpp
  PUBLIC_DEPS kasumino_game kasumino_sound kasumino_ui kasumino_util kasumino_text kasumino_crt kasumino_base)
kasumino_test(deck_data_tests SOURCES PlayRecord_test.cpp ScoreFile_test.cpp
  DEPS kasumino_deck kasumino_util kasumino_registry kasumino_files kasumino_text kasumino_crt)
find_package(PkgConfig REQUIRED)
pkg_check_modules(DECK_LAME REQUIRED IMPORTED_TARGET lame)
kasumino_test(poem_reader_tests SOURCES PoemReader_test.cpp DEPS kasumino_deck PkgConfig::DECK_LAME)
kasumino_test(card_deck_tests SOURCES CardDeck_test.cpp DEPS kasumino_deck kasumino_registry)
kasumino_scene_test(deck_scene_tests SOURCES DeckScene_test.cpp ReaderWait_test.cpp DEPS kasumino_deck)
kasumino_scene_test(scene_harness_tests SOURCES testing/SceneHarness_test.cpp DEPS kasumino_deck)
