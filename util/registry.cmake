# The registry accessor and the byte buffer it carries binary values in.
kasumino_library(kasumino_util_registry SOURCES Binary.cpp Registry.cpp
  DEPS kasumino_crt
  PUBLIC_DEPS kasumino_registry kasumino_text kasumino_base)
target_link_libraries(kasumino_util INTERFACE kasumino_util_registry)
kasumino_test(util_registry_tests SOURCES Binary_test.cpp Registry_test.cpp
  DEPS kasumino_util_registry kasumino_registry kasumino_text kasumino_crt)
