# RegisterPoemStrings.cpp needs the resource layer; code that only reads the
# table (the tests) never pulls that object in.
kasumino_library(kasumino_res_poems SOURCES PoemStrings.cpp RegisterPoemStrings.cpp PUBLIC_DEPS kasumino_base)
kasumino_test(poem_strings_tests SOURCES PoemStrings_test.cpp DEPS kasumino_res_poems kasumino_poems kasumino_text)
