// What the window layer needs of the system: the screen, the window device
// contexts, the input filter that pre-translates every window's input, the key
// map, cursors, icons, the system menu and message boxes.
#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QBuffer>
#include <QCursor>
#include <QElapsedTimer>
#include <QHash>
#include <QImageReader>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScreen>

#include <atomic>
#include <cstring>
#include <map>
#include <mutex>

#include "platform/resources/Resources.h"
#include "platform/text/Cp932.h"
#include "platform/ui/WndInternal.h"

namespace ui {
namespace {

// Maps a widget to the CWnd it carries. The map has no lock, so it belongs to the thread that runs
// the widgets. BindWidget fills it, and WndOfWidget reads it for input, focus and capture.
QHash<const QWidget*, CWnd*>& Bindings() {
    static QHash<const QWidget*, CWnd*> b;
    return b;
}

// Set by SetScreenForTest, and keeps InitializeWindowLayer from overwriting the given rectangles
// with those of the real screen.
bool g_testScreen = false;
// Right and bottom are exclusive, as in any RECT, so these defaults mean 1920 × 1080 pixels.
RECT g_screen{0, 0, 1920, 1080};
RECT g_workArea{0, 0, 1920, 1080};

// A QPointer turns null when its widget is destroyed, so the cursor applier cannot reach a dead
// widget.
QPointer<QWidget> g_hover;

// Guards PictureCursors, which LoadCursor and CreateCursor fill and QtCursor reads.
std::mutex g_cursorMutex;
std::map<HCURSOR, QCursor>& PictureCursors() {
    static std::map<HCURSOR, QCursor> c;
    return c;
}

// Icons: our handles are GDI icons; their pictures are kept for Qt.
std::mutex g_iconMutex;
// Filled by IconFromImage alone, so IconImage has a picture only for icons made there. Access
// needs g_iconMutex.
std::map<HICON, QImage>& IconImages() {
    static std::map<HICON, QImage> m;
    return m;
}

// Window device contexts: a memory context with the window's surface selected.
struct OpenDC {
    // Holds the surface, and the pixel lock inside it, alive until release, even if the window has
    // taken another backing in the meantime.
    std::shared_ptr<Backing> backing;
    // The bitmap the new context came with. It goes back in before DeleteDC, so that the surface
    // is not selected in a context being deleted.
    HGDIOBJ old;
};
// Guards the table of open contexts. No pixel lock is waited for while it is held, so the two
// locks cannot block each other.
std::mutex g_dcMutex;
std::map<HDC, OpenDC>& OpenDCs() {
    static std::map<HDC, OpenDC> m;
    return m;
}

// A repaint of the window's changed rectangle (the whole window when none is known).
void RequestPresent(HWND hwnd, const RECT* changed = nullptr) {
    // Left invalid when no rectangle is given, which makes the lambda update the whole widget.
    // RECT's right and bottom are exclusive but QRect's corners are inclusive, hence the -1: left
    // 10 and right 20 become columns 10 to 19, a width of 10.
    QRect area;
    if (changed) area = QRect(QPoint(changed->left, changed->top), QPoint(changed->right - 1, changed->bottom - 1));
    // Captures the handle and not the CWnd, because a posted call can run after the window is
    // gone; the handle is looked up again at that moment.
    auto present = [hwnd, area] {
        CWnd* w = CWnd::FromHandle(hwnd);
        // Drawing done inside a paint must not ask for another paint, or the window would go on
        // repainting itself.
        if (!w || !w->GetWidget() || w->GetImpl()->inPaint) return;
        if (area.isValid())
            w->GetWidget()->update(area);
        else
            w->GetWidget()->update();
    };
    // Widgets may be touched only on the UI thread, so a context released on another thread posts
    // its repaint there.
    if (IsUiThread()) present();
    else Post(present);
}

// Returns with the surface's pixels locked. The matching ReleaseWindowSurfaceDC must run on the
// same thread, since a recursive mutex can be unlocked only by the thread that owns it.
HDC GetWindowSurfaceDC(HWND hwnd, BOOL) {
    CWnd* w = CWnd::FromHandle(hwnd);
    if (!w || !w->GetImpl()) return nullptr;
    std::shared_ptr<Backing> b;
    {
        // Held just long enough to copy the pointer. Waiting for the pixels happens after it is
        // released, so a long drawing elsewhere does not block access to the backing pointer.
        std::lock_guard<std::mutex> lock(w->GetImpl()->backingMutex);
        b = w->GetImpl()->backing;
    }
    if (!b || !b->bitmap) return nullptr;
    // Every failure below this point has to unlock again; on success the lock stays held until the
    // release.
    b->pixels.lock();
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc) {
        b->pixels.unlock();
        return nullptr;
    }
    // From here on GDI calls on the context write straight into the memory of the DIB section.
    HGDIOBJ old = SelectObject(dc, b->bitmap);
    // What is drawn is gathered, so that only the changed rectangle is repainted.
    SetBoundsRect(dc, nullptr, DCB_ENABLE | DCB_RESET);
    std::lock_guard<std::mutex> lock(g_dcMutex);
    OpenDCs()[dc] = OpenDC{b, old};
    return dc;
}

// Undoes GetWindowSurfaceDC and asks for the repaint. A context that is not in the table was not
// handed out here, or is already released, and gets 0 without being touched.
int ReleaseWindowSurfaceDC(HWND hwnd, HDC dc) {
    OpenDC od;
    {
        std::lock_guard<std::mutex> lock(g_dcMutex);
        auto it = OpenDCs().find(dc);
        if (it == OpenDCs().end()) return 0;
        // The copy takes its own reference, so the backing and its mutex outlive the erased entry
        // until this function ends.
        od = it->second;
        OpenDCs().erase(it);
    }
    RECT changed{0, 0, 0, 0};
    // The bounds belong to the context, so they have to be read before DeleteDC.
    UINT bounds = GetBoundsRect(dc, &changed, 0);
    SelectObject(dc, od.old);
    DeleteDC(dc);
    od.backing->pixels.unlock();
    if (bounds == DCB_RESET) return 1;  // nothing was drawn
    // DCB_SET comes with a usable rectangle. Other results, such as a failed query, fall back to
    // repainting the whole window.
    RequestPresent(hwnd, bounds == DCB_SET ? &changed : nullptr);
    return 1;
}

// Every window's input passes the pre-translation of its window chain first.
class InputFilter : public QObject {
public:
    // Installed on the application, so it sees an event before the receiving widget does. It
    // builds the matching MSG and returns true, which swallows the event, when a window in the
    // chain has handled it.
    bool eventFilter(QObject* object, QEvent* event) override {
        QEvent::Type t = event->type();
        bool mouse = t == QEvent::MouseButtonPress || t == QEvent::MouseButtonRelease ||
                     t == QEvent::MouseButtonDblClick || t == QEvent::MouseMove;
        bool key = t == QEvent::KeyPress || t == QEvent::KeyRelease;
        if (!mouse && !key) return false;
        // Qt also delivers input to QWindow objects. The cast drops those, so that only the
        // widget's delivery is translated.
        auto* widget = qobject_cast<QWidget*>(object);
        if (!widget || !widget->isWidgetType()) return false;
        CWnd* wnd = WndOfWidget(widget);
        if (!wnd || !wnd->m_hWnd) return false;
        MSG msg{};
        msg.hwnd = wnd->m_hWnd;
        msg.time = MessageTime();
        // Key events carry no pointer position, so msg.pt takes the current one; a mouse event
        // replaces it with its own.
        QPoint global = QCursor::pos();
        if (mouse) {
            auto* me = static_cast<QMouseEvent*>(event);
            // A mouse event travels on to parents when a widget ignores it: once is enough.
            if (me == m_lastMouse && me->timestamp() == m_lastStamp) return false;
            // The address is not enough to recognise an event, because a later one can be built at
            // the same place. The timestamp is therefore kept with it.
            m_lastMouse = me;
            m_lastStamp = me->timestamp();
            global = me->globalPosition().toPoint();
            QPoint local = wnd->GetWidget()->mapFromGlobal(global);
            // True for a press and a double click alike, so both are pre-translated as the
            // button-down message.
            bool down = t != QEvent::MouseButtonRelease;
            // A move is forced to NoButton so that it becomes WM_MOUSEMOVE whatever buttons are
            // held.
            switch (t == QEvent::MouseMove ? Qt::NoButton : me->button()) {
                case Qt::LeftButton: msg.message = down ? WM_LBUTTONDOWN : WM_LBUTTONUP; break;
                case Qt::RightButton: msg.message = down ? WM_RBUTTONDOWN : WM_RBUTTONUP; break;
                case Qt::MiddleButton: msg.message = down ? WM_MBUTTONDOWN : WM_MBUTTONUP; break;
                case Qt::NoButton: msg.message = WM_MOUSEMOVE; break;
                // Extra buttons have no message here and go on to the widget without
                // pre-translation.
                default: return false;
            }
            // Input over a window's caption band arrives in its non-client form.
            if (dynamic_cast<WndWidget*>(wnd->GetWidget())) {
                // WM_NCHITTEST takes screen coordinates, which is why the global point is sent and
                // not the local one.
                LRESULT hit = Dispatch(wnd, WM_NCHITTEST, 0, MAKELPARAM(global.x(), global.y()));
                if (hit != HTCLIENT && hit != HTTRANSPARENT && hit != HTNOWHERE) {
                    // Client and non-client mouse messages are numbered in the same order, so one
                    // offset converts them all: WM_LBUTTONDOWN 0x201 becomes WM_NCLBUTTONDOWN
                    // 0xA1.
                    msg.message += WM_NCMOUSEMOVE - WM_MOUSEMOVE;
                    // Non-client messages carry screen coordinates in lParam and the hit-test code
                    // in wParam.
                    local = global;
                    msg.wParam = static_cast<WPARAM>(hit);
                }
            }
            // Only client messages get the key and button flags; in a non-client message they
            // would overwrite the hit-test code. On a release, buttons() no longer contains the
            // released button, which agrees with the flags Windows sends.
            if (msg.message < WM_NCMOUSEMOVE || msg.message > WM_NCMBUTTONDBLCLK) {
                UINT k = 0;
                if (me->buttons() & Qt::LeftButton) k |= MK_LBUTTON;
                if (me->buttons() & Qt::RightButton) k |= MK_RBUTTON;
                if (me->buttons() & Qt::MiddleButton) k |= MK_MBUTTON;
                if (me->modifiers() & Qt::ShiftModifier) k |= MK_SHIFT;
                if (me->modifiers() & Qt::ControlModifier) k |= MK_CONTROL;
                msg.wParam = k;
            }
            // Each coordinate is cut to 16 bits, so a reader must take them as signed for points
            // left of or above the origin.
            msg.lParam = MAKELPARAM(local.x(), local.y());
            // Native controls get their cursor message here; our windows in their own handler.
            if (t == QEvent::MouseMove && !dynamic_cast<WndWidget*>(wnd->GetWidget())) {
                // Noted before WM_SETCURSOR is sent, because the applier sets the cursor on the
                // noted widget.
                NoteHoverWidget(wnd->GetWidget());
                Dispatch(wnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(wnd->m_hWnd), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
                // The handler may have destroyed the window. The event is then swallowed, as there
                // is no window left to receive it.
                if (!wnd->m_hWnd) return true;
            }
        } else {
            auto* ke = static_cast<QKeyEvent*>(event);
            UINT vk = VirtualKeyFromQt(ke->key(), ke->modifiers());
            // A key with no virtual-key code goes to the widget untouched.
            if (!vk) return false;
            bool alt = ke->modifiers() & Qt::AltModifier;
            // Alt selects the SYS form of the message. Pressing Alt+F4 gives WM_SYSKEYDOWN with
            // VK_F4.
            msg.message = t == QEvent::KeyPress ? (alt ? WM_SYSKEYDOWN : WM_KEYDOWN) : (alt ? WM_SYSKEYUP : WM_KEYUP);
            msg.wParam = vk;
            // Bit 0 is a repeat count of one, bit 29 says Alt is down, and bits 30 and 31 mark a
            // release. Alt+F4 pressed gives 0x20000001; a plain key released gives 0xC0000001. The
            // scan code bits stay zero.
            msg.lParam = 1 | (alt ? (1 << 29) : 0) | (t == QEvent::KeyRelease ? (3u << 30) : 0);
        }
        msg.pt = {global.x(), global.y()};
        return PreTranslate(msg) != FALSE;
    }

private:
    // Compared but not dereferenced, so it may outlive the event it points to.
    QMouseEvent* m_lastMouse = nullptr;
    quint64 m_lastStamp = 0;
};

InputFilter* g_filter = nullptr;

// Watches the X server's notes for top-level windows destroyed by someone else.
class DestroyFilter : public QAbstractNativeEventFilter {
public:
    // Returns false on every path, so Qt still handles the event itself.
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t" || !message) return false;
        // The X protocol's DestroyNotify: code 17, then sequence, event window, window.
        struct DestroyNotify {
            uint8_t responseType;
            uint8_t pad;
            uint16_t sequence;
            uint32_t event;
            uint32_t window;
        };
        const auto* e = static_cast<const DestroyNotify*>(message);
        // The top bit marks an event sent by another client and is masked off. X reports a
        // destroyed window both to itself and to its parent; requiring event and window to be
        // equal keeps the first report and drops those about children.
        if ((e->responseType & 0x7F) != 17 || e->event != e->window) return false;
        // Copied out because the message memory is valid only while the filter runs, and the
        // queued call comes later.
        uintptr_t native = e->window;
        // Handled after the filter, in the ordinary event loop.
        QMetaObject::invokeMethod(qApp, [native] { NativeWindowDestroyed(native); }, Qt::QueuedConnection);
        return false;
    }
};

// Gives a null image when there is no entry or nothing can be decoded; IconFromImage then answers
// with a null handle.
QImage ImageFromIconBytes(const ResDataEntry* e) {
    if (!e) return QImage();
    QByteArray bytes(reinterpret_cast<const char*>(e->data), static_cast<int>(e->size));
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer, "ico");
    // The largest picture of the file.
    QImage best;
    do {
        // Read before the first jump, since the reader starts on the first picture. Sizes are
        // compared by area, and the earlier picture wins a tie.
        QImage img = reader.read();
        if (!img.isNull() && img.width() * img.height() > best.width() * best.height()) best = img;
    } while (reader.jumpToNextImage());
    return best;
}

