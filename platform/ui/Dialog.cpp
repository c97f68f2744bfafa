// Dialogs from templates, their controls, the modal loop and data exchange.
#include <QApplication>
#include <QCheckBox>
#include <QEventLoop>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QRadioButton>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>

#include "platform/crt/Crt.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/Messages.h"
#include "platform/ui/SpinButton.h"
#include "platform/ui/WndInternal.h"
#include "platform/ui/WinApp.h"

using namespace ui;

namespace ui {
namespace {

// Taken by both RegisterDialogTemplates and FindDialogTemplate around their use of the map.
std::mutex g_templateMutex;
// The map is built on the first call, so a registration that runs during static initialisation
// still finds it ready. Callers hold g_templateMutex.
std::map<UINT, const DialogTemplate*>& Templates() {
    static std::map<UINT, const DialogTemplate*> t;
    return t;
}

// Guards the cache in GetDialogBaseUnits and stays held while a font is measured, so two threads
// never measure the same font at once.
std::mutex g_unitsMutex;

// Colours a control's parent answers for it, turned into the widget's palette.
void ApplyCtlColors(CWnd* control, QWidget* w, UINT message) {
    CWnd* parent = control->GetParent();
    if (!parent || !parent->m_hWnd) return;
    // This memory DC is only a carrier: it starts with the default colours, the parent's handler
    // may change them, and the text colour is read back afterwards.
    HDC dc = CreateCompatibleDC(nullptr);
    ::SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    ::SetBkColor(dc, GetSysColor(message == WM_CTLCOLOREDIT ? COLOR_WINDOW : COLOR_BTNFACE));
    ::SetBkMode(dc, OPAQUE);
    HBRUSH brush = reinterpret_cast<HBRUSH>(
        Dispatch(parent, message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control->m_hWnd)));
    COLORREF text = ::GetTextColor(dc);
    DeleteDC(dc);
    LOGBRUSH lb{};
    // A null brush, or one of style BS_NULL, means that the parent wants no background fill.
    bool fill = brush && ::GetObject(brush, sizeof lb, &lb) && lb.lbStyle != BS_NULL;
    QColor tc(GetRValue(text), GetGValue(text), GetBValue(text));
    QPalette pal = w->palette();
    QPalette want = pal;
    want.setColor(QPalette::WindowText, tc);
    want.setColor(QPalette::Text, tc);
    want.setColor(QPalette::ButtonText, tc);
    if (fill) {
        QColor bc(GetRValue(lb.lbColor), GetGValue(lb.lbColor), GetBValue(lb.lbColor));
        want.setColor(QPalette::Window, bc);
        want.setColor(QPalette::Base, bc);
    } else if (message == WM_CTLCOLOREDIT) {
        // Without a brush an edit box lets whatever lies behind it show through.
        want.setColor(QPalette::Base, Qt::transparent);
    }
    // This runs inside paintEvent, and a changed palette asks for another paint. Setting it only
    // on a real difference keeps the widget from repainting without end.
    if (want != pal) w->setPalette(want);
    if (w->autoFillBackground() != fill) w->setAutoFillBackground(fill);
}

class StaticLabel : public QLabel {
public:
    StaticLabel(CWnd* wnd, QWidget* parent) : QLabel(parent), m_wnd(wnd) {}
    CWnd* wnd() const { return WndOfWidget(this); }

protected:
    void paintEvent(QPaintEvent* e) override {
        if (CWnd* w = wnd()) ApplyCtlColors(w, this, WM_CTLCOLORSTATIC);
        QLabel::paintEvent(e);
    }
    void mousePressEvent(QMouseEvent* e) override {
        CWnd* w = wnd();
        // Accepting the press makes Qt send the matching release here as well. Ignoring it passes
        // the press on to the parent widget.
        if (w && (w->GetStyle() & SS_NOTIFY)) e->accept();
        else e->ignore();  // a plain label is transparent to the mouse
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        CWnd* w = wnd();
        if (!w || !(w->GetStyle() & SS_NOTIFY)) {
            e->ignore();
            return;
        }
        e->accept();
        // As with a button, the click counts only if the left button is let go inside the label.
        // Dragging off before the release cancels it.
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && w->GetParent())
            Dispatch(w->GetParent(), WM_COMMAND, MAKEWPARAM(w->GetDlgCtrlID(), STN_CLICKED),
                     reinterpret_cast<LPARAM>(w->m_hWnd));
    }

private:
    CWnd* m_wnd;
};

class EditBox : public QLineEdit {
public:
    explicit EditBox(QWidget* parent) : QLineEdit(parent) {}

protected:
    void paintEvent(QPaintEvent* e) override {
        if (CWnd* w = WndOfWidget(this)) ApplyCtlColors(w, this, WM_CTLCOLOREDIT);
        QLineEdit::paintEvent(e);
    }
};

