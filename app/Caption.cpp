/*
 * Computes where the caption's parts lie, paints them and tells which part a point hits.
 * DrawMainCaption draws the frame first, then the buttons over it, and hands back the rectangles
 * that the hit tests take as arguments, so painting and clicking agree. Nothing is kept between
 * calls: the activity and the pressed states come in each time. Two bitmaps are loaded from the
 * resources at each drawing, and a missing one leaves out only its own pictures.
 */
#include "app/Caption.h"

#include "platform/resources/ResourceBitmap.h"
#include "platform/resources/Resources.h"
#include "res/AssetIds.h"

// Indexed by CaptionButton, so the rows must keep the order of that enum, the unnamed cell
// included.
const CaptionButtonInfo g_aCaptionButtons[CAPTION_BUTTON_COUNT] = {
    {ID_CAPTION_CLOSE, 21, 0, "閉じる"},
    {0, 39, 16, nullptr},
    {ID_CAPTION_MINIMIZE, 55, 32, "最小化"},
    {ID_CAPTION_HELP, 75, 48, "ヘルプ"},
    {ID_CAPTION_NAVI, 93, 64, "決まり字ナビゲーター"},
    {ID_CAPTION_VOICE, 111, 80, "音声詠み上げ ON/OFF"},
    {ID_CAPTION_GRAPHIC, 129, 96, "詠み上げグラフィック表示 ON/OFF"},
    {ID_CAPTION_MUSIC, 147, 112, "音楽 ON/OFF"},
    {ID_CAPTION_HARAI, 165, 128, "はらい手 ON/OFF"},
};

// The unnamed cell is left out, so a click on it finds no target. The rectangles of
// CaptionButtonRect do not overlap, so for them the order does not change the result.
const CaptionButton g_aCaptionClickOrder[8] = {CAPTION_HELP,  CAPTION_VOICE, CAPTION_GRAPHIC, CAPTION_MUSIC,
                                               CAPTION_HARAI, CAPTION_NAVI,  CAPTION_CLOSE,   CAPTION_MINIMIZE};
const CaptionButton g_aCaptionTipOrder[8] = {CAPTION_CLOSE, CAPTION_MINIMIZE, CAPTION_HELP,  CAPTION_VOICE,
                                             CAPTION_GRAPHIC, CAPTION_MUSIC,  CAPTION_HARAI, CAPTION_NAVI};


RECT CaptionButtonRect(CaptionButton button, int right) {
    // With right at 984 the help button starts at 984 - 75 = 909 and ends before 925.
    int left = right - g_aCaptionButtons[button].fromRight;
    return RECT{left, 6, left + CAPTION_CELL_W, 6 + CAPTION_CELL_H};
}

POINT CaptionButtonCell(CaptionButton button, BOOL active, BOOL pressed) {
    // The sheet has four rows of 14 pixels: active, active pressed, inactive, inactive pressed. An
    // inactive pressed button is taken from y 28 + 14 = 42.
    return POINT{g_aCaptionButtons[button].column, (active ? 0 : 28) + (pressed ? 14 : 0)};
}

UINT CaptionHitTest(POINT p, const RECT& icon, const RECT buttons[CAPTION_BUTTON_COUNT]) {
    // The icon and the buttons lie inside the band, so they must be tested before its height, or
    // they would count as caption.
    if (PtInRect(&icon, p)) return HTMENU;
    for (int i = 0; i < CAPTION_BUTTON_COUNT; ++i)
        if (PtInRect(&buttons[i], p)) return HTCLIENT;
    if (p.y < CAPTION_HEIGHT) return HTCAPTION;
    return HTNOWHERE;
}

int CaptionClickTarget(POINT p, const RECT buttons[CAPTION_BUTTON_COUNT]) {
    for (CaptionButton b : g_aCaptionClickOrder)
        if (PtInRect(&buttons[b], p)) return b;
    return -1;
}

CaptionLook CaptionColours(BOOL active) {
    if (active) return CaptionLook{0x808080, 0x000000, 0xFFFFFF};
    return CaptionLook{0xAAAAAA, 0x808080, 0xC0C0C0};
}

