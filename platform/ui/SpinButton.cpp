/*
 * Implements the up-down control as a widget with two arrow buttons that holds the range, position
 * and buddy, while CSpinButtonCtrl reaches that state through its own widget. Clicks and the
 * buddy's Up and Down keys both end in Step, which reads the position, asks the parent, clamps the
 * result and writes it to the buddy. With UDS_SETBUDDYINT, a number in the buddy's text takes
 * precedence over the stored position.
 */
#include "platform/ui/SpinButton.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "platform/ui/Messages.h"
#include "platform/ui/WndInternal.h"

namespace {

class UpDownWidget : public QWidget {
public:
    UpDownWidget(QWidget* parent, DWORD style, QWidget* buddy) : QWidget(parent), style_(style), buddy_(buddy) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        for (int delta : {1, -1}) {
            auto* b = new QToolButton(this);
            b->setArrowType(delta > 0 ? Qt::UpArrow : Qt::DownArrow);
            // A held button emits clicked again and again, so every repeat is a full Step with its
            // own question to the parent.
            b->setAutoRepeat(true);
            // Keyboard focus stays in the buddy while the arrows are clicked.
            b->setFocusPolicy(Qt::NoFocus);
            b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
            layout->addWidget(b);
            QObject::connect(b, &QToolButton::clicked, this, [this, delta] { StepFromWidget(delta); });
        }
        WatchBuddy();
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if ((style_ & UDS_ARROWKEYS) && buddy_ && watched == buddy_ && event->type() == QEvent::KeyPress) {
            int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Up || key == Qt::Key_Down) {
                StepFromWidget(key == Qt::Key_Up ? 1 : -1);
                // Swallows the key, so that the buddy does not act on it as well.
                return true;
            }
        }
        return QWidget::eventFilter(watched, event);
    }

    void WatchBuddy() {
        if (buddy_) buddy_->installEventFilter(this);
    }

    void StepFromWidget(int delta) {
        if (auto* self = static_cast<CSpinButtonCtrl*>(ui::WndOfWidget(this))) self->Step(delta);
    }

    // Held as the widget: a control taken over by a member changes its CWnd.
    CWnd* Buddy() const { return buddy_ ? ui::WndOfWidget(buddy_) : nullptr; }

    DWORD style_;
    // Becomes null by itself when the buddy's widget is deleted, which the tests for a missing
    // buddy rely on.
    QPointer<QWidget> buddy_;
    int lower_ = 0;
    int upper_ = 100;
    int pos_ = 0;
};

UpDownWidget* Of(const CWnd* wnd) { return wnd ? dynamic_cast<UpDownWidget*>(wnd->GetWidget()) : nullptr; }

int Clamp(const UpDownWidget* u, int v) {
    // std::clamp needs its lower bound first, so a reversed range such as 100 to 0 is put in order
    // here.
    int lo = std::min(u->lower_, u->upper_), hi = std::max(u->lower_, u->upper_);
    return std::clamp(v, lo, hi);
}

// The buddy's integer, when its text is one.
bool BuddyValue(const UpDownWidget* u, int& value) {
    CWnd* buddy = u->Buddy();
    if (!(u->style_ & UDS_SETBUDDYINT) || !buddy) return false;
    CString text;
    buddy->GetWindowText(text);
    text.Trim();
    if (text.IsEmpty()) return false;
    // strtoll reports overflow through errno but does not clear it on success, so an old error
    // would look like a new one.
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(text.GetString(), &end, 10);
    if (errno || (end && *end)) return false;
    // A number beyond int is saturated, not cut: "4294967297" gives 2147483647 where a plain cast
    // would give 1.
    value = static_cast<int>(std::clamp<long long>(v, INT32_MIN, INT32_MAX));
    return true;
}

void ShowInBuddy(const UpDownWidget* u) {
    CWnd* buddy = u->Buddy();
    if (!(u->style_ & UDS_SETBUDDYINT) || !buddy) return;
    CString text;
    text.Format("%d", u->pos_);
    buddy->SetWindowText(text);
}

}  // namespace

void CSpinButtonCtrl::SetRange32(int lower, int upper) {
    if (auto* u = Of(this)) {
        u->lower_ = lower;
        u->upper_ = upper;
        u->pos_ = Clamp(u, u->pos_);
    }
}

void CSpinButtonCtrl::GetRange32(int& lower, int& upper) const {
    if (auto* u = Of(this)) {
        lower = u->lower_;
        upper = u->upper_;
    }
}

int CSpinButtonCtrl::SetPos32(int pos) {
    auto* u = Of(this);
    if (!u) return 0;
    int old = u->pos_;
    u->pos_ = Clamp(u, pos);
    ShowInBuddy(u);
    return old;
}

int CSpinButtonCtrl::GetPos32() const {
    auto* u = Of(this);
    if (!u) return 0;
    int v;
    // Typed text updates the stored position even from this const method. A number outside the
    // range is clamped in the position while the text stays as typed.
    if (BuddyValue(u, v)) u->pos_ = Clamp(u, v);
    return u->pos_;
}

CWnd* CSpinButtonCtrl::SetBuddy(CWnd* buddy) {
    auto* u = Of(this);
    if (!u) return nullptr;
    CWnd* old = u->Buddy();
    if (u->buddy_) u->buddy_->removeEventFilter(u);
    u->buddy_ = buddy ? buddy->GetWidget() : nullptr;
    u->WatchBuddy();
    return old;
}

CWnd* CSpinButtonCtrl::GetBuddy() const {
    auto* u = Of(this);
    return u ? u->Buddy() : nullptr;
}

BOOL CSpinButtonCtrl::Step(int delta) {
    auto* u = Of(this);
    if (!u) return FALSE;
    int pos = GetPos32();
    // The parent receives the address of this struct, so a handler can change iDelta before the
    // sum below reads it.
    NMUPDOWN nm{{m_hWnd, static_cast<UINT_PTR>(GetDlgCtrlID()), UDN_DELTAPOS}, pos, delta};
    if (CWnd* parent = GetParent())
        if (ui::Dispatch(parent, WM_NOTIFY, static_cast<WPARAM>(GetDlgCtrlID()), reinterpret_cast<LPARAM>(&nm)) != 0)
            return FALSE;
    // Added in 64 bits, since 2147483647 + 1 would overflow an int before the clamp could act.
    long long next = static_cast<long long>(pos) + nm.iDelta;
    int clamped = Clamp(u, static_cast<int>(std::clamp<long long>(next, INT32_MIN, INT32_MAX)));
    if (clamped == pos) return FALSE;
    u->pos_ = clamped;
    ShowInBuddy(u);
    return TRUE;
}

namespace ui {

QWidget* CreateUpDownWidget(QWidget* parent, DWORD style, CWnd* buddy) {
    QWidget* b = buddy && (style & UDS_AUTOBUDDY) ? buddy->GetWidget() : nullptr;
    return new UpDownWidget(parent, style, b);
}

void PlaceUpDown(QWidget* widget) {
    auto* u = dynamic_cast<UpDownWidget*>(widget);
    if (!u || !u->buddy_ || !(u->style_ & UDS_ALIGNRIGHT)) return;
    QWidget* b = u->buddy_;
    QRect r = b->geometry();
    int w = u->width();
    // QRect::right() is the last pixel inside. A buddy at left 40, 50 wide, ends at 89; arrows 10
    // wide start at 80 and the buddy shrinks to 40 pixels, ending at 79.
    u->setGeometry(r.right() + 1 - w, r.top(), w, r.height());
    b->setGeometry(r.left(), r.top(), std::max(0, r.width() - w), r.height());
}

}  // namespace ui