// Push buttons; an owner-drawn one is painted by its DrawItem through the parent.
class PushButton : public QPushButton {
public:
    // Qt's own auto-default handling of Enter is turned off, because CDialog::PreTranslateMessage
    // decides which button Enter presses.
    explicit PushButton(QWidget* parent) : QPushButton(parent) { setAutoDefault(false); }

protected:
    void paintEvent(QPaintEvent* e) override {
        CWnd* w = WndOfWidget(this);
        // The style is read at paint time, so a later SetButtonStyle can switch owner drawing on
        // or off.
        if (!w || (w->GetStyle() & BS_TYPEMASK) != BS_OWNERDRAW || !w->GetParent()) {
            QPushButton::paintEvent(e);
            return;
        }
        // The parent draws through GDI into an off-screen bitmap, which is then copied to the
        // widget with QPainter.
        void* bits = nullptr;
        HBITMAP bm = CreateControlSurface(width(), height(), &bits);
        if (!bm) return;
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, bm);
        DRAWITEMSTRUCT dis{};
        dis.CtlType = ODT_BUTTON;
        dis.CtlID = static_cast<UINT>(w->GetDlgCtrlID());
        dis.itemAction = ODA_DRAWENTIRE;
        if (isDown()) dis.itemState |= ODS_SELECTED;
        if (hasFocus()) dis.itemState |= ODS_FOCUS;
        if (!isEnabled()) dis.itemState |= ODS_DISABLED;
        dis.hwndItem = w->m_hWnd;
        dis.hDC = dc;
        dis.rcItem = RECT{0, 0, width(), height()};
        // The dispatch is synchronous, so dis and the bitmap may live on this stack frame. The
        // handler must not keep the pointer.
        Dispatch(w->GetParent(), WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
        // The bitmap has to be out of the DC before it can be deleted below.
        SelectObject(dc, old);
        DeleteDC(dc);
        QPainter p(this);
        // QImage wraps the bitmap's memory without copying it (32 bits a pixel, width * 4 bytes a
        // row), so the bitmap may be deleted only after the painter has ended.
        p.drawImage(0, 0, QImage(static_cast<const uchar*>(bits), width(), height(), width() * 4, QImage::Format_RGB32));
        p.end();
        DeleteObject(bm);
    }
};

// Packs the control's id into the low word and the notification code into the high word, as
// WM_COMMAND handlers such as CDialog::OnCommand expect. Without a live parent the notification is
// dropped.
void NotifyParent(CWnd* control, int code) {
    CWnd* parent = control->GetParent();
    if (parent && parent->m_hWnd)
        Dispatch(parent, WM_COMMAND, MAKEWPARAM(control->GetDlgCtrlID(), code), reinterpret_cast<LPARAM>(control->m_hWnd));
}

}  // namespace

void RegisterDialogTemplates(const DialogTemplate* table, size_t count) {
    std::lock_guard<std::mutex> lock(g_templateMutex);
    // Only the address of the entry is kept, so the table must outlive its use, normally as static
    // data. An id registered again replaces the earlier entry.
    for (size_t i = 0; i < count; ++i) Templates()[table[i].id] = &table[i];
}

// Gives nullptr for an unknown id. The result stays usable after the lock is released, since it
// points into the registered table and not into the map.
const DialogTemplate* FindDialogTemplate(UINT id) {
    std::lock_guard<std::mutex> lock(g_templateMutex);
    auto it = Templates().find(id);
    return it == Templates().end() ? nullptr : it->second;
}

// Measures the average letter width and the height of the font, the two numbers by which template
// coordinates are scaled. Results are cached by face and size.
DialogBaseUnits GetDialogBaseUnits(const char* face, int pointSize) {
    if (!face || !*face || pointSize <= 0) return DialogBaseUnits{8, 16};
    std::lock_guard<std::mutex> lock(g_unitsMutex);
    static std::map<std::pair<std::string, int>, DialogBaseUnits> cache;
    auto key = std::make_pair(std::string(face), pointSize);
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    DialogBaseUnits u{8, 16};
    // The negative height asks for a character height in pixels at 96 dpi: 9 points give -12.
    HFONT font = CreateFont(-MulDiv(pointSize, 96, 72), 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, face);
    HDC dc = CreateCompatibleDC(nullptr);
    if (font && dc) {
        HGDIOBJ old = SelectObject(dc, font);
        static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
        SIZE size{0, 0};
        TEXTMETRIC tm{};
        // Dividing by 26 gives twice the average of the 52 letters, and (n + 1) / 2 then halves it
        // with rounding. A width of 338 gives 13, then 7, for an average of 6.5.
        if (GetTextExtentPoint32(dc, letters, 52, &size) && GetTextMetrics(dc, &tm) && size.cx > 0 && tm.tmHeight > 0)
            u = DialogBaseUnits{static_cast<int>((size.cx / 26 + 1) / 2), static_cast<int>(tm.tmHeight)};
        SelectObject(dc, old);
    }
    if (dc) DeleteDC(dc);
    if (font) DeleteObject(font);
    // The 8 by 16 fallback is cached too, so a font that could not be measured is not tried again.
    cache[key] = u;
    return u;
}

