# The window layer: the class library's windows, dialogs and controls on Qt Widgets.
kasumino_library(kasumino_wnd
  SOURCES Wnd.cpp Dialog.cpp WndSystem.cpp WinApp.cpp
  PUBLIC_DEPS kasumino_ui kasumino_gdi kasumino_text kasumino_resources Qt6::Gui Qt6::Widgets)
