/*
 * Runs a Windows-style window class on top of Qt widgets. WndWidget turns Qt events into messages;
 * Dispatch records each one as current and calls WindowProc, whose handlers fall back through
 * Default to DefWindowProc. Drawing lands in a backing surface, which paintEvent copies to the
 * screen after WM_PAINT. A handler may destroy its own window in the middle of a dispatch, so many
 * paths test m_wnd, m_hWnd or m_pWidget again before they go on.
 */
#include "platform/ui/Wnd.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

#include <algorithm>
#include <cstring>

#include "platform/text/Cp932.h"
#include "platform/ui/WndInternal.h"

namespace ui {
namespace {

// A stack, because handlers dispatch further messages while their own is still running. The last
// entry is the innermost message, the one Default has to pass on.
thread_local std::vector<MSG> t_current;

// Builds the wParam of the client mouse messages. Qt leaves a button that was just released out of
// buttons(), so WM_LBUTTONUP arrives without MK_LBUTTON.
UINT MouseKeys(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods) {
    UINT k = 0;
    if (buttons & Qt::LeftButton) k |= MK_LBUTTON;
    if (buttons & Qt::RightButton) k |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton) k |= MK_MBUTTON;
    if (mods & Qt::ShiftModifier) k |= MK_SHIFT;
    if (mods & Qt::ControlModifier) k |= MK_CONTROL;
    return k;
}

}  // namespace

// The way into WindowProc for window events; wnd must not be null. The message is put on t_current
// first, since the On... handlers receive unpacked arguments and Default needs the original ones.
LRESULT Dispatch(CWnd* wnd, UINT message, WPARAM wParam, LPARAM lParam) {
    MSG m{wnd->m_hWnd, message, wParam, lParam, MessageTime(), {0, 0}};
    QPoint p = QCursor::pos();
    m.pt = {p.x(), p.y()};
    t_current.push_back(m);
    // A destructor removes the entry, so the stack stays right even when a handler leaves by an
    // exception.
    struct Pop {
        ~Pop() { t_current.pop_back(); }
    } pop;
    return wnd->WindowProc(message, wParam, lParam);
}

// Offers the message to the target and then to its parents, up to and including the first window
// without WS_CHILD. The test for the style is needed because GetParent answers with the owner for
// such a window, and owners must not see the message.
BOOL PreTranslate(MSG& msg) {
    for (CWnd* w = CWnd::FromHandle(msg.hwnd); w; w = w->GetParent()) {
        if (w->PreTranslateMessage(&msg)) return TRUE;
        if (!(w->GetStyle() & WS_CHILD)) break;
    }
    return FALSE;
}

}  // namespace ui

using namespace ui;

// ---------------------------------------------------------------------------
// WndWidget

WndWidget::WndWidget(CWnd* wnd, QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags), m_wnd(wnd) {
    // Without tracking, Qt reports moves just while a button is held, and WM_MOUSEMOVE and cursor
    // changes would be missing in between.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // Tells Qt that paintEvent fills the area itself, so no background is drawn first that would
    // flicker through.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    BindWidget(this, wnd);
}

void WndWidget::paintEvent(QPaintEvent* event) {
    if (!m_wnd) return;
    CWnd::Impl* d = m_wnd->GetImpl();
    // While WM_PAINT is still being handled, a nested paint event skips the message and just
    // copies what the surface holds so far.
    if (!d->invalid.isEmpty() && !d->inPaint) {
        QRect r = d->invalid.boundingRect().intersected(rect());
        d->paintRect = {r.left(), r.top(), r.right() + 1, r.bottom() + 1};
        // Emptied before the handler runs. BeginPaint then takes its rectangle from paintRect, and
        // whatever is invalidated after BeginPaint remains for the next paint.
        d->invalid = QRegion();
        d->inPaint = true;
        Dispatch(m_wnd, WM_PAINT, 0, 0);
        if (!m_wnd) return;
        d->inPaint = false;
    }
    std::shared_ptr<Backing> b;
    {
        std::lock_guard<std::mutex> lock(d->backingMutex);
        // The shared pointer keeps this surface alive until the painting ends, even when a resize
        // puts another one in its place.
        b = d->backing;
    }
    QPainter painter(this);
    if (!b || !b->bits) {
        painter.fillRect(event->rect(), palette().window());
        return;
    }
    // Painted straight from the surface under the pixel lock: one pass over the
    // rows, no copy to allocate and touch, and only the parts Qt asks for (a
    // window's children cover most of it). Drawing from other threads waits meanwhile.
    const QRegion region = event->region().intersected(QRect(0, 0, b->width, b->height));
    if (region.isEmpty()) return;
    std::lock_guard<std::recursive_mutex> hold(b->pixels);
    // The QImage uses the surface's memory without copying it, which is why the pixel lock has to
    // be held until the last drawImage. Rows of 32-bit pixels need no padding, so the stride is
    // width * 4.
    const QImage surface(static_cast<const uchar*>(b->bits), b->width, b->height, b->width * 4, QImage::Format_RGB32);
    for (const QRect& r : region) painter.drawImage(r.topLeft(), surface, r);
}

