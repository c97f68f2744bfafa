# The game core: the host with its drawing, regions, waits, markers and sounds,
# the scene base and the title scene.
kasumino_library(kasumino_game
  SOURCES GameHost.cpp HostDrawing.cpp HostMarkers.cpp ListPanel.cpp SharedImages.cpp GameOptions.cpp TitleScene.cpp
  PUBLIC_DEPS kasumino_image kasumino_sound kasumino_wnd kasumino_ui kasumino_util_registry kasumino_resources
              kasumino_text kasumino_crt kasumino_base)

# The scene test harness: a scene's Run on a game thread against the real host.
kasumino_library(kasumino_game_testing
  SOURCES testing/SceneHarness.cpp
  PUBLIC_DEPS kasumino_game kasumino_res_assets kasumino_files kasumino_registry)
kasumino_scene_test(game_core_tests
  SOURCES GameHost_test.cpp GameOptions_test.cpp HostDrawing_test.cpp HostMarkers_test.cpp TitleScene_test.cpp
  DEPS kasumino_game)
kasumino_scene_test(list_panel_tests SOURCES ListPanel_test.cpp DEPS kasumino_game kasumino_res_assets)
