/*
 * Draws a caption band with one close box and tells which part of it a point hits. DrawToolCaption
 * returns the close box's rectangle, and the caller passes that to ToolCaptionHitTest, so painting
 * and hit testing agree after a resize.
 */
#include "app/ToolCaption.h"

#include "app/Caption.h"
#include "platform/resources/ResourceBitmap.h"
#include "platform/resources/Resources.h"
#include "res/AssetIds.h"

RECT DrawToolCaption(CWnd* wnd, BOOL active, const CString& title) {
    RECT client;
    wnd->GetClientRect(&client);
    const RECT close{client.right - 21, 6, client.right - 5, 20};
    CWindowDC dc(wnd);
    if (!dc.GetSafeHdc()) return close;
    DrawCaptionFrame(&dc, client, active, title, dc.GetDeviceCaps(LOGPIXELSY));
    CBitmap sheet;
    // sheet owns the loaded bitmap and deletes it on return, so it is deselected from mem first.
    sheet.Attach(LoadBitmap(AfxGetResourceHandle(), MAKEINTRESOURCE(IDB_CAPTION_BUTTONS)));
    if (sheet.GetSafeHandle()) {
        CDC mem;
        mem.CreateCompatibleDC(&dc);
        CBitmap* old = mem.SelectObject(&sheet);
        DrawCaptionButton(&dc, &mem, close, CAPTION_CLOSE, active, FALSE);
        mem.SelectObject(old);
    }
    return close;
}

UINT ToolCaptionHitTest(CWnd* wnd, POINT screen, const RECT& close) {
    RECT window;
    wnd->GetWindowRect(&window);
    return ToolCaptionHitTest(POINT{screen.x - window.left, screen.y - window.top}, close);
}

UINT ToolCaptionHitTest(POINT p, const RECT& close) {
    // Tested first, because the close box lies inside the band.
    if (PtInRect(&close, p)) return HTCLIENT;
    if (p.y <= 25) return HTCAPTION;
    return HTNOWHERE;
}