// Asks the window by WM_NCHITTEST where the pointer is and sends either the client message, after
// a WM_SETCURSOR, or the non-client one. Client messages carry positions within the window; the
// hit test and the non-client messages carry screen positions.
void WndWidget::mouse(QMouseEvent* event, UINT clientMessage, UINT ncMessage) {
    event->accept();
    // During a drag of our own the window gets no mouse messages at all; moves shift the window
    // and the release of a button ends the drag.
    if (m_dragging) {
        // Our own move, where the window manager offers none.
        if (clientMessage == WM_MOUSEMOVE) move(event->globalPosition().toPoint() - m_dragOffset);
        else if (event->type() == QEvent::MouseButtonRelease) {
            m_dragging = false;
            releaseMouse();
        }
        return;
    }
    if (!m_wnd) return;
    QPoint global = event->globalPosition().toPoint();
    QPoint local = event->position().toPoint();
    // Stored before the dispatch, because beginDrag may be called from the handler of this very
    // press and measures from it.
    if (event->type() == QEvent::MouseButtonPress) m_lastPress = global;
    CWnd* wnd = m_wnd;
    LRESULT hit = Dispatch(wnd, WM_NCHITTEST, 0, MAKELPARAM(global.x(), global.y()));
    if (hit == HTCLIENT || hit == HTTRANSPARENT || hit == HTNOWHERE) {
        if (clientMessage == WM_MOUSEMOVE)
            Dispatch(wnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(wnd->m_hWnd), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        else if (wnd->m_hWnd)
            Dispatch(wnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(wnd->m_hWnd), MAKELPARAM(HTCLIENT, clientMessage));
        // The WM_SETCURSOR handler may have destroyed the window.
        if (wnd->m_hWnd)
            Dispatch(wnd, clientMessage, MouseKeys(event->buttons(), event->modifiers()),
                     MAKELPARAM(local.x(), local.y()));
    } else {
        // The hit code travels in wParam. DefWindowProc reads it to start a move on HTCAPTION or
        // to open the system menu.
        Dispatch(wnd, ncMessage, static_cast<WPARAM>(hit), MAKELPARAM(global.x(), global.y()));
    }
}

void WndWidget::mousePressEvent(QMouseEvent* event) {
    switch (event->button()) {
        case Qt::LeftButton: mouse(event, WM_LBUTTONDOWN, WM_NCLBUTTONDOWN); break;
        case Qt::RightButton: mouse(event, WM_RBUTTONDOWN, WM_NCRBUTTONDOWN); break;
        case Qt::MiddleButton: mouse(event, WM_MBUTTONDOWN, WM_NCMBUTTONDOWN); break;
        default: event->accept(); break;
    }
}

// Windows of these classes have no double-click style: a second press is a press.
void WndWidget::mouseDoubleClickEvent(QMouseEvent* event) { mousePressEvent(event); }

void WndWidget::mouseReleaseEvent(QMouseEvent* event) {
    switch (event->button()) {
        case Qt::LeftButton: mouse(event, WM_LBUTTONUP, WM_NCLBUTTONUP); break;
        case Qt::RightButton: mouse(event, WM_RBUTTONUP, WM_NCRBUTTONUP); break;
        case Qt::MiddleButton: mouse(event, WM_MBUTTONUP, WM_NCMBUTTONUP); break;
        default: event->accept(); break;
    }
}

void WndWidget::mouseMoveEvent(QMouseEvent* event) {
    NoteHoverWidget(this);
    mouse(event, WM_MOUSEMOVE, WM_NCMOUSEMOVE);
}

namespace {
// Packs the key details as Windows does: repeat count 1 in the low word, the scan code in bits 16
// to 23, Alt in bit 29, the earlier state in bit 30 and the release in bit 31. Scan code 0x1E
// gives 0x001E0001 when pressed, 0x401E0001 when repeated and 0xC01E0001 when released.
LPARAM KeyLParam(QKeyEvent* event, bool up) {
    LPARAM l = 1 | (static_cast<LPARAM>(event->nativeScanCode() & 0xFF) << 16);
    if (event->modifiers() & Qt::AltModifier) l |= (1 << 29);
    if (event->isAutoRepeat()) l |= (1 << 30);
    if (up) l |= (3u << 30);
    return l;
}
}  // namespace

void WndWidget::keyPressEvent(QKeyEvent* event) {
    event->accept();
    if (!m_wnd) return;
    UINT vk = VirtualKeyFromQt(event->key(), event->modifiers());
    bool alt = event->modifiers() & Qt::AltModifier;
    // A key pressed with Alt, and Alt itself, becomes a system key. DefWindowProc finds Alt+F4 and
    // Alt+Space among those messages.
    if (vk) Dispatch(m_wnd, alt || vk == VK_MENU ? WM_SYSKEYDOWN : WM_KEYDOWN, vk, KeyLParam(event, false));
    if (!m_wnd) return;
    QString text = event->text();
    // Control characters such as Enter (0x0D) or Delete (0x7F) and keys held with Alt are reported
    // as key messages alone, without WM_CHAR.
    if (!text.isEmpty() && !alt && text[0].unicode() >= 0x20 && text[0].unicode() != 0x7F) {
        // Characters are sent as bytes of code page 932, so a two-byte character makes two WM_CHAR
        // messages. The loop tests m_wnd each time because the first byte's handler may close the
        // window.
        CString bytes;
        if (FromQt(text, bytes))
            for (int i = 0; i < bytes.GetLength() && m_wnd; ++i)
                Dispatch(m_wnd, WM_CHAR, static_cast<unsigned char>(bytes[i]), 1);
    }
}

void WndWidget::keyReleaseEvent(QKeyEvent* event) {
    event->accept();
    if (!m_wnd) return;
    UINT vk = VirtualKeyFromQt(event->key(), event->modifiers());
    bool alt = event->modifiers() & Qt::AltModifier;
    if (vk) Dispatch(m_wnd, alt ? WM_SYSKEYUP : WM_KEYUP, vk, KeyLParam(event, true));
}

// The window manager's close (Alt+F4, the task bar) is the system menu's Close.
void WndWidget::closeEvent(QCloseEvent* event) {
    // Keeps Qt from closing the widget itself; the window goes when the message ends in
    // DestroyWindow. A disabled window, such as one behind a modal dialog, does not react.
    event->ignore();
    if (m_wnd && m_wnd->IsWindowEnabled()) Dispatch(m_wnd, WM_SYSCOMMAND, SC_CLOSE, 0);
}

void WndWidget::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!m_wnd) return;
    // The whole area counts as invalid after a show, so the next paint event sends WM_PAINT with
    // the background erased.
    m_wnd->GetImpl()->invalid = QRegion(rect());
    m_wnd->GetImpl()->erase = true;
}

void WndWidget::hideEvent(QHideEvent* event) { QWidget::hideEvent(event); }

void WndWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (!m_wnd) return;
    CWnd::Impl* d = m_wnd->GetImpl();
    {
        std::lock_guard<std::mutex> lock(d->backingMutex);
        if (!d->backing || d->backing->width != width() || d->backing->height != height()) {
            // A new surface replaces the old one instead of changing it in place, since a painter
            // or another thread may still hold the old one.
            auto b = std::make_shared<Backing>();
            if (width() > 0 && height() > 0) {
                BITMAPINFO info{};
                info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
                info.bmiHeader.biWidth = width();
                // A negative height stores the top row first, the order that the row copy below
                // and the QImage in paintEvent expect.
                info.bmiHeader.biHeight = -height();
                info.bmiHeader.biPlanes = 1;
                info.bmiHeader.biBitCount = 32;
                b->bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &b->bits, nullptr, 0);
                b->width = width();
                b->height = height();
                if (b->bits && d->backing && d->backing->bits) {
                    // Keep what was drawn where it still fits.
                    int w = std::min(b->width, d->backing->width), h = std::min(b->height, d->backing->height);
                    // Copied row by row because the strides differ. From 100 to 80 pixels wide,
                    // each row moves 320 bytes out of rows 400 bytes apart into rows 320 bytes
                    // apart.
                    for (int y = 0; y < h; ++y)
                        std::memcpy(static_cast<char*>(b->bits) + y * b->width * 4,
                                    static_cast<const char*>(d->backing->bits) + y * d->backing->width * 4,
                                    static_cast<size_t>(w) * 4);
                }
            }
            d->backing = b;
        }
    }
    d->invalid = QRegion(rect());
    d->erase = true;
    // Sent after the new surface is in place and the lock is released, so the handler finds a
    // surface of the new size and can take the lock again.
    Dispatch(m_wnd, WM_SIZE, 0, MAKELPARAM(width(), height()));
}

