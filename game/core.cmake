# The game core: the host with its drawing, regions, waits, markers and sounds,
# the scene base and the title scene.
kasumino_library(kasumino_game
  SOURCES GameHost.cpp HostDrawing.cpp HostMarkers.cpp TitleScene.cpp
  PUBLIC_DEPS kasumino_image kasumino_sound kasumino_wnd kasumino_ui kasumino_util_registry kasumino_resources
              kasumino_text kasumino_crt kasumino_base)
