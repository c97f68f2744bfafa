// The caption band of the guidebook and the navigator: the main window's frame,
// icon and title with one close box.
#pragma once

#include "platform/ui/Wnd.h"

// Paints the band on the window's whole area; returns the close box (R − 21, 6)–(R − 5, 20).
RECT DrawToolCaption(CWnd* wnd, BOOL active, const CString& title);
// p relative to the window's top-left corner: the close box is client area,
// the rest of the band (y ≤ 25) drags the window; HTNOWHERE leaves it to the
// default processing.
UINT ToolCaptionHitTest(POINT p, const RECT& close);
// The same for a point on the screen, as a non-client hit test is given it.
UINT ToolCaptionHitTest(CWnd* wnd, POINT screen, const RECT& close);
