// Inside the window layer: the Qt widget that carries a CWnd, the window's own
// state and its drawing surface.
#pragma once

#include <QIcon>
#include <QImage>
#include <QRegion>
#include <QString>
#include <QWidget>

#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/ui/Wnd.h"

class QMenu;

namespace ui {

// The pixels a window's device contexts draw into: a 32-bit top-down DIB section
// of the window's size. Contexts from any thread hold it alive while they draw,
// and hold pixels locked from GetDC to ReleaseDC; a paint takes the same lock
// for its copy, so it never reads rows that are being written.
struct Backing {
    HBITMAP bitmap = nullptr;
    void* bits = nullptr;
    int width = 0;
    int height = 0;
    std::recursive_mutex pixels;  // recursive: a handler may open a second context
    ~Backing();
};

// What a control widget is.
enum WidgetKind { KindWindow, KindButton, KindEdit, KindStatic, KindListBox, KindUpDown };

QString ToQt(const char* cp932);
// false when text has no code page 932 form.
bool FromQt(const QString& text, CString& out);

// The CWnd a widget (or its nearest carrying ancestor) belongs to.
CWnd* WndOfWidget(const QWidget* widget);
void BindWidget(QWidget* widget, CWnd* wnd);

// Sends a message through the window's WindowProc as the current message.
LRESULT Dispatch(CWnd* wnd, UINT message, WPARAM wParam, LPARAM lParam);
// Walks PreTranslateMessage from msg.hwnd's window up to its top-level window.
BOOL PreTranslate(MSG& msg);

// The widget under the pointer for the cursor applier.
void NoteHoverWidget(QWidget* widget);
QCursor QtCursor(HCURSOR cursor);

// Moves a top-level window with the mouse: the window manager's move where it
// offers one, our own otherwise.
void BeginWindowMove(QWidget* window);

// Opens the window's system menu at a screen point.
void ShowSystemMenu(CWnd* wnd, QPoint screen);

DWORD MessageTime();

// A 32-bit top-down DIB section of width × height for drawing a control's
// picture; NULL when it cannot be made.
HBITMAP CreateControlSurface(int width, int height, void** bits);

// The window icon of a big and a small icon (either may be NULL).
QIcon QtIconOf(HICON big, HICON small);
// The picture of an icon as 32-bit ARGB, null when the icon is unknown.
QImage IconImage(HICON icon);

}  // namespace ui

struct CWnd::Impl {
    ui::WidgetKind kind = ui::KindWindow;
    std::mutex backingMutex;
    std::shared_ptr<ui::Backing> backing;
    QRegion invalid;
    bool erase = false;
    bool inPaint = false;
    RECT paintRect{0, 0, 0, 0};
    std::vector<std::unique_ptr<CWnd>> ownedControls;  // template controls not taken over
    std::vector<CWnd*> children;                        // in creation order
    std::unique_ptr<CMenu> systemMenu;
    HFONT font = nullptr;
    std::unique_ptr<CFont> templateFont;
    HICON iconBig = nullptr;
    HICON iconSmall = nullptr;
    HICON staticIcon = nullptr;
    bool destroying = false;
    std::vector<std::unique_ptr<CDC>> openDCs;  // GetDC / GetWindowDC wrappers
};

// The widget of a CWnd that is not a native control: it turns Qt's events into the
// window's messages and shows its surface.
class WndWidget : public QWidget {
public:
    WndWidget(CWnd* wnd, QWidget* parent, Qt::WindowFlags flags);
    CWnd* wnd() const { return m_wnd; }
    void detach() { m_wnd = nullptr; }
    void rebind(CWnd* wnd) { m_wnd = wnd; }
    // Moves the window with the mouse until the button is released.
    void beginDrag();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void mouse(QMouseEvent* event, UINT clientMessage, UINT ncMessage);
    CWnd* m_wnd;
    bool m_dragging = false;
    QPoint m_dragOffset;
    QPoint m_lastPress;
};
