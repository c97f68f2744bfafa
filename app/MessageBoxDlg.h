// The program's own message box: a right or wrong icon, large mincho text and
// one OK button, sized to the text and centred on a point of the main window.
#pragma once

#include "platform/gdi/Rect.h"
#include "platform/text/CString.h"

// Where the box and its parts go, all from the measured text size.
struct MessageBoxLayout {
    RECT window;   // screen coordinates
    SIZE text;     // the message static's size (its position stays the template's)
    POINT button;  // the OK button's top-left in the box's client area
};

// text: the measured message; (x, y): the point of the main window the box is
// centred on, x = 0 for none (then centred on the main window); mainWnd: the main
// window's rectangle; workArea: only its right edge keeps the box in.
MessageBoxLayout LayoutMessageBox(SIZE text, int x, int y, const RECT& mainWnd, const RECT& workArea);

// The size the message takes in "ＭＳ 明朝" of 24 points at 96 pixels per inch
// (logPixels the screen's), broken only at line feeds, tabs expanded.
SIZE MeasureMessageText(const CString& text, int logPixels);