HICON IconFromImage(const QImage& source) {
    if (source.isNull()) return nullptr;
    // ARGB32 has straight alpha and the same byte order as a 32-bit DIB, so the rows can be copied
    // unchanged.
    QImage img = source.convertToFormat(QImage::Format_ARGB32);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = img.width();
    // A negative height makes the DIB top-down, so its first row is the first row of the QImage.
    info.bmiHeader.biHeight = -img.height();
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP colour = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!colour) return nullptr;
    for (int y = 0; y < img.height(); ++y)
        std::memcpy(static_cast<char*>(bits) + y * img.width() * 4, img.constScanLine(y), static_cast<size_t>(img.width()) * 4);
    // The mask: transparent pixels keep the background.
    int stride = ((img.width() + 15) / 16) * 2;
    // CreateBitmap expects rows padded to 16 bits: a width of 20 gives ((20 + 15) / 16) * 2 = 4
    // bytes per row.
    std::vector<unsigned char> mask(static_cast<size_t>(stride * img.height()), 0);
    // The mask has one bit per pixel with the leftmost in the high bit: x = 10 sets 0x20 in byte 1
    // of its row. Alpha below 128 counts as transparent.
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qAlpha(img.pixel(x, y)) < 128) mask[static_cast<size_t>(y * stride + x / 8)] |= static_cast<unsigned char>(0x80 >> (x % 8));
    HBITMAP maskBitmap = CreateBitmap(img.width(), img.height(), 1, 1, mask.data());
    ICONINFO ii{TRUE, 0, 0, maskBitmap, colour};
    HICON icon = CreateIconIndirect(&ii);
    // CreateIconIndirect copies both bitmaps, so they remain ours to delete whether or not it
    // succeeded.
    DeleteObject(colour);
    DeleteObject(maskBitmap);
    if (icon) {
        std::lock_guard<std::mutex> lock(g_iconMutex);
        // Qt gets this picture with its full alpha, not one rebuilt from the icon's mask.
        IconImages()[icon] = img;
    }
    return icon;
}