// Horizontal units are quarters of the base width, vertical ones eighths of the base height. With
// a base of 6 by 12, the item 7, 7, 50, 14 starts at 11, 11 (10.5 rounded up), is 75 by 21 pixels,
// and ends at 86, 32. Sizes are scaled apart from the position, so equal items stay equally large
// wherever they stand.
RECT DialogUnitsToPixels(const DialogBaseUnits& u, int x, int y, int cx, int cy) {
    int l = MulDiv(x, u.cx, 4), t = MulDiv(y, u.cy, 8);
    return RECT{l, t, l + MulDiv(cx, u.cx, 4), t + MulDiv(cy, u.cy, 8)};
}

}  // namespace ui

// ---------------------------------------------------------------------------
// Creating from a template

namespace {
// An icon item carries its resource number as text: "#101" gives 101. Null, or text without the
// '#', gives 0.
int IconIdOf(const char* text) {
    if (!text || text[0] != '#') return 0;
    return std::atoi(text + 1);
}
}  // namespace

// The one builder behind both ways of making a control: the items of CreateFromTemplate and the
// controls' own Create methods, which come through CreateControl.
struct CWndAccess {
    // A control of a dialog item, placed at cr (pixels) in parent.
    static void BuildControl(CWnd* parent, CWnd* c, const DialogItem& it, const RECT& cr) {
        // Style, id and parent are filled in first, since notifications and colour requests read
        // them once the widget is live.
        c->m_dwStyle = it.style | WS_CHILD;
        c->m_nID = it.id;
        c->m_pParent = parent;
        QWidget* w = nullptr;
        switch (it.kind) {
            case ItemButton: {
                c->m_pImpl->kind = KindButton;
                UINT type = it.style & BS_TYPEMASK;
                QAbstractButton* b;
                if (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE)
                    b = new QCheckBox(parent->m_pWidget);
                else if (type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON)
                    b = new QRadioButton(parent->m_pWidget);
                else
                    b = new PushButton(parent->m_pWidget);
                b->setText(ToQt(it.text));
                // The window is looked up when the click comes rather than captured, so a button
                // without a bound window simply notifies nobody.
                QObject::connect(b, &QAbstractButton::clicked, [b] {
                    if (CWnd* cw = WndOfWidget(b)) NotifyParent(cw, BN_CLICKED);
                });
                w = b;
                break;
            }
            case ItemEdit: {
                c->m_pImpl->kind = KindEdit;
                auto* e = new EditBox(parent->m_pWidget);
                // The validator is a child of the edit box and is deleted with it.
                if (it.style & ES_NUMBER) e->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), e));
                if (it.style & ES_PASSWORD) e->setEchoMode(QLineEdit::Password);
                if (it.style & ES_READONLY) e->setReadOnly(true);
                if (it.style & ES_CENTER) e->setAlignment(Qt::AlignHCenter);
                else if (it.style & ES_RIGHT) e->setAlignment(Qt::AlignRight);
                e->setText(ToQt(it.text));
                // Connected after setText, so the initial text raises no EN_CHANGE. Later changes
                // do, whether typed or set by the program.
                QObject::connect(e, &QLineEdit::textChanged, [e] {
                    if (CWnd* cw = WndOfWidget(e)) NotifyParent(cw, EN_CHANGE);
                });
                w = e;
                break;
            }
            case ItemStatic: {
                c->m_pImpl->kind = KindStatic;
                auto* l = new StaticLabel(c, parent->m_pWidget);
                UINT type = it.style & SS_TYPEMASK;
                if (type == SS_ICON) {
                    // For an icon the item's text is a number, not a caption. If no image comes of
                    // it, the label stays blank.
                    c->m_pImpl->staticIcon = LoadIcon(nullptr, MAKEINTRESOURCE(IconIdOf(it.text)));
                    QImage img = IconImage(c->m_pImpl->staticIcon);
                    if (!img.isNull()) l->setPixmap(QPixmap::fromImage(img));
                } else {
                    l->setText(ToQt(it.text));
                    // Plain text keeps Qt from reading a caption that contains tags as rich text.
                    l->setTextFormat(Qt::PlainText);
                    l->setWordWrap(true);
                    Qt::Alignment a = type == SS_CENTER ? Qt::AlignHCenter : type == SS_RIGHT ? Qt::AlignRight : Qt::AlignLeft;
                    l->setAlignment(a | ((it.style & SS_CENTERIMAGE) ? Qt::AlignVCenter : Qt::AlignTop));
                }
                if (it.style & SS_SUNKEN) l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
                w = l;
                break;
            }
            case ItemListBox: {
                c->m_pImpl->kind = KindListBox;
                w = CreateListBoxWidget(parent->m_pWidget, it.style);
                break;
            }
            case ItemUpDown:
            default: {
                c->m_pImpl->kind = KindUpDown;
                // The buddy of an automatic up-down is the control made just before it.
                CWnd* before = parent->m_pImpl->children.empty() ? nullptr : parent->m_pImpl->children.back();
                w = ui::CreateUpDownWidget(parent->m_pWidget, it.style, before);
                break;
            }
        }
        c->m_pWidget = w;
        // CreateControl takes a non-null handle as the sign of success.
        c->m_hWnd = c->MessageTarget::GetSafeHwnd();
        // From here WndOfWidget finds the control, which the signal handlers and paint events
        // above depend on.
        BindWidget(w, c);
        w->setGeometry(cr.left, cr.top, cr.right - cr.left, cr.bottom - cr.top);
        // Must follow setGeometry, which would otherwise overwrite the placement made here.
        if (it.kind == ItemUpDown) ui::PlaceUpDown(w);
        // Edit boxes take the focus even without WS_TABSTOP. The other kinds without it get
        // NoFocus, so CreateFromTemplate also passes over them when it sets the first focus.
        w->setFocusPolicy((it.style & WS_TABSTOP) || it.kind == ItemEdit ? Qt::StrongFocus : Qt::NoFocus);
        if (it.style & WS_DISABLED) w->setEnabled(false);
        w->setMouseTracking(true);
        // A child added to a parent already on screen stays hidden until it is shown. The explicit
        // hide keeps the control hidden when the parent is shown later.
        if (it.style & WS_VISIBLE) w->show();
        else w->hide();
        // Added last, so that while an up-down is being built children.back() is still the control
        // before it.
        parent->m_pImpl->children.push_back(c);
    }
};

