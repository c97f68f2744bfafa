kasumino_library(kasumino_poems SOURCES PoemTable.cpp)
kasumino_test(poem_table_tests SOURCES PoemTable_test.cpp DEPS kasumino_poems kasumino_text)
