/*
 * Pure calculations that keep no state, so the caller holds the view offsets and passes them back
 * in. Placement yields the shortfalls that bound the scrolling: an axis short by n pixels lets its
 * offset run from -n to 0. The routing and switch functions classify their input and leave acting
 * on it to the caller.
 */
#include "app/MainLayout.h"

MainWindowPlacement PlaceMainWindow(const RECT& window, int clientWidth, int clientHeight, const RECT& work) {
    int frameX = (window.right - window.left) - clientWidth;
    int frameY = (window.bottom - window.top) - clientHeight;
    MainWindowPlacement p{};
    int w = frameX + MAIN_CLIENT_WIDTH, h = frameY + MAIN_CLIENT_HEIGHT;
    p.window = RECT{window.left, window.top, window.left + w, window.top + h};
    p.clientWidth = MAIN_CLIENT_WIDTH;
    p.clientHeight = MAIN_CLIENT_HEIGHT;
    int workW = work.right - work.left, workH = work.bottom - work.top;
    if (w <= workW && h <= workH) return p;
    // The screen's corner, not the work area's origin.
    p.moved = true;
    // One axis that does not fit puts both at the work area's size. Frameless on 1024 × 600, the
    // height fails, the client width 1024 is cut to 980, and the shortfalls become 4 and 28.
    w = workW;
    h = workH;
    p.clientWidth = w - frameX;
    p.clientHeight = h - frameY;
    if (p.clientWidth > MAIN_CLIENT_WIDTH) {
        p.clientWidth = 980;
        w = p.clientWidth + frameX;
    }
    if (p.clientHeight > MAIN_CLIENT_HEIGHT) {
        p.clientHeight = 626;
        h = p.clientHeight + frameY;
    }
    p.window = RECT{0, 0, w, h};
    p.shortX = MAIN_CLIENT_WIDTH - p.clientWidth > 0 ? MAIN_CLIENT_WIDTH - p.clientWidth : 0;
    p.shortY = MAIN_CLIENT_HEIGHT - p.clientHeight > 0 ? MAIN_CLIENT_HEIGHT - p.clientHeight : 0;
    return p;
}

namespace {
int Step(int pos, int shortfall, int size) {
    if (!shortfall) return 0;
    // Integer division leaves a dead band: 121 gives 29 / 30 = 0, 120 gives 1, 0 gives 5.
    if (pos < 150) return (150 - pos) / 30;
    if (pos > size - 150) return (size - pos - 150) / 30;
    return 0;
}
int Clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }
}  // namespace

bool AutoScrollStep(int x, int y, int viewX, int viewY, int shortX, int shortY, int width, int height, int& newX,
                    int& newY) {
    int dx = Step(x + viewX, shortX, width), dy = Step(y + viewY, shortY, height);
    newX = viewX;
    newY = viewY;
    if (!dx && !dy) return false;
    newX = Clamp(viewX + dx, -shortX, 0);
    newY = Clamp(viewY + dy, -shortY, 0);
    // A step at the limit is clamped away: -4 with shortfall 4 and step -4 stays -4, so the result
    // is false.
    return newX != viewX || newY != viewY;
}

KeyToHost RouteKeyDown(bool insideClientFrame, bool insideAnswerBox) {
    // Tested first: inside the answer box the client frame's flag must not count, or the key would
    // arrive twice.
    if (insideAnswerBox) return KEY_ONLY_AS_COPY;
    return insideClientFrame ? KEY_FROM_CLIENT_FRAME : KEY_FROM_MAIN_WINDOW;
}

MainCommandRoute RouteMainCommand(WPARAM wParam) {
    if (wParam == ID_NAVI_SHOWN) return ROUTE_NAVI_SHOWN;
    if (wParam == ID_NAVI_RESET || wParam == ID_NAVI_TAKEN) return ROUTE_TO_NAVIGATOR;
    return ROUTE_OTHER;
}

bool HasFileCheckSwitch(const std::vector<CString>& arguments) {
    for (const CString& a : arguments)
        if (a == "--file-check") return true;
    return false;
}

bool HasRegistSwitch(const std::vector<CString>& arguments) {
    for (const CString& a : arguments) {
        CString upper = a;
        upper.MakeUpper();
        if (upper.Find("/REGIST") >= 0) return true;
    }
    return false;
}
