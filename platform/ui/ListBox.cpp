/*
 * Keeps a list box's items, scroll position and painting in one Qt widget, with CListBox as an
 * index-checked front that looks the widget up again on each call. Insertions, deletions and
 * height changes end in Relayout, which fits the scroll range to the items and asks for a repaint.
 * The first visible row is shared by the scroll bar, the painting and the item rectangles. Rows
 * are drawn as plain text, or by the parent through WM_DRAWITEM for an owner-drawn list.
 */
#include "platform/ui/ListBox.h"

#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <vector>

#include "platform/ui/WndInternal.h"

using namespace ui;

namespace {

class ListBoxWidget : public QWidget {
public:
    ListBoxWidget(QWidget* parent, DWORD style) : QWidget(parent), m_style(style) {
        // Qt no longer clears the background before a paint, so paintEvent has to fill the inner
        // area itself.
        setAttribute(Qt::WA_OpaquePaintEvent);
        if (style & WS_VSCROLL) {
            m_bar = new QScrollBar(Qt::Vertical, this);
            // Dragging, the wheel and setValue all arrive here, so m_top follows the bar whoever
            // moved it.
            QObject::connect(m_bar, &QScrollBar::valueChanged, this, [this](int v) {
                m_top = v;
                update();
            });
        }
        Relayout();
    }

    struct Item {
        CString text;
        DWORD_PTR data = 0;
    };
    // Code that changes the items or their height must call Relayout afterwards, or the scroll
    // range and the picture stay stale.
    std::vector<Item> items;
    int itemHeight = 16;

