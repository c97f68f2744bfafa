// The main window's rules that need no window: its size on a screen, the view's
// auto-scroll, the routing of its commands and the command-line switch.
#pragma once

#include <vector>

#include "platform/base/windef.h"
#include "platform/text/CString.h"

// The navigator's commands (ID_NAVI_*).
#include "game/GameIds.h"

enum { MAIN_CLIENT_WIDTH = 984, MAIN_CLIENT_HEIGHT = 628, VIEW_WIDTH = 980, VIEW_HEIGHT = 600 };

struct MainWindowPlacement {
    bool moved;       // to the screen's top-left corner
    RECT window;      // screen coordinates
    int clientWidth;
    int clientHeight;
    int shortX;       // how far the client area falls short of 984 × 628
    int shortY;
};

// The sizing rule: the window at `window` with a client area of clientWidth ×
// clientHeight gets a 984 × 628 client area, or the work area when that does not
// fit, an axis that then exceeds the design size cut to 980 / 626.
MainWindowPlacement PlaceMainWindow(const RECT& window, int clientWidth, int clientHeight, const RECT& workArea);

// One auto-scroll step for the mouse at (x, y) of the view: the new view offsets,
// false when they stay.
bool AutoScrollStep(int x, int y, int viewX, int viewY, int shortX, int shortY, int width, int height, int& newX,
                    int& newY);

// What the main window does with a WM_COMMAND, by its whole wParam.
enum MainCommandRoute { ROUTE_NAVI_SHOWN, ROUTE_TO_NAVIGATOR, ROUTE_OTHER };
MainCommandRoute RouteMainCommand(WPARAM wParam);

// Key-downs pass the pre-translation of the client frame and then of the main
// window, and the answer box posts a copy of its own to the main window; each key
// press must reach the host once. The client frame hands on the keys of the windows
// inside it, the main window its own and the answer box's copies; a key-down inside
// the answer box itself reaches the host only through its copy.
enum KeyToHost { KEY_FROM_CLIENT_FRAME, KEY_FROM_MAIN_WINDOW, KEY_ONLY_AS_COPY };
KeyToHost RouteKeyDown(bool insideClientFrame, bool insideAnswerBox);

// Whether the arguments (not the program's own path) ask for the image-cache
// build: "/REGIST" in any letter case anywhere inside an argument.
bool HasRegistSwitch(const std::vector<CString>& arguments);
// For the install test only: "--file-check" as a whole argument. The program
// then opens no window: it builds the image cache, prints one line of what it
// reads back (the 源平合戦 rankings kept, the music option, the welcome window,
// the harai-te threshold), stores a ranking, switches the music and the welcome
// window off, writes a harai-te calibration, and ends with status 0 when every
// write went through.
bool HasFileCheckSwitch(const std::vector<CString>& arguments);