// Accepts an integer packed into the pointer or a string such as "#101", which gives 101. Other
// names give 0, which LoadIcon treats as not found. The integer test comes first, because such a
// pointer must not be read as text.
UINT ResourceId(LPCSTR name) {
    if (IS_INTRESOURCE(name)) return static_cast<UINT>(reinterpret_cast<ULONG_PTR>(name));
    if (name && name[0] == '#') return static_cast<UINT>(std::atoi(name + 1));
    return 0;
}

}  // namespace

// A null pointer and text that cannot be decoded both give a null QString, which a caller sees as
// empty.
QString ToQt(const char* cp932) {
    if (!cp932) return QString();
    std::u16string u;
    if (!cp932::ToUtf16(cp932, std::strlen(cp932), u)) return QString();
    return QString::fromUtf16(u.data(), static_cast<qsizetype>(u.size()));
}

bool FromQt(const QString& text, CString& out) {
    std::string s;
    if (!cp932::FromUtf16(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<size_t>(text.size()), s)) {
        // Cleared so that a caller ignoring the result does not go on with the old text.
        out.Empty();
        return false;
    }
    out = CString(s);
    return true;
}

CWnd* WndOfWidget(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        auto it = Bindings().find(w);
        if (it != Bindings().end()) return it.value();
        // The search ends at the widget's own window, so a dialog with no binding does not resolve
        // to the CWnd of its owner. The test follows the lookup so that a bound top-level widget
        // is still found.
        if (w->isWindow()) break;
    }
    return nullptr;
}