void WndWidget::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    if (m_wnd) Dispatch(m_wnd, WM_MOVE, 0, MAKELPARAM(x(), y()));
}

void WndWidget::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (!m_wnd) return;
    // Activation is reported for top-level windows alone. The other branch repaints a window that
    // comes back from being minimized.
    if (event->type() == QEvent::ActivationChange && isWindow())
        Dispatch(m_wnd, WM_NCACTIVATE, isActiveWindow() ? TRUE : FALSE, 0);
    else if (event->type() == QEvent::WindowStateChange && isWindow() && !(windowState() & Qt::WindowMinimized))
        update();
}

void WndWidget::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    if (m_wnd) Dispatch(m_wnd, WM_SETFOCUS, 0, 0);
}

void WndWidget::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    if (m_wnd) Dispatch(m_wnd, WM_KILLFOCUS, 0, 0);
}

void WndWidget::beginDrag() {
    m_dragging = true;
    // The distance from the window's corner to the press. A press at (130, 210) on a window at
    // (100, 200) gives (30, 10); with the pointer at (150, 220) mouse() then moves the window to
    // (120, 210).
    m_dragOffset = m_lastPress - pos();
    // Keeps the moves and the release coming here even when the pointer leaves the window.
    grabMouse();
}

namespace ui {
void BeginWindowMove(QWidget* window) {
    if (!window) return;
    // The window manager's own move comes first. startSystemMove answers false where the platform
    // has none, and the window then follows the mouse by itself.
    if (window->windowHandle() && window->windowHandle()->startSystemMove()) return;
    if (auto* w = dynamic_cast<WndWidget*>(window)) w->beginDrag();
}
}  // namespace ui

// ---------------------------------------------------------------------------
// CWnd

Backing::~Backing() {
    if (bitmap) DeleteObject(bitmap);
}

CWnd::CWnd() : m_pImpl(new Impl) {}

CWnd::~CWnd() {
    // The derived part of the object is already gone, so WM_DESTROY reaches CWnd's own WindowProc
    // and not an override. A class that needs its own handler must destroy the window earlier.
    if (m_hWnd) DestroyWindow();
}

CWnd* CWnd::FromHandle(HWND hwnd) {
    if (!hwnd) return nullptr;
    return dynamic_cast<CWnd*>(ui::FromHandle(hwnd));
}

BOOL CWnd::CreateEx(DWORD, LPCTSTR, LPCTSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    if (m_hWnd) return FALSE;
    // A child needs a parent whose window exists already.
    if ((style & WS_CHILD) && (!parent || !parent->m_pWidget)) return FALSE;
    Qt::WindowFlags flags = Qt::Widget;
    QWidget* parentWidget = parent ? parent->m_pWidget : nullptr;
    if (!(style & WS_CHILD)) {
        flags = Qt::Window;
        if (!(style & WS_CAPTION)) flags |= Qt::FramelessWindowHint;
    }
    m_dwStyle = style;
    m_nID = static_cast<int>(id);
    // A child is tied to its parent and entered in the parent's list below; another window
    // remembers the given one as its owner. GetParent answers with whichever is set.
    m_pParent = (style & WS_CHILD) ? parent : nullptr;
    m_pOwner = (style & WS_CHILD) ? nullptr : parent;
    m_pWidget = new WndWidget(this, parentWidget, flags);
    m_hWnd = MessageTarget::GetSafeHwnd();
    if (m_pParent) m_pParent->m_pImpl->children.push_back(this);
    if (text) m_pWidget->setWindowTitle(ToQt(text));
    QPoint pos(rect.left, rect.top);
    // An owned window's position is taken from the owner's client area, while Qt wants screen
    // coordinates. With that area at (200, 100), a rect starting at (10, 20) opens at (210, 120).
    if (!(style & WS_CHILD) && parent && parent->m_pWidget) pos = parent->m_pWidget->mapToGlobal(QPoint(0, 0)) + pos;
    m_pWidget->move(pos);
    m_pWidget->resize(std::max<int>(0, rect.right - rect.left), std::max<int>(0, rect.bottom - rect.top));
    if (style & WS_DISABLED) m_pWidget->setEnabled(false);
    // The handler may destroy the window again, hence the m_hWnd tests before showing it and in
    // the result.
    Dispatch(this, WM_CREATE, 0, 0);
    // A child made before its parent shows would show with it unless hidden now.
    if (m_hWnd && (style & WS_VISIBLE)) m_pWidget->show();
    else if (m_hWnd) m_pWidget->hide();
    return m_hWnd != nullptr;
}

// Takes the window apart from the outside in: message, children, open contexts, widget, handle,
// surface. FALSE means that there was no window or that its destruction is already under way.
BOOL CWnd::DestroyWindow() {
    if (!m_hWnd || m_pImpl->destroying) return FALSE;
    // A handler that calls DestroyWindow again while this runs gets FALSE instead of a second
    // teardown.
    m_pImpl->destroying = true;
    if (GetCapture() == m_hWnd) ReleaseCapture();
    // Sent while the widget, handle and children still exist, so that the handler can still use
    // them.
    Dispatch(this, WM_DESTROY, 0, 0);
    // Children first, as the system destroys them.
    std::vector<CWnd*> children = m_pImpl->children;
    // Goes through a copy, newest first, because each child takes itself out of the parent's list
    // while it is destroyed.
    for (auto it = children.rbegin(); it != children.rend(); ++it) (*it)->DestroyWindow();
    // Freed after the loop: the controls have no handle by then, so their destructors do not
    // destroy anything a second time.
    m_pImpl->ownedControls.clear();
    if (m_pParent) {
        auto& c = m_pParent->m_pImpl->children;
        c.erase(std::remove(c.begin(), c.end(), this), c.end());
    }
    // Contexts left open give their surface back (and its pixel lock).
    for (auto& dc : m_pImpl->openDCs)
        if (HDC h = dc->Detach()) ::ReleaseDC(m_hWnd, h);
    m_pImpl->openDCs.clear();
    if (m_pWidget) {
        // The ties are cut first, so that the events from hiding and reparenting no longer reach
        // this object.
        if (auto* w = dynamic_cast<WndWidget*>(m_pWidget)) w->detach();
        BindWidget(m_pWidget, nullptr);
        m_pWidget->hide();
        // Deleted later, since this may run inside an event handler of the very widget and Qt
        // still uses it on the way out.
        m_pWidget->deleteLater();
        m_pWidget->setParent(nullptr);
        m_pWidget = nullptr;
    }
    m_hWnd = nullptr;
    m_pImpl->systemMenu.reset();
    m_pImpl->templateFont.reset();
    m_pImpl->font = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_pImpl->backingMutex);
        // Drops this window's share; the surface itself lives on until a painter that copied the
        // pointer lets go of it.
        m_pImpl->backing.reset();
    }
    // Cleared at the end, so that the same object can be given to CreateEx and destroyed again.
    m_pImpl->destroying = false;
    return TRUE;
}