    int Top() const { return m_top; }
    void SetTop(int top) {
        // The inner max keeps the upper bound at 0 for an empty list, where size - 1 would be
        // below the lower bound and std::clamp would be undefined.
        m_top = std::clamp(top, 0, std::max(0, static_cast<int>(items.size()) - 1));
        if (m_bar) m_bar->setValue(m_top);
        update();
    }
    // The client area in Windows' sense: inside the border, left of the scroll bar.
    QRect Inner() const {
        int b = (m_style & WS_BORDER) ? 1 : 0;
        int bar = m_bar ? m_bar->sizeHint().width() : 0;
        return QRect(b, b, std::max(0, width() - 2 * b - bar), std::max(0, height() - 2 * b));
    }
    // Counts whole rows only: 100 pixels at 16 per row give 6. The result is at least 1, so the
    // page step never becomes 0.
    int Visible() const { return itemHeight > 0 ? std::max(1, Inner().height() / itemHeight) : 1; }
    void Relayout() {
        if (m_bar) {
            int b = (m_style & WS_BORDER) ? 1 : 0;
            int w = m_bar->sizeHint().width();
            m_bar->setGeometry(width() - b - w, b, w, std::max(0, height() - 2 * b));
            // The largest top row that still fills the view: 10 items with 6 visible give 4, and a
            // list that fits gives 0.
            int max = std::max(0, static_cast<int>(items.size()) - Visible());
            m_bar->setRange(0, max);
            m_bar->setPageStep(Visible());
            // LBS_DISABLENOSCROLL: the bar stays, disabled when nothing scrolls.
            m_bar->setEnabled(max > 0);
            m_bar->show();
            // After deletions the old top row may lie past the new end: when 10 items shrink to 7
            // with 6 visible, a top row of 4 moves back to 1.
            if (m_top > max) m_top = max;
            m_bar->setValue(m_top);
        }
        update();
    }

protected:
    void resizeEvent(QResizeEvent* e) override {
        QWidget::resizeEvent(e);
        Relayout();
    }
    void wheelEvent(QWheelEvent* e) override {
        // A usual wheel notch is 120, so it scrolls three rows; turning it away from the user is
        // positive and moves the list up. The bar clamps the result to its range.
        if (m_bar) m_bar->setValue(m_bar->value() - e->angleDelta().y() / 40);
        e->accept();
    }
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QRect inner = Inner();
        CWnd* self = WndOfWidget(this);
        // Reset before any WM_DRAWITEM goes out, so whatever is recorded in it while the items
        // draw is not lost.
        if (self) self->GetImpl()->invalid = QRegion();
        if (m_style & WS_BORDER) {
            painter.setPen(QColor(0, 0, 0));
            painter.drawRect(0, 0, width() - 1, height() - 1);
        }
        const COLORREF bk = GetSysColor(COLOR_WINDOW);
        const QColor back(GetRValue(bk), GetGValue(bk), GetBValue(bk));
        if (inner.isEmpty()) return;
        CWnd* parent = self ? self->GetParent() : nullptr;
        // Owner drawing needs both a window object and a parent to send to; without them even an
        // owner-drawn list falls back to plain text.
        if (!(m_style & LBS_OWNERDRAWFIXED) || !self || !parent) {
            painter.fillRect(inner, back);
            painter.setPen(QColor(0, 0, 0));
            for (int i = m_top, y = 0; i < static_cast<int>(items.size()) && y < inner.height(); ++i, y += itemHeight)
                painter.drawText(QRect(inner.left() + 2, inner.top() + y, inner.width() - 2, itemHeight),
                                 Qt::AlignLeft | Qt::AlignVCenter, ToQt(items[static_cast<size_t>(i)].text));
            return;
        }
        void* bits = nullptr;
        // The surface covers only the inner area, so its origin is the inner top left corner and
        // rcItem uses the same coordinates as GetItemRect.
        HBITMAP bm = CreateControlSurface(inner.width(), inner.height(), &bits);
        if (!bm) return;
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, bm);
        HBRUSH brush = CreateSolidBrush(bk);
        RECT all{0, 0, inner.width(), inner.height()};
        FillRect(dc, &all, brush);
        DeleteObject(brush);
        // The parent may drop the control while it draws; stop then.
        const HWND hwnd = self->m_hWnd;
        // The item count is read again on each pass, so a handler that removes items while drawing
        // does not lead to an index past the end. A last row that fits only in part is drawn too.
        for (int i = m_top, y = 0; i < static_cast<int>(items.size()) && y < inner.height(); ++i, y += itemHeight) {
            if (WndOfWidget(this) != self || !self->m_hWnd) break;
            DRAWITEMSTRUCT dis{};
            dis.CtlType = ODT_LISTBOX;
            dis.CtlID = static_cast<UINT>(self->GetDlgCtrlID());
            dis.itemID = static_cast<UINT>(i);
            dis.itemAction = ODA_DRAWENTIRE;
            if (!isEnabled()) dis.itemState |= ODS_DISABLED;
            dis.hwndItem = hwnd;
            dis.hDC = dc;
            dis.rcItem = RECT{0, y, inner.width(), y + itemHeight};
            dis.itemData = items[static_cast<size_t>(i)].data;
            // Each item starts from the same device context state: a font or colour that one
            // handler call selects does not carry over to the next row.
            SaveDC(dc);
            Dispatch(parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
            RestoreDC(dc, -1);
        }
        // A bitmap cannot be deleted while it is selected into a device context, so the old one
        // goes back first.
        SelectObject(dc, old);
        DeleteDC(dc);
        painter.drawImage(inner.topLeft(),
                          QImage(static_cast<const uchar*>(bits), inner.width(), inner.height(), inner.width() * 4,
                                 QImage::Format_RGB32));
        // The QImage wraps the bitmap's bits without copying them, so painting has to be finished
        // before the bitmap is deleted.
        painter.end();
        DeleteObject(bm);
    }

private:
    DWORD m_style;
    QScrollBar* m_bar = nullptr;
    int m_top = 0;
};

// Gives null for a control that has no widget yet or whose widget is of another kind; the methods
// below then return LB_ERR or do nothing.
ListBoxWidget* Box(const CWnd* w) { return w ? dynamic_cast<ListBoxWidget*>(w->GetWidget()) : nullptr; }