// A null wnd removes the binding.
void BindWidget(QWidget* widget, CWnd* wnd) {
    if (!widget) return;
    if (wnd) {
        Bindings()[widget] = wnd;
        // Without this a later widget at the same address would inherit the old CWnd. The widget
        // is already partly destroyed when the signal comes, so the pointer serves only as a key.
        QObject::connect(widget, &QObject::destroyed, [widget] { Bindings().remove(widget); });
    } else {
        Bindings().remove(widget);
    }
}

DWORD MessageTime() {
    static QElapsedTimer clock;
    if (!clock.isValid()) clock.start();
    return static_cast<DWORD>(clock.elapsed());
}

void NoteHoverWidget(QWidget* widget) { g_hover = widget; }

// Standard cursors map to Qt's shapes, others are looked up among the picture cursors, and an
// unknown handle gives the arrow.
QCursor QtCursor(HCURSOR cursor) {
    switch (StandardCursorId(cursor)) {
        case CursorArrow: return QCursor(Qt::ArrowCursor);
        case CursorWait: return QCursor(Qt::WaitCursor);
        case CursorUpArrow: return QCursor(Qt::UpArrowCursor);
        case CursorHand: return QCursor(Qt::PointingHandCursor);
        default: break;
    }
    std::lock_guard<std::mutex> lock(g_cursorMutex);
    auto it = PictureCursors().find(cursor);
    return it == PictureCursors().end() ? QCursor(Qt::ArrowCursor) : it->second;
}

QImage IconImage(HICON icon) {
    std::lock_guard<std::mutex> lock(g_iconMutex);
    auto it = IconImages().find(icon);
    return it == IconImages().end() ? QImage() : it->second;
}

QIcon QtIconOf(HICON big, HICON small) {
    QIcon icon;
    for (HICON h : {big, small}) {
        // A null handle has no entry and gives a null image, so either size may be missing.
        QImage img = IconImage(h);
        if (!img.isNull()) icon.addPixmap(QPixmap::fromImage(img));
    }
    return icon;
}