// Takes a template control over into this object: finds the parent's own CWnd for the id, moves
// its widget, style, font and icon here and then deletes that CWnd. It fails when this object
// already has a window or no live control has the id.
BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent) {
    if (!parent || m_hWnd) return FALSE;
    auto& owned = parent->m_pImpl->ownedControls;
    auto it = std::find_if(owned.begin(), owned.end(), [id](const std::unique_ptr<CWnd>& c) {
        return c && static_cast<UINT>(c->m_nID) == id && c->m_hWnd;
    });
    if (it == owned.end()) return FALSE;
    CWnd* old = it->get();
    m_pWidget = old->m_pWidget;
    m_dwStyle = old->m_dwStyle;
    m_nID = old->m_nID;
    m_pParent = parent;
    m_pImpl->kind = old->m_pImpl->kind;
    m_pImpl->font = old->m_pImpl->font;
    m_pImpl->staticIcon = old->m_pImpl->staticIcon;
    m_hWnd = MessageTarget::GetSafeHwnd();
    auto& children = parent->m_pImpl->children;
    // The new object takes the old one's place in the list, so GetDlgItem and the order of
    // destruction stay as they were.
    std::replace(children.begin(), children.end(), old, this);
    // Emptied before the erase. The destructor would otherwise find a handle and destroy the
    // widget that was just taken over.
    old->m_pWidget = nullptr;
    old->m_hWnd = nullptr;
    old->m_pParent = nullptr;
    owned.erase(it);
    // A window-kind control's events now come to the new object.
    if (auto* w = dynamic_cast<WndWidget*>(m_pWidget)) w->rebind(this);
    BindWidget(m_pWidget, this);
    // Called when the widget, handle and binding are in place, so an override can already work
    // with the window.
    PreSubclassWindow();
    if (m_pWidget) m_pWidget->update();
    return TRUE;
}

// ---------------------------------------------------------------------------
// Messages

const MSG* CWnd::GetCurrentMessage() {
    // Outside of a dispatch the caller gets a zeroed message, not null. Default then runs
    // DefWindowProc with message 0, which does nothing and returns 0.
    static thread_local MSG none{};
    return t_current.empty() ? &none : &t_current.back();
}

// Passes on the message as it was dispatched. A handler that wants other values to count must call
// DefWindowProc with them, since changes to its own arguments are not seen here.
LRESULT CWnd::Default() {
    const MSG* m = GetCurrentMessage();
    return DefWindowProc(m->message, m->wParam, m->lParam);
}

LRESULT CWnd::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (!m_hWnd) return 0;
    // Posted input goes through the pre-translation as the message loop does it.
    if ((message >= WM_KEYFIRST && message <= WM_KEYLAST) || (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST)) {
        MSG m{m_hWnd, message, wParam, lParam, MessageTime(), {0, 0}};
        QPoint p = QCursor::pos();
        m.pt = {p.x(), p.y()};
        if (PreTranslate(m)) return 0;
        // A PreTranslateMessage override may have destroyed the window even though it let the
        // message through.
        if (!m_hWnd) return 0;
    }
    return Dispatch(this, message, wParam, lParam);
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (!m_hWnd) return 0;
    if (IsUiThread()) return Dispatch(this, message, wParam, lParam);
    return ui::SendMessage(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return m_hWnd ? ui::PostMessage(m_hWnd, message, wParam, lParam) : FALSE;
}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

BOOL CWnd::OnCommand(WPARAM, LPARAM) { return FALSE; }

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The macros extend the sign: a low word of 0xFFF6 gives -10, not 65526. Positions left of or
    // above the window, or on a screen left of the main one, depend on it.
    CPoint pt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    UINT flags = static_cast<UINT>(wParam);
    switch (message) {
        case WM_CREATE: return OnCreate(reinterpret_cast<void*>(lParam));
        case WM_DESTROY: OnDestroy(); return 0;
        case WM_INITDIALOG:
            if (auto* dlg = dynamic_cast<CDialog*>(this)) return dlg->OnInitDialog();
            break;
        case WM_COMMAND:
            // TRUE means that the command was handled; FALSE sends it on to DefWindowProc.
            if (OnCommand(wParam, lParam)) return 0;
            break;
        case WM_PAINT: OnPaint(); return 0;
        case WM_ERASEBKGND: return OnEraseBkgnd(CDC::FromHandle(reinterpret_cast<HDC>(wParam)));
        case WM_LBUTTONDOWN: OnLButtonDown(flags, pt); return 0;
        case WM_LBUTTONUP: OnLButtonUp(flags, pt); return 0;
        case WM_LBUTTONDBLCLK: OnLButtonDblClk(flags, pt); return 0;
        case WM_RBUTTONDOWN: OnRButtonDown(flags, pt); return 0;
        case WM_RBUTTONUP: OnRButtonUp(flags, pt); return 0;
        case WM_MBUTTONDOWN: OnMButtonDown(flags, pt); return 0;
        case WM_MBUTTONUP: OnMButtonUp(flags, pt); return 0;
        case WM_MOUSEMOVE: OnMouseMove(flags, pt); return 0;
        case WM_SETCURSOR:
            return OnSetCursor(FromHandle(reinterpret_cast<HWND>(wParam)), LOWORD(lParam), HIWORD(lParam));
        case WM_TIMER: OnTimer(wParam); return 0;
        case WM_KEYDOWN: OnKeyDown(flags, LOWORD(lParam), HIWORD(lParam)); return 0;
        case WM_KEYUP: OnKeyUp(flags, LOWORD(lParam), HIWORD(lParam)); return 0;
        case WM_CHAR: OnChar(flags, LOWORD(lParam), HIWORD(lParam)); return 0;
        case WM_SYSCOMMAND: OnSysCommand(flags, lParam); return 0;
        case WM_CLOSE: OnClose(); return 0;
        case WM_SHOWWINDOW: OnShowWindow(static_cast<BOOL>(wParam), static_cast<UINT>(lParam)); return 0;
        case WM_SIZE: OnSize(flags, LOWORD(lParam), HIWORD(lParam)); return 0;
        case WM_MOVE: OnMove(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)); return 0;
        case WM_SETFOCUS: OnSetFocus(FromHandle(reinterpret_cast<HWND>(wParam))); return 0;
        case WM_KILLFOCUS: OnKillFocus(FromHandle(reinterpret_cast<HWND>(wParam))); return 0;
        case WM_NCHITTEST: return OnNcHitTest(pt);
        case WM_NCACTIVATE: return OnNcActivate(static_cast<BOOL>(wParam));
        case WM_QUERYDRAGICON: return reinterpret_cast<LRESULT>(OnQueryDragIcon());
        case WM_DRAWITEM: OnDrawItem(static_cast<int>(wParam), reinterpret_cast<LPDRAWITEMSTRUCT>(lParam)); return TRUE;
        // These messages are numbered in a row from 0x0132, so the difference is the control type
        // that OnCtlColor expects: WM_CTLCOLORSTATIC, 0x0138, gives 6.
        case WM_CTLCOLORMSGBOX:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORDLG:
        case WM_CTLCOLORSCROLLBAR:
        case WM_CTLCOLORSTATIC:
            return reinterpret_cast<LRESULT>(OnCtlColor(CDC::FromHandle(reinterpret_cast<HDC>(wParam)),
                                                        FromHandle(reinterpret_cast<HWND>(lParam)),
                                                        message - WM_CTLCOLORMSGBOX));
        default: break;
    }
    return DefWindowProc(message, wParam, lParam);
}

