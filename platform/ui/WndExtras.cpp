// Placement, activation and radio-group exchange of windows.
#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QWindow>

#include <algorithm>

#include "platform/ui/WndInternal.h"

using namespace ui;

namespace ui {
HBITMAP CreateControlSurface(int width, int height, void** bits) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    return CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, bits, nullptr, 0);
}
}  // namespace ui

const CWnd& CWnd::TopMost() {
    // Never destroyed: it must outlive every window, the message layer included.
    static const CWnd* marker = new CWnd;
    return *marker;
}

void CWnd::CenterWindow(CWnd* alternateOwner) {
    if (!m_pWidget) return;
    RECT work;
    SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    RECT area = work;
    if (m_dwStyle & WS_CHILD) {
        if (!m_pParent) return;
        m_pParent->GetClientRect(&area);
    } else {
        CWnd* over = alternateOwner ? alternateOwner : m_pOwner;
        if (over && over->IsWindowVisible() && !over->IsIconic()) over->GetWindowRect(&area);
    }
    RECT me;
    GetWindowRect(&me);
    const int w = me.right - me.left, h = me.bottom - me.top;
    int x = (area.left + area.right) / 2 - w / 2;
    int y = (area.top + area.bottom) / 2 - h / 2;
    if (!(m_dwStyle & WS_CHILD)) {
        // A top-level window stays on the work area.
        x = std::max<int>(work.left, std::min<int>(x, work.right - w));
        y = std::max<int>(work.top, std::min<int>(y, work.bottom - h));
    }
    SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

CWnd* CWnd::SetActiveWindow() {
    CWnd* before = WndOfWidget(QApplication::activeWindow());
    if (m_pWidget && QGuiApplication::platformName() != u"offscreen") m_pWidget->window()->activateWindow();
    return before;
}

void DDX_Radio(CDataExchange* dx, int id, int& value) {
    const auto& children = dx->m_pDlgWnd->GetImpl()->children;
    auto first = std::find_if(children.begin(), children.end(), [id](CWnd* c) { return c->GetDlgCtrlID() == id; });
    if (first == children.end()) return;
    if (dx->m_bSaveAndValidate) value = -1;
    int index = 0;
    for (auto it = first; it != children.end(); ++it, ++index) {
        CWnd* c = *it;
        if (it != first && (c->GetStyle() & WS_GROUP)) break;
        auto* b = qobject_cast<QAbstractButton*>(c->GetWidget());
        UINT type = c->GetStyle() & BS_TYPEMASK;
        if (!b || (type != BS_RADIOBUTTON && type != BS_AUTORADIOBUTTON)) break;
        if (dx->m_bSaveAndValidate) {
            if (b->isChecked()) value = index;
        } else {
            // An exclusive group never lets its checked button go by itself.
            bool exclusive = b->autoExclusive();
            b->setAutoExclusive(false);
            b->setChecked(index == value);
            b->setAutoExclusive(exclusive);
        }
    }
}

namespace ui {
void PresentWindowNow(CWnd* wnd, int timeoutMs) {
    if (!wnd || !wnd->GetWidget() || !wnd->IsWindowVisible()) return;
    QWidget* w = wnd->GetWidget()->window();
    QElapsedTimer clock;
    clock.start();
    // Only the display's own events: no input and no timers, which belong to a
    // running message loop (posted messages stay as rare as at any start-up).
    const auto flags = QEventLoop::ExcludeUserInputEvents | QEventLoop::X11ExcludeTimers;
    while (w->windowHandle() && !w->windowHandle()->isExposed() && clock.elapsed() < timeoutMs)
        QCoreApplication::processEvents(flags, 5);
    w->repaint();
}
}  // namespace ui