// The menu belongs to the top-level window, so a child window may be passed and its parent's menu
// opens.
void ShowSystemMenu(CWnd* wnd, QPoint screen) {
    CWnd* top = wnd ? wnd->GetTopLevelParent() : nullptr;
    CMenu* menu = top ? top->GetSystemMenu(FALSE) : nullptr;
    if (!menu || !top->GetWidget()) return;
    QMenu qmenu(top->GetWidget());
    for (const CMenu::Item& item : menu->Items()) {
        if (item.flags & MF_SEPARATOR) {
            qmenu.addSeparator();
            continue;
        }
        QString text = ToQt(item.text);
        QString shortcut;
        // A tab separates the label from the shortcut text: "Close\tAlt+F4" gives the label
        // "Close" and the shortcut Alt+F4.
        int tab = text.indexOf(u'\t');
        if (tab >= 0) {
            shortcut = text.mid(tab + 1);
            text = text.left(tab);
        }
        QAction* a = qmenu.addAction(text);
        if (!shortcut.isEmpty()) a->setShortcut(QKeySequence(shortcut));
        a->setShortcutVisibleInContextMenu(true);
        a->setEnabled(!(item.flags & (MF_GRAYED | MF_DISABLED)));
        // Plain values are captured, so the action holds no pointer to the window or to the menu
        // item.
        UINT_PTR id = item.id;
        HWND hwnd = top->m_hWnd;
        // The command arrives after the menu has closed, as a posted message.
        QObject::connect(a, &QAction::triggered, [hwnd, id] { ui::PostMessage(hwnd, WM_SYSCOMMAND, id, 0); });
    }
    // Runs its own event loop until the menu closes, which is why the menu can live on the stack.
    qmenu.exec(screen);
}

// Connects the window layer to GDI, Qt's event delivery and the cursor code. It needs an existing
// QApplication, and later calls do nothing.
void InitializeWindowLayer() {
    static bool done = false;
    if (done) return;
    done = true;
    if (!g_testScreen) {
        if (QScreen* s = QGuiApplication::primaryScreen()) {
            QRect g = s->geometry(), a = s->availableGeometry();
            // QRect::right() is left + width - 1, so the exclusive edges are computed from the
            // size: a width of 1920 at 0 gives 1920, not 1919.
            g_screen = RECT{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
            g_workArea = RECT{a.left(), a.top(), a.left() + a.width(), a.top() + a.height()};
        }
    }
    gdi::SetScreenSize(g_screen.right - g_screen.left, g_screen.bottom - g_screen.top);
    gdi::SetWindowDCProvider(GetWindowSurfaceDC, ReleaseWindowSurfaceDC);
    g_filter = new InputFilter;
    // Gives the application ownership of the filter.
    g_filter->setParent(qApp);
    qApp->installEventFilter(g_filter);
    // The filter reads raw XCB events, which exist only on this platform plugin.
    if (QGuiApplication::platformName() == u"xcb") qApp->installNativeEventFilter(new DestroyFilter);
    // Runs when a cursor is to be shown and applies it to the widget last noted by
    // NoteHoverWidget.
    SetCursorApplier([](HCURSOR cursor) {
        QWidget* w = g_hover.data();
        if (w) w->setCursor(QtCursor(cursor));
    });
}

// Looks for the top-level widget that owned the native window and destroys its CWnd in the regular
// way. FALSE means that no widget has this id or that its CWnd no longer has a handle.
BOOL NativeWindowDestroyed(uintptr_t native) {
    if (!native) return FALSE;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        // internalWinId, not winId: asking a widget without a native window would make one.
        if (w->internalWinId() != native) continue;
        CWnd* wnd = WndOfWidget(w);
        if (!wnd || !wnd->m_hWnd) return FALSE;
        // Returns at once, because destroying the window may delete widgets that are still in the
        // list being walked.
        return wnd->DestroyWindow();
    }
    return FALSE;
}

// Must run before the QApplication is created, since Qt chooses its platform plugin and scaling at
// that point.
void PrepareQtEnvironment() {
    // An explicit choice of platform is kept; xcb is selected only when an X display is present.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    // One Qt unit has to equal one pixel, because the surfaces and the window coordinates are
    // counted in pixels. Values already set in the environment are replaced.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    qputenv("QT_SCALE_FACTOR", "1");
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Floor);
}

// To keep the real screen's size out altogether, call this before InitializeWindowLayer; a later
// call replaces what was read there.
void SetScreenForTest(const RECT& screen, const RECT& workArea) {
    g_testScreen = true;
    g_screen = screen;
    g_workArea = workArea;
    gdi::SetScreenSize(screen.right - screen.left, screen.bottom - screen.top);
}

