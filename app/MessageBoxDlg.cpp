#include "app/MessageBoxDlg.h"

#include "platform/gdi/AfxGdi.h"

MessageBoxLayout LayoutMessageBox(SIZE text, int x, int y, const RECT& mainWnd, const RECT& workArea) {
    MessageBoxLayout out;
    const int W = text.cx + 90;
    const int H = text.cy + 80;
    int left, top;
    if (x != 0) {
        left = mainWnd.left + x - W / 2;
        top = mainWnd.top + y - H / 2;
    } else {
        left = mainWnd.left + (mainWnd.right - mainWnd.left - W) / 2;
        top = mainWnd.top + (mainWnd.bottom - mainWnd.top - H) / 2;
    }
    // Only the right edge is kept on the work area.
    if (left + W > workArea.right) left -= left + W - workArea.right;
    out.window = RECT{left, top, left + W, top + H};
    out.text = text;
    out.button = POINT{W / 2 - 28, H - 60};
    return out;
}

SIZE MeasureMessageText(const CString& text, int logPixels) {
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CFont font;
    font.CreatePointFont(MulDiv(240, 96, logPixels > 0 ? logPixels : 96), "ＭＳ 明朝");
    CFont* old = dc.SelectObject(&font);
    RECT r{0, 0, 0, 0};
    dc.DrawText(text, text.GetLength(), &r, DT_CALCRECT | DT_EXPANDTABS);
    if (old) dc.SelectObject(old);
    return SIZE{r.right - r.left, r.bottom - r.top};
}