// The base handlers from here on pass the current message to DefWindowProc. An override that calls
// its base keeps the standard behaviour, and one that does not suppresses it; an OnClose without
// the base call leaves the window open.
int CWnd::OnCreate(void*) { return static_cast<int>(Default()); }
void CWnd::OnDestroy() { Default(); }
void CWnd::OnPaint() { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return static_cast<BOOL>(Default()); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnMButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnMButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return static_cast<BOOL>(Default()); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }
void CWnd::OnClose() { Default(); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnMove(int, int) { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
LRESULT CWnd::OnNcHitTest(CPoint) { return Default(); }
BOOL CWnd::OnNcActivate(BOOL) { return static_cast<BOOL>(Default()); }
HCURSOR CWnd::OnQueryDragIcon() { return reinterpret_cast<HCURSOR>(Default()); }
// Null means that the control has no wish of its own, and OnCtlColor goes on to the default
// colours.
HBRUSH CWnd::CtlColor(CDC*, UINT) { return nullptr; }
void CWnd::DrawItem(LPDRAWITEMSTRUCT) {}

// The child answers first (the reflected message), then the default colours.
HBRUSH CWnd::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
    // A dialog sends WM_CTLCOLORDLG to itself with its own handle; such a question is not
    // reflected.
    if (wnd && wnd != this) {
        if (HBRUSH b = wnd->CtlColor(dc, ctlColor)) return b;
    }
    return reinterpret_cast<HBRUSH>(Default());
}

void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT item) {
    if (!item) return;
    if (CWnd* child = FromHandle(item->hwndItem)) child->DrawItem(item);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT: {
            // Draws nothing, but the pair clears the invalid region and has the background erased,
            // so a window without a paint handler still gets its colour.
            PAINTSTRUCT ps;
            BeginPaint(&ps);
            EndPaint(&ps);
            return 0;
        }
        case WM_ERASEBKGND: {
            HDC dc = reinterpret_cast<HDC>(wParam);
            HBRUSH brush = nullptr;
            // A dialog is asked for its brush first, so that an OnCtlColor override can recolour
            // the background. The system colour is used when the answer is null.
            if (IsDialog())
                brush = reinterpret_cast<HBRUSH>(Dispatch(this, WM_CTLCOLORDLG, wParam, reinterpret_cast<LPARAM>(m_hWnd)));
            if (!brush) brush = GetSysColorBrush(IsDialog() ? COLOR_BTNFACE : COLOR_WINDOW);
            RECT r;
            GetClientRect(&r);
            ::FillRect(dc, &r, brush);
            return TRUE;
        }
        case WM_SETCURSOR: {
            // The parent decides first, and its TRUE ends the matter. The arrow is set afterwards,
            // and just for the client area, so that a parent can give its children another cursor.
            if ((m_dwStyle & WS_CHILD) && m_pParent && m_pParent->m_hWnd &&
                Dispatch(m_pParent, WM_SETCURSOR, wParam, lParam))
                return TRUE;
            if (LOWORD(lParam) == HTCLIENT) ui::SetCursor(LoadStandardCursor(CursorArrow));
            return FALSE;
        }
        case WM_NCHITTEST: return HTCLIENT;
        case WM_NCACTIVATE: return TRUE;
        case WM_SYSCOMMAND:
            // Windows uses the low four bits of a system command for itself, so they are masked
            // off: 0xF012, a move started with the mouse, becomes SC_MOVE, 0xF010.
            switch (wParam & 0xFFF0) {
                // Closing goes by steps from WM_SYSCOMMAND to WM_CLOSE to DestroyWindow, and a
                // window can stop it by handling either message.
                case SC_CLOSE: return Dispatch(this, WM_CLOSE, 0, 0);
                case SC_MINIMIZE: ShowWindow(SW_MINIMIZE); return 0;
                case SC_RESTORE: ShowWindow(SW_RESTORE); return 0;
                case SC_MOVE:
                    if (m_pWidget) BeginWindowMove(m_pWidget->window());
                    return 0;
                default: return 0;
            }
        case WM_CLOSE: DestroyWindow(); return 0;
        case WM_NCLBUTTONDOWN:
            if (wParam == HTCAPTION) {
                if (m_pWidget) BeginWindowMove(m_pWidget->window());
            } else if (wParam == HTMENU || wParam == HTSYSMENU) {
                ShowSystemMenu(this, QPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
            }
            return 0;
        case WM_NCRBUTTONUP:
            if (wParam == HTCAPTION || wParam == HTMENU || wParam == HTSYSMENU)
                ShowSystemMenu(this, QPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
            return 0;
        case WM_SYSKEYDOWN:
            // Bit 29 is the Alt flag that KeyLParam sets; F10 or another system key without Alt
            // does not get in here.
            if (wParam == VK_F4 && (lParam & (1 << 29))) {
                CWnd* top = GetTopLevelParent();
                // Posted, so that this key message has been handled completely before the window
                // goes away. A disabled top-level window does not react.
                if (top && top->IsWindowEnabled()) top->PostMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
            } else if (wParam == VK_SPACE && (lParam & (1 << 29))) {
                CWnd* top = GetTopLevelParent();
                if (top && top->m_pWidget) ShowSystemMenu(top, top->m_pWidget->mapToGlobal(QPoint(0, 0)));
            }
            return 0;
        case WM_QUERYDRAGICON: return 0;
        case WM_CTLCOLORMSGBOX:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORDLG:
        case WM_CTLCOLORSCROLLBAR:
        case WM_CTLCOLORSTATIC: {
            HDC dc = reinterpret_cast<HDC>(wParam);
            // Edits and list boxes get the window colour as background, the other kinds the button
            // face, so that static text blends in with the dialog.
            bool editLike = message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX;
            int bk = editLike ? COLOR_WINDOW : COLOR_BTNFACE;
            ::SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
            ::SetBkColor(dc, GetSysColor(bk));
            return reinterpret_cast<LRESULT>(GetSysColorBrush(bk));
        }
        case WM_DRAWITEM: OnDrawItem(static_cast<int>(wParam), reinterpret_cast<LPDRAWITEMSTRUCT>(lParam)); return TRUE;
        case WM_SETTEXT:
            if (m_pWidget) {
                // The text is kept in the widget alone. GetWindowText tests the same three widget
                // classes, so a further kind of control has to be added in both places.
                QString t = ToQt(reinterpret_cast<const char*>(lParam));
                if (auto* b = qobject_cast<QAbstractButton*>(m_pWidget)) b->setText(t);
                else if (auto* e = qobject_cast<QLineEdit*>(m_pWidget)) e->setText(t);
                else if (auto* l = qobject_cast<QLabel*>(m_pWidget)) l->setText(t);
                else m_pWidget->setWindowTitle(t);
            }
            return TRUE;
        case WM_GETTEXTLENGTH: {
            CString t;
            GetWindowText(t);
            // Counts bytes, not characters; a two-byte character adds 2.
            return t.GetLength();
        }
        case WM_SETFONT: {
            m_pImpl->font = reinterpret_cast<HFONT>(wParam);
            LOGFONT lf{};
            if (m_pWidget && m_pImpl->font && ::GetObject(m_pImpl->font, sizeof lf, &lf)) {
                // A negative lfHeight is a character height, so -12 becomes 12 pixels. A positive
                // one is taken as it is, and 0 falls back to 12.
                int px = lf.lfHeight < 0 ? -lf.lfHeight : (lf.lfHeight ? lf.lfHeight : 12);
                ApplyQtFont(m_pWidget, lf.lfFaceName, px, lf.lfWeight, lf.lfItalic, lf.lfUnderline, lf.lfStrikeOut);
                if (lParam) m_pWidget->update();
            }
            return 0;
        }
        case WM_GETFONT: return reinterpret_cast<LRESULT>(m_pImpl->font);
        case BM_SETSTYLE:
            // Only the type changes; alignment and the other bits stay.
            m_dwStyle = (m_dwStyle & ~BS_TYPEMASK) | (static_cast<DWORD>(wParam) & BS_TYPEMASK);
            if (lParam && m_pWidget) m_pWidget->update();
            return 0;
        case BM_GETCHECK:
            if (auto* b = qobject_cast<QAbstractButton*>(m_pWidget))
                return b->isCheckable() && b->isChecked() ? BST_CHECKED : BST_UNCHECKED;
            return 0;
        case BM_SETCHECK:
            if (auto* b = qobject_cast<QAbstractButton*>(m_pWidget))
                if (b->isCheckable()) b->setChecked(wParam == BST_CHECKED);
            return 0;
        case BM_CLICK:
            if (auto* b = qobject_cast<QAbstractButton*>(m_pWidget)) b->click();
            return 0;
        case WM_SETICON: {
            // The earlier icon of the same size is the answer, as Windows gives it. Both sizes are
            // stored, since the Qt icon is rebuilt from the pair on each change.
            HICON old = wParam == ICON_BIG ? m_pImpl->iconBig : m_pImpl->iconSmall;
            HICON icon = reinterpret_cast<HICON>(lParam);
            (wParam == ICON_BIG ? m_pImpl->iconBig : m_pImpl->iconSmall) = icon;
            if (m_pWidget) m_pWidget->setWindowIcon(QtIconOf(m_pImpl->iconBig, m_pImpl->iconSmall));
            return reinterpret_cast<LRESULT>(old);
        }
        default: break;
    }
    return 0;
}

// ---------------------------------------------------------------------------
// Text

void CWnd::SetWindowText(LPCTSTR text) {
    // Null counts as empty text. Going through WM_SETTEXT lets a WindowProc override see the
    // change.
    if (m_hWnd) Dispatch(this, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : ""));
}