// Turns a Qt key into a Windows virtual-key code, or 0 when there is none. Keypad keys are tried
// first, as the same Qt key can mean another code there.
UINT VirtualKeyFromQt(int key, unsigned modifiers) {
    bool keypad = modifiers & Qt::KeypadModifier;
    if (keypad) {
        // Keypad 5 gives VK_NUMPAD5, while the 5 of the main block gives '5' further down.
        if (key >= Qt::Key_0 && key <= Qt::Key_9) return VK_NUMPAD0 + static_cast<UINT>(key - Qt::Key_0);
        // Asterisk gives VK_MULTIPLY here but VK_OEM_1 from the main block.
        switch (key) {
            case Qt::Key_Asterisk: return VK_MULTIPLY;
            case Qt::Key_Plus: return VK_ADD;
            case Qt::Key_Minus: return VK_SUBTRACT;
            case Qt::Key_Period:
            case Qt::Key_Comma: return VK_DECIMAL;
            case Qt::Key_Slash: return VK_DIVIDE;
            case Qt::Key_Enter: return VK_RETURN;
            // Keypad keys with Num Lock off are the cursor keys they are labelled with.
            default: break;
        }
    }
    // Virtual-key codes of letters and digits are their ASCII codes, with letters in upper case
    // whatever the Shift state.
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return static_cast<UINT>('A' + (key - Qt::Key_A));
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return static_cast<UINT>('0' + (key - Qt::Key_0));
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return VK_F1 + static_cast<UINT>(key - Qt::Key_F1);
    switch (key) {
        case Qt::Key_Backspace: return VK_BACK;
        // Qt reports Shift+Tab as Backtab, but it is the same physical key.
        case Qt::Key_Tab:
        case Qt::Key_Backtab: return VK_TAB;
        case Qt::Key_Clear: return VK_CLEAR;
        case Qt::Key_Return:
        case Qt::Key_Enter: return VK_RETURN;
        case Qt::Key_Shift: return VK_SHIFT;
        case Qt::Key_Control: return VK_CONTROL;
        case Qt::Key_Alt: return VK_MENU;
        case Qt::Key_Pause: return VK_PAUSE;
        case Qt::Key_CapsLock: return VK_CAPITAL;
        case Qt::Key_Escape: return VK_ESCAPE;
        case Qt::Key_Space: return VK_SPACE;
        case Qt::Key_PageUp: return VK_PRIOR;
        case Qt::Key_PageDown: return VK_NEXT;
        case Qt::Key_End: return VK_END;
        case Qt::Key_Home: return VK_HOME;
        case Qt::Key_Left: return VK_LEFT;
        case Qt::Key_Up: return VK_UP;
        case Qt::Key_Right: return VK_RIGHT;
        case Qt::Key_Down: return VK_DOWN;
        case Qt::Key_Print: return VK_SNAPSHOT;
        case Qt::Key_Insert: return VK_INSERT;
        case Qt::Key_Delete: return VK_DELETE;
        case Qt::Key_NumLock: return VK_NUMLOCK;
        case Qt::Key_ScrollLock: return VK_SCROLL;
        case Qt::Key_Henkan: return VK_CONVERT;
        case Qt::Key_Muhenkan: return VK_NONCONVERT;
        case Qt::Key_Zenkaku_Hankaku:
        case Qt::Key_Kanji: return VK_KANJI;
        case Qt::Key_Hiragana_Katakana:
        case Qt::Key_Katakana:
        case Qt::Key_Hiragana: return VK_KANA;
        // The Japanese keyboard's punctuation keys.
        case Qt::Key_Colon:
        case Qt::Key_Asterisk: return VK_OEM_1;
        // Qt names the character and Windows names the key, so the plain and shifted characters of
        // one key share a code: ';' and '+' both give VK_OEM_PLUS.
        case Qt::Key_Semicolon:
        case Qt::Key_Plus: return VK_OEM_PLUS;
        case Qt::Key_Comma:
        case Qt::Key_Less: return VK_OEM_COMMA;
        case Qt::Key_Minus:
        case Qt::Key_Equal: return VK_OEM_MINUS;
        case Qt::Key_Period:
        case Qt::Key_Greater: return VK_OEM_PERIOD;
        case Qt::Key_Slash:
        case Qt::Key_Question: return VK_OEM_2;
        case Qt::Key_At:
        case Qt::Key_QuoteLeft: return VK_OEM_3;
        case Qt::Key_BracketLeft:
        case Qt::Key_BraceLeft: return VK_OEM_4;
        case Qt::Key_yen:
        case Qt::Key_Bar: return VK_OEM_5;
        case Qt::Key_BracketRight:
        case Qt::Key_BraceRight: return VK_OEM_6;
        case Qt::Key_AsciiCircum:
        case Qt::Key_AsciiTilde: return VK_OEM_7;
        case Qt::Key_Backslash:
        case Qt::Key_Underscore: return VK_OEM_102;
        default: return 0;
    }
}

void ApplyQtFont(QWidget* widget, const char* face, int pixelHeight, int weight, bool italic, bool underline,
                 bool strikeOut) {
    if (!widget) return;
    QString f = ToQt(face);
    // Starts as the requested face, so a name not listed below goes to Qt's own font matching.
    QString family = f;
    // The Windows faces are replaced by IPA fonts of the same style, in both their full-width and
    // ASCII spellings. An empty face gets the proportional Gothic.
    if (f == u"ＭＳ 明朝" || f == u"MS 明朝" || f == u"ＭＳ Ｐ明朝" || f == u"MS Mincho") family = u"IPAMincho"_qs;
    else if (f == u"ＭＳ ゴシック" || f == u"MS Gothic") family = u"IPAGothic"_qs;
    else if (f == u"ＭＳ Ｐゴシック" || f == u"MS PGothic" || f == u"MS Shell Dlg" || f.isEmpty())
        family = u"IPAPGothic"_qs;
    QFont font(family);
    // Qt accepts only positive pixel sizes, so zero and negative heights become 12.
    font.setPixelSize(pixelHeight > 0 ? pixelHeight : 12);
    // Weights are reduced to two steps: 600 is normal, 700 is bold.
    font.setWeight(weight >= 700 ? QFont::Bold : QFont::Normal);
    font.setItalic(italic);
    font.setUnderline(underline);
    font.setStrikeOut(strikeOut);
    widget->setFont(font);
}

}  // namespace ui

