// The self-drawn caption band of the main window (and the same band with only a
// close box on the guidebook and navigator): the button table, the rectangles
// computed from the right edge, hit tests, the drawing on a device context and
// the saving of the four toggles.
#pragma once

#include "platform/gdi/AfxGdi.h"
#include "platform/gdi/Rect.h"
#include "platform/text/CString.h"

#ifndef HTCLIENT
#define HTNOWHERE 0
#define HTCLIENT 1
#define HTCAPTION 2
#define HTMENU 5
#endif

#define ID_CAPTION_CLOSE 100
#define ID_CAPTION_MINIMIZE 101
#define ID_CAPTION_HELP 102
#define ID_CAPTION_VOICE 103
#define ID_CAPTION_GRAPHIC 104
#define ID_CAPTION_MUSIC 105
#define ID_CAPTION_HARAI 106
#define ID_CAPTION_NAVI 107

enum { CAPTION_HEIGHT = 26, CAPTION_BORDER = 2 };

// The nine buttons in drawing order, from the right edge leftwards.
enum CaptionButton {
    CAPTION_CLOSE,
    CAPTION_UNNAMED,  // looks like a button, answers the hit test, does nothing
    CAPTION_MINIMIZE,
    CAPTION_HELP,
    CAPTION_NAVI,
    CAPTION_VOICE,
    CAPTION_GRAPHIC,
    CAPTION_MUSIC,
    CAPTION_HARAI,
    CAPTION_BUTTON_COUNT
};

struct CaptionButtonInfo {
    int id;            // 0 for the unnamed cell
    int fromRight;     // left edge = R - fromRight
    int column;        // x of its cells in the button sheet
    const char* tip;   // NULL for the unnamed cell
};
extern const CaptionButtonInfo g_aCaptionButtons[CAPTION_BUTTON_COUNT];

// The order in which a released click is tested (the first match acts).
extern const CaptionButton g_aCaptionClickOrder[8];
// The order in which the tips are registered (ids 100 to 107).
extern const CaptionButton g_aCaptionTipOrder[8];

enum { CAPTION_CELL_W = 16, CAPTION_CELL_H = 14, CAPTION_ICON_W = 15, CAPTION_ICON_H = 16 };

// Button rectangle for a client rectangle whose right edge is right: 16 × 14 at y 6.
RECT CaptionButtonRect(CaptionButton button, int right);
inline RECT CaptionIconRect() { return RECT{6, 5, 21, 21}; }
// Source cell in the button sheet and the icon sheet.
POINT CaptionButtonCell(CaptionButton button, BOOL active, BOOL pressed);
inline int CaptionIconCellY(BOOL active) { return active ? 0 : 16; }

// Hit test of a point relative to the window's top-left corner. Returns HTMENU,
// HTCLIENT or HTCAPTION, or HTNOWHERE where the default processing decides.
UINT CaptionHitTest(POINT p, const RECT& icon, const RECT buttons[CAPTION_BUTTON_COUNT]);
// The button a released click at p acts on, in click order; -1 for none (the
// unnamed cell included).
int CaptionClickTarget(POINT p, const RECT buttons[CAPTION_BUTTON_COUNT]);

struct CaptionLook {
    COLORREF border, band, text;
};
CaptionLook CaptionColours(BOOL active);

// Borders, band, title and icon of a frame whose client rectangle is client,
// drawn on dc; logPixels is the screen's pixels per inch for the title font.
// Returns the icon rectangle.
RECT DrawCaptionFrame(CDC* dc, const RECT& client, BOOL active, const CString& title, int logPixels);
// One cell of the button sheet at rect.
void DrawCaptionButton(CDC* dc, CDC* sheet, const RECT& rect, CaptionButton button, BOOL active, BOOL pressed);

// The main window's whole band: frame, icon and the nine buttons; pressed says
// which toggle buttons show their "on" cells. Fills icon and buttons.
void DrawMainCaption(CDC* dc, const RECT& client, BOOL active, const CString& title, int logPixels,
                     const BOOL pressed[CAPTION_BUTTON_COUNT], RECT* icon, RECT buttons[CAPTION_BUTTON_COUNT]);

