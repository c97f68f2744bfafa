# ちらし取り: the table, the deal, the penalty pile and the computer's hand, with
# no screen.
kasumino_library(kasumino_tirasi_rules
  SOURCES TirasiRules.cpp TirasiCpu.cpp
  PUBLIC_DEPS kasumino_field_rules kasumino_text kasumino_crt kasumino_base)
kasumino_test(tirasi_rules_tests SOURCES TirasiRules_test.cpp TirasiCpu_test.cpp
  DEPS kasumino_tirasi_rules kasumino_res_poems)
if(TARGET kasumino_deck)
  kasumino_scene_test(tirasi_tests SOURCES TirasiToriScene_test.cpp DEPS kasumino_modes kasumino_res_poems)
  # Whole games, kept out of the ThreadSanitizer run for their time.
  kasumino_scene_test(tirasi_game_tests SOURCES TirasiToriGame_test.cpp DEPS kasumino_modes kasumino_res_poems)
endif()