bool Valid(const ListBoxWidget* b, int index) { return b && index >= 0 && index < static_cast<int>(b->items.size()); }

}  // namespace

namespace ui {
QWidget* CreateListBoxWidget(QWidget* parent, DWORD style) { return new ListBoxWidget(parent, style); }
}  // namespace ui

int CListBox::AddString(LPCTSTR text) { return InsertString(-1, text); }

// A negative index, or one past the end, appends: index 9 in a list of 3 stores the item at 3 and
// returns 3. Null text is stored as an empty string.
int CListBox::InsertString(int index, LPCTSTR text) {
    ListBoxWidget* b = Box(this);
    if (!b) return LB_ERR;
    int n = static_cast<int>(b->items.size());
    if (index < 0 || index > n) index = n;
    b->items.insert(b->items.begin() + index, ListBoxWidget::Item{CString(text ? text : ""), 0});
    b->Relayout();
    return index;
}

// Returns the number of items left, so 0 means the list is now empty and not that nothing was
// deleted.
int CListBox::DeleteString(int index) {
    ListBoxWidget* b = Box(this);
    if (!Valid(b, index)) return LB_ERR;
    b->items.erase(b->items.begin() + index);
    b->Relayout();
    return static_cast<int>(b->items.size());
}

void CListBox::ResetContent() {
    if (ListBoxWidget* b = Box(this)) {
        b->items.clear();
        b->SetTop(0);
        b->Relayout();
    }
}

int CListBox::GetCount() const {
    const ListBoxWidget* b = Box(this);
    return b ? static_cast<int>(b->items.size()) : LB_ERR;
}

// Returns the length in bytes, not characters, and leaves text untouched when the index is
// invalid.
int CListBox::GetText(int index, CString& text) const {
    const ListBoxWidget* b = Box(this);
    if (!Valid(b, index)) return LB_ERR;
    text = b->items[static_cast<size_t>(index)].text;
    return text.GetLength();
}

int CListBox::GetTextLen(int index) const {
    CString t;
    return GetText(index, t);
}

DWORD_PTR CListBox::GetItemData(int index) const {
    const ListBoxWidget* b = Box(this);
    return Valid(b, index) ? b->items[static_cast<size_t>(index)].data : static_cast<DWORD_PTR>(LB_ERR);
}

int CListBox::SetItemData(int index, DWORD_PTR data) {
    ListBoxWidget* b = Box(this);
    if (!Valid(b, index)) return LB_ERR;
    b->items[static_cast<size_t>(index)].data = data;
    return 0;
}

int CListBox::SetItemHeight(int, UINT height) {
    ListBoxWidget* b = Box(this);
    // Refusing 0 keeps every row at least one pixel high, which the row loops in paintEvent need
    // in order to move down.
    if (!b || height == 0 || height > 255) return LB_ERR;
    b->itemHeight = static_cast<int>(height);
    b->Relayout();
    return 0;
}

int CListBox::GetItemHeight(int) const {
    const ListBoxWidget* b = Box(this);
    return b ? b->itemHeight : LB_ERR;
}

int CListBox::GetTopIndex() const {
    const ListBoxWidget* b = Box(this);
    return b ? b->Top() : LB_ERR;
}

int CListBox::SetTopIndex(int index) {
    ListBoxWidget* b = Box(this);
    if (!Valid(b, index)) return LB_ERR;
    b->SetTop(index);
    return 0;
}

// Rows are measured from the top row: with top row 2 and height 16, item 5 spans 48 to 64. Items
// scrolled off are not refused; those above the top row get negative coordinates.
int CListBox::GetItemRect(int index, LPRECT rect) const {
    const ListBoxWidget* b = Box(this);
    if (!Valid(b, index) || !rect) return LB_ERR;
    int y = (index - b->Top()) * b->itemHeight;
    *rect = RECT{0, y, b->Inner().width(), y + b->itemHeight};
    return 0;
}
