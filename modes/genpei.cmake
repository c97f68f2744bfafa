# The field of 源平合戦 and 競技かるた, their computer opponent and 競技かるた's
# reading and fault rules, without the screen.
kasumino_library(kasumino_field_rules
  SOURCES KarutaField.cpp CpuOpponent.cpp KyougiRules.cpp HaraiCalibration.cpp HaraiRules.cpp
  PUBLIC_DEPS kasumino_poems kasumino_resources kasumino_text kasumino_crt kasumino_util_files kasumino_base)
kasumino_test(field_rules_tests SOURCES KarutaField_test.cpp CpuOpponent_test.cpp KyougiRules_test.cpp HaraiRules_test.cpp
  DEPS kasumino_field_rules kasumino_res_poems)
if(TARGET kasumino_modes)
  target_link_libraries(kasumino_modes PUBLIC kasumino_field_rules)
  # The level choice and the memorisation countdown the field games share.
  kasumino_scene_test(field_setup_tests SOURCES FieldSetup_test.cpp DEPS kasumino_modes)
  kasumino_scene_test(genpei_tests SOURCES GenpeiGassenScene_test.cpp DEPS kasumino_modes)
  # Whole games, kept out of the ThreadSanitizer run for their time.
  kasumino_scene_test(genpei_game_tests SOURCES GenpeiGassenGame_test.cpp DEPS kasumino_modes)
  kasumino_scene_test(kyougi_tests SOURCES KyougiKarutaScene_test.cpp DEPS kasumino_modes)
  # Whole games, kept out of the ThreadSanitizer run for their time.
  kasumino_scene_test(kyougi_game_tests SOURCES KyougiKarutaGame_test.cpp DEPS kasumino_modes)
endif()
