# The memorisation scene's parts that need no host: the 決字変化 rules, the
# buttons and kana keyboard, the learning view's texts; and its voice thread.
kasumino_library(kasumino_learning_rules
  SOURCES KimariChange.cpp AnkiButtons.cpp LearningTexts.cpp
  PUBLIC_DEPS kasumino_game kasumino_poems kasumino_text kasumino_resources kasumino_base)
kasumino_library(kasumino_learning_voice
  SOURCES VoiceThread.cpp
  PUBLIC_DEPS kasumino_game kasumino_sound kasumino_text kasumino_crt kasumino_base)
kasumino_test(learning_rules_tests
  SOURCES KimariChange_test.cpp AnkiButtons_test.cpp LearningTexts_test.cpp
  DEPS kasumino_learning_rules kasumino_res_poems kasumino_resources kasumino_text)
kasumino_test(learning_voice_tests
  SOURCES VoiceThread_test.cpp
  DEPS kasumino_learning_voice kasumino_crt)
kasumino_library(kasumino_learning_scene
  SOURCES AnkiScene.cpp AnkiTest.cpp
  PUBLIC_DEPS kasumino_learning_rules kasumino_learning_voice kasumino_deck kasumino_game kasumino_image)