// Builds the window, its font and its controls in that order, then sends WM_INITDIALOG and shows
// the window last. CDialog::Create and DoModal both come through here.
BOOL CWnd::CreateFromTemplate(const DialogTemplate& tpl, CWnd* parent) {
    // WS_VISIBLE is held back until WM_INITDIALOG has been handled, so the dialog does not appear
    // half filled.
    DWORD style = tpl.style & ~WS_VISIBLE;
    DialogBaseUnits units = GetDialogBaseUnits(tpl.face, tpl.pointSize);
    RECT r = DialogUnitsToPixels(units, tpl.x, tpl.y, tpl.cx, tpl.cy);
    if (!CreateEx(0, nullptr, tpl.caption, style, r, parent, tpl.id)) return FALSE;
    if (!(style & WS_CHILD) && (style & WS_CAPTION) && (tpl.style & DS_MODALFRAME)) {
        // Captioned dialogs open centred on their owner (or the screen).
        QWidget* over = parent && parent->m_pWidget ? parent->m_pWidget->window() : nullptr;
        QRect area = over ? over->frameGeometry() : QRect(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
        // A 300 by 200 dialog over an 800 by 600 owner at 100, 100 goes to 349, 299, as QRect puts
        // the centre at 499, 399.
        m_pWidget->move(area.center() - QPoint(m_pWidget->width() / 2, m_pWidget->height() / 2));
    }
    if (tpl.face && *tpl.face) {
        // WM_SETFONT passes a bare handle, so the window's own data keeps the font object alive.
        m_pImpl->templateFont = std::make_unique<CFont>();
        if (m_pImpl->templateFont->CreateFont(-MulDiv(tpl.pointSize, 96, 72), 0, 0, 0, FW_NORMAL, 0, 0, 0,
                                              DEFAULT_CHARSET, 0, 0, 0, 0, tpl.face))
            Dispatch(this, WM_SETFONT, reinterpret_cast<WPARAM>(static_cast<HFONT>(*m_pImpl->templateFont)), FALSE);
    }
    for (size_t i = 0; i < tpl.itemCount; ++i) {
        const DialogItem& it = tpl.items[i];
        // The dialog owns the controls it makes from a template, while children holds plain
        // pointers to them. These are bare CWnd objects; what they are is told by the kind in
        // m_pImpl.
        auto control = std::make_unique<CWnd>();
        CWndAccess::BuildControl(this, control.get(), it, DialogUnitsToPixels(units, it.x, it.y, it.cx, it.cy));
        m_pImpl->ownedControls.push_back(std::move(control));
    }
    // FALSE means that the handler has set the focus itself. The handler may also have destroyed
    // the window, hence the check of m_pWidget here and of m_hWnd below.
    if (Dispatch(this, WM_INITDIALOG, 0, 0) && m_pWidget) {
        // TRUE: the first control that takes the focus gets it.
        for (CWnd* c : m_pImpl->children)
            if (c->GetWidget() && c->GetWidget()->focusPolicy() != Qt::NoFocus && c->GetWidget()->isEnabled()) {
                c->GetWidget()->setFocus();
                break;
            }
    }
    if (m_hWnd && (tpl.style & WS_VISIBLE)) ShowWindow(SW_SHOW);
    return m_hWnd != nullptr;
}

// ---------------------------------------------------------------------------
// CDialog

CDialog::CDialog(UINT templateId, CWnd* parent) : m_nTemplateId(templateId), m_pParentWnd(parent) {}

CDialog::~CDialog() {
    // Overrides of derived classes are already gone at this point. A class that needs its own
    // handling of the destruction must destroy the window earlier.
    if (m_hWnd) DestroyWindow();
}

// Opens the dialog modeless and returns at once. A null parent leaves the one given to the
// constructor in place.
BOOL CDialog::Create(UINT templateId, CWnd* parent) {
    m_nTemplateId = templateId;
    if (parent) m_pParentWnd = parent;
    const DialogTemplate* tpl = FindDialogTemplate(templateId);
    if (!tpl) return FALSE;
    m_bModal = false;
    return CreateFromTemplate(*tpl, m_pParentWnd);
}

// Runs the dialog in a nested event loop and returns the result given to EndDialog, or -1 if there
// is no template, the window already exists or creation fails.
INT_PTR CDialog::DoModal() {
    const DialogTemplate* tpl = FindDialogTemplate(m_nTemplateId);
    if (!tpl || m_hWnd) return -1;
    // The top-level window is the one to disable: disabling just a child would leave the rest of
    // it open to input.
    CWnd* owner = m_pParentWnd ? m_pParentWnd->GetTopLevelParent() : nullptr;
    if (!owner && AfxGetApp() && AfxGetApp()->m_pMainWnd != this) owner = AfxGetApp()->m_pMainWnd;
    if (owner && !owner->m_hWnd) owner = nullptr;
    // Remembered so that a nested dialog does not re-enable an owner that was already disabled,
    // for instance by an outer modal dialog.
    bool ownerWasEnabled = owner && owner->IsWindowEnabled();
    m_bModal = true;
    // Cleared on each run, so the same object can be shown again.
    m_bEnded = false;
    m_nResult = IDCANCEL;
    if (owner) owner->EnableWindow(FALSE);
    QEventLoop loop;
    // Set before creation, so a window destroyed during WM_INITDIALOG is noticed in DefWindowProc.
    m_pLoop = &loop;
    BOOL created = CreateFromTemplate(*tpl, owner);
    if (created && !m_bEnded && m_hWnd) {
        ShowWindow(SW_SHOW);
        // A stop of the program ends every modal loop: told on the thread that
        // raises it, ended on this one (a stop raised before the loop is seen here).
        // What comes after the loop has ended finds it gone.
        auto running = std::make_shared<bool>(true);
        // The copies hold the flag by shared_ptr, so a posted call that arrives after DoModal has
        // returned can still read it and then leaves the dialog alone.
        auto endOnStop = [this, running] {
            if (*running && !m_bEnded) EndDialog(IDCANCEL);
        };
        const int listener = crt::AddStopListener([endOnStop] { ui::Post(endOnStop); });
        if (crt::IsStopRequested()) endOnStop();
        // A quit before exec has no effect on the loop, so m_bEnded must be checked or a dialog
        // already ended would wait forever.
        if (!m_bEnded) loop.exec();
        crt::RemoveStopListener(listener);
        *running = false;
    }
    // Cleared while the loop object still exists and before DestroyWindow, so that WM_DESTROY does
    // not replace the result with -1.
    m_pLoop = nullptr;
    if (owner && ownerWasEnabled && owner->m_hWnd) {
        // The owner is enabled before the dialog's window is destroyed, so it is able to take the
        // activation back.
        owner->EnableWindow(TRUE);
        if (owner->GetWidget()) owner->GetWidget()->activateWindow();
    }
    if (m_hWnd) DestroyWindow();
    m_bModal = false;
    return created ? m_nResult : -1;
}

// Only records the result, hides the window and stops the loop; DoModal destroys the window
// afterwards. A modeless dialog has no loop and is merely hidden, so its owner has to destroy it.
void CDialog::EndDialog(int result) {
    m_nResult = result;
    m_bEnded = true;
    if (m_pWidget) m_pWidget->hide();
    if (m_pLoop) static_cast<QEventLoop*>(m_pLoop)->quit();
}

BOOL CDialog::OnInitDialog() {
    // Copies the members into the controls. The TRUE below lets CreateFromTemplate choose the
    // first focus.
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK() {
    // If a field fails its check the dialog stays open and the user can correct it.
    if (!UpdateData(TRUE)) return;
    EndDialog(IDOK);
}

// Makes no data exchange, so the members keep the values they had before the user's edits.
void CDialog::OnCancel() { EndDialog(IDCANCEL); }

BOOL CDialog::OnCommand(WPARAM wParam, LPARAM) {
    // Other notifications arrive here too. Without this test an EN_CHANGE from a control whose id
    // is IDOK would close the dialog.
    if (HIWORD(wParam) != BN_CLICKED) return FALSE;
    switch (LOWORD(wParam)) {
        case IDOK: OnOK(); return TRUE;
        case IDCANCEL: OnCancel(); return TRUE;
        default: return FALSE;
    }
}

LRESULT CDialog::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The dialog manager turns the close into the Cancel command.
    if (message == WM_CLOSE) return Dispatch(this, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    // A modal dialog whose window goes ends its loop, with -1 as no EndDialog gave a result.
    if (message == WM_DESTROY && m_pLoop && !m_bEnded) {
        m_nResult = -1;
        // Also makes DoModal skip the loop when the window went away during WM_INITDIALOG.
        m_bEnded = true;
        static_cast<QEventLoop*>(m_pLoop)->quit();
    }
    return CWnd::DefWindowProc(message, wParam, lParam);
}

// Enter gives the default button's command (IDOK without one), Escape IDCANCEL,
// in a top-level dialog as the dialog manager does.
BOOL CDialog::PreTranslateMessage(MSG* msg) {
    // A child dialog leaves the keys alone, so Enter and Escape are not taken as its own OK and
    // Cancel.
    if (msg->message != WM_KEYDOWN || (m_dwStyle & WS_CHILD)) return FALSE;
    if (msg->wParam == VK_ESCAPE) {
        Dispatch(this, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        return TRUE;
    }
    if (msg->wParam != VK_RETURN) return FALSE;
    int id = IDOK;
    CWnd* focus = CWnd::FromHandle(msg->hwnd);
    // A focused push button wins over the default one. The comparison admits just BS_PUSHBUTTON
    // (0) and BS_DEFPUSHBUTTON (1); with the focus on a check box or an edit box, Enter goes to
    // the default button.
    if (focus && focus != this && focus->GetParent() == this && focus->GetImpl()->kind == KindButton &&
        (focus->GetStyle() & BS_TYPEMASK) <= BS_DEFPUSHBUTTON) {
        id = focus->GetDlgCtrlID();
    } else {
        for (CWnd* c : GetImpl()->children)
            if (c->GetImpl()->kind == KindButton && (c->GetStyle() & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
                id = c->GetDlgCtrlID();
                break;
            }
    }
    CWnd* button = GetDlgItem(id);
    // A disabled button swallows Enter. If no control has the id, the command is still sent, so
    // IDOK works in a dialog without an OK button.
    if (button && !button->IsWindowEnabled()) return TRUE;
    Dispatch(this, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button ? button->m_hWnd : nullptr));
    return TRUE;
}

// ---------------------------------------------------------------------------
// Controls

namespace {
// Needs a live parent and an object that has no window yet. Unlike template controls, the object
// is not added to ownedControls: it stays with the caller and must outlive its entry in the
// parent's children.
BOOL CreateControl(CWnd* self, DialogItemClass kind, LPCTSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    if (!parent || !parent->m_hWnd || self->m_hWnd) return FALSE;
    // The four zeros are the item's dialog units, unused here because rect is already in pixels.
    DialogItem item{static_cast<int>(id), kind, style | WS_CHILD, 0, 0, 0, 0, text};
    CWndAccess::BuildControl(parent, self, item, rect);
    return self->m_hWnd != nullptr;
}
}  // namespace

BOOL CButton::Create(LPCTSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CreateControl(this, ItemButton, text, style, rect, parent, id);
}

int CButton::GetCheck() const {
    auto* b = qobject_cast<QAbstractButton*>(m_pWidget);
    // A plain push button is not checkable and so reports BST_UNCHECKED.
    return b && b->isCheckable() && b->isChecked() ? BST_CHECKED : BST_UNCHECKED;
}

void CButton::SetCheck(int check) {
    // Any value but BST_CHECKED clears the mark. No BN_CLICKED follows, since the notification
    // hangs on Qt's clicked signal, which setChecked does not emit.
    if (auto* b = qobject_cast<QAbstractButton*>(m_pWidget))
        if (b->isCheckable()) b->setChecked(check == BST_CHECKED);
}

UINT CButton::GetState() const {
    auto* b = qobject_cast<QAbstractButton*>(m_pWidget);
    if (!b) return 0;
    // The flags occupy separate bits: a checked button with the focus gives 1 | 8 = 9.
    return (b->isDown() ? BST_PUSHED : 0) | (b->hasFocus() ? BST_FOCUS : 0) | static_cast<UINT>(GetCheck());
}

void CButton::SetButtonStyle(UINT style, BOOL redraw) {
    // The low 16 bits hold the button style, the high ones the WS_ flags, which are kept:
    // 0x50010000 with style 0x0B becomes 0x5001000B. The Qt widget stays the class chosen at
    // creation.
    m_dwStyle = (m_dwStyle & ~0xFFFFu) | (style & 0xFFFFu);
    if (redraw && m_pWidget) m_pWidget->update();
}

BOOL CEdit::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CreateControl(this, ItemEdit, "", style, rect, parent, id);
}

namespace {
// Byte offsets of a code page 932 text turned into character positions and back.
int CharToByte(const QString& text, int chars) {
    // Converts the text before the position and takes its length: in "あB" position 1 is byte 2 and
    // position 2 is byte 3.
    CString b;
    FromQt(text.left(chars), b);
    return b.GetLength();
}
// Adds up the byte length of one character after another. An offset inside a two-byte character
// falls back to its start: in "aあb" byte 2 gives position 1, byte 3 gives 2.
int ByteToChar(const QString& text, int bytes) {
    int pos = 0, used = 0;
    while (pos < text.size()) {
        CString b;
        // The two halves of a surrogate pair are converted together, as neither is a character
        // alone.
        int step = text[pos].isHighSurrogate() && pos + 1 < text.size() ? 2 : 1;
        FromQt(text.mid(pos, step), b);
        if (used + b.GetLength() > bytes) break;
        used += b.GetLength();
        pos += step;
    }
    return pos;
}
}  // namespace

void CEdit::SetSel(int start, int end, BOOL) {
    auto* e = qobject_cast<QLineEdit*>(m_pWidget);
    if (!e) return;
    QString t = e->text();
    int a = start < 0 ? 0 : ByteToChar(t, start);
    // A negative end stands for the end of the text, so 0, -1 selects everything, while a start of
    // -1 removes the selection below.
    int b = end < 0 ? static_cast<int>(t.size()) : ByteToChar(t, end);
    if (start == -1) {
        e->deselect();
        return;
    }
    e->setSelection(a, b - a);
}

void CEdit::GetSel(int& start, int& end) const {
    start = end = 0;
    auto* e = qobject_cast<QLineEdit*>(m_pWidget);
    if (!e) return;
    QString t = e->text();
    if (e->hasSelectedText()) {
        start = CharToByte(t, e->selectionStart());
        end = CharToByte(t, e->selectionEnd());
    } else {
        // Without a selection both values are the caret's byte offset.
        start = end = CharToByte(t, e->cursorPosition());
    }
}

void CEdit::LimitText(int bytes) {
    // Zero or less restores QLineEdit's default limit of 32767.
    if (auto* e = qobject_cast<QLineEdit*>(m_pWidget)) e->setMaxLength(bytes > 0 ? bytes : 32767);
}

void CEdit::SetReadOnly(BOOL readOnly) {
    if (auto* e = qobject_cast<QLineEdit*>(m_pWidget)) e->setReadOnly(readOnly != FALSE);
}

BOOL CStatic::Create(LPCTSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CreateControl(this, ItemStatic, text, style, rect, parent, id);
}

// Returns the previous icon without destroying it. The new handle is stored even if there is no
// label widget to show it yet.
HICON CStatic::SetIcon(HICON icon) {
    HICON old = m_pImpl->staticIcon;
    m_pImpl->staticIcon = icon;
    if (auto* l = qobject_cast<QLabel*>(m_pWidget)) {
        QImage img = IconImage(icon);
        l->setPixmap(img.isNull() ? QPixmap() : QPixmap::fromImage(img));
    }
    return old;
}

HICON CStatic::GetIcon() const { return m_pImpl->staticIcon; }

// ---------------------------------------------------------------------------
// Menus

BOOL CMenu::AppendMenu(UINT flags, UINT_PTR id, LPCTSTR text) {
    // A separator gets id 0 whatever was passed, and null text becomes an empty string.
    m_items.push_back(Item{flags, (flags & MF_SEPARATOR) ? 0 : id, CString(text ? text : "")});
    return TRUE;
}

UINT CMenu::GetMenuItemID(int pos) const {
    // A position out of range gives -1 as an unsigned value, which differs from the 0 of a
    // separator.
    if (pos < 0 || pos >= GetMenuItemCount()) return static_cast<UINT>(-1);
    return static_cast<UINT>(m_items[static_cast<size_t>(pos)].id);
}

int CMenu::GetMenuString(UINT id, CString& text, UINT) const {
    for (const Item& it : m_items)
        if (!(it.flags & MF_SEPARATOR) && it.id == id) {
            text = it.text;
            return text.GetLength();
        }
    text.Empty();
    return 0;
}

// ---------------------------------------------------------------------------
// Data exchange

void DDX_Control(CDataExchange* dx, int id, CWnd& control) {
    // Data exchange runs again for each UpdateData, but the control is attached only the first
    // time.
    if (control.m_hWnd) return;
    if (!control.SubclassDlgItem(static_cast<UINT>(id), dx->m_pDlgWnd)) dx->Fail();
}

void DDX_Text(CDataExchange* dx, int id, CString& value) {
    CWnd* w = dx->m_pDlgWnd->GetDlgItem(id);
    // A missing control leaves the value as it was and does not fail the exchange.
    if (!w) return;
    if (dx->m_bSaveAndValidate) w->GetWindowText(value);
    else w->SetWindowText(value);
}

void DDX_Text(CDataExchange* dx, int id, int& value) {
    CWnd* w = dx->m_pDlgWnd->GetDlgItem(id);
    if (!w) return;
    if (!dx->m_bSaveAndValidate) {
        CString t;
        t.Format("%d", value);
        w->SetWindowText(t);
        return;
    }
    CString t;
    w->GetWindowText(t);
    // Spaces around the number are accepted, so " 42 " reads as 42.
    t.Trim();
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it, so an old ERANGE would reject a good
    // number.
    errno = 0;
    long long v = std::strtoll(t.GetString(), &end, 10);
    // A number outside int is no integer here, rather than wrapping to another value.
    if (t.IsEmpty() || (end && *end) || errno == ERANGE || v < INT_MIN || v > INT_MAX) {
        MessageBox(dx->m_pDlgWnd->m_hWnd, "整数を入力してください。", nullptr, MB_OK | MB_ICONWARNING);
        // The focus returns to the field to be corrected. The value stays unchanged, because it is
        // assigned only after the checks pass.
        w->SetFocus();
        dx->Fail();
        return;
    }
    value = static_cast<int>(v);
}

void DDX_Check(CDataExchange* dx, int id, int& value) {
    auto* b = dynamic_cast<CButton*>(dx->m_pDlgWnd->GetDlgItem(id));
    CWnd* w = dx->m_pDlgWnd->GetDlgItem(id);
    // Works on the Qt widget, because a control made from a template is a plain CWnd and not a
    // CButton.
    auto* ab = w ? qobject_cast<QAbstractButton*>(w->GetWidget()) : nullptr;
    if (!ab) return;
    (void)b;
    if (dx->m_bSaveAndValidate) value = ab->isChecked() ? BST_CHECKED : BST_UNCHECKED;
    else ab->setChecked(value == BST_CHECKED);
}

void DDV_MinMaxInt(CDataExchange* dx, int value, int minValue, int maxValue) {
    // Checks only when saving, so a starting value outside the limits can still be shown. It
    // belongs after the DDX call for the same value; if that has failed, no second message
    // appears.
    if (!dx->m_bSaveAndValidate || dx->m_bFailed) return;
    // Both limits are allowed values.
    if (value >= minValue && value <= maxValue) return;
    CString text;
    text.Format("%d から %d までの整数を入力してください。", minValue, maxValue);
    MessageBox(dx->m_pDlgWnd->m_hWnd, text, nullptr, MB_OK | MB_ICONWARNING);
    dx->Fail();
}

// ---------------------------------------------------------------------------
// Window device contexts

CClientDC::CClientDC(CWnd* wnd) : m_hWnd(wnd ? wnd->m_hWnd : nullptr) { Attach(::GetDC(m_hWnd)); }
CClientDC::~CClientDC() {
    // The handle is detached and given back through ReleaseDC with the same window it was obtained
    // for.
    if (HDC dc = Detach()) ::ReleaseDC(m_hWnd, dc);
}

CWindowDC::CWindowDC(CWnd* wnd) : m_hWnd(wnd ? wnd->m_hWnd : nullptr) { Attach(::GetWindowDC(m_hWnd)); }
CWindowDC::~CWindowDC() {
    if (HDC dc = Detach()) ::ReleaseDC(m_hWnd, dc);
}

CPaintDC::CPaintDC(CWnd* wnd) : m_ps{}, m_pWnd(wnd) {
    // BeginPaint here and EndPaint in the destructor form a pair, so the object should live just
    // as long as the painting. A null window attaches no DC.
    if (wnd) Attach(wnd->BeginPaint(&m_ps));
}
CPaintDC::~CPaintDC() {
    // Lets go of the handle first, since EndPaint is what finishes with the paint DC.
    Detach();
    if (m_pWnd) m_pWnd->EndPaint(&m_ps);
}