void CWnd::GetWindowText(CString& text) const {
    text.Empty();
    if (!m_pWidget) return;
    QString t;
    if (auto* b = qobject_cast<QAbstractButton*>(m_pWidget)) t = b->text();
    else if (auto* e = qobject_cast<QLineEdit*>(m_pWidget)) t = e->text();
    else if (auto* l = qobject_cast<QLabel*>(m_pWidget)) t = l->text();
    else t = m_pWidget->windowTitle();
    FromQt(t, text);
}

int CWnd::GetWindowText(LPTSTR buffer, int size) const {
    if (!buffer || size <= 0) return 0;
    CString t;
    GetWindowText(t);
    // One byte is kept back for the terminator; a size of 1 therefore gives an empty string.
    int n = std::min(t.GetLength(), size - 1);
    // Never end on the first byte of a two-byte character.
    int i = 0;
    // Moves on by whole characters. With three two-byte characters and a size of 6, n is 5: i
    // reaches 2 and 4, the third would end at 6, so 4 bytes are copied.
    while (i < n) {
        int len = cp932::IsLeadByte(static_cast<unsigned char>(t[i])) && i + 1 < t.GetLength() ? 2 : 1;
        if (i + len > n) break;
        i += len;
    }
    std::memcpy(buffer, t.GetString(), static_cast<size_t>(i));
    buffer[i] = 0;
    return i;
}

int CWnd::GetWindowTextLength() const {
    CString t;
    GetWindowText(t);
    return t.GetLength();
}

void CWnd::SetDlgItemText(int id, LPCTSTR text) {
    if (CWnd* w = GetDlgItem(id)) w->SetWindowText(text);
}

// ---------------------------------------------------------------------------
// Geometry

namespace {
// The offscreen platform has no stacking order to change.
bool CanRaise() { return QGuiApplication::platformName() != u"offscreen"; }

// What the window frame adds around the client area; nothing for a child. Qt learns the frame's
// size when the window is shown, so before that the answer can be zero.
QSize FrameExtra(const QWidget* w) {
    if (!w->isWindow()) return QSize(0, 0);
    return w->frameGeometry().size() - w->size();
}
}  // namespace

void CWnd::MoveWindow(int x, int y, int cx, int cy, BOOL repaint) {
    SetWindowPos(nullptr, x, y, cx, cy, SWP_NOZORDER | (repaint ? 0 : SWP_NOREDRAW));
}

void CWnd::MoveWindow(LPCRECT r, BOOL repaint) { MoveWindow(r->left, r->top, r->right - r->left, r->bottom - r->top, repaint); }

