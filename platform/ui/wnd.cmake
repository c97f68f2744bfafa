# The window layer: the class library's windows, dialogs and controls on Qt Widgets.
kasumino_library(kasumino_wnd
  SOURCES Wnd.cpp Dialog.cpp WndSystem.cpp WinApp.cpp FileDialog.cpp ListBox.cpp WndExtras.cpp SpinButton.cpp
  PUBLIC_DEPS kasumino_ui kasumino_gdi kasumino_text kasumino_resources kasumino_files Qt6::Gui Qt6::Widgets)
find_package(Qt6 REQUIRED COMPONENTS Test)
kasumino_test(wnd_tests SOURCES Wnd_test.cpp UiTestMain.cpp DEPS kasumino_wnd Qt6::Test)
kasumino_test(filedialog_tests SOURCES FileDialog_test.cpp UiTestMain.cpp DEPS kasumino_wnd)
kasumino_test(wnd_extras_tests SOURCES WndExtras_test.cpp UiTestMain.cpp DEPS kasumino_wnd)
kasumino_test(spinbutton_tests SOURCES SpinButton_test.cpp UiTestMain.cpp DEPS kasumino_wnd Qt6::Test)
