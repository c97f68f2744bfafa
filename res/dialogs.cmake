# The dialog templates and window strings.
kasumino_library(kasumino_res_dialogs SOURCES Dialogs.cpp PUBLIC_DEPS kasumino_wnd kasumino_resources)