using namespace ui;

// Fixed colours, independent of the desktop theme, so controls look the same everywhere. Unlisted
// indexes give black.
COLORREF GetSysColor(int index) {
    switch (index) {
        case COLOR_WINDOW: return RGB(255, 255, 255);
        case COLOR_WINDOWTEXT:
        case COLOR_BTNTEXT: return RGB(0, 0, 0);
        case COLOR_BTNFACE: return RGB(212, 208, 200);
        case COLOR_BTNSHADOW: return RGB(128, 128, 128);
        case COLOR_GRAYTEXT: return RGB(128, 128, 128);
        case COLOR_BTNHIGHLIGHT: return RGB(255, 255, 255);
        default: return RGB(0, 0, 0);
    }
}

// Each index has one brush, shared by all callers. A caller must not delete it, or later callers
// would be given a dead handle.
HBRUSH GetSysColorBrush(int index) {
    static std::mutex m;
    static auto* brushes = new std::map<int, HBRUSH>;  // system brushes live to the end
    std::lock_guard<std::mutex> lock(m);
    // The lookup inserts a null entry for a new index. If the brush cannot be made the entry stays
    // null, and the next call tries again.
    HBRUSH& b = (*brushes)[index];
    if (!b) b = CreateSolidBrush(GetSysColor(index));
    return b;
}

BOOL SystemParametersInfo(UINT action, UINT, void* out, UINT) {
    if (action != SPI_GETWORKAREA || !out) return FALSE;
    *static_cast<RECT*>(out) = g_workArea;
    return TRUE;
}

BOOL GetCursorPos(LPPOINT point) {
    if (!point) return FALSE;
    QPoint p = QCursor::pos();
    *point = POINT{p.x(), p.y()};
    return TRUE;
}

namespace {
std::mutex g_cursorSeamMutex;
// When set, it receives the positions given to SetCursorPos and the real pointer stays where it
// is.
std::function<void(int, int)> g_cursorSeam;
}  // namespace

BOOL SetCursorPos(int x, int y) {
    std::function<void(int, int)> seam;
    {
        std::lock_guard<std::mutex> lock(g_cursorSeamMutex);
        // Copied under the lock and called outside it, so the function may itself call
        // SetCursorPos or replace the seam without deadlock.
        seam = g_cursorSeam;
    }
    if (seam) {
        seam(x, y);
        return TRUE;
    }
    QCursor::setPos(x, y);
    return TRUE;
}

// An empty function makes SetCursorPos move the real pointer again.
void ui::SetCursorMoveSeam(std::function<void(int, int)> seam) {
    std::lock_guard<std::mutex> lock(g_cursorSeamMutex);
    g_cursorSeam = std::move(seam);
}

BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase) {
    if (!window) return TRUE;
    if (CWnd* w = CWnd::FromHandle(window)) w->InvalidateRect(rect, erase);
    return TRUE;
}

int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    CWnd* o = CWnd::FromHandle(owner);
    // Parented to the owner's top-level window even when the owner is a child control.
    QMessageBox box(o && o->GetWidget() ? o->GetWidget()->window() : nullptr);
    box.setWindowTitle(caption ? ToQt(caption) : u"エラー"_qs);
    box.setText(ToQt(text));
    // The type packs the icon into the second hex digit and the button set into the lowest:
    // MB_YESNO | MB_ICONQUESTION is 0x24, split into 0x20 and 0x04.
    switch (type & 0xF0) {
        case MB_ICONERROR: box.setIcon(QMessageBox::Critical); break;
        case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
        case MB_ICONWARNING: box.setIcon(QMessageBox::Warning); break;
        case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
        default: break;
    }
    QPushButton* yes = nullptr;
    QPushButton* no = nullptr;
    QPushButton* ok = nullptr;
    switch (type & 0x0F) {
        case MB_YESNO:
            yes = box.addButton(u"はい(&Y)"_qs, QMessageBox::YesRole);
            no = box.addButton(u"いいえ(&N)"_qs, QMessageBox::NoRole);
            box.setDefaultButton(yes);
            // Pressing Escape or closing the box counts as a click on the escape button, so it
            // answers IDNO here and IDCANCEL for the OK/Cancel set.
            box.setEscapeButton(no);
            break;
        case MB_OKCANCEL:
            ok = box.addButton(u"OK"_qs, QMessageBox::AcceptRole);
            box.setEscapeButton(box.addButton(u"キャンセル"_qs, QMessageBox::RejectRole));
            break;
        default: ok = box.addButton(u"OK"_qs, QMessageBox::AcceptRole); break;
    }
    box.exec();
    // With custom buttons the value returned by exec() is not a standard button code, so the
    // answer comes from the clicked button.
    QAbstractButton* clicked = box.clickedButton();
    if (yes) return clicked == yes ? IDYES : IDNO;
    if (ok && (type & 0x0F) == MB_OKCANCEL) return clicked == ok ? IDOK : IDCANCEL;
    return IDOK;
}