BOOL CWnd::SetWindowPos(const CWnd* after, int x, int y, int cx, int cy, UINT flags) {
    if (!m_pWidget) return FALSE;
    if (!(flags & SWP_NOSIZE)) {
        // cx and cy are outer sizes, while Qt resizes the inside. With a frame adding 2 by 30
        // pixels, 400 by 300 becomes 398 by 270.
        QSize extra = FrameExtra(m_pWidget);
        m_pWidget->resize(std::max(0, cx - extra.width()), std::max(0, cy - extra.height()));
    }
    if (!(flags & SWP_NOMOVE)) m_pWidget->move(x, y);
    if (!(flags & SWP_NOZORDER) && after == &TopMost() && m_pWidget->isWindow()) {
        // Changing the flag hides a shown window; it comes back above the others.
        bool shown = m_pWidget->isVisible();
        m_pWidget->setWindowFlag(Qt::WindowStaysOnTopHint, true);
        if (shown) m_pWidget->show();
    }
    // A null window stands for the top of the order. MoveWindow passes null too but adds
    // SWP_NOZORDER, so moving a window does not raise it.
    if (!(flags & SWP_NOZORDER) && (after == nullptr || after == &TopMost()) && CanRaise()) m_pWidget->raise();
    // Done last, so that a hidden window appears at its new place and size instead of jumping
    // there.
    if (flags & SWP_SHOWWINDOW) ShowWindow((flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
    if (flags & SWP_HIDEWINDOW) ShowWindow(SW_HIDE);
    return TRUE;
}

void CWnd::GetWindowRect(LPRECT rect) const {
    if (!m_pWidget) {
        *rect = RECT{0, 0, 0, 0};
        return;
    }
    // Screen coordinates in both cases: a top-level window with its frame, a child from its mapped
    // corner. The sums below avoid QRect::right(), which is one less than the exclusive edge of a
    // RECT.
    QRect g = m_pWidget->isWindow() ? m_pWidget->frameGeometry()
                                    : QRect(m_pWidget->mapToGlobal(QPoint(0, 0)), m_pWidget->size());
    *rect = RECT{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
}

void CWnd::GetClientRect(LPRECT rect) const {
    *rect = m_pWidget ? RECT{0, 0, m_pWidget->width(), m_pWidget->height()} : RECT{0, 0, 0, 0};
}

void CWnd::ClientToScreen(LPPOINT p) const {
    if (!m_pWidget) return;
    QPoint g = m_pWidget->mapToGlobal(QPoint(p->x, p->y));
    p->x = g.x();
    p->y = g.y();
}

void CWnd::ClientToScreen(LPRECT r) const {
    POINT a{r->left, r->top}, b{r->right, r->bottom};
    ClientToScreen(&a);
    ClientToScreen(&b);
    *r = RECT{a.x, a.y, b.x, b.y};
}

void CWnd::ScreenToClient(LPPOINT p) const {
    if (!m_pWidget) return;
    QPoint l = m_pWidget->mapFromGlobal(QPoint(p->x, p->y));
    p->x = l.x();
    p->y = l.y();
}

void CWnd::ScreenToClient(LPRECT r) const {
    POINT a{r->left, r->top}, b{r->right, r->bottom};
    ScreenToClient(&a);
    ScreenToClient(&b);
    *r = RECT{a.x, a.y, b.x, b.y};
}

BOOL CWnd::ShowWindow(int cmd) {
    if (!m_pWidget) return FALSE;
    // The state before the call, which is also the return value. isVisibleTo asks about the widget
    // relative to its parent, so a shown child of a hidden window counts as shown.
    BOOL was = m_pWidget->isVisibleTo(m_pWidget->parentWidget() ? m_pWidget->parentWidget() : m_pWidget) &&
               !m_pWidget->isHidden();
    switch (cmd) {
        case SW_HIDE:
            if (!m_pWidget->isHidden()) {
                Dispatch(this, WM_SHOWWINDOW, FALSE, 0);
                // The WM_SHOWWINDOW handler may have destroyed the window and with it the widget.
                if (m_pWidget) m_pWidget->hide();
            }
            break;
        case SW_MINIMIZE:
        case SW_SHOWMINIMIZED:
        case SW_SHOWMINNOACTIVE: m_pWidget->showMinimized(); break;
        case SW_RESTORE: m_pWidget->showNormal(); break;
        case SW_SHOWMAXIMIZED: m_pWidget->showMaximized(); break;
        default: {
            bool activate = cmd != SW_SHOWNA && cmd != SW_SHOWNOACTIVATE;
            if (m_pWidget->isHidden()) Dispatch(this, WM_SHOWWINDOW, TRUE, 0);
            if (!m_pWidget) break;
            // Set in both directions, because a flag left over from SW_SHOWNA would keep a later
            // SW_SHOW from activating the window.
            m_pWidget->setAttribute(Qt::WA_ShowWithoutActivating, !activate);
            m_pWidget->show();
            if (activate && m_pWidget->isWindow() && CanRaise()) {
                m_pWidget->raise();
                m_pWidget->activateWindow();
            }
            break;
        }
    }
    return was;
}

BOOL CWnd::IsWindowVisible() const { return m_pWidget && m_pWidget->isVisible(); }
BOOL CWnd::IsIconic() const { return m_pWidget && m_pWidget->window()->isMinimized(); }

BOOL CWnd::EnableWindow(BOOL enable) {
    if (!m_pWidget) return FALSE;
    // As in Windows, the result is TRUE when the window was disabled before, not when the call
    // succeeded. The stored style is changed along with the widget so that GetStyle agrees.
    BOOL wasDisabled = !m_pWidget->isEnabled();
    m_pWidget->setEnabled(enable != FALSE);
    if (enable) m_dwStyle &= ~WS_DISABLED;
    else m_dwStyle |= WS_DISABLED;
    return wasDisabled;
}

BOOL CWnd::IsWindowEnabled() const { return m_pWidget && m_pWidget->isEnabled(); }

CWnd* CWnd::SetFocus() {
    CWnd* old = WndOfWidget(QApplication::focusWidget());
    if (m_pWidget) m_pWidget->setFocus(Qt::OtherFocusReason);
    return old;
}

// Callers that must not pass from a window to its owner have to test WS_CHILD themselves, as
// PreTranslate does.
CWnd* CWnd::GetParent() const { return m_pParent ? m_pParent : m_pOwner; }

// Climbs while the window is a child and so ends at the dialog or frame that holds it, without
// going on to that window's owner.
CWnd* CWnd::GetTopLevelParent() const {
    const CWnd* w = this;
    while (w && (w->m_dwStyle & WS_CHILD) && w->m_pParent) w = w->m_pParent;
    return const_cast<CWnd*>(w);
}

// Looks at direct children alone, in the order of creation. When an id occurs twice the first live
// child is returned.
CWnd* CWnd::GetDlgItem(int id) const {
    for (CWnd* c : m_pImpl->children)
        if (c->m_nID == id && c->m_hWnd) return c;
    return nullptr;
}

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT) {
    DWORD old = m_dwStyle;
    // Changes the stored bits alone; the flags and state of the Qt widget stay as they are.
    m_dwStyle = (m_dwStyle & ~remove) | add;
    return old != m_dwStyle;
}

// ---------------------------------------------------------------------------
// Painting

void CWnd::Invalidate(BOOL erase) { InvalidateRect(nullptr, erase); }

void CWnd::InvalidateRect(LPCRECT rect, BOOL erase) {
    if (!m_pWidget) return;
    QRect r = rect ? QRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top)
                   : m_pWidget->rect();
    m_pImpl->invalid += r;
    // Once asked for, the erase stays pending until the next paint, even when later calls pass
    // FALSE.
    if (erase) m_pImpl->erase = true;
    m_pWidget->update(r);
}

void CWnd::ValidateRect(LPCRECT rect) {
    if (!rect) {
        m_pImpl->invalid = QRegion();
        m_pImpl->erase = false;
        return;
    }
    // Validating a part leaves a pending erase alone, since the rest of the region may still need
    // it.
    m_pImpl->invalid -= QRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
}

void CWnd::UpdateWindow() {
    // repaint() calls paintEvent at once, so WM_PAINT has been handled when this returns. With
    // nothing invalid no message is sent.
    if (m_pWidget && !m_pImpl->invalid.isEmpty() && m_pWidget->isVisible()) m_pWidget->repaint();
}

HDC CWnd::BeginPaint(PAINTSTRUCT* ps) {
    RECT r;
    // Inside a paint event the invalid region has been emptied already, so the rectangle saved
    // there is used. A call from elsewhere takes it from the region itself.
    if (m_pImpl->inPaint) {
        r = m_pImpl->paintRect;
    } else if (!m_pImpl->invalid.isEmpty()) {
        QRect b = m_pImpl->invalid.boundingRect();
        r = RECT{b.left(), b.top(), b.right() + 1, b.bottom() + 1};
    } else {
        r = RECT{0, 0, 0, 0};
    }
    m_pImpl->invalid = QRegion();
    HDC dc = ::GetDC(m_hWnd);
    ps->hdc = dc;
    ps->rcPaint = r;
    ps->fErase = m_pImpl->erase ? TRUE : FALSE;
    if (dc) {
        // Confines the erasing and the drawing to the part being updated; what lies outside keeps
        // its pixels.
        IntersectClipRect(dc, r.left, r.top, r.right, r.bottom);
        // The handler's zero means that it did not erase, and fErase then tells the painter to do
        // it. The default handler fills the background, which leaves fErase FALSE.
        if (m_pImpl->erase) ps->fErase = !Dispatch(this, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    }
    m_pImpl->erase = false;
    return dc;
}

void CWnd::EndPaint(const PAINTSTRUCT* ps) {
    // Each BeginPaint needs this call, since the context holds on to the surface until it is
    // released.
    if (ps->hdc) ::ReleaseDC(m_hWnd, ps->hdc);
}

CDC* CWnd::GetDC() {
    HDC dc = ::GetDC(m_hWnd);
    if (!dc) return nullptr;
    auto w = std::make_unique<CDC>();
    w->Attach(dc);
    // The window owns the CDC. The caller must not delete it and may use it until ReleaseDC or
    // DestroyWindow.
    m_pImpl->openDCs.push_back(std::move(w));
    return m_pImpl->openDCs.back().get();
}

CDC* CWnd::GetWindowDC() {
    HDC dc = ::GetWindowDC(m_hWnd);
    if (!dc) return nullptr;
    auto w = std::make_unique<CDC>();
    w->Attach(dc);
    m_pImpl->openDCs.push_back(std::move(w));
    return m_pImpl->openDCs.back().get();
}

int CWnd::ReleaseDC(CDC* dc) {
    if (!dc) return 0;
    auto& v = m_pImpl->openDCs;
    auto it = std::find_if(v.begin(), v.end(), [dc](const std::unique_ptr<CDC>& p) { return p.get() == dc; });
    // A context that GetDC or GetWindowDC did not hand out is released by its handle, and its CDC
    // stays with the caller.
    if (it == v.end()) return ::ReleaseDC(m_hWnd, dc->m_hDC);
    // Detached before the CDC is deleted, so that the handle survives to be given back on the last
    // line.
    HDC h = (*it)->Detach();
    v.erase(it);
    return ::ReleaseDC(m_hWnd, h);
}

void CWnd::SetFont(CFont* font, BOOL redraw) {
    // The window stores just the handle, so the font has to live as long as the window uses it or
    // GetFont is called.
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font ? static_cast<HFONT>(*font) : nullptr), redraw);
}