RECT DrawCaptionFrame(CDC* dc, const RECT& client, BOOL active, const CString& title, int logPixels) {
    const CaptionLook look = CaptionColours(active);
    const int width = client.right - client.left;
    // The side borders start below the band, which paints its own edges further down.
    dc->FillSolidRect(0, CAPTION_HEIGHT, CAPTION_BORDER, client.bottom - CAPTION_HEIGHT, look.border);
    dc->FillSolidRect(client.right - CAPTION_BORDER, CAPTION_HEIGHT, CAPTION_BORDER, client.bottom - CAPTION_HEIGHT,
                      look.border);
    dc->FillSolidRect(0, client.bottom - CAPTION_BORDER, width, CAPTION_BORDER, look.border);

    CFont font;
    // The size shrinks as the resolution grows, so the title keeps its height in pixels: at 120
    // per inch 90 becomes 72, or 7.2 points, which is 12 pixels just as 9 points are at 96. A
    // value of zero or less counts as 96.
    font.CreatePointFont(MulDiv(90, 96, logPixels > 0 ? logPixels : 96), "ＭＳ 明朝");
    CFont* oldFont = dc->SelectObject(&font);
    int oldMode = dc->SetBkMode(TRANSPARENT);
    COLORREF oldText = dc->SetTextColor(look.text);

    // The band is filled before its borders, which would otherwise be painted over.
    dc->FillSolidRect(0, 0, width, CAPTION_HEIGHT, look.band);
    dc->FillSolidRect(0, 0, width, CAPTION_BORDER, look.border);
    dc->FillSolidRect(0, 0, CAPTION_BORDER, CAPTION_HEIGHT, look.border);
    dc->FillSolidRect(width - CAPTION_BORDER, 0, CAPTION_BORDER, CAPTION_HEIGHT, look.border);

    // Starts at 28 to clear the icon, which ends at 21.
    RECT text{28, 0, width + 28, CAPTION_HEIGHT};
    dc->DrawText(title, title.GetLength(), &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);

    const RECT icon = CaptionIconRect();
    CBitmap sheet;
    sheet.Attach(LoadBitmap(AfxGetResourceHandle(), MAKEINTRESOURCE(IDB_CAPTION_ICON)));
    if (sheet.GetSafeHandle()) {
        CDC mem;
        mem.CreateCompatibleDC(dc);
        CBitmap* old = mem.SelectObject(&sheet);
        dc->BitBlt(icon.left, icon.top, CAPTION_ICON_W, CAPTION_ICON_H, &mem, 0, CaptionIconCellY(active), SRCCOPY);
        // A bitmap cannot be deleted while selected in a device context, so the old one goes back
        // before sheet is destroyed.
        mem.SelectObject(old);
    }

    dc->SetTextColor(oldText);
    dc->SetBkMode(oldMode);
    // The local font must likewise leave dc before it is destroyed.
    if (oldFont) dc->SelectObject(oldFont);
    return icon;
}

void DrawCaptionButton(CDC* dc, CDC* sheet, const RECT& rect, CaptionButton button, BOOL active, BOOL pressed) {
    const POINT cell = CaptionButtonCell(button, active, pressed);
    dc->BitBlt(rect.left, rect.top, CAPTION_CELL_W, CAPTION_CELL_H, sheet, cell.x, cell.y, SRCCOPY);
}

void DrawMainCaption(CDC* dc, const RECT& client, BOOL active, const CString& title, int logPixels,
                     const BOOL pressed[CAPTION_BUTTON_COUNT], RECT* icon, RECT buttons[CAPTION_BUTTON_COUNT]) {
    *icon = DrawCaptionFrame(dc, client, active, title, logPixels);
    // Filled before the sheet is loaded, so the hit tests have their rectangles even when the
    // return below is taken.
    for (int i = 0; i < CAPTION_BUTTON_COUNT; ++i) buttons[i] = CaptionButtonRect(CaptionButton(i), client.right);

    CBitmap sheet;
    sheet.Attach(LoadBitmap(AfxGetResourceHandle(), MAKEINTRESOURCE(IDB_CAPTION_BUTTONS)));
    if (!sheet.GetSafeHandle()) return;
    CDC mem;
    mem.CreateCompatibleDC(dc);
    CBitmap* old = mem.SelectObject(&sheet);
    for (int i = 0; i < CAPTION_BUTTON_COUNT; ++i)
        DrawCaptionButton(dc, &mem, buttons[i], CaptionButton(i), active, pressed[i]);
    mem.SelectObject(old);
}