HICON LoadIcon(HINSTANCE, LPCSTR name) {
    UINT id = ResourceId(name);
    if (!id) return nullptr;
    static std::mutex m;
    static auto* loaded = new std::map<UINT, HICON>;  // shared icons, as the system's are
    // Held through the whole load, so two threads asking for the same id get one shared icon.
    std::lock_guard<std::mutex> lock(m);
    auto it = loaded->find(id);
    if (it != loaded->end()) return it->second;
    QImage img;
    // This id needs no resource; its picture is a plain dark blue square drawn here.
    if (id == 32512) {
        img = QImage(32, 32, QImage::Format_ARGB32);
        img.fill(QColor(0, 0, 128));
    } else {
        img = ImageFromIconBytes(FindResourceEntry("ICON", id));
    }
    HICON icon = IconFromImage(img);
    // Only successes are kept, so a failed load is tried again on the next call.
    if (icon) (*loaded)[id] = icon;
    return icon;
}

HCURSOR LoadCursor(HINSTANCE, LPCSTR name) {
    UINT id = ResourceId(name);
    if (HCURSOR standard = LoadStandardCursor(static_cast<int>(id))) return standard;
    const ResDataEntry* e = FindResourceEntry("CURSOR", id);
    // 22 bytes are the 6-byte file header and one 16-byte directory entry, which makes the fixed
    // offsets below valid.
    if (!e || e->size < 22) return nullptr;
    static std::mutex m;
    static std::map<UINT, HCURSOR> loaded;
    std::lock_guard<std::mutex> lock(m);
    auto it = loaded.find(id);
    if (it != loaded.end()) return it->second;
    // A .cur file is an .ico file whose directory holds the hot spot in place of
    // the planes and bit count.
    QByteArray bytes(reinterpret_cast<const char*>(e->data), static_cast<int>(e->size));
    // The first directory entry starts at byte 6 and its hot spot at byte 10, low byte first: 05
    // 00 is 5.
    int hotX = static_cast<unsigned char>(bytes[10]) | (static_cast<unsigned char>(bytes[11]) << 8);
    int hotY = static_cast<unsigned char>(bytes[12]) | (static_cast<unsigned char>(bytes[13]) << 8);
    QByteArray asIcon = bytes;
    // Type 1 marks an icon file. The hot spot bytes are then overwritten with 1 plane and 32 bits,
    // so the icon reader does not take them for a colour depth.
    asIcon[2] = 1;
    asIcon[10] = 1;
    asIcon[11] = 0;
    asIcon[12] = 32;
    asIcon[13] = 0;
    QBuffer buffer(&asIcon);
    QImageReader reader(&buffer, "ico");
    // Reads the first picture, the one whose entry supplied the hot spot.
    QImage img = reader.read();
    if (img.isNull()) return nullptr;
    HCURSOR c = NewPictureCursor();
    {
        std::lock_guard<std::mutex> cl(g_cursorMutex);
        // Registered under the new handle, which is how QtCursor finds the picture later.
        PictureCursors()[c] = QCursor(QPixmap::fromImage(img), hotX, hotY);
    }
    loaded[id] = c;
    return c;
}

HCURSOR CreateCursor(HINSTANCE, int xHot, int yHot, int cx, int cy, const void* andPlane, const void* xorPlane) {
    if (cx <= 0 || cy <= 0 || !andPlane || !xorPlane) return nullptr;
    int stride = ((cx + 31) / 32) * 4;
    const auto* a = static_cast<const unsigned char*>(andPlane);
    const auto* x = static_cast<const unsigned char*>(xorPlane);
    QImage img(cx, cy, QImage::Format_ARGB32);
    for (int row = 0; row < cy; ++row)
        for (int col = 0; col < cx; ++col) {
            // The leftmost pixel is in the high bit: column 10 is bit 0x20 of byte 1 in its row.
            unsigned bit = 0x80u >> (col % 8);
            bool andBit = a[row * stride + col / 8] & bit, xorBit = x[row * stride + col / 8] & bit;
            // AND 0: the XOR bit is the colour; AND 1 and XOR 0: transparent; both 1: inverted, shown black.
            QRgb p = !andBit ? (xorBit ? qRgba(255, 255, 255, 255) : qRgba(0, 0, 0, 255))
                             : (xorBit ? qRgba(0, 0, 0, 255) : qRgba(0, 0, 0, 0));
            img.setPixel(col, row, p);
        }
    // Unlike LoadCursor, nothing is shared: each call makes a new handle with its own picture.
    HCURSOR c = NewPictureCursor();
    std::lock_guard<std::mutex> lock(g_cursorMutex);
    PictureCursors()[c] = QCursor(QPixmap::fromImage(img), xHot, yHot);
    return c;
}

// Reports only a grab held by a widget of this application. With no grabber the lookup gets a null
// widget and the result is null.
HWND GetCapture() {
    CWnd* w = WndOfWidget(QWidget::mouseGrabber());
    return w ? w->m_hWnd : nullptr;
}

HWND ReleaseCapture() {
    if (QWidget* g = QWidget::mouseGrabber()) g->releaseMouse();
    return nullptr;
}

// Focus inside a widget with no binding of its own is reported as the nearest CWnd above it,
// within the same top-level window.
HWND GetFocus() {
    CWnd* w = WndOfWidget(QApplication::focusWidget());
    return w ? w->m_hWnd : nullptr;
}