CFont* CWnd::GetFont() const {
    return m_pImpl->font ? CFont::FromHandle(m_pImpl->font) : nullptr;
}

// ---------------------------------------------------------------------------
// Input, timers, icons, menus, data

CWnd* CWnd::SetCapture() {
    CWnd* old = FromHandle(::GetCapture());
    if (m_pWidget) m_pWidget->grabMouse();
    extern void NoteCapture(HWND);
    return old;
}

UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapse, void*) { return m_hWnd ? ui::SetTimer(m_hWnd, id, elapse) : 0; }
BOOL CWnd::KillTimer(UINT_PTR id) { return m_hWnd ? ui::KillTimer(m_hWnd, id) : FALSE; }

HICON CWnd::SetIcon(HICON icon, BOOL big) {
    return reinterpret_cast<HICON>(SendMessage(WM_SETICON, big ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(icon)));
}

CMenu* CWnd::GetSystemMenu(BOOL revert) {
    if (!(m_dwStyle & WS_SYSMENU) || !m_hWnd) return nullptr;
    // Drops the caller's changes. The standard menu is built again below, but null is returned, so
    // the caller asks once more with FALSE to get it.
    if (revert) m_pImpl->systemMenu.reset();
    // Built on first use and then kept, so that items added by the caller are still there the next
    // time.
    if (!m_pImpl->systemMenu) {
        m_pImpl->systemMenu = std::make_unique<CMenu>();
        CMenu* m = m_pImpl->systemMenu.get();
        m->AppendMenu(MF_STRING, SC_MOVE, "移動(&M)");
        m->AppendMenu(MF_STRING, SC_MINIMIZE, "最小化(&N)");
        m->AppendMenu(MF_SEPARATOR);
        m->AppendMenu(MF_STRING, SC_CLOSE, "閉じる(&C)\tAlt+F4");
    }
    return revert ? nullptr : m_pImpl->systemMenu.get();
}

BOOL CWnd::UpdateData(BOOL save) {
    // TRUE moves the controls' contents into the members, FALSE the members into the controls.
    // DoDataExchange has no result of its own, so a failure is read from the exchange object.
    CDataExchange dx(this, save);
    DoDataExchange(&dx);
    return dx.m_bFailed ? FALSE : TRUE;
}

void CWnd::DoDataExchange(CDataExchange*) {}
