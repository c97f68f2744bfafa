# The rules of the play modes that need no screen: the won rule and take times
# shared by every mode, 坊主めくり's stacks and hands, 和歌の詠み上げ's reading state.
kasumino_library(kasumino_mode_rules
  SOURCES PlayRules.cpp BouzuRules.cpp YomiRules.cpp
  PUBLIC_DEPS kasumino_poems kasumino_text kasumino_base)
kasumino_test(mode_rules_tests SOURCES PlayRules_test.cpp BouzuRules_test.cpp YomiRules_test.cpp
  DEPS kasumino_mode_rules)

# The scenes of the modes.
kasumino_library(kasumino_modes
  SOURCES PlayModeScene.cpp BouzuMekuriScene.cpp YomiScene.cpp
  PUBLIC_DEPS kasumino_mode_rules kasumino_deck kasumino_game kasumino_util_registry kasumino_resources)
